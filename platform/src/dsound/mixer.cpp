// The voices and their mix (see mixer.h for the rules reproduced).
#include "dsound/mixer.h"

#include <dsound.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vxplat {

namespace {

std::vector<SoundVoice*>& Voices() {
    static std::vector<SoundVoice*> voices;
    return voices;
}

// Gain of an attenuation in hundredths of a decibel; the bottom of the range is silence.
float Gain(LONG hundredthsDb) {
    if (hundredthsDb <= DSBVOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// Sample `channel` of frame `frame`, full scale 1.0.
float Sample(const SoundVoice& v, DWORD frame, int channel) {
    const uint8_t* p = v.samples->data() + static_cast<size_t>(frame) * v.format.nBlockAlign;
    if (v.format.wBitsPerSample == 8) return (static_cast<int>(p[channel]) - 128) * (1.0f / 128.0f);
    int16_t s;
    std::memcpy(&s, p + 2 * channel, sizeof s);
    return s * (1.0f / 32768.0f);
}

void MixVoice(SoundVoice& v, float* sum, int frames) {
    const uint64_t end = static_cast<uint64_t>(v.frames) << 32;
    const uint64_t step = (static_cast<uint64_t>(v.frequency) << 32) / kMixRate;
    const bool stereo = v.format.nChannels == 2;
    for (int i = 0; i < frames; ++i) {
        if (v.cursor >= end) {
            if (!v.looping) {
                v.playing = false;
                v.cursor = end;
                return;
            }
            v.cursor %= end;
        }
        const DWORD frame = static_cast<DWORD>(v.cursor >> 32);
        const float t = static_cast<float>(v.cursor & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        DWORD next = frame + 1;
        const bool hasNext = next < v.frames || v.looping;
        if (next >= v.frames) next = 0;
        float left = Sample(v, frame, 0);
        left += ((hasNext ? Sample(v, next, 0) : 0.0f) - left) * t;
        float right = left;
        if (stereo) {
            right = Sample(v, frame, 1);
            right += ((hasNext ? Sample(v, next, 1) : 0.0f) - right) * t;
        }
        if (v.rampLeft > 0) {
            v.gainLeft += (v.targetLeft - v.gainLeft) / v.rampLeft;
            v.gainRight += (v.targetRight - v.gainRight) / v.rampLeft;
            --v.rampLeft;
        }
        sum[2 * i] += left * v.gainLeft;
        sum[2 * i + 1] += right * v.gainRight;
        v.cursor += step;
    }
    // A one-shot whose last frame went out in this call stops now, not on the next.
    if (!v.looping && v.cursor >= end) {
        v.playing = false;
        v.cursor = end;
    }
}

}  // namespace

SoundMutex& SoundLock() {
    static SoundMutex lock;
    return lock;
}

void AddVoice(SoundVoice* voice) { Voices().push_back(voice); }

void RemoveVoice(SoundVoice* voice) {
    std::vector<SoundVoice*>& voices = Voices();
    voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
}

void UpdateGains(SoundVoice& voice) {
    voice.targetLeft = Gain(voice.volume - std::max<LONG>(0, voice.pan));
    voice.targetRight = Gain(voice.volume - std::max<LONG>(0, -voice.pan));
    if (voice.playing) {
        voice.rampLeft = kGainRamp;
    } else {
        voice.gainLeft = voice.targetLeft;
        voice.gainRight = voice.targetRight;
        voice.rampLeft = 0;
    }
}

void MixVoices(float* sum, int frames) {
    for (SoundVoice* voice : Voices())
        if (voice->playing) MixVoice(*voice, sum, frames);
}

namespace {
int g_listeners = 0;  // DirectSound objects alive; changed under SoundLock()
}  // namespace

void OpenMix() {
    SoundGuard lock(SoundLock());
    ++g_listeners;
}

bool CloseMix() {
    SoundGuard lock(SoundLock());
    if (g_listeners == 0) return false;
    return --g_listeners == 0;
}

bool MixOpen() {
    SoundGuard lock(SoundLock());
    return g_listeners > 0;
}

void MixSound(int16_t* out, int frames) {
    thread_local std::vector<float> sum;  // kept between calls: no allocation per mix
    sum.assign(static_cast<size_t>(frames) * 2, 0.0f);
    {
        SoundGuard lock(SoundLock());
        if (g_listeners > 0) MixVoices(sum.data(), frames);
    }
    for (size_t i = 0; i < sum.size(); ++i) {
        float s = std::floor(sum[i] * 32768.0f + 0.5f);
        out[i] = static_cast<int16_t>(std::min(32767.0f, std::max(-32768.0f, s)));
    }
}

int FixedClockFrames(double seconds, double& carry) {
    const double due = carry + seconds * kMixRate;
    const int frames = static_cast<int>(due);
    carry = due - frames;
    return frames;
}

}  // namespace vxplat
