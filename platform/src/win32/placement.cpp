// Window styles, placement and monitors. Monitors are the system's displays.
//
// Sizes here are client sizes, as at creation: the window manager draws its frame
// outside what the program sees, so a window's rectangle is its client area placed
// on the virtual screen.
//
// Full screen: a window without a caption placed exactly over one monitor is what a
// Windows program makes for a borderless full screen. Here it becomes the system's
// full screen on that display; placing the window anywhere else, or giving it its caption back, leaves full screen.
#include "win32/window.h"

namespace vxplat {

namespace {

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// The display whose bounds are exactly `r`, or -1.
int DisplayCovered(const vxos::Rect& r) {
    for (int i = 0; i < vxos::DisplayCount(); ++i) {
        vxos::Rect b;
        if (vxos::DisplayBounds(i, &b) && b.x == r.x && b.y == r.y && b.w == r.w && b.h == r.h) return i;
    }
    return -1;
}

// Monitor handles are display numbers plus one, never dereferenced.
HMONITOR MonitorHandle(int display) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(display) + 1); }

int DisplayOfMonitor(HMONITOR monitor) {
    const uintptr_t n = reinterpret_cast<uintptr_t>(monitor);
    const int displays = vxos::DisplayCount();
    return displays > 0 && n >= 1 && n <= static_cast<uintptr_t>(displays) ? static_cast<int>(n - 1) : -1;
}

RECT ToRect(const vxos::Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

}  // namespace

}  // namespace vxplat

using vxplat::Window;

extern "C" {

LONG WINAPI GetWindowLongA(HWND hwnd, int index) {
    Window* w = vxplat::LiveWindow(hwnd);
    return w && index == GWL_STYLE ? static_cast<LONG>(w->style) : 0;
}

// Only the style is kept. The caption and the sizing border follow it at once.
LONG WINAPI SetWindowLongA(HWND hwnd, int index, LONG value) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!w || index != GWL_STYLE) return 0;
    const LONG previous = static_cast<LONG>(w->style);
    w->style = static_cast<DWORD>(value);
    if (w->os) {
        vxos::SetWindowBordered(w->os, vxplat::HasCaption(w->style));
        vxos::SetWindowResizable(w->os, (w->style & WS_THICKFRAME) != 0);
    }
    return previous;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!rect || !w) return FALSE;
    vxos::Rect r = {0, 0, w->width, w->height};
    if (w->os) {
        if (vxos::WindowFullScreen(w->os) && vxos::DisplayBounds(vxos::WindowDisplay(w->os), &r)) {
            *rect = vxplat::ToRect(r);
            return TRUE;
        }
        r = vxos::WindowRect(w->os);
    }
    *rect = vxplat::ToRect(r);
    return TRUE;
}

// Moves and sizes the window; the Z order and activation flags change nothing here.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!w) return FALSE;
    if (!w->os) return TRUE;
    RECT now;
    GetWindowRect(hwnd, &now);
    vxos::Rect r = {now.left, now.top, now.right - now.left, now.bottom - now.top};
    if (!(flags & SWP_NOMOVE)) {
        r.x = x;
        r.y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.w = cx > 0 ? cx : 1;
        r.h = cy > 0 ? cy : 1;
    }
    const bool fullScreen = !vxplat::HasCaption(w->style) && vxplat::DisplayCovered(r) >= 0;
    if (fullScreen) {
        if (!vxos::WindowFullScreen(w->os)) {
            vxos::SetWindowPosition(w->os, r.x, r.y);  // onto that display first
            vxos::SetWindowFullScreen(w->os, true);
        }
    } else {
        if (vxos::WindowFullScreen(w->os)) vxos::SetWindowFullScreen(w->os, false);
        vxos::SetWindowSize(w->os, r.w, r.h);
        vxos::SetWindowPosition(w->os, r.x, r.y);
    }
    if ((flags & SWP_SHOWWINDOW) && !vxplat::Host().offscreen) vxos::ShowWindow(w->os, true);
    return TRUE;
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
    Window* w = vxplat::LiveWindow(hwnd);
    const int display = w && w->os ? vxos::WindowDisplay(w->os) : -1;
    if (display >= 0) return vxplat::MonitorHandle(display);
    if (flags == MONITOR_DEFAULTTONULL || !vxplat::EnsureVideo() || vxos::DisplayCount() < 1) return nullptr;
    return vxplat::MonitorHandle(0);  // the primary monitor is the nearest one we know
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    const int display = vxplat::DisplayOfMonitor(monitor);
    if (!info || info->cbSize < sizeof(MONITORINFO) || display < 0) return FALSE;
    vxos::Rect whole, work;
    if (!vxos::DisplayBounds(display, &whole)) return FALSE;
    if (!vxos::DisplayWorkArea(display, &work)) work = whole;
    info->rcMonitor = vxplat::ToRect(whole);
    info->rcWork = vxplat::ToRect(work);
    info->dwFlags = display == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

}  // extern "C"
