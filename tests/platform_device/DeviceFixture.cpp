// Device test fixture.
#include "DeviceFixture.h"

#include "vxhost.h"

#include <cstdlib>
#include <cstring>

// Each test gets a fresh 64 x 48 offscreen device, with its window, Direct3D object, device and
// parameters copied into members. The asserts end the test here if either pointer is null.
void DeviceTest::SetUp() {
    m_offscreen.reset(new vxtest::OffscreenDevice(kWidth, kHeight));
    m_window = m_offscreen->Window();
    m_d3d = m_offscreen->Direct3D();
    m_device = m_offscreen->Device();
    m_params = m_offscreen->Params();
    ASSERT_NE(m_d3d, nullptr);
    ASSERT_NE(m_device, nullptr);
}

// The offscreen device goes first, then the raw pointers taken from it are cleared, so none
// outlives it.
void DeviceTest::TearDown() {
    m_offscreen.reset();
    m_device = nullptr;
    m_d3d = nullptr;
    m_window = nullptr;
}

// True only when VARNEX_RENDERER is exactly "gles". An unset or different value means the
// fixed-function renderer.
bool DeviceTest::OnShaderRenderer() const {
    const char* renderer = std::getenv("VARNEX_RENDERER");
    return renderer && std::strcmp(renderer, "gles") == 0;
}

void DeviceTest::UseUnitView() {
    D3DMATRIX id = {}, proj = {};
    id._11 = id._22 = id._33 = id._44 = 1.0f;
    m_device->SetTransform(D3DTS_WORLD, &id);
    m_device->SetTransform(D3DTS_VIEW, &id);
    proj = id;  // x, y already in -1..1, z in 0..1
    m_device->SetTransform(D3DTS_PROJECTION, &proj);
}

// DrawScreenRect(0, 0, 4, 4) puts the edges at -0.5 and 3.5, so pixels 0 to 3 are covered and
// pixel 4 is not.
void DeviceTest::DrawScreenRect(float x0, float y0, float x1, float y1, DWORD color, float z) {
    // Pixel centres sit on integers: the edges go half a pixel outside them.
    const float l = x0 - 0.5f, t = y0 - 0.5f, r = x1 - 0.5f, b = y1 - 0.5f;
    // Strip order is top-left, top-right, bottom-left, bottom-right, giving two triangles. The
    // texture coordinates run 0 to 1 across the rectangle.
    ScreenVertex v[4] = {{l, t, z, 1, color, 0, 0}, {r, t, z, 1, color, 1, 0}, {l, b, z, 1, color, 0, 1},
                         {r, b, z, 1, color, 1, 1}};
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(ScreenVertex)), D3D_OK);
}

void DeviceTest::DrawColorTriangle(const ColorVertex (&v)[3]) {
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColorVertex)), D3D_OK);
}

// Reads the whole back buffer again on each call, so it reflects every draw so far. Coordinates
// outside the read size return -1 in every channel.
Rgba DeviceTest::Pixel(int x, int y) {
    EXPECT_TRUE(vxhost::ReadBackBuffer(m_pixels, m_readWidth, m_readHeight));
    if (x < 0 || y < 0 || x >= m_readWidth || y >= m_readHeight) return {-1, -1, -1, -1};
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_readWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Only r, g and b are compared, each within the tolerance. Alpha is ignored.
void DeviceTest::ExpectPixel(int x, int y, Rgba want, int tolerance) {
    const Rgba got = Pixel(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << "pixel (" << x << ", " << y << ") is " << got.r << " " << got.g << " " << got.b << ", want " << want.r
        << " " << want.g << " " << want.b;
}
