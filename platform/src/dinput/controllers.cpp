// Game controllers as DirectInput lists them: SDL's game controllers described as
// DirectInput device instances, the joystick data format, and device changes
// passed on to the windows.
#include "dinput/joystick.h"

#include <algorithm>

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

// Our controllers' instance GUIDs: the SDL instance id, tagged.
const BYTE kInstanceTag[8] = {'V', 'x', 'P', 'a', 'd', 0, 0, 0};
// Windows names a product by its USB vendor and product ids, with this tag.
const BYTE kProductTag[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};

GUID InstanceGuid(SDL_JoystickID id) {
    GUID guid = {static_cast<DWORD>(id), 0, 0, {}};
    std::copy(kInstanceTag, kInstanceTag + 8, guid.Data4);
    return guid;
}

// A name in the device description: ASCII kept, anything else as '?'.
void CopyName(const char* name, CHAR (&out)[MAX_PATH]) {
    size_t i = 0;
    for (; name && name[i] && i + 1 < MAX_PATH; ++i)
        out[i] = static_cast<unsigned char>(name[i]) < 0x80 ? name[i] : '?';
    out[i] = '\0';
}

}  // namespace

const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), kDataFormatAbsAxis,
                                      sizeof(DIJOYSTATE2), kJoystickObjects, g_joystickObjects};

namespace vxplat {

bool EnsureControllers() {
    static int state = 0;  // 0 not tried yet, 1 running, -1 failed
    if (state == 0) {
        // A background device must see the pad while another window has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // No controller support is like no controller: the game goes on quietly.
        state = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 ? 1 : -1;
    }
    return state > 0;
}

bool ControllerVisible(int index) {
    if (!SDL_IsGameController(index)) return false;
    return !Host().virtualControllersOnly || SDL_JoystickIsVirtual(index);
}

void DescribeController(int index, DIDEVICEINSTANCEA& instance) {
    instance = DIDEVICEINSTANCEA{};
    instance.dwSize = sizeof(DIDEVICEINSTANCEA);
    instance.guidInstance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(index));
    const DWORD vendor = SDL_JoystickGetDeviceVendor(index), product = SDL_JoystickGetDeviceProduct(index);
    instance.guidProduct = GUID{vendor | (product << 16), 0, 0, {}};
    std::copy(kProductTag, kProductTag + 8, instance.guidProduct.Data4);
    instance.dwDevType = DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8) | DIDEVTYPE_HID;
    CopyName(SDL_GameControllerNameForIndex(index), instance.tszInstanceName);
    CopyName(SDL_GameControllerNameForIndex(index), instance.tszProductName);
    instance.wUsagePage = 0x01;  // HID generic desktop
    instance.wUsage = 0x05;      // game pad
}

int ControllerFromGuid(REFGUID guid) {
    if (!std::equal(kInstanceTag, kInstanceTag + 8, guid.Data4)) return -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (ControllerVisible(i) && IsEqualGUID(InstanceGuid(SDL_JoystickGetDeviceInstanceID(i)), guid)) return i;
    return -1;
}

void OnControllerEvent(const SDL_Event& event) {
    const WPARAM kDevNodesChanged = 0x0007;  // DBT_DEVNODES_CHANGED: something was added or removed
    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED)
        PostToAllWindows(WM_DEVICECHANGE, kDevNodesChanged, 0);
}

}  // namespace vxplat
