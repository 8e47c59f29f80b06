#include "audio/SoundModel.h"

#include <algorithm>
#include <cmath>

#include "game/Car.h"

namespace {

const float kFullSpin = 14000.0f;   // rad/s: engine torque per wheel at full throttle over bearing friction
const float kSlideRange = 6.0f;     // degrees past the peak slip angle for a full squeal
const float kSquealFadeIn = 2.0f;   // units/s: below this the car squeals not at all...
const float kSquealFull = 17.0f;    // ...and from this on at full strength
const float kImpactMin = 3.0f;      // units/s of speed lost: softer knocks are silent
const float kImpactFull = 35.0f;    // units/s lost for the loudest hit

float Clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

}  // namespace

Listener ListenerFromView(const Matrix4& v) {
    // The view matrix's columns are the camera's axes in the world; its last row is the
    // eye moved into view space, so the eye is minus that row through the axes.
    const Vector3 right(v._11, v._21, v._31), up(v._12, v._22, v._32), forward(v._13, v._23, v._33);
    Listener l;
    l.right = right;
    l.position = -(right * v._41 + up * v._42 + forward * v._43);
    return l;
}

Placement Place(const Listener& listener, const Vector3& position) {
    const Vector3 d = position - listener.position;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    Placement p = {1.0f, 0};
    if (distance > kNearDistance) p.gain = kNearDistance / distance;
    if (distance > 1e-3f) {
        const float across = (d.x * listener.right.x + d.y * listener.right.y + d.z * listener.right.z) / distance;
        p.pan = static_cast<LONG>(std::lround(std::max(-1.0f, std::min(1.0f, across)) * kPanRange));
    }
    return p;
}

LONG GainToVolume(float gain) {
    if (!(gain > 1e-5f)) return -10000;  // -100 dB and below, and not-a-number: silence
    const long v = std::lround(2000.0 * std::log10(gain));
    return static_cast<LONG>(std::max(-10000L, std::min(0L, v)));
}

float EnginePitch(float meanWheelSpin) {
    return 1.0f + 3.0f * std::sqrt(Clamp01(meanWheelSpin / kFullSpin));
}

float EngineGain(float throttle) { return 0.35f + 0.65f * Clamp01(throttle); }

TyrePeaks FindTyrePeaks(float load) {
    TyrePeaks peaks = {0.0f, 0.0f};
    float best = 0.0f;
    for (int i = 1; i <= 3000; ++i) {  // 0.01 to 30 degrees
        const float angle = i * 0.01f, force = Car::LateralForce(angle, load);
        if (force > best) best = force, peaks.slipAngle = angle;
    }
    best = 0.0f;
    for (int i = 1; i <= 2000; ++i) {  // 0.0005 to 1
        const float ratio = i * 0.0005f, force = Car::LongitudinalForce(ratio, load);
        if (force > best) best = force, peaks.slipRatio = ratio;
    }
    return peaks;
}

float SquealGain(const float slipAngles[4], float speed, const TyrePeaks& peaks) {
    float past = 0.0f;
    for (int w = 0; w < 4; ++w) past = std::max(past, std::fabs(slipAngles[w]) - peaks.slipAngle);
    return Clamp01(past / kSlideRange) * Clamp01((speed - kSquealFadeIn) / (kSquealFull - kSquealFadeIn));
}

float SquealPitch(const float slipRatios[4], const TyrePeaks& peaks) {
    float largest = 0.0f;
    for (int w = 0; w < 4; ++w) largest = std::max(largest, std::fabs(slipRatios[w]));
    return 1.0f + 0.15f * Clamp01((largest - peaks.slipRatio) / (10.0f - peaks.slipRatio));
}

float ImpactGain(float speedLost) {
    if (!(speedLost >= kImpactMin)) return 0.0f;
    return std::min(1.0f, 0.25f + 0.75f * (speedLost - kImpactMin) / (kImpactFull - kImpactMin));
}

bool FootstepClock::Advance(float speed, float dt) {
    if (!(speed > 0.0f)) {
        m_travel = kStride;  // standing: the next step comes as he sets off
        return false;
    }
    bool lands = false;
    if (m_travel >= kStride) {
        m_travel -= kStride;
        lands = true;
    }
    if (dt > 0.0f) m_travel = std::min(kStride, m_travel + speed * dt);  // a slow frame owes one step, not several
    return lands;
}
