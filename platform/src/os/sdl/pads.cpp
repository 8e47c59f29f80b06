// Game controllers on SDL2's game controller API, and scripted pads as SDL virtual
// joysticks of the game-controller type (the same path a real pad takes).
#include "os/sdl/sdl.h"
#include "vxhost.h"

#include <cstdio>

namespace vxos {

// Our controls are numbered as SDL numbers them.
static_assert(int(vxhost::PadLeftX) == int(SDL_CONTROLLER_AXIS_LEFTX) &&
                  int(vxhost::PadRightTrigger) == int(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) &&
                  kPadAxes == SDL_CONTROLLER_AXIS_MAX,
              "pad axes numbered as SDL's");
static_assert(int(vxhost::PadStart) == int(SDL_CONTROLLER_BUTTON_START) &&
                  int(vxhost::PadDpadRight) == int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
                  kPadButtons == SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1,
              "pad buttons numbered as SDL's");

namespace {

SDL_GameController* Sdl(Pad* pad) { return reinterpret_cast<SDL_GameController*>(pad); }
SDL_Joystick* Sdl(VirtualPad* pad) { return reinterpret_cast<SDL_Joystick*>(pad); }

}  // namespace

bool StartPads() {
    static int state = 0;  // 0 not tried yet, 1 running, -1 failed
    if (state == 0) {
        // A background device must see the pad while another window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        state = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 ? 1 : -1;
    }
    return state > 0;
}

void UpdatePads() { SDL_GameControllerUpdate(); }

int PadSlots() { return SDL_NumJoysticks(); }

bool PadAt(int slot, PadInfo* info) {
    if (!SDL_IsGameController(slot)) return false;
    info->id = static_cast<uint32_t>(SDL_JoystickGetDeviceInstanceID(slot));
    info->vendor = SDL_JoystickGetDeviceVendor(slot);
    info->product = SDL_JoystickGetDeviceProduct(slot);
    info->name = SDL_GameControllerNameForIndex(slot);
    info->scripted = SDL_JoystickIsVirtual(slot);
    return true;
}

Pad* OpenPad(int slot) { return reinterpret_cast<Pad*>(SDL_GameControllerOpen(slot)); }

void ClosePad(Pad* pad) {
    if (pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(Sdl(pad));
}

bool PadAttached(Pad* pad) { return SDL_GameControllerGetAttached(Sdl(pad)); }

int16_t PadAxis(Pad* pad, int axis) {
    return SDL_GameControllerGetAxis(Sdl(pad), static_cast<SDL_GameControllerAxis>(axis));
}

bool PadButton(Pad* pad, int button) {
    return SDL_GameControllerGetButton(Sdl(pad), static_cast<SDL_GameControllerButton>(button)) != 0;
}

VirtualPad* PlugVirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kPadAxes;
    desc.nbuttons = kPadButtons;
    desc.axis_mask = (1u << desc.naxes) - 1;     // axis i is controller axis i
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        std::fprintf(stderr, "scripted pad: %s\n", SDL_GetError());
        return nullptr;
    }
    return reinterpret_cast<VirtualPad*>(SDL_JoystickOpen(index));
}

void SetVirtualPad(VirtualPad* pad, const int16_t axes[kPadAxes], const bool buttons[kPadButtons]) {
    for (int a = 0; a < kPadAxes; ++a) SDL_JoystickSetVirtualAxis(Sdl(pad), a, axes[a]);
    for (int b = 0; b < kPadButtons; ++b) SDL_JoystickSetVirtualButton(Sdl(pad), b, buttons[b] ? 1 : 0);
}

void UnplugVirtualPad(VirtualPad* pad) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(Sdl(pad));
    SDL_JoystickClose(Sdl(pad));
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

}  // namespace vxos
