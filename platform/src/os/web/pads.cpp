// Game controllers in the browser: the Gamepad API's pads in the standard layout
// (slots 0 .. numGamepads-1), then the scripted ones (os.h), read with the same
// numbering as SDL's game controllers.
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dinput/padlayout.h"
#include "os/web/web.h"

namespace vxos {

// A pad that was opened: a real one by its Gamepad API index and the id it had,
// or a scripted one.
struct Pad {
    int index;
    uint32_t id;
    VirtualPad* scripted;
};

struct VirtualPad {
    uint32_t id;
    bool plugged = true;
    int16_t axes[kPadAxes] = {};  // the joystick's values, as set
    bool buttons[kPadButtons] = {};
};

namespace {

const int kMaxReal = 4;  // the Gamepad API's usual limit

// Ids: each connection of a real pad, or each scripted plug, gets a new one.
uint32_t g_nextId = 1;
uint32_t g_realId[kMaxReal] = {};
bool g_realConnected[kMaxReal] = {};
std::vector<VirtualPad*> g_scripted;  // plugged ones, in plugging order
bool g_started = false;

// The Gamepad API's button numbers in the standard layout, in our order: A, B, X,
// Y, Back, Guide, Start, stick presses, shoulders, D-pad up, down, left, right.
const int kStandardButton[kPadButtons] = {0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15};

int RealCount() {
    const int n = emscripten_get_num_gamepads();
    return n < 0 ? 0 : n < kMaxReal ? n : kMaxReal;
}

bool RealState(int index, EmscriptenGamepadEvent& state) {
    return emscripten_get_gamepad_status(index, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected &&
           std::string(state.mapping) == "standard";
}

// Keeps each real pad's id while it stays connected.
void TrackReal() {
    for (int i = 0; i < kMaxReal; ++i) {
        EmscriptenGamepadEvent state;
        const bool connected = i < RealCount() && RealState(i, state);
        if (connected && !g_realConnected[i]) g_realId[i] = g_nextId++;
        g_realConnected[i] = connected;
    }
}

int16_t Stick(double v) { return static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0)); }

void Announce(Event::Type type) {
    Event e{};
    e.type = type;
    e.time = static_cast<uint32_t>(Milliseconds());
    Deliver(e);
}

}  // namespace

bool StartPads() {
    if (!g_started) {
        g_started = true;
        StartEvents();
        UpdatePads();
    }
    return true;
}

void UpdatePads() {
    emscripten_sample_gamepad_data();
    TrackReal();
}

int PadSlots() { return RealCount() + static_cast<int>(g_scripted.size()); }

bool PadAt(int slot, PadInfo* info) {
    const int real = RealCount();
    if (slot < 0 || slot >= PadSlots()) return false;
    if (slot >= real) {
        *info = PadInfo{g_scripted[slot - real]->id, 0, 0, "Varnex scripted pad", true};
        return true;
    }
    EmscriptenGamepadEvent state;
    if (!RealState(slot, state)) return false;
    static char names[kMaxReal][64];
    std::snprintf(names[slot], sizeof names[slot], "%s", state.id);
    *info = PadInfo{g_realId[slot], 0, 0, names[slot], false};
    return true;
}

Pad* OpenPad(int slot) {
    PadInfo info;
    if (!PadAt(slot, &info)) return nullptr;
    const int real = RealCount();
    return new Pad{slot < real ? slot : -1, info.id, slot < real ? nullptr : g_scripted[slot - real]};
}

void ClosePad(Pad* pad) { delete pad; }

bool PadAttached(Pad* pad) {
    if (pad->scripted) return pad->scripted->plugged;
    EmscriptenGamepadEvent state;
    return pad->index < kMaxReal && RealState(pad->index, state) && g_realId[pad->index] == pad->id;
}

int16_t PadAxis(Pad* pad, int axis) {
    if (pad->scripted) return vxplat::ReportedAxis(axis, pad->scripted->axes[axis]);
    EmscriptenGamepadEvent state;
    if (!RealState(pad->index, state)) return 0;
    if (axis >= 4) return static_cast<int16_t>(std::lround(state.analogButton[axis == 4 ? 6 : 7] * 32767.0));
    return Stick(state.axis[axis]);
}

bool PadButton(Pad* pad, int button) {
    if (pad->scripted) return pad->scripted->buttons[button];
    EmscriptenGamepadEvent state;
    return RealState(pad->index, state) && state.digitalButton[kStandardButton[button]];
}

VirtualPad* PlugVirtualPad(const char*) {
    auto* pad = new VirtualPad{g_nextId++};
    g_scripted.push_back(pad);
    Announce(Event::PadAdded);
    return pad;
}

void SetVirtualPad(VirtualPad* pad, const int16_t axes[kPadAxes], const bool buttons[kPadButtons]) {
    for (int a = 0; a < kPadAxes; ++a) pad->axes[a] = axes[a];
    for (int b = 0; b < kPadButtons; ++b) pad->buttons[b] = buttons[b];
}

// The record stays for any Pad still pointing at it, reading as unplugged.
void UnplugVirtualPad(VirtualPad* pad) {
    pad->plugged = false;
    for (auto it = g_scripted.begin(); it != g_scripted.end(); ++it)
        if (*it == pad) {
            g_scripted.erase(it);
            break;
        }
    Announce(Event::PadRemoved);
}

}  // namespace vxos
