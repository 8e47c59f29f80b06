// Window records shared by the Win32 modules (window, messages, message boxes).
#pragma once

#include "internal.h"

#include <string>

namespace vxplat {

// What a window handle points to. Records live until process exit so that a stale
// handle never dangles; a destroyed window keeps its (hidden) system window for the
// GL context the device made on it.
struct Window {
    vxos::Window* os = nullptr;  // null when no video could start
    uint32_t osId = 0;           // its id in events
    WNDPROC proc = nullptr;      // the class's window procedure
    std::string className;
    DWORD style = 0;             // WS_ flags, as created or set since
    int width = 0;               // client size asked at creation, pixels
    int height = 0;
    bool destroying = false;     // WM_DESTROY is being sent
    bool destroyed = false;
};

// The live (not destroyed) window behind a handle, or null.
Window* LiveWindow(HWND hwnd);
// The live window with this id in events, or null.
Window* LiveWindowFromOsId(uint32_t id);
// Posts WM_CLOSE to every live window (a quit request, e.g. Ctrl-C).
void PostCloseToAllWindows();

}  // namespace vxplat
