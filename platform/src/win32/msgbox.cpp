// MessageBoxA: a box the player closes, or one line on stderr when the host asked
// for non-blocking boxes or nobody could see one. Always answers IDOK.
#include "win32/window.h"

#include "text.h"

#include <cstdio>

namespace {

vxos::BoxIcon Icon(UINT type) {
    switch (type & 0xF0) {
        case 0x10: return vxos::BoxIcon::Error;        // MB_ICONERROR
        case 0x30: return vxos::BoxIcon::Warning;      // MB_ICONWARNING
        case 0x40: return vxos::BoxIcon::Information;  // MB_ICONINFORMATION
        default: return vxos::BoxIcon::None;
    }
}

}  // namespace

extern "C" int WINAPI MessageBoxA(HWND hwnd, LPCSTR text, LPCSTR caption, UINT type) {
    // Control bytes (a name read from a file may hold some) are shown as \xNN;
    // "Error" is Windows' default caption.
    std::string body = vxplat::Cp1252ToUtf8(vxplat::EscapeControls(text ? text : "").c_str());
    std::string title = vxplat::Cp1252ToUtf8(vxplat::EscapeControls(caption ? caption : "Error").c_str());

    const vxplat::HostState& host = vxplat::Host();
    if (!host.nonBlockingMessageBoxes && !host.offscreen) {
        vxplat::Window* w = vxplat::LiveWindow(hwnd);
        if (vxos::ShowMessageBox(Icon(type), title.c_str(), body.c_str(), w ? w->os : nullptr)) return IDOK;
    }
    // One line per box, so that logs stay greppable.
    std::fprintf(stderr, "%s\n", vxplat::MessageBoxLine(caption, text).c_str());
    std::fflush(stderr);
    return IDOK;
}
