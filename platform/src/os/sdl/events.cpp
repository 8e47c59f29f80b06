// Events on SDL2: SDL's events turned into ours by one SDL event watch (so a watch
// sees input whoever pumps SDL's queue, tests pushing SDL events included), and the
// relative mouse.
#include "os/sdl/sdl.h"

#include <vector>

namespace vxos {

namespace {

// Never freed: windows closed at exit still send their last events through it.
std::vector<EventHandler>& Watches() {
    static auto* watches = new std::vector<EventHandler>;
    return *watches;
}

// SDL's mouse buttons as DirectInput numbers them, -1 for the others.
int MouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

// Ours for an SDL event; false for one nobody here needs.
bool Translate(const SDL_Event& e, Event& out) {
    switch (e.type) {
        case SDL_QUIT: out.type = Event::Quit; break;
        case SDL_WINDOWEVENT:
            out.window = e.window.windowID;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                out.type = Event::CloseRequest;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.type = Event::FocusGained;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                out.type = Event::FocusLost;
            else
                return false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.type = Event::Key;
            out.window = e.key.windowID;
            out.dik = ScancodeToDik(e.key.keysym.scancode);
            out.down = e.type == SDL_KEYDOWN;
            out.repeat = e.key.repeat != 0;
            break;
        case SDL_MOUSEMOTION:
            out.type = Event::MouseMotion;
            out.window = e.motion.windowID;
            out.dx = e.motion.xrel;
            out.dy = e.motion.yrel;
            break;
        case SDL_MOUSEWHEEL:
            out.type = Event::MouseWheel;
            out.window = e.wheel.windowID;
            out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.type = Event::MouseButton;
            out.window = e.button.windowID;
            out.button = MouseButton(e.button.button);
            out.down = e.type == SDL_MOUSEBUTTONDOWN;
            if (out.button < 0) return false;
            break;
        case SDL_CONTROLLERDEVICEADDED: out.type = Event::PadAdded; break;
        case SDL_CONTROLLERDEVICEREMOVED: out.type = Event::PadRemoved; break;
        default: return false;
    }
    out.time = e.common.timestamp;
    return true;
}

int SDLCALL Watch(void*, SDL_Event* e) {
    Event event{};
    if (Translate(*e, event))
        for (EventHandler watch : Watches()) watch(event);
    return 0;
}

}  // namespace

void WatchEvents(EventHandler watch) {
    if (Watches().empty()) {
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        SDL_AddEventWatch(Watch, nullptr);
    }
    Watches().push_back(watch);
}

bool EventsStarted() { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }

void PumpEvents(EventHandler each) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Event event{};
        if (Translate(e, event)) each(event);
    }
}

// Relative mode needs a real window: without video it is refused.
bool SetRelativeMouse(bool on) {
    if (on && !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    return true;
}

}  // namespace vxos
