// One game controller as a DirectInput joystick: the pad's state read on demand (the device needs no polling) and laid out as DirectInput shows an
// Xbox-compatible pad (padlayout.cpp).
#include "dinput/joystick.h"

#include "dinput/device.h"

namespace vxplat {

// Controls indexes the PadControls arrays, which are sized by the vxhost numbering, using the vxos
// counts and indices. The two numberings must agree so that every index stays in bounds and names
// the same control.
static_assert(vxhost::PadRightTrigger + 1 == vxos::kPadAxes && vxhost::PadDpadRight + 1 == vxos::kPadButtons,
              "the pad's controls numbered alike");

DInputJoystick::DInputJoystick(vxos::Pad* pad) : m_pad(pad) {}

// The device owns the pad that CreateDevice opened for it, and closes it on destruction.
DInputJoystick::~DInputJoystick() { vxos::ClosePad(m_pad); }

// Answers E_NOINTERFACE for every interface, its own included, and clears the out pointer when one
// is given.
HRESULT DInputJoystick::QueryInterface(REFIID, void** ppvObject) {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// ---- Properties -------------------------------------------------------------------

HRESULT DInputJoystick::GetProperty(REFGUID rguidProp, LPDIPROPHEADER pdiph) {
    // With no buffer the size is always 0, and only a device-wide DIPROPDWORD header is accepted.
    // SetProperty has no such case, so setting it answers DIERR_UNSUPPORTED.
    if (IsEqualGUID(rguidProp, DIPROP_BUFFERSIZE)) {
        if (!pdiph || pdiph->dwSize != sizeof(DIPROPDWORD) || pdiph->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        reinterpret_cast<LPDIPROPDWORD>(pdiph)->dwData = 0;  // state only, no buffer
        return DI_OK;
    }
    // Range and dead zone go to m_axes, which is told whether a format is set because offsets name
    // axes only then.
    const bool range = IsEqualGUID(rguidProp, DIPROP_RANGE);
    if (!range && !IsEqualGUID(rguidProp, DIPROP_DEADZONE)) return DIERR_UNSUPPORTED;
    return m_axes.Get(range, pdiph, m_format != nullptr);
}

HRESULT DInputJoystick::SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) {
    const bool range = IsEqualGUID(rguidProp, DIPROP_RANGE);
    if (!range && !IsEqualGUID(rguidProp, DIPROP_DEADZONE)) return DIERR_UNSUPPORTED;
    return m_axes.Set(range, pdiph, m_format != nullptr);
}

// ---- Set-up and acquisition -----------------------------------------------------------

HRESULT DInputJoystick::SetDataFormat(LPCDIDATAFORMAT lpdf) {
    if (!lpdf) return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    if (!IsJoystickFormat(*lpdf)) return DIERR_INVALIDPARAM;  // the one format we fill
    m_format = lpdf;
    return DI_OK;
}

HRESULT DInputJoystick::SetCooperativeLevel(HWND hwnd, DWORD dwFlags) {
    // Exactly one flag of each pair must be present: DISCL_EXCLUSIVE | DISCL_FOREGROUND passes,
    // while DISCL_EXCLUSIVE alone or both ground flags fail. The flags are checked before the
    // acquired state, so bad flags answer DIERR_INVALIDPARAM even while acquired.
    const DWORD exclusive = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD ground = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || ground == 0 ||
        ground == (DISCL_FOREGROUND | DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    m_cooperation = dwFlags;
    // An absent or unknown window leaves the id at 0. For that id InputWindowInForeground looks
    // only at the last focus seen, not at which window had it.
    vxos::Window* window = hwnd ? OsWindow(hwnd) : nullptr;
    m_windowId = window ? vxos::WindowId(window) : 0;
    return DI_OK;
}

HRESULT DInputJoystick::SetEventNotification(HANDLE hEvent) {
    if (m_acquired) return DIERR_ACQUIRED;
    m_event = hEvent;
    return DI_OK;
}

HRESULT DInputJoystick::Acquire() {
    if (!m_format) return DIERR_INVALIDPARAM;
    // The pads are brought up to date first so that a removal is noticed. As a result an unplugged
    // pad answers DIERR_UNPLUGGED even when already acquired, and only an attached one gets
    // DI_NOEFFECT.
    SyncScriptedPad();
    vxos::UpdatePads();
    if (!vxos::PadAttached(m_pad)) return DIERR_UNPLUGGED;
    if (m_acquired) return DI_NOEFFECT;
    // Only a foreground device depends on the focus; a background one is acquired whatever the
    // window.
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
    vxos::UpdatePads();
    // A background device is lost only by unplugging.
    const bool foregroundLost = (m_cooperation & DISCL_FOREGROUND) && !InputWindowInForeground(m_windowId);
    if (!vxos::PadAttached(m_pad) || foregroundLost) {
        m_acquired = false;  // the loss is reported once; after it the device is simply not acquired
        return false;
    }
    return true;
}

HRESULT DInputJoystick::Poll() {
    // Checked before Refresh, so an unacquired device leaves the pads alone and answers
    // DIERR_NOTACQUIRED from then on.
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (!Refresh()) return DIERR_INPUTLOST;
    return DI_NOEFFECT;  // the state is read when asked for
}

PadControls DInputJoystick::Controls() const {
    PadControls pad;
    // Raw readings become positions through AxisPosition (sticks -1..1, triggers 0..1) before Fill
    // scales them into the axes' ranges.
    for (int a = 0; a < vxos::kPadAxes; ++a) pad.axes[a] = AxisPosition(a, vxos::PadAxis(m_pad, a));
    for (int b = 0; b < vxos::kPadButtons; ++b) pad.buttons[b] = vxos::PadButton(m_pad, b);
    return pad;
}

HRESULT DInputJoystick::GetDeviceState(DWORD cbData, LPVOID lpvData) {
    if (!lpvData) return DIERR_INVALIDPARAM;
    if (!m_format) return DIERR_NOTINITIALIZED;
    // The size must equal the set format's exactly, and IsJoystickFormat has already matched that
    // size to the joystick format's.
    if (cbData != m_format->dwDataSize) return DIERR_INVALIDPARAM;
    if (!m_acquired) return DIERR_NOTACQUIRED;
    if (!Refresh()) return DIERR_INPUTLOST;
    DIJOYSTATE2 state;
    m_axes.Fill(Controls(), state);
    memcpy(lpvData, &state, sizeof(state));
    return DI_OK;
}

HRESULT DInputJoystick::GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD pdwInOut, DWORD) {
    // The count is zeroed before any check, so a caller sees no items whatever the result. With a
    // format set the answer is always DIERR_NOTBUFFERED.
    if (pdwInOut) *pdwInOut = 0;
    if (!m_format) return DIERR_NOTINITIALIZED;
    return DIERR_NOTBUFFERED;  // a controller is read by its state only
}

}  // namespace vxplat
