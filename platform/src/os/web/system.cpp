// Clocks, sound output and message boxes in the browser: performance.now(), Web
// Audio pulling the mix (library.js), and the page's message panel.
#include <emscripten.h>

#include <algorithm>
#include <vector>

#include "os/web/web.h"

namespace vxos {

namespace {

double Start() {
    static const double start = emscripten_get_now();
    return start;
}

}  // namespace

// Microseconds: performance.now() is coarsened to tens of microseconds anyway.
uint64_t Counter() { return static_cast<uint64_t>((emscripten_get_now() - Start()) * 1000.0); }

uint64_t CounterFrequency() { return 1000000; }

uint64_t Milliseconds() { return static_cast<uint64_t>(emscripten_get_now() - Start()); }

// The game's blocking waits give the page its turn (Asyncify unwinds the loop).
void Sleep(uint32_t milliseconds) { vxweb_wait(static_cast<int>(std::min<uint32_t>(milliseconds, 0x7FFFFFFF))); }

// ---- Sound --------------------------------------------------------------------------

namespace {

const int kPullFrames = 1024;  // about 23 ms at 44.1 kHz
SoundPull g_pull = nullptr;

}  // namespace

bool OpenSound(int rate, SoundPull pull) {
    g_pull = pull;
    return vxweb_sound_open(rate, kPullFrames) != 0;
}

void CloseSound() {
    vxweb_sound_close();
    g_pull = nullptr;
}

// ---- Message boxes -----------------------------------------------------------------------

bool ShowMessageBox(BoxIcon, const char* title, const char* text, Window*) {
    return vxweb_message_box(title, text) != 0;
}

}  // namespace vxos

// Web Audio's processor asks for the next block: `frames` stereo frames, left first.
extern "C" EMSCRIPTEN_KEEPALIVE int16_t* vxweb_sound_pull(int frames) {
    static std::vector<int16_t> block;
    block.assign(static_cast<size_t>(frames) * 2, 0);
    if (vxos::g_pull) vxos::g_pull(block.data(), frames);
    return block.data();
}
