// DirectInput game controllers on SDL2: an SDL game controller (standard layout)
// seen as the DirectInput joystick of an Xbox-compatible pad. Shared by the
// dinput*.cpp files and the scripted pad of the automation seam.
#pragma once

#include <dinput.h>

#include "com.h"
#include "dinput/padlayout.h"
#include "internal.h"

namespace vxplat {

class DInputJoystick final : public Counted<IDirectInputDevice8A> {
public:
    explicit DInputJoystick(SDL_GameController* pad);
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
    // Brings SDL's view of the pad up to date; false (and no longer acquired) when
    // the pad went away or a foreground device lost the foreground.
    bool Refresh();
    // The pad's controls as SDL reports them now.
    PadControls Controls() const;

    SDL_GameController* m_pad;
    LPCDIDATAFORMAT m_format = nullptr;
    DWORD m_cooperation = 0;   // DISCL_* flags, 0 until set
    Uint32 m_windowId = 0;     // SDL window of the cooperative level, 0 if none
    HANDLE m_event = nullptr;  // stored, never signalled
    bool m_acquired = false;
    JoystickAxes m_axes;
};

// SDL's game controller support, started on first use with background input
// allowed (the cooperative level decides about the foreground). False if it fails.
bool EnsureControllers();
// Whether SDL device `index` is a game controller DirectInput shows.
bool ControllerVisible(int index);
// The DirectInput description of controller `index`.
void DescribeController(int index, DIDEVICEINSTANCEA& instance);
// The SDL device index of the controller with this instance GUID, or -1.
int ControllerFromGuid(REFGUID guid);
// A controller was plugged in or removed: every window gets WM_DEVICECHANGE, as
// Windows broadcasts it.
void OnControllerEvent(const SDL_Event& event);

}  // namespace vxplat
