// The message queue: posted messages first-in first-out, then WM_QUIT once
// PostQuitMessage was called. Each peek pumps the system's events and turns a
// window's close request into WM_CLOSE.
#include "win32/window.h"

#include <deque>

namespace vxplat {

namespace {

struct Queue {
    std::deque<MSG> posted;
    bool quitPending = false;
    int quitCode = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// hwnd filter: null takes every message, (HWND)-1 only thread messages (no window),
// otherwise that window's. A zero range takes every message number.
bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
    if (hwnd == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd) return false;
    } else if (hwnd && m.hwnd != hwnd) {
        return false;
    }
    return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

// DirectInput sees key and mouse events through its own watch.
void OnEvent(const vxos::Event& e) {
    if (e.type == vxos::Event::CloseRequest) {
        if (Window* w = LiveWindowFromOsId(e.window)) PostMessageA(reinterpret_cast<HWND>(w), WM_CLOSE, 0, 0);
    } else if (e.type == vxos::Event::Quit) {
        PostCloseToAllWindows();  // Ctrl-C or a session ending: close like the close box
    }
}

void PumpEvents() {
    if (!vxos::EventsStarted()) return;
    SyncScriptedPad();  // a pad scripted to come or go now is announced with this pump
    vxos::PumpEvents(OnEvent);
}

}  // namespace

}  // namespace vxplat

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return FALSE;
    vxplat::PumpEvents();
    vxplat::Queue& q = vxplat::TheQueue();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!vxplat::Matches(*it, hwnd, first, last)) continue;
        *msg = *it;
        if (remove & PM_REMOVE) q.posted.erase(it);
        return TRUE;
    }
    if (q.quitPending) {  // WM_QUIT passes every filter
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(q.quitCode);
        msg->time = static_cast<DWORD>(vxos::Milliseconds());
        if (remove & PM_REMOVE) q.quitPending = false;
        return TRUE;
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG*) {
    return FALSE;  // no key messages are posted, so there is nothing to translate
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    vxplat::Window* w = vxplat::LiveWindow(msg->hwnd);
    return w ? w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !vxplat::LiveWindow(hwnd)) return FALSE;
    MSG m = {};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(vxos::Milliseconds());
    vxplat::TheQueue().posted.push_back(m);
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
    vxplat::Queue& q = vxplat::TheQueue();
    q.quitPending = true;
    q.quitCode = exitCode;
}

}  // extern "C"
