// The scripted game controller of the automation seam: a virtual game controller
// (os.h), plugged, moved and unplugged at the frames a host asked for. Everything downstream (device events, the mapping, DirectInput) is the path
// a real pad takes.
#include "dinput/joystick.h"
#include "internal.h"
#include "vxhost.h"

#include <algorithm>
#include <cstdio>

namespace vxplat {

namespace {

// The pad's controls as the script left them.
struct VirtualPad {
    vxos::VirtualPad* plugged = nullptr;  // while plugged
    double axes[vxos::kPadAxes] = {};
    bool buttons[vxos::kPadButtons] = {};
};

VirtualPad& Pad() {
    static VirtualPad pad;
    return pad;
}

void Push(VirtualPad& pad) {
    int16_t axes[vxos::kPadAxes];
    for (int a = 0; a < vxos::kPadAxes; ++a) axes[a] = VirtualAxisValue(a, pad.axes[a]);
    vxos::SetVirtualPad(pad.plugged, axes, pad.buttons);
}

void Plug(VirtualPad& pad) {
    if (pad.plugged || !EnsureControllers()) return;
    pad.plugged = vxos::PlugVirtualPad("Varnex scripted pad");
    // Set before anything reads it: a new virtual axis starts at 0, a half-pressed trigger.
    if (pad.plugged) Push(pad);
}

void Unplug(VirtualPad& pad) {
    if (!pad.plugged) return;
    vxos::UnplugVirtualPad(pad.plugged);
    pad.plugged = nullptr;
}

void Apply(VirtualPad& pad, const HostState::PadChange& change) {
    switch (change.kind) {
        case HostState::PadChange::Plug: Plug(pad); return;
        case HostState::PadChange::Unplug: Unplug(pad); return;
        case HostState::PadChange::Axis: pad.axes[change.control] = change.value; break;
        case HostState::PadChange::Button: pad.buttons[change.control] = change.value != 0; break;
    }
    if (pad.plugged) Push(pad);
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
