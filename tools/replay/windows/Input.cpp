// DirectInput 8 for the replay: DirectInput8Create, defined here, hands the game a
// system keyboard and mouse whose buffered items come from the script only, and the
// script's game controller. As in the Linux layer: a frame's items are merged at
// its first read, ahead of anything left from earlier frames, in script order; a
// full buffer keeps its oldest items and reports DI_BUFFEROVERFLOW; the keyboard and
// mouse never lose input (a replay ignores focus, like the Linux layer's offscreen
// host). The pad is laid out and scaled by the Linux layer's own code
// (dinput/padlayout.h); unplugged, its device reports DIERR_INPUTLOST once.
#include <windows.h>
#include <dbt.h>
#include <dinput.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "Seam.h"
#include "dinput/padlayout.h"
#include "vxhost.h"

namespace {

// What the devices here share (the data format, the cooperative level, being
// acquired), and what the game never asks of them.
class ScriptedDeviceBase : public seam::Counted<IDirectInputDevice8A> {
public:
    ScriptedDeviceBase() : Counted(IID_IDirectInputDevice8A) {}

    HRESULT WINAPI SetDataFormat(LPCDIDATAFORMAT format) override {
        if (!format) return DIERR_INVALIDPARAM;
        if (m_acquired) return DIERR_ACQUIRED;
        if (!Fits(*format)) return DIERR_INVALIDPARAM;
        m_format = format;
        return DI_OK;
    }
    // A cooperative level names one of each pair of flags.
    HRESULT WINAPI SetCooperativeLevel(HWND, DWORD flags) override {
        const DWORD exclusive = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD ground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if (exclusive == 0 || exclusive == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) || ground == 0 ||
            ground == (DISCL_FOREGROUND | DISCL_BACKGROUND))
            return DIERR_INVALIDPARAM;
        return m_acquired ? DIERR_ACQUIRED : DI_OK;
    }
    HRESULT WINAPI SetEventNotification(HANDLE) override { return m_acquired ? DIERR_ACQUIRED : DI_OK; }
    HRESULT WINAPI Unacquire() override {
        if (!m_acquired) return DI_NOEFFECT;
        m_acquired = false;
        return DI_OK;
    }

