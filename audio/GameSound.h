// GameSound: the engine, tyre, impact and footstep sounds through DirectSound 8.
// Static secondary buffers filled from sounds/*.wav once at start; every frame,
// after the steps, their frequency, volume and pan follow the car, the man and the
// camera. Without an audio device, or for a sound whose file cannot be read, one
// line goes to stderr and the game goes on without that sound.
#pragma once

#include <windows.h>
#include <dsound.h>

#include "audio/SoundModel.h"

class Car;
class Pedestrian;

class GameSound {
public:
    GameSound();

    // DirectSound on the main window at the priority level, and the four sounds.
    void Init(HWND hWnd);
    // Releases the buffers and DirectSound.
    void Shutdown();

    // Called around the collision test with the car's velocity before and after it:
    // a push-back that cost the car speed sounds this frame.
    void NoteCarHit(const Vector3& before, const Vector3& after);
    // Sets every sound from this frame's car, man and camera view (after the steps).
    void Update(float elapsed, const Car& car, const Pedestrian& man, const Matrix4& view);

    // M: silence and back. Muting stops every buffer; the loops start again with the
    // next update after unmuting.
    void ToggleMute();
    bool IsMuted() const { return m_muted; }
    // The player's volume, a factor 0..1 on every sound (1: as recorded).
    void SetVolume(float volume) { m_volume = volume; }

private:
    static const int kMaxVoices = 4;  // a buffer and its duplicates, for overlapping one-shots

    struct Sound {
        IDirectSoundBuffer8* voices[kMaxVoices];
        int count;   // voices loaded (0: the sound is silent)
        int next;    // voice for the next one-shot
        DWORD rate;  // the samples' own rate, Hz
    };

    bool Load(const char* fileName, int voices, Sound& sound);
    static void Release(Sound& sound);
    static void Loop(Sound& sound, float gain, float pitch, const Placement& where);
    static void Shoot(Sound& sound, float gain, float pitch, const Placement& where);

    IDirectSound8* m_directSound;
    Sound m_engine;
    Sound m_squeal;
    Sound m_impact;
    Sound m_footstep;
    TyrePeaks m_peaks;             // of the car's tyres at m_peaksLoad
    float m_peaksLoad;             // wheel load the peaks were found for
    FootstepClock m_steps;
    float m_pendingImpact;         // gain of a hit noted this frame, 0 for none
    bool m_leftFoot;               // the foot of the next step
    bool m_muted;
    float m_volume;                // the player's factor on every gain
};
