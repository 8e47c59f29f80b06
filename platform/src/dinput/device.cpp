// One DirectInput device (system keyboard or mouse) on the system's events: a ring buffer
// of state changes filled by the event watch and drained by GetDeviceData.
#include "dinput/device.h"

#include <algorithm>

namespace vxplat {

namespace {
const DWORD kWheelDelta = 120;  // wheel units per notch, as Windows reports them
}

DInputDevice::DInputDevice(DInputKind kind) : m_kind(kind) { RegisterInputDevice(this); }

DInputDevice::~DInputDevice() {
    SetRelativeMouse(false);
    UnregisterInputDevice(this);
}

HRESULT DInputDevice::QueryInterface(REFIID, void** ppvObject) {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

// ---- Properties -------------------------------------------------------------------

static bool IsDeviceDwordHeader(LPCDIPROPHEADER header) {
    return header && header->dwSize == sizeof(DIPROPDWORD) && header->dwHeaderSize == sizeof(DIPROPHEADER) &&
           header->dwHow == DIPH_DEVICE && header->dwObj == 0;
}

HRESULT DInputDevice::GetProperty(REFGUID rguidProp, LPDIPROPHEADER pdiph) {
    if (!IsEqualGUID(rguidProp, DIPROP_BUFFERSIZE)) return DIERR_UNSUPPORTED;
    if (!IsDeviceDwordHeader(pdiph)) return DIERR_INVALIDPARAM;
    reinterpret_cast<LPDIPROPDWORD>(pdiph)->dwData = m_bufferSize;
    return DI_OK;
}

HRESULT DInputDevice::SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) {
    if (!IsEqualGUID(rguidProp, DIPROP_BUFFERSIZE)) return DIERR_UNSUPPORTED;
    if (!IsDeviceDwordHeader(pdiph)) return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    // Too large a buffer gets the largest one we keep, as the documentation allows.
    m_bufferSize = std::min(reinterpret_cast<const DIPROPDWORD*>(pdiph)->dwData, kMaxBufferSize);
    Flush();
    return DI_OK;
}

// ---- Set-up -------------------------------------------------------------------------

HRESULT DInputDevice::SetDataFormat(LPCDIDATAFORMAT lpdf) {
    if (!lpdf) return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    const DIDATAFORMAT& expected = m_kind == DInputKind::Keyboard ? c_dfDIKeyboard : c_dfDIMouse;
    // Only the standard format of each device is supported (compared by content, so
    // that a caller's copy of it is accepted too).
    if (lpdf->dwSize != expected.dwSize || lpdf->dwObjSize != expected.dwObjSize ||
        lpdf->dwDataSize != expected.dwDataSize || lpdf->dwNumObjs != expected.dwNumObjs)
        return DIERR_INVALIDPARAM;
    m_format = lpdf;
    return DI_OK;
}

HRESULT DInputDevice::SetCooperativeLevel(HWND hwnd, DWORD dwFlags) {
    const DWORD exclusive = dwFlags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD ground = dwFlags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || ground == 0 ||
        ground == (DISCL_FOREGROUND | DISCL_BACKGROUND))
        return DIERR_INVALIDPARAM;
    if (m_acquired) return DIERR_ACQUIRED;
    m_cooperation = dwFlags;
    vxos::Window* window = hwnd ? OsWindow(hwnd) : nullptr;
    m_windowId = window ? vxos::WindowId(window) : 0;
    return DI_OK;
}

HRESULT DInputDevice::SetEventNotification(HANDLE hEvent) {
    if (m_acquired) return DIERR_ACQUIRED;
    m_event = hEvent;
    return DI_OK;
}

// ---- Acquisition ----------------------------------------------------------------------

HRESULT DInputDevice::Acquire() {
    if (!m_format) return DIERR_INVALIDPARAM;
    if (m_acquired) return DI_NOEFFECT;
    if ((m_cooperation & DISCL_FOREGROUND) && !InputWindowInForeground(m_windowId))
        return DIERR_OTHERAPPHASPRIO;
    m_acquired = true;
    m_lost = false;
    Flush();
    std::fill(m_motion, m_motion + 3, 0);
    if (m_kind == DInputKind::Mouse && (m_cooperation & DISCL_EXCLUSIVE)) SetRelativeMouse(true);
    return DI_OK;
}

