// Events in the browser: the page's keyboard, mouse, wheel and focus events through
// html5.h, turned into ours as they come (between frames, while the game's loop
// waits for the browser), and the mouse held through pointer lock.
#include <emscripten/html5.h>

#include <deque>
#include <vector>

#include "os/web/web.h"

namespace vxos {

namespace {

std::vector<EventHandler>& Watches() {
    static auto* watches = new std::vector<EventHandler>;
    return *watches;
}

std::deque<Event>& Queue() {
    static auto* queue = new std::deque<Event>;
    return *queue;
}

bool g_started = false;

uint32_t Now() { return static_cast<uint32_t>(Milliseconds()); }

// Keys whose default action the page keeps: those the game has no code for, and
// anything with the system key (the desktop's own shortcuts). F12 is the game's
// (it saves the drive): the browser's tools stay a menu or Ctrl+Shift+I away.
bool BrowserKeeps(const EmscriptenKeyboardEvent& key, uint8_t dik) { return dik == 0 || key.metaKey; }

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* key, void*) {
    Event e{};
    e.type = Event::Key;
    e.window = kCanvasId;
    e.time = Now();
    e.dik = KeyCodeToDik(key->code);
    e.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    e.repeat = key->repeat;
    // Full screen needs the player's key press itself (the browser's user-gesture
    // rule), so Alt+Enter asks for it here; the game's own switch then finds it done.
    if (e.down && !e.repeat && key->altKey && e.dik == 0x1C /* Enter */) vxweb_fullscreen(-1);
    Deliver(e);
    return BrowserKeeps(*key, e.dik) ? EM_FALSE : EM_TRUE;
}

// The page's buttons as DirectInput numbers them: left, right, middle, back.
int MouseButton(unsigned short button) {
    switch (button) {
        case 0: return 0;
        case 2: return 1;
        case 1: return 2;
        case 3: return 3;
        default: return -1;
    }
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* mouse, void*) {
    Event e{};
    e.window = kCanvasId;
    e.time = Now();
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (mouse->movementX == 0 && mouse->movementY == 0) return EM_FALSE;
        e.type = Event::MouseMotion;
        e.dx = static_cast<int>(mouse->movementX);
        e.dy = static_cast<int>(mouse->movementY);
    } else {
        e.type = Event::MouseButton;
        e.button = MouseButton(mouse->button);
        e.down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
        if (e.button < 0) return EM_FALSE;
    }
    Deliver(e);
    return EM_FALSE;
}

// One notch per event, its sign the page's (down the page is towards the player).
EM_BOOL OnWheel(int, const EmscriptenWheelEvent* wheel, void*) {
    if (wheel->deltaY == 0) return EM_FALSE;
    Event e{};
    e.type = Event::MouseWheel;
    e.window = kCanvasId;
    e.time = Now();
    e.wheel = wheel->deltaY < 0 ? 1 : -1;
    Deliver(e);
    return EM_TRUE;  // the game's, not a scroll of the page
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    Event e{};
    e.type = type == EMSCRIPTEN_EVENT_FOCUS ? Event::FocusGained : Event::FocusLost;
    e.window = kCanvasId;
    e.time = Now();
    Deliver(e);
    return EM_FALSE;
}

EM_BOOL OnPad(int type, const EmscriptenGamepadEvent*, void*) {
    Event e{};
    e.type = type == EMSCRIPTEN_EVENT_GAMEPADCONNECTED ? Event::PadAdded : Event::PadRemoved;
    e.time = Now();
    Deliver(e);
    return EM_FALSE;
}

void Start() {
    if (g_started) return;
    g_started = true;
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(window, nullptr, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback("#canvas", nullptr, EM_TRUE, OnWheel);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_gamepadconnected_callback(nullptr, EM_TRUE, OnPad);
    emscripten_set_gamepaddisconnected_callback(nullptr, EM_TRUE, OnPad);
}

}  // namespace

void Deliver(const Event& event) {
    for (EventHandler watch : Watches()) watch(event);
    Queue().push_back(event);
}

void StartEvents() { Start(); }

void WatchEvents(EventHandler watch) {
    Start();
    Watches().push_back(watch);
}

bool EventsStarted() { return g_started; }

void PumpEvents(EventHandler each) {
    auto& queue = Queue();
    while (!queue.empty()) {
        const Event e = queue.front();
        queue.pop_front();
        each(e);
    }
}

// Pointer lock is granted on the player's next click in the page.
bool SetRelativeMouse(bool on) { return vxweb_pointer_lock(on ? 1 : 0) != 0 || !on; }

}  // namespace vxos
