// Our DirectInput game controllers on SDL: enumeration, the pad layout in the
// joystick state, axis range and dead zone, the documented errors, unplugging and
// the device-change message. The pad is the seam's scripted one, an SDL virtual
// game controller, so every change goes the way a real pad's does.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dinput.h>

#include <string>
#include <vector>

#include "internal.h"
#include "vxhost.h"

namespace {

using vxhost::PadAxis;
using vxhost::PadButton;

// Scripted pad changes take effect at the next look at the controllers.
void Plug(bool plugged) { vxhost::ScriptPadPlug(vxhost::PresentCount(), plugged); }
void Move(PadAxis axis, double value) { vxhost::ScriptPadAxis(vxhost::PresentCount(), axis, value); }
void Press(PadButton button, bool down) { vxhost::ScriptPadButton(vxhost::PresentCount(), button, down); }

BOOL CALLBACK Collect(LPCDIDEVICEINSTANCEA instance, LPVOID ref) {
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(ref)->push_back(*instance);
    return DIENUM_CONTINUE;
}

BOOL CALLBACK StopAtFirst(LPCDIDEVICEINSTANCEA instance, LPVOID ref) {
    static_cast<std::vector<DIDEVICEINSTANCEA>*>(ref)->push_back(*instance);
    return DIENUM_STOP;
}

template <class Property>
Property Header(DWORD how, DWORD object) {
    Property p = {};
    p.diph.dwSize = sizeof(Property);
    p.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    p.diph.dwObj = object;
    p.diph.dwHow = how;
    return p;
}

HRESULT SetRange(IDirectInputDevice8A* device, DWORD how, DWORD object, LONG min, LONG max) {
    DIPROPRANGE range = Header<DIPROPRANGE>(how, object);
    range.lMin = min;
    range.lMax = max;
    return device->SetProperty(DIPROP_RANGE, &range.diph);
}

HRESULT SetDeadZone(IDirectInputDevice8A* device, DWORD how, DWORD object, DWORD deadZone) {
    DIPROPDWORD p = Header<DIPROPDWORD>(how, object);
    p.dwData = deadZone;
    return device->SetProperty(DIPROP_DEADZONE, &p.diph);
}

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxhost::UseVirtualControllersOnly(true);
        void* object = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8A, &object, nullptr), DI_OK);
        di = static_cast<IDirectInput8A*>(object);
    }
    void TearDown() override {
        for (IDirectInputDevice8A* d : devices) d->Release();
        // Back to an unplugged pad at rest for the next test.
        Plug(false);
        for (int a = vxhost::PadLeftX; a <= vxhost::PadRightTrigger; ++a) Move(PadAxis(a), 0.0);
        for (int b = vxhost::PadA; b <= vxhost::PadDpadRight; ++b) Press(PadButton(b), false);
        vxplat::SyncScriptedPad();
        di->Release();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::vector<DIDEVICEINSTANCEA> Controllers(DWORD flags = DIEDFL_ATTACHEDONLY) {
        std::vector<DIDEVICEINSTANCEA> found;
        EXPECT_EQ(di->EnumDevices(DI8DEVCLASS_GAMECTRL, Collect, &found, flags), DI_OK);
        return found;
    }
    // The first controller, created with the joystick format, background, acquired.
    IDirectInputDevice8A* Open() {
        std::vector<DIDEVICEINSTANCEA> found = Controllers();
        if (found.empty()) return nullptr;
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(di->CreateDevice(found[0].guidInstance, &device, nullptr), DI_OK);
        if (!device) return nullptr;
        devices.push_back(device);
        EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
        EXPECT_EQ(device->Acquire(), DI_OK);
        return device;
    }
    static DIJOYSTATE2 State(IDirectInputDevice8A* device) {
        DIJOYSTATE2 state;
        memset(&state, 0xCD, sizeof(state));
        EXPECT_EQ(device->Poll(), DI_NOEFFECT);
        EXPECT_EQ(device->GetDeviceState(sizeof(state), &state), DI_OK);
        return state;
    }
    IDirectInput8A* di = nullptr;
    std::vector<IDirectInputDevice8A*> devices;
};

}  // namespace

