// DirectInput game controllers: a game controller of the standard layout seen as
// the DirectInput joystick of an Xbox-compatible pad. Shared by the
// dinput*.cpp files and the scripted pad of the automation seam.
#pragma once

#include <dinput.h>

#include "com.h"
#include "dinput/padlayout.h"
#include "internal.h"

namespace vxplat {

class DInputJoystick final : public Counted<IDirectInputDevice8A> {
public:
    explicit DInputJoystick(vxos::Pad* pad);
    ~DInputJoystick();

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT GetProperty(REFGUID rguidProp, LPDIPROPHEADER pdiph) override;
    HRESULT SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD cbData, LPVOID lpvData) override;
    HRESULT GetDeviceData(DWORD cbObjectData, LPDIDEVICEOBJECTDATA rgdod, LPDWORD pdwInOut,
                          DWORD dwFlags) override;
    HRESULT SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT SetEventNotification(HANDLE hEvent) override;
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwFlags) override;
    HRESULT Poll() override;

private:
    // Brings the view of the pad up to date; false (and no longer acquired) when
    // the pad went away or a foreground device lost the foreground.
    bool Refresh();
    // The pad's controls as reported now.
    PadControls Controls() const;

    vxos::Pad* m_pad;
    LPCDIDATAFORMAT m_format = nullptr;
    DWORD m_cooperation = 0;   // DISCL_* flags, 0 until set
    uint32_t m_windowId = 0;   // window of the cooperative level, 0 if none
    HANDLE m_event = nullptr;  // stored, never signalled
    bool m_acquired = false;
    JoystickAxes m_axes;
};

// Game controller support, started on first use with background input
// allowed (the cooperative level decides about the foreground). False if it fails.
bool EnsureControllers();
// Whether controller slot `index` holds a game controller DirectInput shows.
bool ControllerVisible(int index);
// The DirectInput description of controller `index`.
void DescribeController(int index, DIDEVICEINSTANCEA& instance);
// The slot of the controller with this instance GUID, or -1.
int ControllerFromGuid(REFGUID guid);
// A controller was plugged in or removed: every window gets WM_DEVICECHANGE, as
// Windows broadcasts it.
void OnControllerEvent(const vxos::Event& event);

}  // namespace vxplat
