// Game controllers as DirectInput lists them: the system's game controllers described as
// DirectInput device instances, the joystick data format, and device changes
// passed on to the windows.
#include "dinput/joystick.h"

namespace {

// Object type bits and aspects of the joystick format.
const DWORD kAxis = 0x00000003;
const DWORD kPov = 0x00000010;
const DWORD kButton = 0x0000000C;
const DWORD kAnyInstance = 0x00FFFF00;
const DWORD kOptional = 0x80000000;
const DWORD kPosition = 0x100, kVelocity = 0x200, kAcceleration = 0x300, kForce = 0x400;
const DWORD kDataFormatAbsAxis = 0x00000001;  // DIDF_ABSAXIS

const DWORD kJoystickObjects = 164;  // 8 axes, 4 POVs, 128 buttons, 3 x 8 axes of motion
DIOBJECTDATAFORMAT g_joystickObjects[kJoystickObjects];

// Position axes and sliders, POVs, buttons, then the velocity, acceleration and
// force blocks, each eight axes at the offset DIJOYSTATE2 gives them.
struct JoystickObjectsInit {
    JoystickObjectsInit() {
        DWORD n = 0;
        auto add = [&n](DWORD offset, DWORD type, DWORD aspect) {
            g_joystickObjects[n++] = DIOBJECTDATAFORMAT{nullptr, offset, type | kAnyInstance | kOptional, aspect};
        };
        const DWORD blocks[4][2] = {{offsetof(DIJOYSTATE2, lX), kPosition},
                                    {offsetof(DIJOYSTATE2, lVX), kVelocity},
                                    {offsetof(DIJOYSTATE2, lAX), kAcceleration},
                                    {offsetof(DIJOYSTATE2, lFX), kForce}};
        for (int b = 0; b < 4; ++b) {
            for (DWORD axis = 0; axis < 8; ++axis) add(blocks[b][0] + axis * sizeof(LONG), kAxis, blocks[b][1]);
            if (b > 0) continue;
            for (DWORD pov = 0; pov < 4; ++pov) add(DIJOFS_POV(pov), kPov, 0);
            for (DWORD button = 0; button < 128; ++button) add(DIJOFS_BUTTON(button), kButton, 0);
        }
    }
} g_joystickObjectsInit;

}  // namespace

const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), kDataFormatAbsAxis,
                                      sizeof(DIJOYSTATE2), kJoystickObjects, g_joystickObjects};

namespace vxplat {

bool EnsureControllers() {
    // No controller support is like no controller: the game goes on quietly.
    return vxos::StartPads();
}

bool ControllerVisible(int index) {
    vxos::PadInfo info;
    if (!vxos::PadAt(index, &info)) return false;
    return !Host().virtualControllersOnly || info.scripted;
}

void DescribeController(int index, DIDEVICEINSTANCEA& instance) {
    vxos::PadInfo info;
    if (vxos::PadAt(index, &info)) DescribePad(info.id, info.vendor, info.product, info.name, instance);
}

int ControllerFromGuid(REFGUID guid) {
    uint32_t id;
    if (!IsPadInstance(guid, id)) return -1;
    vxos::PadInfo info;
    for (int i = 0; i < vxos::PadSlots(); ++i)
        if (ControllerVisible(i) && vxos::PadAt(i, &info) && info.id == id) return i;
    return -1;
}

void OnControllerEvent(const vxos::Event& event) {
    const WPARAM kDevNodesChanged = 0x0007;  // DBT_DEVNODES_CHANGED: something was added or removed
    if (event.type == vxos::Event::PadAdded || event.type == vxos::Event::PadRemoved)
        PostToAllWindows(WM_DEVICECHANGE, kDevNodesChanged, 0);
}

}  // namespace vxplat