TEST_F(JoystickTest, AnAttachedPadIsListedAsAGamepadAndOnlyWhileAttached) {
    EXPECT_TRUE(Controllers().empty());
    std::vector<DIDEVICEINSTANCEA> all;
    ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_ALL, Collect, &all, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(all.size(), 2u);  // the system mouse and keyboard
    EXPECT_TRUE(IsEqualGUID(all[0].guidInstance, GUID_SysMouse));
    EXPECT_TRUE(IsEqualGUID(all[1].guidInstance, GUID_SysKeyboard));

    Plug(true);
    std::vector<DIDEVICEINSTANCEA> pads = Controllers();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_EQ(pads[0].dwSize, sizeof(DIDEVICEINSTANCEA));
    EXPECT_EQ(GET_DIDEVICE_TYPE(pads[0].dwDevType), DI8DEVTYPE_GAMEPAD);
    EXPECT_STREQ(pads[0].tszProductName, "Varnex scripted pad");
    // The class, the device type and "all" find it; another class and force feedback do not.
    std::vector<DIDEVICEINSTANCEA> found;
    ASSERT_EQ(di->EnumDevices(DI8DEVTYPE_GAMEPAD, Collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_ALL, Collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_KEYBOARD, Collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
    ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_GAMECTRL, Collect, &found, DIEDFL_FORCEFEEDBACK), DI_OK);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_TRUE(IsEqualGUID(found[0].guidInstance, pads[0].guidInstance));
    EXPECT_TRUE(IsEqualGUID(found[3].guidInstance, pads[0].guidInstance));
    EXPECT_TRUE(IsEqualGUID(found[4].guidInstance, GUID_SysKeyboard));
    found.clear();
    ASSERT_EQ(di->EnumDevices(DI8DEVCLASS_ALL, StopAtFirst, &found, 0), DI_OK);
    EXPECT_EQ(found.size(), 1u);  // DIENUM_STOP ends the enumeration
    EXPECT_EQ(di->EnumDevices(DI8DEVCLASS_ALL, nullptr, nullptr, 0), DIERR_INVALIDPARAM);

    Plug(false);
    EXPECT_TRUE(Controllers().empty());
}

TEST_F(JoystickTest, ThePadLayoutInTheJoystickState) {
    Plug(true);
    IDirectInputDevice8A* pad = Open();
    ASSERT_NE(pad, nullptr);

    // The default range: 0 to 65535, centred sticks in the middle.
    DIJOYSTATE2 s = State(pad);
    EXPECT_EQ(s.lX, 32768);
    EXPECT_EQ(s.lZ, 32768);
    Move(vxhost::PadLeftX, 1.0);
    EXPECT_EQ(State(pad).lX, 65535);
    Move(vxhost::PadLeftX, 0.0);

    // The game's range and a 10% dead zone, with the right stick's y by offset at 0..100.
    ASSERT_EQ(SetRange(pad, DIPH_DEVICE, 0, -1000, 1000), DI_OK);
    ASSERT_EQ(SetDeadZone(pad, DIPH_DEVICE, 0, 1000), DI_OK);
    ASSERT_EQ(SetRange(pad, DIPH_BYOFFSET, DIJOFS_RY, 0, 100), DI_OK);
    struct Case {
        PadAxis axis;
        double value;
        LONG DIJOYSTATE2::*field;
        LONG expected;
    };
    const Case cases[] = {
        {vxhost::PadLeftX, -1.0, &DIJOYSTATE2::lX, -1000},
        {vxhost::PadLeftX, 0.5, &DIJOYSTATE2::lX, 444},     // (0.5 - 0.1) / 0.9 of the half
        {vxhost::PadLeftX, 0.1, &DIJOYSTATE2::lX, 0},       // the edge of the dead zone
        {vxhost::PadLeftY, -0.05, &DIJOYSTATE2::lY, 0},     // inside it
        {vxhost::PadLeftY, -0.55, &DIJOYSTATE2::lY, -500},  // up is negative
        {vxhost::PadRightX, 1.0, &DIJOYSTATE2::lRx, 1000},
        {vxhost::PadRightY, 1.0, &DIJOYSTATE2::lRy, 100},   // its own range
        {vxhost::PadRightY, -1.0, &DIJOYSTATE2::lRy, 0},
        {vxhost::PadLeftTrigger, 1.0, &DIJOYSTATE2::lZ, 1000},    // the left trigger up Z ...
        {vxhost::PadRightTrigger, 1.0, &DIJOYSTATE2::lZ, 0},      // ... the right one down: both cancel out
        {vxhost::PadLeftTrigger, 0.0, &DIJOYSTATE2::lZ, -1000},
        {vxhost::PadRightTrigger, 0.5, &DIJOYSTATE2::lZ, -444},
    };
    for (const Case& c : cases) {
        Move(c.axis, c.value);
        EXPECT_EQ(State(pad).*c.field, c.expected) << "axis " << c.axis << " at " << c.value;
    }

    const struct { PadButton button; int number; } buttons[] = {
        {vxhost::PadA, 0}, {vxhost::PadB, 1}, {vxhost::PadX, 2}, {vxhost::PadY, 3},
        {vxhost::PadLeftShoulder, 4}, {vxhost::PadRightShoulder, 5}, {vxhost::PadBack, 6},
        {vxhost::PadStart, 7}, {vxhost::PadLeftStick, 8}, {vxhost::PadRightStick, 9},
    };
    for (const auto& b : buttons) {
        Press(b.button, true);
        s = State(pad);
        for (int i = 0; i < 128; ++i) EXPECT_EQ(s.rgbButtons[i], i == b.number ? 0x80 : 0) << b.number << " " << i;
        Press(b.button, false);
    }

    // The D-pad as POV 0, clockwise from north in hundredths of a degree.
    const struct { std::vector<PadButton> held; DWORD pov; } povs[] = {
        {{}, 0xFFFFFFFF},
        {{vxhost::PadDpadUp}, 0},
        {{vxhost::PadDpadUp, vxhost::PadDpadRight}, 4500},
        {{vxhost::PadDpadRight}, 9000},
        {{vxhost::PadDpadDown}, 18000},
        {{vxhost::PadDpadDown, vxhost::PadDpadLeft}, 22500},
        {{vxhost::PadDpadLeft}, 27000},
    };
    for (const auto& p : povs) {
        for (PadButton b : p.held) Press(b, true);
        s = State(pad);
        EXPECT_EQ(s.rgdwPOV[0], p.pov) << p.pov;
        EXPECT_EQ(s.rgdwPOV[1], 0xFFFFFFFFu);
        for (PadButton b : p.held) Press(b, false);
    }
}

