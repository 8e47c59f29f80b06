#include "app/Display.h"

#include "app/Direct3D.h"
#include "app/Globals.h"
#include "drive/Drive.h"
#include "overlay/TextOverlay.h"
#include "scene/Camera.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"

Display g_display;

Display::Display()
    : m_window(NULL),
      m_windowWidth(0),
      m_windowHeight(0),
      m_fullScreen(false),
      m_screenWidth(0),
      m_screenHeight(0),
      m_windowStyle(0),
      m_windowAspect(0.0f),
      m_lost(false),
      m_released(false),
      m_clampNext(false),
      m_lastElapsed(0.0f) {
    ZeroMemory(&m_params, sizeof(m_params));
    ZeroMemory(&m_windowRect, sizeof(m_windowRect));
}

void Display::Init(HWND window, const D3DPRESENT_PARAMETERS& params) {
    m_window = window;
    m_params = params;
    D3DVIEWPORT9 viewport;  // a new device's viewport is its whole back buffer
    if (g_device && SUCCEEDED(g_device->GetViewport(&viewport))) {
        m_windowWidth = viewport.Width;
        m_windowHeight = viewport.Height;
    }
}

void Display::FitCamera() {
    Camera* camera = g_sceneRoot ? g_sceneRoot->GetActiveCamera() : NULL;
    if (camera && m_windowWidth > 0 && m_windowHeight > 0)
        camera->SetAspect(static_cast<float>(m_windowWidth) / static_cast<float>(m_windowHeight));
}

bool Display::BeginFrame(float& elapsed) {
    if (m_lost) {
        const HRESULT level = g_device->TestCooperativeLevel();
        if (level == D3DERR_DEVICELOST) g_drive.LostCheck();
        if (level == D3DERR_DEVICELOST || !ResetDevice()) {
            Sleep(kLostPauseMs);
            return false;
        }
        m_lost = false;
        m_clampNext = true;
        return false;
    }
    if (m_clampNext) {
        m_clampNext = false;
        if (elapsed > m_lastElapsed) elapsed = m_lastElapsed;
    }
    m_lastElapsed = elapsed;
    return true;
}

void Display::EndFrame(HRESULT presented) {
    if (presented == D3DERR_DEVICELOST && !m_lost) {
        m_lost = true;
        g_drive.DeviceLost();
    }
}

void Display::ToggleFullScreen() {
    // The keyboard is read in the background too: Alt+Enter meant for another program
    // must not take the screen.
    if (m_lost || !m_window || GetForegroundWindow() != m_window) return;
    Camera* camera = g_sceneRoot ? g_sceneRoot->GetActiveCamera() : NULL;
    if (!m_fullScreen) {
        MONITORINFO monitor;
        ZeroMemory(&monitor, sizeof(monitor));
        monitor.cbSize = sizeof(monitor);
        if (!GetMonitorInfoA(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
        const RECT& screen = monitor.rcMonitor;
        m_screenWidth = static_cast<UINT>(screen.right - screen.left);
        m_screenHeight = static_cast<UINT>(screen.bottom - screen.top);
        m_windowStyle = GetWindowLongA(m_window, GWL_STYLE);
        GetWindowRect(m_window, &m_windowRect);
        // No caption, no border, over the whole monitor: the system's full screen.
        SetWindowLongA(m_window, GWL_STYLE, (m_windowStyle & ~WS_OVERLAPPEDWINDOW) | WS_POPUP);
        SetWindowPos(m_window, HWND_TOP, screen.left, screen.top, static_cast<int>(m_screenWidth),
                     static_cast<int>(m_screenHeight), SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
        m_fullScreen = true;
        if (camera) {
            m_windowAspect = camera->GetAspect();
            camera->SetAspect(static_cast<float>(m_screenWidth) / static_cast<float>(m_screenHeight));
        }
    } else {
        SetWindowLongA(m_window, GWL_STYLE, m_windowStyle);
        SetWindowPos(m_window, NULL, m_windowRect.left, m_windowRect.top, m_windowRect.right - m_windowRect.left,
                     m_windowRect.bottom - m_windowRect.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
        m_fullScreen = false;
        if (camera) camera->SetAspect(m_windowAspect);
    }
    if (!ResetDevice()) m_lost = true;  // the next frames try again
    m_clampNext = true;
}

bool Display::ResetDevice() {
    if (!m_released) {
        // The device holds references on what is bound to it: drop those too.
        g_device->SetStreamSource(0, NULL, 0, 0);
        g_device->SetIndices(NULL);
        if (g_sceneRoot) g_sceneRoot->OnLostDevice();
        g_textOverlay.OnLostDevice();
        m_released = true;
    }
    // The window's back buffer is the one made at creation, whatever the window's
    // size now; full screen's is the monitor's.
    D3DPRESENT_PARAMETERS params = m_params;
    params.BackBufferWidth = m_fullScreen ? m_screenWidth : m_windowWidth;
    params.BackBufferHeight = m_fullScreen ? m_screenHeight : m_windowHeight;
    if (FAILED(g_device->Reset(&params))) return false;
    m_released = false;

    // Everything start-up set on the device, in start-up's order.
    g_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    if (g_sceneRoot) g_sceneRoot->OnResetDevice();  // buffers again; the billboard's filtering
    SetupLights();
    g_textOverlay.OnResetDevice();
    return true;
}
