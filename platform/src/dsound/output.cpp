// Where the mix goes: SDL's audio device, pulled by its callback on the audio
// thread, or the host's sink, one frame's share at every Present on the fixed clock.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dsound/mixer.h"

namespace vxplat {

namespace {

int g_users = 0;                    // DirectSound objects alive; changed under SoundLock()
SDL_AudioDeviceID g_device = 0;     // 0 with fixed-clock sound

void SDLCALL PullSound(void*, Uint8* stream, int bytes) {
    MixSound(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

// Runs `open` with stderr pointed at /dev/null: without a sound card, ALSA prints a
// dozen lines of its own while SDL probes it. The caller reports the outcome in one.
template <class Open> bool Quietly(Open open) {
    std::fflush(stderr);
    int saved = dup(2), null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, 2);
    bool ok = open();
    if (saved >= 0 && null >= 0) dup2(saved, 2);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
    return ok;
}

bool OpenDevice() {
    return Quietly([] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want = {};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 23 ms of latency
        want.callback = PullSound;
        SDL_AudioSpec have;
        g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
        if (g_device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(g_device, 0);
        return true;
    });
}

}  // namespace

bool AcquireSoundOutput() {
    HostState& host = Host();
    if (host.noSoundDevice) return false;
    if (g_users == 0 && !host.fixedClockSound && !OpenDevice()) return false;
    std::lock_guard<std::mutex> lock(SoundLock());
    ++g_users;
    return true;
}

void ReleaseSoundOutput() {
    {
        std::lock_guard<std::mutex> lock(SoundLock());
        if (g_users == 0 || --g_users > 0) return;
    }
    if (g_device != 0) {
        SDL_CloseAudioDevice(g_device);  // waits for a callback under way
        g_device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void MixSound(int16_t* out, int frames) {
    thread_local std::vector<float> sum;  // kept between calls: no allocation per mix
    sum.assign(static_cast<size_t>(frames) * 2, 0.0f);
    {
        std::lock_guard<std::mutex> lock(SoundLock());
        if (g_users > 0) MixVoices(sum.data(), frames);
    }
    for (size_t i = 0; i < sum.size(); ++i) {
        float s = std::floor(sum[i] * 32768.0f + 0.5f);
        out[i] = static_cast<int16_t>(std::min(32767.0f, std::max(-32768.0f, s)));
    }
}

void MixFixedClockFrame() {
    HostState& host = Host();
    const double seconds = host.fixedStep > 0.0 ? host.fixedStep : 1.0 / 60.0;
    const double due = host.soundCarry + seconds * kMixRate;
    const int frames = static_cast<int>(due);
    host.soundCarry = due - frames;
    static std::vector<int16_t> out;
    out.resize(static_cast<size_t>(frames) * 2);
    MixSound(out.data(), frames);
    if (host.soundSink) host.soundSink(out.data(), frames);
}

}  // namespace vxplat