TEST_F(JoystickTest, PropertiesAndErrorsAsDocumented) {
    Plug(true);
    std::vector<DIDEVICEINSTANCEA> pads = Controllers();
    ASSERT_EQ(pads.size(), 1u);
    IDirectInputDevice8A* pad = nullptr;
    ASSERT_EQ(di->CreateDevice(pads[0].guidInstance, &pad, nullptr), DI_OK);
    devices.push_back(pad);
    DIJOYSTATE2 state;
    EXPECT_EQ(pad->GetDeviceState(sizeof(state), &state), DIERR_NOTINITIALIZED);
    EXPECT_EQ(pad->Acquire(), DIERR_INVALIDPARAM);                          // no format yet
    EXPECT_EQ(SetRange(pad, DIPH_BYOFFSET, DIJOFS_X, -1, 1), DIERR_OBJECTNOTFOUND);  // offsets need one
    EXPECT_EQ(pad->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM);
    ASSERT_EQ(pad->SetDataFormat(&c_dfDIJoystick2), DI_OK);

    EXPECT_EQ(SetRange(pad, DIPH_DEVICE, 0, 5, 5), DIERR_INVALIDPARAM);      // min must be below max
    EXPECT_EQ(SetRange(pad, DIPH_BYOFFSET, DIJOFS_RZ, -1, 1), DIERR_OBJECTNOTFOUND);  // a pad has no Rz
    EXPECT_EQ(SetDeadZone(pad, DIPH_DEVICE, 0, 10001), DIERR_INVALIDPARAM);
    ASSERT_EQ(SetRange(pad, DIPH_BYOFFSET, DIJOFS_Z, -50, 50), DI_OK);
    DIPROPRANGE range = Header<DIPROPRANGE>(DIPH_BYOFFSET, DIJOFS_Z);
    ASSERT_EQ(pad->GetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    EXPECT_EQ(range.lMin, -50);
    EXPECT_EQ(range.lMax, 50);
    range = Header<DIPROPRANGE>(DIPH_BYOFFSET, DIJOFS_X);
    ASSERT_EQ(pad->GetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    EXPECT_EQ(range.lMax, 65535);  // the others keep the default

    EXPECT_EQ(pad->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(pad->Poll(), DIERR_NOTACQUIRED);
    ASSERT_EQ(pad->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(pad->Acquire(), DI_OK);
    EXPECT_EQ(pad->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(pad->Poll(), DI_NOEFFECT);  // nothing to poll
    EXPECT_EQ(pad->GetDeviceState(sizeof(state) - 4, &state), DIERR_INVALIDPARAM);
    DWORD n = 1;
    DIDEVICEOBJECTDATA item;
    EXPECT_EQ(pad->GetDeviceData(sizeof(item), &item, &n, 0), DIERR_NOTBUFFERED);
    EXPECT_EQ(n, 0u);
}

TEST_F(JoystickTest, UnpluggingLosesTheDeviceAndAPlugAnnouncesItself) {
    // A window to receive the device-change broadcasts.
    vxhost::UseOffscreenSurface(true);
    static std::vector<WPARAM> changes;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DEVICECHANGE) changes.push_back(wParam);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = "PadWatch";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "PadWatch", "", 0, 0, 0, 64, 64, NULL, NULL, NULL, NULL);
    ASSERT_NE(window, nullptr);
    auto pump = [] {
        changes.clear();
        MSG m;
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
        return changes;
    };
    pump();

    Plug(true);
    EXPECT_EQ(pump(), std::vector<WPARAM>{0x0007});  // DBT_DEVNODES_CHANGED
    IDirectInputDevice8A* pad = Open();
    ASSERT_NE(pad, nullptr);
    const GUID first = Controllers()[0].guidInstance;

    Plug(false);
    DIJOYSTATE2 state;
    EXPECT_EQ(pad->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(pad->GetDeviceState(sizeof(state), &state), DIERR_NOTACQUIRED);  // the loss is reported once
    EXPECT_EQ(pad->Acquire(), DIERR_UNPLUGGED);
    EXPECT_EQ(pump(), std::vector<WPARAM>{0x0007});
    IDirectInputDevice8A* gone = nullptr;
    EXPECT_EQ(di->CreateDevice(first, &gone, nullptr), DIERR_DEVICENOTREG);

    // Plugged again it is a new device, and works.
    Plug(true);
    Move(vxhost::PadLeftX, -1.0);
    IDirectInputDevice8A* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(State(again).lX, 0);
    EXPECT_EQ(pump(), std::vector<WPARAM>{0x0007});
    DestroyWindow(window);
}

TEST_F(JoystickTest, AnyJoystickSdlHasAMappingForIsAPad) {
    // A plain joystick, as a pad of unknown make shows up: raw axes, buttons and a hat.
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.naxes = 6;
    desc.nbuttons = 10;
    desc.nhats = 1;
    desc.name = "Generic USB pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(Controllers().empty());  // without a mapping it is no game controller

    // A mapping as players give them (SDL_GAMECONTROLLERCONFIG): buttons and triggers
    // elsewhere than on an Xbox pad, the D-pad on a hat.
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof(guid));
    memcpy(guid + 4, "0000", 4);  // mappings name the product, not SDL's checksum of its name
    const std::string mapping = std::string(guid) +
                                ",Generic USB pad,a:b1,b:b2,x:b0,y:b3,back:b8,start:b9,leftshoulder:b4,"
                                "rightshoulder:b5,leftx:a0,lefty:a1,rightx:a2,righty:a5,lefttrigger:a3,"
                                "righttrigger:a4,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    IDirectInputDevice8A* pad = Open();
    ASSERT_NE(pad, nullptr);
    EXPECT_STREQ(Controllers()[0].tszProductName, "Generic USB pad");

    SDL_JoystickSetVirtualAxis(joystick, 3, SDL_JOYSTICK_AXIS_MAX);  // the left trigger, fully pressed
    SDL_JoystickSetVirtualAxis(joystick, 4, SDL_JOYSTICK_AXIS_MIN);  // the right one released
    SDL_JoystickSetVirtualAxis(joystick, 5, SDL_JOYSTICK_AXIS_MIN);  // the right stick up
    SDL_JoystickSetVirtualButton(joystick, 1, 1);                    // its A
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHT);
    const DIJOYSTATE2 s = State(pad);
    EXPECT_EQ(s.lZ, 65535);
    EXPECT_EQ(s.lRy, 0);
    EXPECT_EQ(s.rgbButtons[0], 0x80);
    EXPECT_EQ(s.rgbButtons[1], 0);
    EXPECT_EQ(s.rgdwPOV[0], 9000u);

    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    EXPECT_EQ(pad->Poll(), DIERR_INPUTLOST);
}
