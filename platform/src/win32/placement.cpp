// Window styles, placement and monitors on SDL2. Monitors are SDL's displays.
//
// Sizes here are client sizes, as at creation: the window manager draws its frame
// outside what the program sees, so a window's rectangle is its client area placed
// on the virtual screen.
//
// Full screen: a window without a caption placed exactly over one monitor is what a
// Windows program makes for a borderless full screen. Here it becomes SDL's desktop
// full screen on that display (on X11 the window manager does it); placing the window
// anywhere else, or giving it its caption back, leaves full screen.
#include "win32/window.h"

namespace vxplat {

namespace {

bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

bool IsFullScreen(SDL_Window* sdl) { return (SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN) != 0; }

// The display whose bounds are exactly `r`, or -1.
int DisplayCovered(const SDL_Rect& r) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0 && b.x == r.x && b.y == r.y && b.w == r.w && b.h == r.h) return i;
    }
    return -1;
}

// Monitor handles are display numbers plus one, never dereferenced.
HMONITOR MonitorHandle(int display) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(display) + 1); }

int DisplayOfMonitor(HMONITOR monitor) {
    const uintptr_t n = reinterpret_cast<uintptr_t>(monitor);
    const int displays = SDL_GetNumVideoDisplays();
    return displays > 0 && n >= 1 && n <= static_cast<uintptr_t>(displays) ? static_cast<int>(n - 1) : -1;
}

RECT ToRect(const SDL_Rect& r) { return RECT{r.x, r.y, r.x + r.w, r.y + r.h}; }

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
    if (w->sdl) {
        SDL_SetWindowBordered(w->sdl, vxplat::HasCaption(w->style) ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(w->sdl, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    }
    return previous;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!rect || !w) return FALSE;
    SDL_Rect r = {0, 0, w->width, w->height};
    if (w->sdl) {
        if (vxplat::IsFullScreen(w->sdl) && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w->sdl), &r) == 0) {
            *rect = vxplat::ToRect(r);
            return TRUE;
        }
        SDL_GetWindowPosition(w->sdl, &r.x, &r.y);
        SDL_GetWindowSize(w->sdl, &r.w, &r.h);
    }
    *rect = vxplat::ToRect(r);
    return TRUE;
}

// Moves and sizes the window; the Z order and activation flags change nothing here.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!w) return FALSE;
    if (!w->sdl) return TRUE;
    RECT now;
    GetWindowRect(hwnd, &now);
    SDL_Rect r = {now.left, now.top, now.right - now.left, now.bottom - now.top};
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
        if (!vxplat::IsFullScreen(w->sdl)) {
            SDL_SetWindowPosition(w->sdl, r.x, r.y);  // onto that display first
            SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else {
        if (vxplat::IsFullScreen(w->sdl)) SDL_SetWindowFullscreen(w->sdl, 0);
        SDL_SetWindowSize(w->sdl, r.w, r.h);
        SDL_SetWindowPosition(w->sdl, r.x, r.y);
    }
    if ((flags & SWP_SHOWWINDOW) && !vxplat::Host().offscreen) SDL_ShowWindow(w->sdl);
    return TRUE;
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD flags) {
    Window* w = vxplat::LiveWindow(hwnd);
    const int display = w && w->sdl ? SDL_GetWindowDisplayIndex(w->sdl) : -1;
    if (display >= 0) return vxplat::MonitorHandle(display);
    if (flags == MONITOR_DEFAULTTONULL || !vxplat::EnsureVideo() || SDL_GetNumVideoDisplays() < 1) return nullptr;
    return vxplat::MonitorHandle(0);  // the primary monitor is the nearest one we know
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    const int display = vxplat::DisplayOfMonitor(monitor);
    if (!info || info->cbSize < sizeof(MONITORINFO) || display < 0) return FALSE;
    SDL_Rect whole, work;
    if (SDL_GetDisplayBounds(display, &whole) != 0) return FALSE;
    if (SDL_GetDisplayUsableBounds(display, &work) != 0) work = whole;
    info->rcMonitor = vxplat::ToRect(whole);
    info->rcWork = vxplat::ToRect(work);
    info->dwFlags = display == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

}  // extern "C"
