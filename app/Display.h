// Display: the device's presentation across Reset. Alt+Enter switches between the
// window and a borderless window over the whole of its monitor; a device lost to
// another program (a display mode change, a full-screen program, a remote session)
// is reset as soon as it can be. Both go through the same Reset: the default-pool
// buffers and the font let go first, start-up's device state is set again after.
#pragma once

#include <windows.h>
#include <d3d9.h>

class Display {
public:
    Display();

    // After CreateDevice: the window, the parameters the device was asked for, and
    // the back buffer it made (read from its viewport).
    void Init(HWND window, const D3DPRESENT_PARAMETERS& params);

    // Gives the active camera the shape of the window's back buffer (a window of
    // another shape than 4:3 set by the player).
    void FitCamera();

    // At the start of a frame. False while the device is lost: the frame must do
    // nothing at all. Each such frame checks the device once, after a pause that
    // leaves the processor to others, and resets it when it can; the frame that
    // brings it back draws nothing either.
    // The first frame after any Reset (a loss or Alt+Enter) has its elapsed time
    // clamped to that of the last frame before it, so the time spent lost or
    // switching never reaches the car as one step.
    bool BeginFrame(float& elapsed);
    // At the end of a frame, with what Present answered.
    void EndFrame(HRESULT presented);
    // The next frame's elapsed time is clamped as after a Reset: this frame spent
    // time that is not the game's (looking for a game controller).
    void ClampNextFrame() { m_clampNext = true; }

    // Full screen on the window's monitor, with the back buffer and the camera's
    // aspect following; or back to the window as it was, with its back buffer. Only
    // while the window is in front.
    void ToggleFullScreen();

    static const DWORD kLostPauseMs = 50;  // between two checks of a lost device

private:
    // Lets go of the default pool, resets for the current mode and sets the device
    // up again. False when Reset fails: the device is then lost.
    bool ResetDevice();

    HWND m_window;
    D3DPRESENT_PARAMETERS m_params;       // as asked at creation
    UINT m_windowWidth, m_windowHeight;   // the back buffer made at creation, pixels
    bool m_fullScreen;
    UINT m_screenWidth, m_screenHeight;   // the monitor's size while full screen, pixels
    LONG m_windowStyle;                   // the window's style and place, put back
    RECT m_windowRect;                    // when full screen ends
    float m_windowAspect;                 // the camera's aspect in the window
    bool m_lost;                          // Present said so; waiting to reset
    bool m_released;                      // the default pool let go, not made again yet
    bool m_clampNext;                     // the next frame is the first after a Reset
    float m_lastElapsed;                  // seconds, of the last frame run
};

extern Display g_display;
