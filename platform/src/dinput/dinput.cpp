// DirectInput 8 entry points: DirectInput8Create, the DirectInput object (device
// enumeration and creation), the identifiers and the keyboard and mouse data
// formats, and the event watch that feeds every live device (so input does not
// depend on who pumps the system's events).
#include "com.h"
#include "dinput/device.h"
#include "dinput/joystick.h"

#include <cstdio>

namespace {

// Values published in the DirectInput documentation.
const GUID kSysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kSysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID kDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

// Object type bits of the standard formats.
const DWORD kRelAxis = 0x00000001;
const DWORD kPushButton = 0x00000004;
const DWORD kAnyInstance = 0x00FFFF00;
const DWORD kOptional = 0x80000000;
const DWORD kDataFormatRelAxis = 0x00000002;  // DIDF_RELAXIS

DIOBJECTDATAFORMAT g_keyboardObjects[256];
DIOBJECTDATAFORMAT g_mouseObjects[7] = {
    {nullptr, DIMOFS_X, kRelAxis | kAnyInstance, 0},
    {nullptr, DIMOFS_Y, kRelAxis | kAnyInstance, 0},
    {nullptr, DIMOFS_Z, kRelAxis | kAnyInstance | kOptional, 0},
    {nullptr, DIMOFS_BUTTON0, kPushButton | kAnyInstance, 0},
    {nullptr, DIMOFS_BUTTON1, kPushButton | kAnyInstance, 0},
    {nullptr, DIMOFS_BUTTON2, kPushButton | kAnyInstance | kOptional, 0},
    {nullptr, DIMOFS_BUTTON3, kPushButton | kAnyInstance | kOptional, 0},
};

struct KeyboardObjectsInit {
    KeyboardObjectsInit() {
        for (DWORD i = 0; i < 256; ++i)
            g_keyboardObjects[i] = DIOBJECTDATAFORMAT{nullptr, i, kPushButton | kOptional | (i << 8), 0};
    }
} g_keyboardObjectsInit;

}  // namespace

const GUID GUID_SysKeyboard = kSysKeyboard;
const GUID GUID_SysMouse = kSysMouse;
const GUID IID_IDirectInput8A = kDirectInput8A;
// Properties 1, 4 and 5 of DirectInput; our header passes properties as GUID references.
const GUID DIPROP_BUFFERSIZE_ID = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DIPROP_RANGE_ID = {4, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DIPROP_DEADZONE_ID = {5, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), kDataFormatRelAxis, 256,
                                     256, g_keyboardObjects};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), kDataFormatRelAxis,
                                  sizeof(DIMOUSESTATE), 7, g_mouseObjects};

namespace vxplat {

namespace {

const int kMaxDevices = 32;
DInputDevice* g_devices[kMaxDevices];
DWORD g_sequence = 0;

// Focus of the game window as the watch last saw it.
bool g_focusKnown = false;
bool g_focused = false;
uint32_t g_focusWindow = 0;

void OnEvent(const vxos::Event& event) {
    if (event.type == vxos::Event::FocusGained || event.type == vxos::Event::FocusLost) {
        g_focusKnown = true;
        g_focused = event.type == vxos::Event::FocusGained;
        g_focusWindow = event.window;
    }
    for (DInputDevice* device : g_devices)
        if (device) device->OnEvent(event);
    OnControllerEvent(event);
}

void EnsureWatch() {
    static bool watching = false;
    if (watching) return;
    vxos::WatchEvents(OnEvent);
    watching = true;
}

// Whether an EnumDevices filter (a class or a device type) takes devices of this type.
bool TypeWanted(DWORD filter, DWORD type, DWORD deviceClass) {
    return filter == DI8DEVCLASS_ALL || filter == deviceClass || filter == type;
}

class DirectInput final : public Counted<IDirectInput8A> {
public:
    DirectInput() {
        EnsureWatch();
        EnsureControllers();  // from now on a pad plugged in is announced to the windows
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (IsEqualGUID(riid, IID_IDirectInput8A)) {
            AddRef();
            *ppvObject = this;
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT CreateDevice(REFGUID rguid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer) return DIERR_INVALIDPARAM;
        if (IsEqualGUID(rguid, GUID_SysKeyboard))
            *device = new DInputDevice(DInputKind::Keyboard);
        else if (IsEqualGUID(rguid, GUID_SysMouse))
            *device = new DInputDevice(DInputKind::Mouse);
        else if (vxos::Pad* pad = OpenController(rguid))
            *device = new DInputJoystick(pad);
        else
            return DIERR_DEVICENOTREG;
        return DI_OK;
    }

    // The system mouse and keyboard, then the game controllers in the system's order. All
    // are attached; none has force feedback.
    HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        if (flags & DIEDFL_FORCEFEEDBACK) return DI_OK;
        DIDEVICEINSTANCEA instance = {};
        instance.dwSize = sizeof(instance);
        const struct { const GUID* guid; DWORD type; DWORD deviceClass; const char* name; } system[] = {
            {&GUID_SysMouse, DI8DEVTYPE_MOUSE, DI8DEVCLASS_POINTER, "Mouse"},
            {&GUID_SysKeyboard, DI8DEVTYPE_KEYBOARD, DI8DEVCLASS_KEYBOARD, "Keyboard"},
        };
        for (const auto& d : system) {
            if (!TypeWanted(devType, d.type, d.deviceClass)) continue;
            instance.guidInstance = instance.guidProduct = *d.guid;
            instance.dwDevType = d.type;
            snprintf(instance.tszInstanceName, MAX_PATH, "%s", d.name);
            snprintf(instance.tszProductName, MAX_PATH, "%s", d.name);
            if (callback(&instance, ref) == DIENUM_STOP) return DI_OK;
        }
        if (!TypeWanted(devType, DI8DEVTYPE_GAMEPAD, DI8DEVCLASS_GAMECTRL) || !EnsureControllers()) return DI_OK;
        SyncScriptedPad();
        vxos::UpdatePads();  // notice what was plugged in or removed since
        for (int i = 0; i < vxos::PadSlots(); ++i) {
            if (!ControllerVisible(i)) continue;
            DescribeController(i, instance);
            if (callback(&instance, ref) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

private:
    static vxos::Pad* OpenController(REFGUID guid) {
        if (!EnsureControllers()) return nullptr;
        const int index = ControllerFromGuid(guid);
        return index < 0 ? nullptr : vxos::OpenPad(index);
    }

};

}  // namespace

void RegisterInputDevice(DInputDevice* device) {
    for (DInputDevice*& slot : g_devices)
        if (!slot) {
            slot = device;
            return;
        }
    // More live devices than slots: the extra one simply receives no events.
}

void UnregisterInputDevice(DInputDevice* device) {
    for (DInputDevice*& slot : g_devices)
        if (slot == device) slot = nullptr;
}

bool InputWindowInForeground(uint32_t windowId) {
    if (Host().offscreen || !g_focusKnown) return true;
    if (windowId != 0 && windowId != g_focusWindow) return false;
    return g_focused;
}

DWORD NextInputSequence() { return ++g_sequence; }

}  // namespace vxplat

HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD dwVersion, REFIID riidltf, LPVOID* ppvOut, LPUNKNOWN punkOuter) {
    if (!ppvOut) return DIERR_INVALIDPARAM;
    *ppvOut = nullptr;
    if (dwVersion < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (dwVersion > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    if (!IsEqualGUID(riidltf, IID_IDirectInput8A)) return DIERR_NOINTERFACE;
    if (punkOuter) return DIERR_INVALIDPARAM;
    *ppvOut = new vxplat::DirectInput();
    return DI_OK;
}
