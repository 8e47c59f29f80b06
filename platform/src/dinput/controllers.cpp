// Game controllers as DirectInput lists them: SDL's game controllers described as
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
    DescribePad(static_cast<uint32_t>(SDL_JoystickGetDeviceInstanceID(index)), SDL_JoystickGetDeviceVendor(index),
                SDL_JoystickGetDeviceProduct(index), SDL_GameControllerNameForIndex(index), instance);
}

int ControllerFromGuid(REFGUID guid) {
    uint32_t id;
    if (!IsPadInstance(guid, id)) return -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (ControllerVisible(i) && static_cast<uint32_t>(SDL_JoystickGetDeviceInstanceID(i)) == id) return i;
    return -1;
}

void OnControllerEvent(const SDL_Event& event) {
    const WPARAM kDevNodesChanged = 0x0007;  // DBT_DEVNODES_CHANGED: something was added or removed
    if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED)
        PostToAllWindows(WM_DEVICECHANGE, kDevNodesChanged, 0);
}

}  // namespace vxplat
