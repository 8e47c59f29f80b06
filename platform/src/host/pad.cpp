// The scripted game controller of the automation seam: an SDL virtual joystick of
// the game-controller type, plugged, moved and unplugged at the frames a host asked
// for. Everything downstream (device events, the mapping, DirectInput) is the path
// a real pad takes.
#include "dinput/joystick.h"
#include "internal.h"
#include "vxhost.h"

#include <algorithm>
#include <cstdio>

namespace vxplat {

namespace {

// The pad's controls as the script left them, in SDL's numbering.
struct VirtualPad {
    SDL_Joystick* joystick = nullptr;  // our handle while plugged, to set its state
    double axes[SDL_CONTROLLER_AXIS_MAX] = {};
    bool buttons[SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1] = {};
};

VirtualPad& Pad() {
    static VirtualPad pad;
    return pad;
}

void Push(VirtualPad& pad) {
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) SDL_JoystickSetVirtualAxis(pad.joystick, a, VirtualAxisValue(a, pad.axes[a]));
    for (int b = 0; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
        SDL_JoystickSetVirtualButton(pad.joystick, b, pad.buttons[b] ? 1 : 0);
}

void Plug(VirtualPad& pad) {
    if (pad.joystick || !EnsureControllers()) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.axis_mask = (1u << desc.naxes) - 1;     // axis i is controller axis i
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.name = "Varnex scripted pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        std::fprintf(stderr, "scripted pad: %s\n", SDL_GetError());
        return;
    }
    pad.joystick = SDL_JoystickOpen(index);
    // Set before anything reads it: a new virtual axis starts at 0, a half-pressed trigger.
    if (pad.joystick) Push(pad);
}

void Unplug(VirtualPad& pad) {
    if (!pad.joystick) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
    SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
}

void Apply(VirtualPad& pad, const HostState::PadChange& change) {
    switch (change.kind) {
        case HostState::PadChange::Plug: Plug(pad); return;
        case HostState::PadChange::Unplug: Unplug(pad); return;
        case HostState::PadChange::Axis: pad.axes[change.control] = change.value; break;
        case HostState::PadChange::Button: pad.buttons[change.control] = change.value != 0; break;
    }
    if (pad.joystick) Push(pad);
}

void Schedule(const HostState::PadChange& change) {
    auto& script = Host().padScript;
    // After every change of the same or an earlier frame: frame order, then the order given.
    auto at = std::upper_bound(script.begin(), script.end(), change.frame,
                               [](int frame, const HostState::PadChange& c) { return frame < c.frame; });
    // A change for a frame already begun waits for the next one.
    at = std::max(at, script.begin() + static_cast<std::ptrdiff_t>(Host().padApplied));
    script.insert(at, change);
}

}  // namespace

void SyncScriptedPad() {
    HostState& host = Host();
    while (host.padApplied < host.padScript.size() && host.padScript[host.padApplied].frame <= host.presentCount)
        Apply(Pad(), host.padScript[host.padApplied++]);
}

}  // namespace vxplat

namespace vxhost {

using vxplat::HostState;

bool ScriptPadPlug(int frame, bool plugged) {
    vxplat::Schedule({plugged ? HostState::PadChange::Plug : HostState::PadChange::Unplug, frame, 0, 0.0});
    return true;
}

bool ScriptPadAxis(int frame, PadAxis axis, double value) {
    vxplat::Schedule({HostState::PadChange::Axis, frame, static_cast<int>(axis), value});
    return true;
}

bool ScriptPadButton(int frame, PadButton button, bool down) {
    vxplat::Schedule({HostState::PadChange::Button, frame, static_cast<int>(button), down ? 1.0 : 0.0});
    return true;
}

void UseVirtualControllersOnly(bool only) { vxplat::Host().virtualControllersOnly = only; }

}  // namespace vxhost
