// One game controller as a DirectInput joystick: the pad's state read from SDL on
// demand (the device needs no polling), mapped as DirectInput shows an
// Xbox-compatible pad: sticks on X/Y and Rx/Ry, both triggers on Z (the left one
// towards the maximum, the right one towards the minimum), buttons A, B, X, Y,
// shoulders, Back, Start, stick presses as 0..9, the D-pad as POV 0.
#include "dinput/joystick.h"

#include "dinput/device.h"

#include <algorithm>
#include <cmath>

namespace vxplat {

namespace {

const DWORD kPovCentred = 0xFFFFFFFF;

// Where each axis sits in the joystick format, in the order of m_axes.
const DWORD kAxisOffsets[DInputJoystick::kAxes] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX, DIJOFS_RY};

// DirectInput button number of each SDL controller button used.
const struct { SDL_GameControllerButton sdl; int button; } kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 0},           {SDL_CONTROLLER_BUTTON_B, 1},
    {SDL_CONTROLLER_BUTTON_X, 2},           {SDL_CONTROLLER_BUTTON_Y, 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
    {SDL_CONTROLLER_BUTTON_BACK, 6},        {SDL_CONTROLLER_BUTTON_START, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 8},   {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 9},
};

double Stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const Sint16 v = SDL_GameControllerGetAxis(pad, axis);
    return v < 0 ? v / 32768.0 : v / 32767.0;
}

double Trigger(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return std::max<Sint16>(SDL_GameControllerGetAxis(pad, axis), 0) / 32767.0;
}

// The D-pad as a POV direction, hundredths of a degree clockwise from north.
DWORD DpadDirection(SDL_GameController* pad) {
    const int x = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
                  SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    const int y = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) -
                  SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    if (x == 0 && y == 0) return kPovCentred;
    // North, then clockwise in steps of 45 degrees.
    const DWORD directions[3][3] = {{22500, 18000, 13500}, {27000, kPovCentred, 9000}, {31500, 0, 4500}};
    return directions[y + 1][x + 1];
}

bool SameFormat(const DIDATAFORMAT& a, const DIDATAFORMAT& b) {
    return a.dwSize == b.dwSize && a.dwObjSize == b.dwObjSize && a.dwDataSize == b.dwDataSize &&
           a.dwNumObjs == b.dwNumObjs;
}

}  // namespace

LONG ScaleAxis(double position, const AxisSettings& axis) {
    const double deadZone = std::min<DWORD>(axis.deadZone, 10000) / 10000.0;
    double magnitude = std::min(std::fabs(position), 1.0);
    magnitude = magnitude <= deadZone ? 0.0 : (magnitude - deadZone) / (1.0 - deadZone);
    const double half = (static_cast<double>(axis.max) - axis.min) / 2.0;
    const double centre = axis.min + half;
    return static_cast<LONG>(std::lround(centre + std::copysign(magnitude, position) * half));
}

DInputJoystick::DInputJoystick(SDL_GameController* pad) : m_pad(pad) {}

