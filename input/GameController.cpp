// Finding, setting up and reading the game controller through DirectInput 8.
#include "input/GameController.h"

#include "state/Settings.h"

namespace {

bool g_deviceChanged = false;  // a WM_DEVICECHANGE since the last look for a controller

BOOL CALLBACK TakeFirst(LPCDIDEVICEINSTANCEA instance, LPVOID found) {
    *static_cast<GUID*>(found) = instance->guidInstance;
    return DIENUM_STOP;
}

DIPROPHEADER DeviceHeader(DWORD size) {
    DIPROPHEADER header;
    header.dwSize = size;
    header.dwHeaderSize = sizeof(DIPROPHEADER);
    header.dwObj = 0;
    header.dwHow = DIPH_DEVICE;
    return header;
}

}  // namespace

void NoteDeviceChange() { g_deviceChanged = true; }

GameController::GameController() : m_directInput(nullptr), m_hWnd(nullptr), m_device(nullptr), m_searched(false) {}

void GameController::Open(IDirectInput8A* directInput, HWND hWnd) {
    m_directInput = directInput;
    m_hWnd = hWnd;
    g_deviceChanged = false;
    if (!m_directInput || m_device) return;
    GUID found;
    ZeroMemory(&found, sizeof(found));
    const GUID none = found;
    if (FAILED(m_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, TakeFirst, &found, DIEDFL_ATTACHEDONLY)) ||
        IsEqualGUID(found, none))
        return;
    if (!SetUp(found)) Close();
}

bool GameController::SetUp(const GUID& instance) {
    if (FAILED(m_directInput->CreateDevice(instance, &m_device, nullptr)) || !m_device) {
        m_device = nullptr;
        return false;
    }
    if (FAILED(m_device->SetDataFormat(&c_dfDIJoystick2))) return false;
    if (FAILED(m_device->SetCooperativeLevel(m_hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND))) return false;

    DIPROPRANGE range;
    range.diph = DeviceHeader(sizeof(range));
    range.lMin = -kPadAxisRange;
    range.lMax = kPadAxisRange;
    if (FAILED(m_device->SetProperty(DIPROP_RANGE, &range.diph))) return false;

    DIPROPDWORD deadZone;
    deadZone.diph = DeviceHeader(sizeof(deadZone));
    deadZone.dwData = g_settings.padDeadZone;  // a worn stick at rest drives nothing
    if (FAILED(m_device->SetProperty(DIPROP_DEADZONE, &deadZone.diph))) return false;

    return SUCCEEDED(m_device->Acquire());
}

bool GameController::ReadState(DIJOYSTATE2& state) {
    // Poll answers DI_NOEFFECT for a device that needs none: only failures count,
    // here and in the set-up (S_FALSE there means nothing needed changing).
    if (FAILED(m_device->Poll())) return false;
    return SUCCEEDED(m_device->GetDeviceState(sizeof(DIJOYSTATE2), &state));
}

bool GameController::Read(DIJOYSTATE2& state) {
    if (!m_device) {
        if (!g_deviceChanged) return false;
        Open(m_directInput, m_hWnd);
        m_searched = true;
        if (!m_device) return false;
    }
    if (ReadState(state)) return true;
    // Lost: unplugged, or taken by another program for a while.
    if (SUCCEEDED(m_device->Acquire()) && ReadState(state)) return true;
    Close();
    return false;
}

bool GameController::TakeSearched() {
    const bool searched = m_searched;
    m_searched = false;
    return searched;
}

void GameController::Close() {
    if (!m_device) return;
    m_device->Unacquire();
    m_device->Release();
    m_device = nullptr;
}
