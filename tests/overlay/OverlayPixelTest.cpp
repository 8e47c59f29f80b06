// The overlay on the real device and font: where white and black text lands in
// an 800 x 600 picture on the game's grey background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Car.h"
#include "overlay/TextOverlay.h"
#include "support/OffscreenDevice.h"
#include "vxhost.h"

namespace {

float g_readout = 0.0f;
const D3DCOLOR kGrey = 0xFFC0C0C0;

class OverlayPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxhost::SetLogPixelsY(96);
        device = offscreen.Device();
        ASSERT_NE(device, nullptr);
        overlay.InitFont(device);
        ASSERT_NE(overlay.GetFont(), nullptr);
    }
    void TearDown() override {
        if (overlay.GetFont()) overlay.GetFont()->Release();
    }
    template <class DrawFn>
    void Frame(DrawFn draw) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrey, 1.0f, 0);
        device->BeginScene();
        draw();
        device->EndScene();
        ASSERT_TRUE(offscreen.PresentAndRead(pixels, width, height));
        ASSERT_EQ(width, 800);
    }
    // Pixels in [x0, x1) x [y0, y1) close to white (or black).
    int Count(int x0, int y0, int x1, int y1, bool white) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
                const bool hit = white ? (p[0] > 235 && p[1] > 235 && p[2] > 235) : (p[0] < 20 && p[1] < 20 && p[2] < 20);
                n += hit;
            }
        return n;
    }
    vxtest::OffscreenDevice offscreen{800, 600};
    IDirect3DDevice9* device = nullptr;
    TextOverlay overlay;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace

MeshObject::MeshObject() {}
Car::Car() : m_accelReadout(g_readout) {}

TEST_F(OverlayPixelTest, HintTopLeftReadoutAtTheBottomFrameRateAtTheRightEdge) {
    g_readout = -1.5f;
    Frame([&] {
        overlay.DrawPage(Car());
        overlay.DrawFps(59.6f);
    });
    EXPECT_GT(Count(10, 0, 200, 22, true), 80);     // "Press H for help menu", white, top left
    EXPECT_EQ(Count(0, 0, 10, 600, true), 0);       // nothing left of the status rectangle
    EXPECT_GT(Count(10, 478, 150, 500, true), 40);  // "I=-1.500000", white, last line at the bottom
    EXPECT_EQ(Count(10, 500, 800, 600, true), 0);   // nothing below the rectangle
    EXPECT_EQ(Count(10, 30, 500, 470, true), 0);    // nothing between
    EXPECT_GT(Count(420, 0, 500, 22, false), 40);   // "FPS=60", black, right-aligned
    EXPECT_EQ(Count(500, 0, 800, 600, false), 0);   // and cut at the rectangle's right edge
    EXPECT_EQ(Count(10, 22, 800, 600, false), 0);
}

TEST_F(OverlayPixelTest, TheCarSetupPageIsDrawnWithItsAccents) {
    overlay.SetPage(2);
    Frame([&] { overlay.DrawPage(Car()); });
    const std::vector<uint8_t> accented = pixels;
    const int accentedWhite = Count(50, 50, 600, 600, true);
    EXPECT_GT(accentedWhite, 1000);
    EXPECT_EQ(Count(0, 0, 50, 470, true), 0);  // the page starts at (50, 50); the hint is not shown

    // The same page with plain letters instead of accented ones.
    std::string plain = overlay.GetPageText(2);
    for (char& c : plain)
        if (c == '\xE9' || c == '\xE8') c = 'e';
    Frame([&] {
        RECT pageRect = {50, 50, 600, 600};
        overlay.GetFont()->DrawTextA(nullptr, plain.c_str(), -1, &pageRect, 0, 0xFFFFFFFF);
    });
    EXPECT_GT(accentedWhite, Count(50, 50, 600, 600, true));  // the accents add pixels
    EXPECT_NE(accented, pixels);
}