DInputJoystick::~DInputJoystick() {
    if (m_pad && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(m_pad);
}

HRESULT DInputJoystick::QueryInterface(REFIID, void** ppvObject) {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG DInputJoystick::AddRef() { return ++m_refs; }

ULONG DInputJoystick::Release() {
    ULONG refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
}

// ---- Properties -------------------------------------------------------------------

bool DInputJoystick::AxesOf(LPCDIPROPHEADER header, DWORD size, int& first, int& last, HRESULT& result) const {
    result = DIERR_INVALIDPARAM;
    if (!header || header->dwSize != size || header->dwHeaderSize != sizeof(DIPROPHEADER)) return false;
    if (header->dwHow == DIPH_DEVICE) {
        if (header->dwObj != 0) return false;
        first = 0;
        last = kAxes;
        return true;
    }
    if (header->dwHow != DIPH_BYOFFSET) return false;
    result = DIERR_OBJECTNOTFOUND;
    if (!m_format) return false;  // offsets mean something only in a data format
    for (int i = 0; i < kAxes; ++i)
        if (kAxisOffsets[i] == header->dwObj) {
            first = i;
            last = i + 1;
            return true;
        }
    return false;
}

HRESULT DInputJoystick::GetProperty(REFGUID rguidProp, LPDIPROPHEADER pdiph) {
    int first = 0, last = 0;
    HRESULT result;
    if (IsEqualGUID(rguidProp, DIPROP_BUFFERSIZE)) {
        if (!pdiph || pdiph->dwSize != sizeof(DIPROPDWORD) || pdiph->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        reinterpret_cast<LPDIPROPDWORD>(pdiph)->dwData = 0;  // state only, no buffer
        return DI_OK;
    }
    const bool range = IsEqualGUID(rguidProp, DIPROP_RANGE);
    if (!range && !IsEqualGUID(rguidProp, DIPROP_DEADZONE)) return DIERR_UNSUPPORTED;
    // One axis at a time: the device as a whole has no single range.
    if (!pdiph || pdiph->dwHow != DIPH_BYOFFSET) return DIERR_INVALIDPARAM;
    if (!AxesOf(pdiph, range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD), first, last, result)) return result;
    if (range) {
        reinterpret_cast<LPDIPROPRANGE>(pdiph)->lMin = m_axes[first].min;
        reinterpret_cast<LPDIPROPRANGE>(pdiph)->lMax = m_axes[first].max;
    } else {
        reinterpret_cast<LPDIPROPDWORD>(pdiph)->dwData = m_axes[first].deadZone;
    }
    return DI_OK;
}

HRESULT DInputJoystick::SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) {
    int first = 0, last = 0;
    HRESULT result;
    if (IsEqualGUID(rguidProp, DIPROP_RANGE)) {
        if (!AxesOf(pdiph, sizeof(DIPROPRANGE), first, last, result)) return result;
        const auto* range = reinterpret_cast<const DIPROPRANGE*>(pdiph);
        if (range->lMin >= range->lMax) return DIERR_INVALIDPARAM;
        for (int i = first; i < last; ++i) {
            m_axes[i].min = range->lMin;
            m_axes[i].max = range->lMax;
        }
        return DI_OK;
    }
    if (IsEqualGUID(rguidProp, DIPROP_DEADZONE)) {
        if (!AxesOf(pdiph, sizeof(DIPROPDWORD), first, last, result)) return result;
        const DWORD deadZone = reinterpret_cast<const DIPROPDWORD*>(pdiph)->dwData;
        if (deadZone > 10000) return DIERR_INVALIDPARAM;
        for (int i = first; i < last; ++i) m_axes[i].deadZone = deadZone;
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

// ---- Set-up and acquisition -----------------------------------------------------------

HRESULT DInputJoystick::SetDataFormat(LPCDIDATAFORMAT lpdf) {
    if (!lpdf) return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    if (!SameFormat(*lpdf, c_dfDIJoystick2)) return DIERR_INVALIDPARAM;  // the one format we fill
    m_format = lpdf;
    return DI_OK;
}

HRESULT DInputJoystick::SetCooperativeLevel(HWND hwnd, DWORD dwFlags) {
    const DWORD exclusive = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD ground = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || ground == 0 ||
        ground == (DISCL_FOREGROUND | DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    m_cooperation = dwFlags;
    SDL_Window* window = hwnd ? WindowFromHwnd(hwnd) : nullptr;
    m_windowId = window ? SDL_GetWindowID(window) : 0;
    return DI_OK;
}

HRESULT DInputJoystick::SetEventNotification(HANDLE hEvent) {
    if (m_acquired) return DIERR_ACQUIRED;
    m_event = hEvent;
    return DI_OK;
}

HRESULT DInputJoystick::Acquire() {
    if (!m_format) return DIERR_INVALIDPARAM;
    SyncScriptedPad();
    SDL_GameControllerUpdate();
    if (!SDL_GameControllerGetAttached(m_pad)) return DIERR_UNPLUGGED;
    if (m_acquired) return DI_NOEFFECT;
    if ((m_cooperation & DISCL_FOREGROUND) && !InputWindowInForeground(m_windowId)) return DIERR_OTHERAPPHASPRIO;
    m_acquired = true;
    return DI_OK;
}

HRESULT DInputJoystick::Unacquire() {
    if (!m_acquired) return DI_NOEFFECT;
    m_acquired = false;
    return DI_OK;
}

// ---- Reading ----------------------------------------------------------------------------

bool DInputJoystick::Refresh() {
    SyncScriptedPad();
    SDL_GameControllerUpdate();
    const bool foregroundLost = (m_cooperation & DISCL_FOREGROUND) && !InputWindowInForeground(m_windowId);
    if (!SDL_GameControllerGetAttached(m_pad) || foregroundLost) {
        m_acquired = false;  // the loss is reported once; after it the device is simply not acquired
        return false;
    }
    return true;
}

HRESULT DInputJoystick::Poll() {
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (!Refresh()) return DIERR_INPUTLOST;
    return DI_NOEFFECT;  // the state is read from SDL when asked for
}

void DInputJoystick::Fill(DIJOYSTATE2& state) const {
    state = DIJOYSTATE2{};
    state.lX = ScaleAxis(Stick(m_pad, SDL_CONTROLLER_AXIS_LEFTX), m_axes[0]);
    state.lY = ScaleAxis(Stick(m_pad, SDL_CONTROLLER_AXIS_LEFTY), m_axes[1]);
    // One axis for both triggers: pressed together they cancel out.
    state.lZ = ScaleAxis(Trigger(m_pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) - Trigger(m_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
                         m_axes[2]);
    state.lRx = ScaleAxis(Stick(m_pad, SDL_CONTROLLER_AXIS_RIGHTX), m_axes[3]);
    state.lRy = ScaleAxis(Stick(m_pad, SDL_CONTROLLER_AXIS_RIGHTY), m_axes[4]);
    state.rgdwPOV[0] = DpadDirection(m_pad);
    for (int i = 1; i < 4; ++i) state.rgdwPOV[i] = kPovCentred;
    for (const auto& b : kButtons) state.rgbButtons[b.button] = SDL_GameControllerGetButton(m_pad, b.sdl) ? 0x80 : 0;
}

HRESULT DInputJoystick::GetDeviceState(DWORD cbData, LPVOID lpvData) {
    if (!lpvData) return DIERR_INVALIDPARAM;
    if (!m_format) return DIERR_NOTINITIALIZED;
    if (cbData != m_format->dwDataSize) return DIERR_INVALIDPARAM;
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (!Refresh()) return DIERR_INPUTLOST;
    DIJOYSTATE2 state;
    Fill(state);
    memcpy(lpvData, &state, sizeof(state));
    return DI_OK;
}

HRESULT DInputJoystick::GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD pdwInOut, DWORD) {
    if (pdwInOut) *pdwInOut = 0;
    if (!m_format) return DIERR_NOTINITIALIZED;
    return DIERR_NOTBUFFERED;  // a controller is read by its state only
}

}  // namespace vxplat
