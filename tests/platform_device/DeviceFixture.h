// A window, a Direct3D object and a device set up as the game sets them up, on the
// offscreen surface, with helpers to draw and read pixels back.
#pragma once

#include <d3d9.h>
#include <gtest/gtest.h>

#include "support/OffscreenDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Rgba {
    int r, g, b, a;
};

// Position, diffuse colour (XYZ | DIFFUSE).
struct ColorVertex {
    float x, y, z;
    DWORD color;
};
// Screen pixels, diffuse, one texture coordinate set (XYZRHW | DIFFUSE | TEX1), as the font draws.
struct ScreenVertex {
    float x, y, z, rhw;
    DWORD color;
    float u, v;
};

class DeviceTest : public testing::Test {
protected:
    static constexpr int kWidth = 64, kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // Whether the device draws with the shader renderer (VARNEX_RENDERER=gles).
    bool OnShaderRenderer() const;
    // Identity world and view, an orthographic projection of x, y in -1..1 and z in 0..1.
    void UseUnitView();
    // Draws an XYZRHW | DIFFUSE | TEX1 rectangle covering pixels [x0, x1) x [y0, y1).
    void DrawScreenRect(float x0, float y0, float x1, float y1, DWORD color, float z = 0.5f);
    void DrawColorTriangle(const ColorVertex (&v)[3]);

    // The back buffer through the automation seam.
    Rgba Pixel(int x, int y);
    void ExpectPixel(int x, int y, Rgba want, int tolerance = 2);

    std::unique_ptr<vxtest::OffscreenDevice> m_offscreen;
    HWND m_window = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params = {};
    std::vector<uint8_t> m_pixels;
    int m_readWidth = 0, m_readHeight = 0;
};
