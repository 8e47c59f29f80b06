// MessageBoxA: a modal SDL dialog, or one line on stderr when the host asked for
// non-blocking boxes or no display can show a dialog. Always answers IDOK.
#include "win32/window.h"

#include "text.h"

#include <cstdio>
#include <cstring>

namespace vxplat {

namespace {

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// False when the picture goes nowhere a player could see a dialog.
bool DisplayCanShowDialog() {
    if (Host().offscreen) return false;
    if (const char* driver = SDL_GetCurrentVideoDriver()) return !IsHeadlessDriver(driver);
    return !IsHeadlessDriver(SDL_getenv("SDL_VIDEODRIVER"));
}

Uint32 DialogIcon(UINT type) {
    switch (type & 0xF0) {
        case 0x10: return SDL_MESSAGEBOX_ERROR;        // MB_ICONERROR
        case 0x30: return SDL_MESSAGEBOX_WARNING;      // MB_ICONWARNING
        case 0x40: return SDL_MESSAGEBOX_INFORMATION;  // MB_ICONINFORMATION
        default: return 0;
    }
}

}  // namespace

}  // namespace vxplat

extern "C" int WINAPI MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type) {
    // Control bytes (a name read from a file may hold some) are shown as \xNN;
    // "Error" is Windows' default caption.
    std::string body = vxplat::Cp1252ToUtf8(vxplat::EscapeControls(text ? text : "").c_str());
    std::string title = vxplat::Cp1252ToUtf8(vxplat::EscapeControls(caption ? caption : "Error").c_str());

    if (!vxplat::Host().nonBlockingMessageBoxes && vxplat::DisplayCanShowDialog()) {
        SDL_Window* parent = nullptr;
        vxplat::Window* w = vxplat::LiveWindow(hwnd);
        if (w && w->sdl && (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN)) parent = w->sdl;
        if (SDL_ShowSimpleMessageBox(vxplat::DialogIcon(type), title.c_str(), body.c_str(), parent) == 0)
            return IDOK;
    }
    // One line per box, so that logs stay greppable.
    std::fprintf(stderr, "%s\n", vxplat::MessageBoxLine(caption, text).c_str());
    std::fflush(stderr);
    return IDOK;
}
