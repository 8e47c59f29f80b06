/*
 * Creates a plain window, a Direct3D 9 object and a windowed HAL device on vxhost's offscreen
 * surface, so tests can draw for real and read the frame back. The constructor stops at the first
 * failure and leaves the device null. The destructor releases the device, then the Direct3D
 * object, then destroys the window. PresentAndRead needs the device.
 */
#include "support/OffscreenDevice.h"

#include "vxhost.h"

namespace vxtest {

namespace {
LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }
}  // namespace

HWND OffscreenDevice::MakeWindow(int width, int height) {
    // The window class is registered only on the first call in the process.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainWindowProc;
        wc.lpszClassName = "VarnexTestWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "VarnexTestWindow", "test", WS_OVERLAPPEDWINDOW, 0, 0, width, height, nullptr, nullptr,
                           nullptr, nullptr);
}

OffscreenDevice::OffscreenDevice(int width, int height) {
    vxhost::UseOffscreenSurface(true);
    m_window = MakeWindow(width, height);
    m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!m_window || !m_d3d) return;
    // The game's presentation parameters.
    m_params.Windowed = TRUE;
    m_params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_params.BackBufferFormat = D3DFMT_UNKNOWN;
    m_params.EnableAutoDepthStencil = TRUE;
    m_params.AutoDepthStencilFormat = D3DFMT_D16;
    // On failure the pointer is set to null, so Device() and PresentAndRead report it and the
    // destructor skips it.
    if (FAILED(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                   &m_params, &m_device)))
        m_device = nullptr;
}

OffscreenDevice::~OffscreenDevice() {
    if (m_device) m_device->Release();
    if (m_d3d) m_d3d->Release();
    if (m_window) DestroyWindow(m_window);
}

bool OffscreenDevice::PresentAndRead(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!m_device) return false;
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    return vxhost::ReadBackBuffer(rgba, width, height);
}

}  // namespace vxtest
