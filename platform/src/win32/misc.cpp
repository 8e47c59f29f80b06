// The small rest of the Win32 subset: screen device context and its pixels per
// inch, string length, events (handles only: nothing waits on them here).
#include "internal.h"

#include <cstring>
#include <set>

namespace {

struct DeviceContext { int unused; };
DeviceContext g_screenDc;  // every window draws through the device, so one DC serves all

struct Event {
    bool manualReset;
    bool signaled;
};

std::set<Event*>& Events() {
    static std::set<Event*> events;
    return events;
}

}  // namespace

extern "C" {

HDC WINAPI GetDC(HWND) { return reinterpret_cast<HDC>(&g_screenDc); }

int WINAPI ReleaseDC(HWND, HDC hdc) { return hdc == reinterpret_cast<HDC>(&g_screenDc) ? 1 : 0; }

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    if (!hdc) return 0;
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return vxplat::Host().logPixelsY;  // square pixels
        default: return 0;
    }
}

int WINAPI lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    Event* e = new Event{manualReset != FALSE, initialState != FALSE};
    Events().insert(e);
    return e;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    Event* e = static_cast<Event*>(handle);
    if (Events().erase(e) == 0) return FALSE;  // not a handle of ours, or closed already
    delete e;
    return TRUE;
}

}  // extern "C"