HRESULT DInputDevice::Unacquire() {
    m_lost = false;
    if (!m_acquired) return DI_NOEFFECT;
    m_acquired = false;
    SetRelativeMouse(false);
    return DI_OK;
}

HRESULT DInputDevice::Poll() {
    if (!m_acquired) return DIERR_NOTACQUIRED;
    return DI_NOEFFECT;  // fed by events as they come: nothing to poll
}

void DInputDevice::SetRelativeMouse(bool on) {
    if (on == m_relative) return;
    // Relative mode needs a real window; an offscreen host or a device without a
    // window just buffers the motion it is given.
    if (on && (m_windowId == 0 || Host().offscreen)) return;
    if (vxos::SetRelativeMouse(on)) m_relative = on;
}

bool DInputDevice::Receiving() const {
    if (!m_acquired || m_lost) return false;
    return !(m_cooperation & DISCL_FOREGROUND) || InputWindowInForeground(m_windowId);
}

// ---- The buffer -----------------------------------------------------------------------

void DInputDevice::Flush() {
    m_head = 0;
    m_count = 0;
    m_overflow = false;
}

void DInputDevice::PushBack(DWORD ofs, DWORD data, DWORD time) {
    if (m_bufferSize == 0) return;
    if (m_count == m_bufferSize) {  // full: the oldest items stay, the new one is lost
        m_overflow = true;
        return;
    }
    m_items[(m_head + m_count) % m_bufferSize] = Item{ofs, data, time, NextInputSequence()};
    ++m_count;
}

void DInputDevice::PushFront(DWORD ofs, DWORD data, DWORD time) {
    if (m_bufferSize == 0) return;
    if (m_count == m_bufferSize) {  // full: drop the newest to make room at the front
        m_overflow = true;
        --m_count;
    }
    m_head = (m_head + m_bufferSize - 1) % m_bufferSize;
    m_items[m_head] = Item{ofs, data, time, 0};
    ++m_count;
}

// Scripted items of the frame being run go ahead of anything the system delivered; they
// are merged once per frame, at the first read.
void DInputDevice::MergeScripted() {
    const HostState& host = Host();
    if (m_scriptFrame == host.presentCount) return;
    m_scriptFrame = host.presentCount;
    const bool mouse = m_kind == DInputKind::Mouse;
    const DWORD time = m_count ? At(0).time : static_cast<DWORD>(vxos::Milliseconds());
    bool merged = false;
    for (auto it = host.scripted.rbegin(); it != host.scripted.rend(); ++it) {
        if (it->frame != host.presentCount || it->mouse != mouse) continue;
        PushFront(it->ofs, it->data, time);
        merged = true;
    }
    // Keep the sequence numbers rising in buffer order.
    if (merged)
        for (DWORD i = 0; i < m_count; ++i) At(i).sequence = NextInputSequence();
    // The keyboard's state ends the frame's items where the last of them left it.
    if (m_kind == DInputKind::Keyboard)
        for (const auto& item : host.scripted)
            if (item.frame == host.presentCount && !item.mouse && item.ofs < 256)
                m_keyDown[item.ofs] = (item.data & 0x80) != 0;
}

HRESULT DInputDevice::GetDeviceData(DWORD cbObjectData, LPDIDEVICEOBJECTDATA rgdod, LPDWORD pdwInOut,
                                    DWORD dwFlags) {
    // The caller's record size: the DirectX 3 record (16 bytes), the 32-bit one
    // (20 bytes) or ours.
    if (!pdwInOut || (cbObjectData != 16 && cbObjectData != 20 && cbObjectData != sizeof(DIDEVICEOBJECTDATA)) ||
        (dwFlags & ~DWORD(DIGDD_PEEK)))
        return DIERR_INVALIDPARAM;
    const DWORD capacity = *pdwInOut;
    *pdwInOut = 0;
    if (!m_format) return DIERR_NOTINITIALIZED;
    if (m_bufferSize == 0) return DIERR_NOTBUFFERED;
    if (m_lost) {  // the loss is reported once; the device is then unacquired
        m_lost = false;
        m_acquired = false;
        SetRelativeMouse(false);
        Flush();
        return DIERR_INPUTLOST;
    }
    if (!m_acquired) return DIERR_NOTACQUIRED;

    MergeScripted();
    const DWORD n = std::min(capacity, m_count);
    if (rgdod) {
        BYTE* out = reinterpret_cast<BYTE*>(rgdod);
        for (DWORD i = 0; i < n; ++i, out += cbObjectData) {
            const Item& item = At(i);
            DIDEVICEOBJECTDATA record = {};
            record.dwOfs = item.ofs;
            record.dwData = item.data;
            record.dwTimeStamp = item.time;
            record.dwSequence = item.sequence;
            memcpy(out, &record, std::min<size_t>(cbObjectData, sizeof(record)));
        }
    }
    *pdwInOut = n;
    const HRESULT result = m_overflow ? DI_BUFFEROVERFLOW : DI_OK;
    if (!(dwFlags & DIGDD_PEEK)) {
        m_head = (m_head + n) % m_bufferSize;
        m_count -= n;
        m_overflow = false;
    }
    return result;
}

