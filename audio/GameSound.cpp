/*
 * Plays the car's engine and tyre squeal as loops, and impacts and footsteps as one-shots, through
 * DirectSound. Init makes the device and loads each WAV file into a static buffer plus duplicate
 * buffers as extra voices. Each frame, NoteCarHit is called first and then Update, which sets
 * frequency, volume and pan from the car, the man and the camera's view. If there is no device, or
 * a sound has no voices, that sound is skipped on every call, so the game runs on without it.
 * Shutdown releases the voices before the device they came from.
 */
#include "audio/GameSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/WaveFile.h"
#include "game/Car.h"
#include "game/Pedestrian.h"

namespace {

const float kFootstepGain = 0.7f;
const float kLeftFootPitch = 0.96f;   // the two feet sound a little apart
const float kRightFootPitch = 1.04f;

// Speed on the ground plane, with the vertical part left out; it serves both the speed lost in a
// hit and the speed that fades the squeal in.
float LengthXZ(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

void Silent(const char* what, const char* why) {
    std::fprintf(stderr, "%s: %s; that sound stays silent\n", what, why);
}

}  // namespace

GameSound::GameSound()
    : m_directSound(NULL), m_engine(), m_squeal(), m_impact(), m_footstep(), m_peaks(), m_peaksLoad(0.0f),
      m_pendingImpact(0.0f), m_leftFoot(true), m_muted(false), m_volume(1.0f) {}

// If either DirectSound step fails, no sound is loaded: every Sound keeps the count of 0 it got in
// the constructor, and Update returns at once on the null device.
void GameSound::Init(HWND hWnd) {
    HRESULT hr = DirectSoundCreate8(NULL, &m_directSound, NULL);
    if (SUCCEEDED(hr)) {
        hr = m_directSound->SetCooperativeLevel(hWnd, DSSCL_PRIORITY);
        if (FAILED(hr)) {
            m_directSound->Release();
            m_directSound = NULL;
        }
    }
    if (FAILED(hr)) {
        m_directSound = NULL;
        std::fprintf(stderr, "sound: no audio device (DirectSound 0x%08lX); the game plays without sound\n",
                     static_cast<unsigned long>(static_cast<DWORD>(hr)));
        return;
    }
    Load("sounds/engine.wav", 1, m_engine);
    Load("sounds/squeal.wav", 1, m_squeal);
    Load("sounds/impact.wav", kMaxVoices, m_impact);  // hits can come faster than one rings out
    Load("sounds/footstep.wav", 2, m_footstep);
}

// Returns false and leaves the Sound as it was when the file or the buffer fails; otherwise the
// count says how many voices were made, which may be fewer than asked.
bool GameSound::Load(const char* fileName, int voices, Sound& sound) {
    WaveData wave;
    const char* fault = NULL;
    if (!LoadWaveFile(fileName, wave, fault)) {
        Silent(fileName, fault);
        return false;
    }

    DSBUFFERDESC desc;
    ZeroMemory(&desc, sizeof(desc));
    desc.dwSize = sizeof(desc);
    // The frequency, volume and pan controls are needed because Set changes all three; without
    // them those calls would fail on this buffer.
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
    // ParseWave trims the samples to whole frames and rejects an empty result, so the buffer is
    // never of zero size.
    desc.dwBufferBytes = static_cast<DWORD>(wave.samples.size());
    desc.lpwfxFormat = &wave.format;
    IDirectSoundBuffer* buffer = NULL;
    if (FAILED(m_directSound->CreateSoundBuffer(&desc, &buffer, NULL))) {
        Silent(fileName, "DirectSound cannot make a buffer of it");
        return false;
    }

    void* part1 = NULL;
    void* part2 = NULL;
    DWORD bytes1 = 0, bytes2 = 0;
    // DSBLOCK_ENTIREBUFFER ignores the offset and size arguments; part2 is still copied in case
    // the lock comes back in two pieces.
    if (FAILED(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) {
        buffer->Release();
        Silent(fileName, "its buffer cannot be locked");
        return false;
    }
    CopyMemory(part1, wave.samples.data(), bytes1);
    if (part2 != NULL) CopyMemory(part2, wave.samples.data() + bytes1, bytes2);
    buffer->Unlock(part1, bytes1, part2, bytes2);

    // The first voice is the buffer itself, the others duplicates sharing its samples.
    sound.count = 0;
    // Each voice must be an IDirectSoundBuffer8; if the first one fails, the count stays 0, no
    // duplicates are made and Load returns false.
    if (SUCCEEDED(buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&sound.voices[0]))))
        sound.count = 1;
    // `voices` must not be more than kMaxVoices, the size of the array. Duplicating stops at the
    // first failure, while a failed interface query skips only that voice.
    for (int i = 1; i < voices && sound.count > 0; ++i) {
        IDirectSoundBuffer* duplicate = NULL;
        if (FAILED(m_directSound->DuplicateSoundBuffer(buffer, &duplicate))) break;
        IDirectSoundBuffer8* voice = NULL;
        if (SUCCEEDED(duplicate->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&voice)))) {
            // A duplicate left at the original's volume may play at full volume: start it
            // elsewhere, so that the first real SetVolume takes.
            voice->SetVolume(DSBVOLUME_MIN);
            sound.voices[sound.count++] = voice;
        }
        // The interface query took its own reference, so releasing the plain pointer here and the
        // original buffer below leaves each voice holding its own reference.
        duplicate->Release();
    }
    buffer->Release();
    sound.next = 0;
    sound.rate = wave.format.nSamplesPerSec;
    return sound.count > 0;
}

// The count is reset so that a second Shutdown, or a mute afterwards, touches no released voice.
void GameSound::Release(Sound& sound) {
    for (int i = 0; i < sound.count; ++i) sound.voices[i]->Release();
    sound.count = 0;
}

