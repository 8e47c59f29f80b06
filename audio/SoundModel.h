// SoundModel: what the player hears from the state of the car and the man, as
// plain numbers for DirectSound. Gains are linear (1 = the sample as recorded),
// volumes and pans hundredths of a decibel, pitches a factor on the sample's rate.
//
// Sounds are placed by the game rather than by DirectSound's 3D buffers: the car's
// and the man's sounds fall off as DirectSound's 3D rolloff would (full up to
// kNearDistance, then -6 dB per doubling of the distance from the camera) and are
// panned to the side of the camera they are on.
#pragma once

#include <windows.h>

#include "game/MathTypes.h"

const float kNearDistance = 30.0f;  // world units: the usual chase distance is heard at full volume
const LONG kPanRange = 1200;        // hundredths of a dB on the far side of a source straight across

// The camera as a listener: its position and its right-hand axis, from the view matrix.
struct Listener {
    Vector3 position;
    Vector3 right;
};
Listener ListenerFromView(const Matrix4& view);

// Volume and pan of a source at `position` as the listener hears it.
struct Placement {
    float gain;  // 0..1, from the distance
    LONG pan;    // -kPanRange (left) .. kPanRange (right)
};
Placement Place(const Listener& listener, const Vector3& position);

// A linear gain as a DirectSound volume: -10000 (silence) .. 0.
LONG GainToVolume(float gain);

// Engine: the pitch follows the driven wheels' mean spin (rad/s), from 1 at rest to
// 4 at the full-throttle spin; the volume rises with the throttle (0..1).
float EnginePitch(float meanWheelSpin);
float EngineGain(float throttle);

// The slips at which the tyres give their most grip at wheel load `load`: the
// peaks of the car's Magic Formula curves.
struct TyrePeaks {
    float slipAngle;  // degrees
    float slipRatio;
};
TyrePeaks FindTyrePeaks(float load);

// Tyre squeal, 0..1: how far the largest slip angle is past its peak, over 6 degrees,
// faded in between 2 and 17 units/s of the car's speed. The wheels of this car spin
// past the slip-ratio peak whenever the throttle is open (the slip ratio sits at 10
// in every straight run), so the slip ratio alone would squeal all the time: it
// raises the squeal's pitch (up to 1.15) instead.
float SquealGain(const float slipAngles[4], float speed, const TyrePeaks& peaks);
float SquealPitch(const float slipRatios[4], const TyrePeaks& peaks);

// Impact: gain of a hit that cost the car `speedLost` units/s; 0 below 3.
float ImpactGain(float speedLost);

// Footsteps: one every kStride units walked, the first as the man sets off.
class FootstepClock {
public:
    static constexpr float kStride = 12.0f;  // world units: 2.5 steps a second at the walking speed of 30
    FootstepClock() : m_travel(kStride) {}
    // Advances by `dt` seconds at walking speed `speed`; true when a foot lands now.
    bool Advance(float speed, float dt);

private:
    float m_travel;  // units walked since the last step
};
