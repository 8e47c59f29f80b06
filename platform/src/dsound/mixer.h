// The software mixer behind our DirectSound: every secondary buffer is a voice, and
// the output (the system's sound output, or the host's fixed clock) pulls the sum of the
// playing voices at kMixRate, stereo 16-bit. Shared by the dsound/*.cpp files and,
// with the buffers (buffer.h), by the Windows replay, which mixes on its fixed clock
// with the same arithmetic: nothing here stands on SDL.
//
// What a voice reproduces of a DirectSound buffer:
// - Frequency: the play cursor advances by frequency / kMixRate sample frames per
//   output frame, between which it interpolates linearly (pitch and speed change
//   together; no filter against aliasing when a buffer is played far above the rate).
// - Volume and pan in hundredths of a decibel: gain 10^(dB / 20), the volume on both
//   channels, a positive pan attenuating the left channel by that much and a
//   negative one the right. DSBVOLUME_MIN, and any channel at -100 dB or below, is
//   silent; there is no amplification above 0 dB. Our choice: on a playing buffer a
//   new volume or pan glides in over kGainRamp output frames (1.5 ms), so that a game
//   moving them every frame does not click; a buffer starts at its settings.
// - Mono samples go to both channels; stereo ones left to left and right to right.
//   8-bit samples are unsigned (128 is silence), 16-bit ones signed.
// - A looping voice wraps to its first frame, interpolating across the seam; a
//   one-shot interpolates its last frame towards silence, then stops with its play
//   cursor at the end of the buffer, where it stays until moved.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace vxplat {

// Output rate of the mixer, stereo 16-bit.
const int kMixRate = 44100;

struct SoundVoice {
    std::shared_ptr<std::vector<uint8_t>> samples;  // shared with duplicates
    WAVEFORMATEX format = {};
    DWORD frames = 0;          // whole sample frames in the buffer
    uint64_t cursor = 0;       // play position in frames, 32.32 fixed point
    DWORD frequency = 0;       // Hz
    LONG volume = 0;           // hundredths of a dB, -10000..0
    LONG pan = 0;              // hundredths of a dB, -10000..10000
    bool playing = false;
    bool looping = false;
    float targetLeft = 1.0f;   // channel gains from volume and pan (UpdateGains)
    float targetRight = 1.0f;
    float gainLeft = 1.0f;     // the gains applied now, gliding towards the targets
    float gainRight = 1.0f;
    int rampLeft = 0;          // output frames left in the glide
};

// Guards every voice and the voice list: held by the buffers' methods on the game's
// thread and by the mix on the audio thread. (The Windows build's C++ runtime has no
// std::mutex: a critical section there.)
#ifdef _WIN32
class SoundMutex {
public:
    SoundMutex() { InitializeCriticalSection(&m_section); }
    ~SoundMutex() { DeleteCriticalSection(&m_section); }
    void lock() { EnterCriticalSection(&m_section); }
    void unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};
#else
using SoundMutex = std::mutex;
#endif
SoundMutex& SoundLock();
using SoundGuard = std::lock_guard<SoundMutex>;

// The voices mixed; a buffer adds its own at creation and removes it when released.
// Called with SoundLock held.
void AddVoice(SoundVoice* voice);
void RemoveVoice(SoundVoice* voice);

// Output frames over which a playing voice's gains glide to new settings.
const int kGainRamp = 64;

// Recomputes the channel gains from volume and pan: at once while the voice is
// stopped, over kGainRamp frames while it plays.
void UpdateGains(SoundVoice& voice);

// Adds `frames` output frames of every playing voice to `sum` (stereo floats, full
// scale 1.0) and advances the voices. Called with SoundLock held.
void MixVoices(float* sum, int frames);

// The voices are heard while a DirectSound object is alive (buffers may outlive
// theirs): each object opens the mix as it is made and closes it as it goes; the
// close answers whether that was the last.
void OpenMix();
bool CloseMix();
bool MixOpen();

// Mixes `frames` stereo frames of every playing voice into `out`, 16-bit: the sum
// rounded to the nearest step and clipped; silence while the mix is closed.
void MixSound(int16_t* out, int frames);

// Output frames of a game frame `seconds` long on a fixed clock: the frame's elapsed
// time at kMixRate, the fraction of a sample frame left over carried to the next in
// `carry`, so that the output lasts exactly as long as the frames.
int FixedClockFrames(double seconds, double& carry);

// The output runs while a DirectSound object is alive. Acquire opens it for one more
// object (the audio device for the first, unless the host mixes on its fixed clock)
// and is false when there is no device; Release closes the device after the last.
bool AcquireSoundOutput();
void ReleaseSoundOutput();

}  // namespace vxplat