void GameSound::Shutdown() {
    Release(m_engine);
    Release(m_squeal);
    Release(m_impact);
    Release(m_footstep);
    if (m_directSound != NULL) {
        m_directSound->Release();
        m_directSound = NULL;
    }
}

namespace {

// The rate times the pitch is clamped to DirectSound's frequency limits, so a 4x engine pitch on a
// high-rate sample cannot make SetFrequency fail.
void Set(IDirectSoundBuffer8* voice, DWORD rate, LONG volume, float pitch, LONG pan) {
    const float hz = std::min(static_cast<float>(DSBFREQUENCY_MAX),
                              std::max(static_cast<float>(DSBFREQUENCY_MIN), rate * pitch));
    voice->SetFrequency(static_cast<DWORD>(hz));
    voice->SetVolume(volume);
    voice->SetPan(pan);
}

}  // namespace

// Only the first voice loops. Play is called only when it is not already playing, so calling Loop
// every frame changes the sound without restarting it. Example: a gain of 0.5 gives a volume of
// round(2000 * log10 0.5) = -602.
void GameSound::Loop(Sound& sound, float gain, float pitch, const Placement& where) {
    if (sound.count == 0) return;
    IDirectSoundBuffer8* voice = sound.voices[0];
    const LONG volume = GainToVolume(gain * where.gain);
    if (volume <= DSBVOLUME_MIN) {
        voice->Stop();  // silent loops cost the mixer nothing
        return;
    }
    Set(voice, sound.rate, volume, pitch, where.pan);
    DWORD status = 0;
    voice->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING)) voice->Play(0, 0, DSBPLAY_LOOPING);
}

// Voices are used round robin. With 4 voices and next at 3, voice 3 plays and next wraps to 0.
void GameSound::Shoot(Sound& sound, float gain, float pitch, const Placement& where) {
    if (sound.count == 0) return;
    const LONG volume = GainToVolume(gain * where.gain);
    if (volume <= DSBVOLUME_MIN) return;
    // The next voice in turn; when all are busy, the one started longest ago starts over.
    IDirectSoundBuffer8* voice = sound.voices[sound.next];
    sound.next = (sound.next + 1) % sound.count;
    voice->Stop();
    voice->SetCurrentPosition(0);  // a finished one-shot waits at its end
    Set(voice, sound.rate, volume, pitch, where.pan);
    voice->Play(0, 0, 0);
}

// Example: 20 units/s before and 5 after is 15 lost, which gives an impact gain of 0.25 + 0.75 *
// 12/32 = 0.53. Taking the maximum keeps the loudest of several hits in one frame, and a gain in
// speed gives 0.
void GameSound::NoteCarHit(const Vector3& before, const Vector3& after) {
    m_pendingImpact = std::max(m_pendingImpact, ImpactGain(LengthXZ(before) - LengthXZ(after)));
}

// The footstep clock and the pending hit are handled before the mute test: steps keep time while
// muted, and a hit noted while muted is dropped rather than played later.
void GameSound::Update(float elapsed, const Car& car, const Pedestrian& man, const Matrix4& view) {
    if (m_directSound == NULL) return;
    const Vector3 walk = man.GetLocalVelocity();  // forwards in x, sideways in y
    const bool footfall = m_steps.Advance(std::sqrt(walk.x * walk.x + walk.y * walk.y), elapsed);
    const float impact = m_pendingImpact;
    m_pendingImpact = 0.0f;
    if (m_muted) return;

    // m_peaksLoad starts at 0, so the first update with a nonzero load finds the peaks; the search
    // is repeated only when wheel 0's load changes.
    if (m_peaksLoad != car.GetWheelLoad(0)) {  // the load is constant: found once
        m_peaksLoad = car.GetWheelLoad(0);
        m_peaks = FindTyrePeaks(m_peaksLoad);
    }
    float spin = 0.0f, slipAngles[4], slipRatios[4];
    for (int w = 0; w < 4; ++w) {
        spin += 0.25f * car.GetWheelSpin(w);  // all four wheels are driven
        slipAngles[w] = car.GetSlipAngle(w);
        slipRatios[w] = car.GetSlipRatio(w);
    }

    const Listener listener = ListenerFromView(view);
    Placement atCar = Place(listener, car.GetPosition());
    Placement atMan = Place(listener, man.GetPosition());
    // The player's volume is folded into the placement gain, so it scales the loops and the
    // one-shots alike.
    atCar.gain *= m_volume;
    atMan.gain *= m_volume;
    Loop(m_engine, EngineGain(car.GetThrottle()), EnginePitch(spin), atCar);
    Loop(m_squeal, SquealGain(slipAngles, LengthXZ(car.GetVelocity()), m_peaks), SquealPitch(slipRatios, m_peaks),
         atCar);
    if (impact > 0.0f) Shoot(m_impact, impact, 1.0f, atCar);
    if (footfall) {
        Shoot(m_footstep, kFootstepGain, m_leftFoot ? kLeftFootPitch : kRightFootPitch,
              atMan);
        // Footsteps alternate between the two pitches, starting with the left foot.
        m_leftFoot = !m_leftFoot;
    }
}

// Only muting stops the voices; unmuting starts nothing here, and Loop restarts the loops on the
// next Update because it finds them stopped.
void GameSound::ToggleMute() {
    m_muted = !m_muted;
    if (!m_muted) return;
    Sound* sounds[] = {&m_engine, &m_squeal, &m_impact, &m_footstep};
    for (Sound* sound : sounds)
        for (int i = 0; i < sound->count; ++i) sound->voices[i]->Stop();
}
