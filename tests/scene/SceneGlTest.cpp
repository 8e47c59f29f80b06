// The sky dome and a billboard drawn by the scene root on the real GL device
// (offscreen), checked pixel by pixel: the camera looks along +z from eye height,
// so the sky fills the upper half and the grey clear colour the lower half, where
// a half-transparent billboard stands straight ahead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <d3d9.h>
#include <windows.h>

#include "scene/BillboardNode.h"
#include "scene/CameraNode.h"
#include "scene/SceneRoot.h"
#include "scene/SkyDomeNode.h"
#include "support/OffscreenDevice.h"
#include "vxhost.h"

namespace {

const int kWidth = 160, kHeight = 120;


// A 4 x 4 A8R8G8B8 DDS: the left two columns fully transparent, the right two opaque red.
std::string WriteHalfRedDds() {
    uint32_t header[32] = {};
    header[0] = 0x20534444;  // "DDS "
    header[1] = 124;         // header size
    header[2] = 0x100F;      // caps, height, width, pitch, pixel format
    header[3] = 4;           // height
    header[4] = 4;           // width
    header[5] = 16;          // pitch, bytes
    header[19] = 32;         // pixel format size
    header[20] = 0x41;       // RGB with alpha
    header[22] = 32;         // bits per pixel
    header[23] = 0x00FF0000;
    header[24] = 0x0000FF00;
    header[25] = 0x000000FF;
    header[26] = 0xFF000000;
    header[27] = 0x1000;     // texture
    uint32_t texels[16];
    for (int i = 0; i < 16; ++i) texels[i] = (i % 4) < 2 ? 0x00000000u : 0xFFFF0000u;
    const std::string path = ::testing::TempDir() + "scene_half_red.dds";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return path;
    std::fwrite(header, sizeof(header), 1, f);
    std::fwrite(texels, sizeof(texels), 1, f);
    std::fclose(f);
    return path;
}

class SceneGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxhost::UseNonBlockingMessageBoxes(true);
        m_device = m_offscreen.Device();
        ASSERT_NE(m_device, nullptr);
    }
    void TearDown() override { delete m_scene; }  // before the device its buffers live on

    void DrawFrame() {
        m_device->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC8C8C8, 1.0f, 0);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        m_scene->UpdateAndDraw();
        m_device->EndScene();
        ASSERT_TRUE(m_offscreen.PresentAndRead(m_pixels, m_readWidth, m_readHeight));
        ASSERT_EQ(m_readWidth, kWidth);
        ASSERT_EQ(m_readHeight, kHeight);
    }
    const uint8_t* Pixel(int x, int y) { return &m_pixels[(static_cast<size_t>(y) * m_readWidth + x) * 4]; }

    vxtest::OffscreenDevice m_offscreen{kWidth, kHeight};
    IDirect3DDevice9* m_device = nullptr;
    SceneRoot* m_scene = nullptr;
    std::vector<uint8_t> m_pixels;
    int m_readWidth = 0, m_readHeight = 0;
};

TEST_F(SceneGlTest, SkyAboveTheHorizonAndACutOutBillboardFacingTheCamera) {
    ASSERT_NE(m_device, nullptr);
    m_scene = new SceneRoot(m_device);
    // Almost straight ahead along +z (an exactly zero d.x would turn the billboard's back).
    m_scene->CreateCamera(nullptr, Vector3(-0.01f, 0, -40), Vector3(0, 0, 0), -1);
    m_scene->CreateBillboard(nullptr, Vector2(8, 8), Vector3(0, -6, 0), 0, WriteHalfRedDds().c_str());
    m_scene->CreateSkyDome(nullptr, Vector3(0, 10, -10), 0, 40, 40);

    DrawFrame();

    struct Expect {
        const char* what;
        int x, y;
        int rLow, rHigh, g, b;  // r within [rLow, rHigh]; g == r within 2 when g < 0
    };
    const Expect cases[] = {
        {"sky near the top: ring 30 or so, blue with red = green about 180", 80, 2, 168, 196, -1, 255},
        {"sky just above the horizon: nearly white", 80, 55, 222, 244, -1, 255},
        {"below the horizon: the grey clear colour", 20, 100, 198, 202, -1, 200},
        {"billboard, right half: opaque red texels", 87, 82, 253, 255, 0, 0},
        {"billboard, left half: transparent texels cut out", 73, 82, 198, 202, -1, 200},
    };
    for (const Expect& e : cases) {
        const uint8_t* p = Pixel(e.x, e.y);
        EXPECT_GE(p[0], e.rLow) << e.what;
        EXPECT_LE(p[0], e.rHigh) << e.what;
        EXPECT_NEAR(p[1], e.g < 0 ? p[0] : e.g, 2) << e.what;
        EXPECT_NEAR(p[2], e.b, 2) << e.what;
    }

    // What the frame leaves: lighting on, blending and alpha testing off.
    DWORD value = 0;
    m_device->GetRenderState(D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
    m_device->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(FALSE));
}

}  // namespace
