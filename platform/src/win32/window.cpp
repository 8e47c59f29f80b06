// Window classes and windows: one system window (ready for the device's GL context)
// per Win32 window; the size asked for is the client area.
#include "win32/window.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vxplat {

namespace {

struct WindowClass {
    std::string name;
    WNDPROC proc;
};

std::vector<WindowClass>& Classes() {
    static std::vector<WindowClass> classes;
    return classes;
}

// Every window ever created. Never destroyed, so that the exit handler below can
// still walk it whatever order the runtime tears statics down in.
std::vector<std::unique_ptr<Window>>& Windows() {
    static auto* windows = new std::vector<std::unique_ptr<Window>>;
    return *windows;
}

const WindowClass* FindClass(const char* name) {
    if (!name) return nullptr;
    for (const WindowClass& c : Classes())
        if (strcasecmp(c.name.c_str(), name) == 0) return &c;  // class names ignore case
    return nullptr;
}

Window* AnyWindow(HWND hwnd) {
    for (auto& w : Windows())
        if (reinterpret_cast<HWND>(w.get()) == hwnd) return w.get();
    return nullptr;
}

const int kDefaultWidth = 800;   // CW_USEDEFAULT client size, pixels
const int kDefaultHeight = 600;

// Stand-ins for the system icon, cursor and stock objects: valid, never drawn.
struct SystemObject { int unused; };
SystemObject g_icon, g_cursor, g_stock[20];

}  // namespace

bool EnsureVideo() { return vxos::StartVideo(Host().offscreen); }

Window* LiveWindow(HWND hwnd) {
    Window* w = AnyWindow(hwnd);
    return w && !w->destroyed ? w : nullptr;
}

Window* LiveWindowFromOsId(uint32_t id) {
    for (auto& w : Windows())
        if (w->os && w->osId == id && !w->destroyed) return w.get();
    return nullptr;
}

void PostToAllWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    for (auto& w : Windows())
        if (!w->destroyed) PostMessageA(reinterpret_cast<HWND>(w.get()), message, wParam, lParam);
}

void PostCloseToAllWindows() { PostToAllWindows(WM_CLOSE, 0, 0); }

vxos::Window* OsWindow(HWND hwnd) {
    Window* w = AnyWindow(hwnd);  // destroyed windows keep theirs
    return w ? w->os : nullptr;
}

void ClientSize(HWND hwnd, int* width, int* height) {
    int w = 0, h = 0;
    if (Window* win = AnyWindow(hwnd)) {
        w = win->width;
        h = win->height;
        if (win->os) vxos::DrawableSize(win->os, &w, &h);
    }
    if (width) *width = w;
    if (height) *height = h;
}

}  // namespace vxplat

using vxplat::Window;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    if (vxplat::FindClass(wc->lpszClassName)) return 0;  // already registered
    auto& classes = vxplat::Classes();
    classes.push_back({wc->lpszClassName, wc->lpfnWndProc});
    return static_cast<ATOM>(0xC000 + classes.size() - 1);  // atoms of registered classes
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    const vxplat::WindowClass* cls = vxplat::FindClass(className);
    if (!cls) return nullptr;

    auto win = std::make_unique<Window>();
    win->proc = cls->proc;
    win->className = cls->name;
    win->style = style;
    win->width = width == CW_USEDEFAULT || width <= 0 ? vxplat::kDefaultWidth : width;
    win->height = height == CW_USEDEFAULT || height <= 0 ? vxplat::kDefaultHeight : height;

    if (vxplat::EnsureVideo()) {
        const bool shown = (style & WS_VISIBLE) && !vxplat::Host().offscreen;
        std::string title = vxplat::Cp1252ToUtf8(windowName ? windowName : "");
        win->os = vxos::CreateWindow(title.c_str(), x == CW_USEDEFAULT ? vxos::kAnyPosition : x, y, win->width,
                                     win->height, (style & WS_THICKFRAME) != 0, shown);
        if (win->os) win->osId = vxos::WindowId(win->os);
    }

    HWND hwnd = reinterpret_cast<HWND>(win.get());
    WNDPROC proc = win->proc;
    vxplat::Windows().push_back(std::move(win));

    CREATESTRUCTA cs = {};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    if (proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);  // the procedure refused the window
        return nullptr;
    }
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    w->proc(hwnd, WM_DESTROY, 0, 0);  // still a valid window while it handles this
    w->destroyed = true;
    if (w->os) vxos::ShowWindow(w->os, false);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    Window* w = vxplat::LiveWindow(hwnd);
    if (!w || !w->os) return FALSE;
    BOOL wasVisible = vxos::WindowShown(w->os) ? TRUE : FALSE;
    if (cmdShow == SW_HIDE)
        vxos::ShowWindow(w->os, false);
    else if (!vxplat::Host().offscreen)
        vxos::ShowWindow(w->os, true);
    return wasVisible;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    if (!rect || !vxplat::LiveWindow(hwnd)) return FALSE;
    int w = 0, h = 0;
    vxplat::ClientSize(hwnd, &w, &h);
    rect->left = 0;
    rect->top = 0;
    rect->right = w;
    rect->bottom = h;
    return TRUE;
}

// The window with the keyboard focus, or null. The offscreen surface has no focus to
// give: there the newest live window is in front, as DirectInput takes it to be.
HWND WINAPI GetForegroundWindow(void) {
    if (vxplat::Host().offscreen) {
        auto& windows = vxplat::Windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (!(*it)->destroyed) return reinterpret_cast<HWND>(it->get());
        return nullptr;
    }
    const uint32_t focused = vxos::FocusedWindow();
    return reinterpret_cast<HWND>(focused ? vxplat::LiveWindowFromOsId(focused) : nullptr);
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) { return reinterpret_cast<HICON>(&vxplat::g_icon); }

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) { return reinterpret_cast<HCURSOR>(&vxplat::g_cursor); }

HGDIOBJ WINAPI GetStockObject(int i) {
    const int count = static_cast<int>(sizeof(vxplat::g_stock) / sizeof(vxplat::g_stock[0]));
    return i >= 0 && i < count ? &vxplat::g_stock[i] : nullptr;
}

}  // extern "C"
