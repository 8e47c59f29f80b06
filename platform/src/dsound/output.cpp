// Where the mix goes: SDL's audio device, pulled by its callback on the audio
// thread, or the host's sink, one frame's share at every Present on the fixed clock.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "dsound/mixer.h"
#include "internal.h"

namespace vxplat {

namespace {

SDL_AudioDeviceID g_device = 0;  // 0 with fixed-clock sound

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
    if (!MixOpen() && !host.fixedClockSound && !OpenDevice()) return false;
    OpenMix();
    return true;
}

void ReleaseSoundOutput() {
    if (!CloseMix() || g_device == 0) return;
    SDL_CloseAudioDevice(g_device);  // waits for a callback under way
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixFixedClockFrame() {
    HostState& host = Host();
    const int frames = FixedClockFrames(host.fixedStep > 0.0 ? host.fixedStep : 1.0 / 60.0, host.soundCarry);
    static std::vector<int16_t> out;
    out.resize(static_cast<size_t>(frames) * 2);
    MixSound(out.data(), frames);
    if (host.soundSink) host.soundSink(out.data(), frames);
}

}  // namespace vxplat