HRESULT DInputDevice::GetDeviceState(DWORD cbData, LPVOID lpvData) {
    if (!lpvData) return DIERR_INVALIDPARAM;
    if (!m_format) return DIERR_NOTINITIALIZED;
    if (cbData != m_format->dwDataSize) return DIERR_INVALIDPARAM;
    if (m_lost) {
        m_lost = false;
        m_acquired = false;
        SetRelativeMouse(false);
        return DIERR_INPUTLOST;
    }
    if (!m_acquired) return DIERR_NOTACQUIRED;
    MergeScripted();
    BYTE* out = static_cast<BYTE*>(lpvData);
    if (m_kind == DInputKind::Keyboard) {
        for (int i = 0; i < 256; ++i) out[i] = m_keyDown[i] ? 0x80 : 0;
    } else {
        DIMOUSESTATE state = {};
        state.lX = m_motion[0];
        state.lY = m_motion[1];
        state.lZ = m_motion[2];
        for (int i = 0; i < 4; ++i) state.rgbButtons[i] = m_buttonDown[i] ? 0x80 : 0;
        memcpy(out, &state, sizeof(state));
        std::fill(m_motion, m_motion + 3, 0);
    }
    return DI_OK;
}

// ---- Events ---------------------------------------------------------------------------

void DInputDevice::OnKey(const vxos::Event& key) {
    const DWORD dik = key.dik;
    const bool down = key.down;
    if (dik == 0 || m_keyDown[dik] == down) return;  // auto-repeat is not a change
    m_keyDown[dik] = down;
    if (Receiving()) PushBack(dik, down ? 0x80 : 0, key.time);
}

void DInputDevice::OnMouseButton(int index, bool down, DWORD time) {
    if (index < 0 || index > 3 || m_buttonDown[index] == down) return;
    m_buttonDown[index] = down;
    if (Receiving()) PushBack(DWORD(DIMOFS_BUTTON0 + index), down ? 0x80 : 0, time);
}

void DInputDevice::OnEvent(const vxos::Event& event) {
    using vxos::Event;
    if (event.type == Event::FocusLost) {
        const bool matches = m_windowId == 0 || event.window == m_windowId;
        if (matches && m_acquired && (m_cooperation & DISCL_FOREGROUND)) m_lost = true;
        return;
    }
    if (m_kind == DInputKind::Keyboard) {
        if (event.type == Event::Key) OnKey(event);
        return;
    }
    switch (event.type) {
        case Event::MouseMotion:
            if (!Receiving()) return;
            m_motion[0] += event.dx;
            m_motion[1] += event.dy;
            if (event.dx) PushBack(DIMOFS_X, DWORD(LONG(event.dx)), event.time);
            if (event.dy) PushBack(DIMOFS_Y, DWORD(LONG(event.dy)), event.time);
            break;
        case Event::MouseWheel: {
            if (!Receiving() || event.wheel == 0) return;
            const LONG z = LONG(event.wheel) * LONG(kWheelDelta);
            m_motion[2] += z;
            PushBack(DIMOFS_Z, DWORD(z), event.time);
            break;
        }
        case Event::MouseButton: OnMouseButton(event.button, event.down, event.time); break;
        default: break;
    }
}

}  // namespace vxplat