    HRESULT WINAPI GetCapabilities(LPDIDEVCAPS) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKA, LPVOID, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI GetObjectInfo(LPDIDEVICEOBJECTINSTANCEA, DWORD, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI GetDeviceInfo(LPDIDEVICEINSTANCEA) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI RunControlPanel(HWND, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD, REFGUID) override { return DI_OK; }
    HRESULT WINAPI CreateEffect(REFGUID, LPCDIEFFECT, LPDIRECTINPUTEFFECT*, LPUNKNOWN) override {
        return DIERR_UNSUPPORTED;
    }
    HRESULT WINAPI EnumEffects(LPDIENUMEFFECTSCALLBACKA, LPVOID, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI GetEffectInfo(LPDIEFFECTINFOA, REFGUID) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI GetForceFeedbackState(LPDWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI SendForceFeedbackCommand(DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD) override {
        return DIERR_UNSUPPORTED;
    }
    HRESULT WINAPI Escape(LPDIEFFESCAPE) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI SendDeviceData(DWORD, LPCDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI EnumEffectsInFile(LPCSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD) override {
        return DIERR_UNSUPPORTED;
    }
    HRESULT WINAPI WriteEffectToFile(LPCSTR, DWORD, LPDIFILEEFFECT, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI BuildActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI SetActionMap(LPDIACTIONFORMATA, LPCSTR, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI GetImageInfo(LPDIDEVICEIMAGEINFOHEADERA) override { return DIERR_UNSUPPORTED; }

protected:
    // Whether the device fills this data format.
    virtual bool Fits(const DIDATAFORMAT& format) const = 0;

    LPCDIDATAFORMAT m_format = nullptr;
    bool m_acquired = false;
};

class ScriptedDevice final : public ScriptedDeviceBase {
public:
    explicit ScriptedDevice(bool mouse) : m_mouse(mouse) {}

    HRESULT WINAPI GetProperty(REFGUID property, LPDIPROPHEADER header) override {
        if (&property != &DIPROP_BUFFERSIZE) return DIERR_UNSUPPORTED;
        if (!IsDeviceDword(header)) return DIERR_INVALIDPARAM;
        reinterpret_cast<LPDIPROPDWORD>(header)->dwData = m_bufferSize;
        return DI_OK;
    }
    HRESULT WINAPI SetProperty(REFGUID property, LPCDIPROPHEADER header) override {
        if (&property != &DIPROP_BUFFERSIZE) return DIERR_UNSUPPORTED;
        if (!IsDeviceDword(header)) return DIERR_INVALIDPARAM;
        if (m_acquired) return DIERR_ACQUIRED;
        m_bufferSize = std::min<DWORD>(reinterpret_cast<LPCDIPROPDWORD>(header)->dwData, kMaxBufferSize);
        m_items.clear();
        m_overflow = false;
        return DI_OK;
    }
    HRESULT WINAPI Acquire() override {
        if (!m_format) return DIERR_INVALIDPARAM;
        if (m_acquired) return DI_NOEFFECT;
        m_acquired = true;
        m_items.clear();
        m_overflow = false;
        return DI_OK;
    }

    HRESULT WINAPI GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records, LPDWORD inOut,
                                 DWORD flags) override {
        // The DirectX 3 record (16 bytes), the 32-bit one (20) or this build's.
        if (!inOut || (recordSize != 16 && recordSize != 20 && recordSize != sizeof(DIDEVICEOBJECTDATA)) ||
            (flags & ~DWORD(DIGDD_PEEK)))
            return DIERR_INVALIDPARAM;
        const DWORD capacity = *inOut;
        *inOut = 0;
        if (!m_format) return DIERR_NOTINITIALIZED;
        if (m_bufferSize == 0) return DIERR_NOTBUFFERED;
        if (!m_acquired) return DIERR_NOTACQUIRED;

        MergeScripted();
        const DWORD n = std::min<DWORD>(capacity, static_cast<DWORD>(m_items.size()));
        if (records) {
            BYTE* out = reinterpret_cast<BYTE*>(records);
            for (DWORD i = 0; i < n; ++i, out += recordSize) {
                DIDEVICEOBJECTDATA record = {};
                record.dwOfs = m_items[i].ofs;
                record.dwData = m_items[i].data;
                record.dwTimeStamp = m_items[i].time;
                record.dwSequence = m_items[i].sequence;
                std::memcpy(out, &record, std::min<size_t>(recordSize, sizeof record));
            }
        }
        *inOut = n;
        const HRESULT result = m_overflow ? DI_BUFFEROVERFLOW : DI_OK;
        if (!(flags & DIGDD_PEEK)) {
            m_items.erase(m_items.begin(), m_items.begin() + n);
            m_overflow = false;
        }
        return result;
    }

    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID data) override {
        if (!data) return DIERR_INVALIDPARAM;
        if (!m_format) return DIERR_NOTINITIALIZED;
        if (size != m_format->dwDataSize) return DIERR_INVALIDPARAM;
        if (!m_acquired) return DIERR_NOTACQUIRED;
        MergeScripted();
        if (m_mouse) {
            DIMOUSESTATE state = {};
            state.lX = m_motion[0];
            state.lY = m_motion[1];
            std::memcpy(data, &state, sizeof state);
            m_motion[0] = m_motion[1] = 0;
        } else {
            std::memcpy(data, m_keys, sizeof m_keys);
        }
        return DI_OK;
    }

    HRESULT WINAPI Poll() override { return m_acquired ? DI_NOEFFECT : DIERR_NOTACQUIRED; }

private:
    // The device's own standard format only, compared by content.
    bool Fits(const DIDATAFORMAT& format) const override {
        const DIDATAFORMAT& expected = m_mouse ? c_dfDIMouse : c_dfDIKeyboard;
        return format.dwSize == expected.dwSize && format.dwObjSize == expected.dwObjSize &&
               format.dwDataSize == expected.dwDataSize && format.dwNumObjs == expected.dwNumObjs;
    }

    static constexpr DWORD kMaxBufferSize = 1024;  // larger requests are clamped

    struct Item {
        DWORD ofs, data, time, sequence;
    };

    static bool IsDeviceDword(LPCDIPROPHEADER header) {
        return header && header->dwSize == sizeof(DIPROPDWORD) && header->dwHeaderSize == sizeof(DIPROPHEADER) &&
               header->dwHow == DIPH_DEVICE && header->dwObj == 0;
    }

    // This frame's scripted items go to the front of the buffer at its first read.
    void MergeScripted() {
        const seam::State& s = seam::Seam();
        if (m_mergedFrame == s.presentCount) return;
        m_mergedFrame = s.presentCount;
        std::deque<Item> merged;
        for (const seam::ScriptedItem& item : s.scripted) {
            if (item.frame != s.presentCount || item.mouse != m_mouse) continue;
            merged.push_back(Item{item.ofs, item.data, timeGetTime(), 0});
            if (m_mouse) m_motion[item.ofs == DIMOFS_X ? 0 : 1] += static_cast<LONG>(item.data);
            else m_keys[item.ofs & 0xFF] = static_cast<BYTE>(item.data);
        }
        if (merged.empty()) return;
        merged.insert(merged.end(), m_items.begin(), m_items.end());
        if (merged.size() > m_bufferSize) {
            merged.resize(m_bufferSize);
            m_overflow = true;
        }
        m_items.swap(merged);
        // Sequence numbers rise in buffer order, shared by both devices.
        static DWORD sequence = 0;
        for (Item& item : m_items) item.sequence = ++sequence;
    }

    const bool m_mouse;
    DWORD m_bufferSize = 16;
    std::deque<Item> m_items;
    bool m_overflow = false;  // items were dropped since the last read
    int m_mergedFrame = -1;   // frame whose scripted items are in the buffer
    BYTE m_keys[256] = {};
    LONG m_motion[2] = {};    // mouse movement since the last GetDeviceState
};

// The script's game controller: plugged, moved and unplugged at the frames the
// script gives. Its positions go through the steps of SDL's virtual joystick, as on
// Linux (VirtualAxisValue, ReportedAxis, AxisPosition), so both builds read the same
// numbers; each plug is a new device instance, as each attach is in SDL.
struct PadChange {
    enum Kind { Plug, Unplug, Axis, Button } kind;
    int frame;
    int control;
    double value;
};

struct ScriptedPad {
    std::vector<PadChange> script;  // in frame order, then in script order
    size_t applied = 0;
    uint32_t instance = 0;  // the instance plugged, 0 while unplugged
    uint32_t plugs = 0;
    vxplat::PadControls controls;
};

ScriptedPad& Pad() {
    static ScriptedPad pad;
    return pad;
}

const char kPadName[] = "Varnex scripted pad";

BOOL CALLBACK PostDeviceChange(HWND window, LPARAM) {
    PostMessageA(window, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    return TRUE;
}

}  // namespace

namespace seam {

// The changes due by the frame being run. A plug or an unplug is announced to the
// thread's windows with WM_DEVICECHANGE, as Windows does when a device comes or goes.
void SyncScriptedPad() {
    ScriptedPad& pad = Pad();
    bool changed = false;
    for (; pad.applied < pad.script.size() && pad.script[pad.applied].frame <= Seam().presentCount; ++pad.applied) {
        const PadChange& c = pad.script[pad.applied];
        switch (c.kind) {
            case PadChange::Plug:
                changed |= pad.instance == 0;
                if (pad.instance == 0) pad.instance = ++pad.plugs;
                break;
            case PadChange::Unplug:
                changed |= pad.instance != 0;
                pad.instance = 0;
                break;
            case PadChange::Axis: {
                const int16_t onJoystick = vxplat::VirtualAxisValue(c.control, c.value);
                pad.controls.axes[c.control] = vxplat::AxisPosition(c.control, vxplat::ReportedAxis(c.control, onJoystick));
                break;
            }
            case PadChange::Button: pad.controls.buttons[c.control] = c.value != 0; break;
        }
    }
    if (changed) EnumThreadWindows(GetCurrentThreadId(), PostDeviceChange, 0);
}

}  // namespace seam

namespace {

// The pad as a DirectInput joystick, read by its state (no buffer, no polling needed).
class ScriptedJoystick final : public ScriptedDeviceBase {
public:
    explicit ScriptedJoystick(uint32_t instance) : m_instance(instance) {}

    HRESULT WINAPI GetProperty(REFGUID property, LPDIPROPHEADER header) override {
        if (&property == &DIPROP_BUFFERSIZE) {
            if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHow != DIPH_DEVICE)
                return DIERR_INVALIDPARAM;
            reinterpret_cast<LPDIPROPDWORD>(header)->dwData = 0;  // state only, no buffer
            return DI_OK;
        }
        if (&property != &DIPROP_RANGE && &property != &DIPROP_DEADZONE) return DIERR_UNSUPPORTED;
        return m_axes.Get(&property == &DIPROP_RANGE, header, m_format != nullptr);
    }
    HRESULT WINAPI SetProperty(REFGUID property, LPCDIPROPHEADER header) override {
        if (&property != &DIPROP_RANGE && &property != &DIPROP_DEADZONE) return DIERR_UNSUPPORTED;
        return m_axes.Set(&property == &DIPROP_RANGE, header, m_format != nullptr);
    }
    HRESULT WINAPI Acquire() override {
        if (!m_format) return DIERR_INVALIDPARAM;
        if (!Attached()) return DIERR_UNPLUGGED;
        if (m_acquired) return DI_NOEFFECT;
        m_acquired = true;
        return DI_OK;
    }
    HRESULT WINAPI Poll() override {
        if (!m_acquired) return DIERR_NOTACQUIRED;
        return StillAttached() ? DI_NOEFFECT : DIERR_INPUTLOST;
    }
    HRESULT WINAPI GetDeviceState(DWORD size, LPVOID data) override {
        if (!data) return DIERR_INVALIDPARAM;
        if (!m_format) return DIERR_NOTINITIALIZED;
        if (size != m_format->dwDataSize) return DIERR_INVALIDPARAM;
        if (!m_acquired) return DIERR_NOTACQUIRED;
        if (!StillAttached()) return DIERR_INPUTLOST;
        DIJOYSTATE2 state;
        m_axes.Fill(Pad().controls, state);
        std::memcpy(data, &state, sizeof state);
        return DI_OK;
    }
    HRESULT WINAPI GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD inOut, DWORD) override {
        if (inOut) *inOut = 0;
        return m_format ? DIERR_NOTBUFFERED : DIERR_NOTINITIALIZED;
    }

private:
    bool Fits(const DIDATAFORMAT& format) const override { return vxplat::IsJoystickFormat(format); }
    bool Attached() const {
        seam::SyncScriptedPad();
        return Pad().instance == m_instance;
    }
    // The loss is reported once; after it the device is simply not acquired.
    bool StillAttached() {
        if (!Attached()) m_acquired = false;
        return m_acquired;
    }

    const uint32_t m_instance;
    vxplat::JoystickAxes m_axes;
};

class ScriptedDirectInput final : public seam::Counted<IDirectInput8A> {
public:
    ScriptedDirectInput() : Counted(IID_IDirectInput8A) {}

    HRESULT WINAPI CreateDevice(REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer) override {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer) return DIERR_INVALIDPARAM;
        if (IsEqualGUID(guid, GUID_SysKeyboard)) *device = new ScriptedDevice(false);
        else if (IsEqualGUID(guid, GUID_SysMouse)) *device = new ScriptedDevice(true);
        else if (IsPlugged(guid)) *device = new ScriptedJoystick(Pad().instance);
        else return DIERR_DEVICENOTREG;
        return DI_OK;
    }

    // The pad, while plugged (the keyboard and the mouse are known by their GUIDs):
    // attached, without force feedback.
    HRESULT WINAPI EnumDevices(DWORD type, LPDIENUMDEVICESCALLBACKA callback, LPVOID ref, DWORD flags) override {
        if (!callback) return DIERR_INVALIDPARAM;
        if ((flags & DIEDFL_FORCEFEEDBACK) ||
            (type != DI8DEVCLASS_ALL && type != DI8DEVCLASS_GAMECTRL && type != DI8DEVTYPE_GAMEPAD))
            return DI_OK;
        seam::SyncScriptedPad();
        if (Pad().instance == 0) return DI_OK;
        DIDEVICEINSTANCEA instance;
        vxplat::DescribePad(Pad().instance, 0, 0, kPadName, instance);
        callback(&instance, ref);
        return DI_OK;
    }
    HRESULT WINAPI GetDeviceStatus(REFGUID guid) override {
        if (IsEqualGUID(guid, GUID_SysKeyboard) || IsEqualGUID(guid, GUID_SysMouse)) return DI_OK;
        return IsPlugged(guid) ? DI_OK : DIERR_DEVICENOTREG;
    }
    HRESULT WINAPI RunControlPanel(HWND, DWORD) override { return DIERR_UNSUPPORTED; }
    HRESULT WINAPI Initialize(HINSTANCE, DWORD) override { return DI_OK; }
    HRESULT WINAPI FindDevice(REFGUID, LPCSTR, LPGUID) override { return DIERR_DEVICENOTREG; }
    HRESULT WINAPI EnumDevicesBySemantics(LPCSTR, LPDIACTIONFORMATA, LPDIENUMDEVICESBYSEMANTICSCBA, LPVOID,
                                          DWORD) override {
        return DIERR_UNSUPPORTED;
    }
    HRESULT WINAPI ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMSA, DWORD, LPVOID) override {
        return DIERR_UNSUPPORTED;
    }

private:
    static bool IsPlugged(REFGUID guid) {
        uint32_t instance;
        seam::SyncScriptedPad();
        return vxplat::IsPadInstance(guid, instance) && instance != 0 && instance == Pad().instance;
    }
};

// After every change of the same or an earlier frame: frame order, then script order.
void Schedule(const PadChange& change) {
    auto& script = Pad().script;
    script.insert(std::upper_bound(script.begin(), script.end(), change.frame,
                                   [](int frame, const PadChange& c) { return frame < c.frame; }),
                  change);
}

}  // namespace

