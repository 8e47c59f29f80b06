// Clocks, sound output and message boxes on SDL2.
#include "os/sdl/sdl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace vxos {

uint64_t Counter() { return SDL_GetPerformanceCounter(); }

uint64_t CounterFrequency() { return SDL_GetPerformanceFrequency(); }

uint64_t Milliseconds() { return SDL_GetTicks64(); }

void Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }

// ---- Sound --------------------------------------------------------------------------

namespace {

SDL_AudioDeviceID g_sound = 0;
SoundPull g_pull = nullptr;

void SDLCALL Pull(void*, Uint8* stream, int bytes) { g_pull(reinterpret_cast<int16_t*>(stream), bytes / 4); }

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

}  // namespace

bool OpenSound(int rate, SoundPull pull) {
    g_pull = pull;
    return Quietly([rate] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want = {};
        want.freq = rate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;  // about 23 ms of latency
        want.callback = Pull;
        SDL_AudioSpec have;
        g_sound = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
        if (g_sound == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudioDevice(g_sound, 0);
        return true;
    });
}

void CloseSound() {
    if (g_sound == 0) return;
    SDL_CloseAudioDevice(g_sound);  // waits for a callback under way
    g_sound = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- Message boxes -----------------------------------------------------------------------

namespace {

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

Uint32 DialogIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
        case BoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
        case BoxIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
        default: return 0;
    }
}

}  // namespace

bool ShowMessageBox(BoxIcon icon, const char* title, const char* text, Window* parent) {
    // No dialog where the picture goes nowhere a player could see it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver ? driver : SDL_getenv("SDL_VIDEODRIVER"))) return false;
    SDL_Window* over = parent && WindowShown(parent) ? SdlWindow(parent) : nullptr;
    return SDL_ShowSimpleMessageBox(DialogIcon(icon), title, text, over) == 0;
}

}  // namespace vxos
