// A window, a Direct3D object and a device made as the game makes them (windowed,
// 16-bit depth buffer, software vertex processing), on the offscreen surface, for
// tests that draw on the real GL device and read the picture back.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace vxtest {

class OffscreenDevice {
public:
    // The back buffer takes the window's client size.
    OffscreenDevice(int width = 64, int height = 64);
    ~OffscreenDevice();
    OffscreenDevice(const OffscreenDevice&) = delete;
    OffscreenDevice& operator=(const OffscreenDevice&) = delete;

    // Null when the device could not be made.
    IDirect3DDevice9* Device() const { return m_device; }
    IDirect3D9* Direct3D() const { return m_d3d; }
    HWND Window() const { return m_window; }
    const D3DPRESENT_PARAMETERS& Params() const { return m_params; }

    // For a test that releases the device itself.
    void ForgetDevice() { m_device = nullptr; }

    // Presents the frame and reads it back: RGBA, top row first.
    bool PresentAndRead(std::vector<uint8_t>& rgba, int& width, int& height);

    // A plain window of the given client size (a class of its own, registered once).
    static HWND MakeWindow(int width, int height);

private:
    HWND m_window = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
};

}  // namespace vxtest