extern "C" HRESULT WINAPI DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, LPVOID* out, LPUNKNOWN outer) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (version < 0x0800) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > 0x0800) return DIERR_BETADIRECTINPUTVERSION;
    if (!IsEqualGUID(riid, IID_IDirectInput8A)) return DIERR_NOINTERFACE;
    if (outer) return DIERR_INVALIDPARAM;
    *out = new ScriptedDirectInput();
    return DI_OK;
}

namespace vxhost {

bool ScriptKey(int frame, unsigned dik, bool down) {
    seam::Seam().scripted.push_back({frame, false, static_cast<DWORD>(dik), down ? 0x80u : 0u});
    return true;
}

// One DIMOFS_X item when dx != 0, then one DIMOFS_Y item when dy != 0.
bool ScriptMouse(int frame, int dx, int dy) {
    if (dx != 0) seam::Seam().scripted.push_back({frame, true, DIMOFS_X, static_cast<DWORD>(dx)});
    if (dy != 0) seam::Seam().scripted.push_back({frame, true, DIMOFS_Y, static_cast<DWORD>(dy)});
    return true;
}

bool ScriptPadPlug(int frame, bool plugged) {
    Schedule({plugged ? PadChange::Plug : PadChange::Unplug, frame, 0, 0.0});
    return true;
}

bool ScriptPadAxis(int frame, PadAxis axis, double value) {
    Schedule({PadChange::Axis, frame, static_cast<int>(axis), value});
    return true;
}

bool ScriptPadButton(int frame, PadButton button, bool down) {
    Schedule({PadChange::Button, frame, static_cast<int>(button), down ? 1.0 : 0.0});
    return true;
}

// The replay's DirectInput knows no pad but the script's.
void UseVirtualControllersOnly(bool) {}

}  // namespace vxhost
