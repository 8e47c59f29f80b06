// The overlay's texts, formats, rectangles, colours and font height, seen through
// a recording font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Car.h"
#include "overlay/TextOverlay.h"
#include "vxhost.h"

namespace {

// Copies of one DrawTextA call's arguments. The text is copied into a std::string, so it can still
// be compared after the overlay's buffer changes.
struct DrawCall {
    std::string text;
    RECT rect;
    DWORD format;
    D3DCOLOR color;
};

// Stands in for the font the fake D3DXCreateFontA returns. AddRef and Release only return 1, so
// Release calls from the overlay or a test never free the shared global instance.
class RecordingFont : public ID3DXFont {
public:
    std::vector<DrawCall> draws;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetDevice(LPDIRECT3DDEVICE9*) override { return E_NOTIMPL; }
    HRESULT GetDescA(D3DXFONT_DESCA*) override { return E_NOTIMPL; }
    // Fails the test unless the call uses no sprite and a count of -1 (null-terminated text). It
    // then records the call and reports a height of 0.
    INT DrawTextA(LPD3DXSPRITE sprite, LPCSTR text, INT count, LPRECT rect, DWORD format, D3DCOLOR color) override {
        EXPECT_EQ(sprite, nullptr);
        EXPECT_EQ(count, -1);
        draws.push_back({text, *rect, format, color});
        return 0;
    }
    HRESULT OnLostDevice() override { return S_OK; }
    HRESULT OnResetDevice() override { return S_OK; }
};

// Every overlay in these tests gets this same object, so each test clears draws before counting.
RecordingFont g_font;
D3DXFONT_DESCA g_created;  // the arguments of the last D3DXCreateFontA
// Read by the Car constructor below. Setting it before Car() chooses the "I=..." readout that the
// next DrawPage shows.
float g_readout = 0.0f;    // what the next Car reports

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

}  // namespace

// Records the arguments in g_created and hands back the recording font with S_OK. No device or
// real font is created.
HRESULT WINAPI D3DXCreateFontA(LPDIRECT3DDEVICE9, INT height, UINT width, UINT weight, UINT mips, BOOL italic,
                               DWORD charSet, DWORD, DWORD, DWORD pitchAndFamily, LPCSTR face, LPD3DXFONT* font) {
    // Resetting first drops fields left by an earlier call and leaves FaceName zero-terminated,
    // since strncpy copies at most LF_FACESIZE - 1 bytes.
    g_created = D3DXFONT_DESCA{};
    g_created.Height = height;
    g_created.Width = width;
    g_created.Weight = weight;
    g_created.MipLevels = mips;
    g_created.Italic = italic;
    g_created.CharSet = static_cast<BYTE>(charSet);
    g_created.PitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    strncpy(g_created.FaceName, face, LF_FACESIZE - 1);
    *font = &g_font;
    return S_OK;
}

MeshObject::MeshObject() {}
Car::Car() : m_accelReadout(g_readout) {}

TEST(TextOverlayTest, PageTextsByteForByte) {
    TextOverlay overlay;
    EXPECT_EQ(overlay.GetPage(), 0);
    EXPECT_STREQ(overlay.GetPageText(0), "Press H for help menu");
    EXPECT_STREQ(overlay.GetPageText(1),
                 "HELP MENU \n \n \n P - To Switch Between Man / Car mode \n F9 - For Car Setup \n F11 - For Man "
                 "Setup \n ");
    EXPECT_STREQ(overlay.GetPageText(2),
                 "CAR SETUP\t\n\n\n F1 - Vue cam\xE9ra fixe pointant sur la voiture \n F2 - Vue de haut \n F3 - Vue "
                 "de l'arri\xE8re \n F4 - Vue de haut cam\xE9ra fixe \n F5 - Vue de haut cam\xE9ra mobile \n F6 - Vue "
                 "lat\xE9rale droite \n F7 - Vue lat\xE9rale gauche \n F8 - Vue subjective (instable) ");
    EXPECT_STREQ(overlay.GetPageText(3),
                 "MAN SETUP \n\n\n F1 - Vue cam\xE9ra fixe pointant sur l'objet \n F2 - Vue subjective \n ");
    EXPECT_EQ(overlay.GetPageText(4), nullptr);
}

TEST(TextOverlayTest, FontIsTwelvePointBoldArialAtTheScreenResolution) {
    // Pixels per inch paired with the expected height: 12 points at 96 ppi is 12 * 96 / 72 = 16
    // pixels. The height is passed negative, which asks for a character height; 120 ppi gives -20.
    const int cases[][2] = {{96, -16}, {120, -20}, {72, -12}, {144, -24}};
    for (const auto& c : cases) {
        vxhost::SetLogPixelsY(c[0]);
        TextOverlay overlay;
        EXPECT_EQ(overlay.InitFont(nullptr), S_OK);
        EXPECT_EQ(g_created.Height, c[1]) << c[0] << " pixels per inch";
        EXPECT_EQ(overlay.GetFont(), &g_font);
    }
    // Restores 96 ppi so later tests start from the default.
    vxhost::SetLogPixelsY(96);
    EXPECT_EQ(g_created.Width, 0u);
    EXPECT_EQ(g_created.Weight, 700u);
    EXPECT_EQ(g_created.MipLevels, 0u);
    EXPECT_FALSE(g_created.Italic);
    EXPECT_EQ(g_created.CharSet, DEFAULT_CHARSET);
    EXPECT_EQ(g_created.PitchAndFamily, 0);
    EXPECT_STREQ(g_created.FaceName, "Arial");
}

TEST(TextOverlayTest, EachPageInItsRectangleThenTheReadoutAtTheBottom) {
    TextOverlay overlay;
    overlay.InitFont(nullptr);
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        overlay.SetPage(page);
        g_font.draws.clear();
        g_readout = 0.0f;
        overlay.DrawPage(Car());
        // Pages 0 to 3 draw one text each and page 4 draws no page, so the readout is always the
        // last draw.
        const size_t pageDraws = page < 4 ? 1 : 0;  // any other value draws no page
        ASSERT_EQ(g_font.draws.size(), pageDraws + 1);
        if (pageDraws) {
            const DrawCall& d = g_font.draws[0];
            EXPECT_EQ(d.text, overlay.GetPageText(page));
            EXPECT_EQ(d.format, 0u);
            EXPECT_EQ(d.color, 0xFFFFFFFFu);
            // The hint on page 0 shares the readout's rectangle (10, 0)-(500, 500). The other
            // pages start at (50, 50).
            if (page == 0)
                ExpectRect(d.rect, 10, 0, 500, 500);
            else
                ExpectRect(d.rect, 50, 50, 600, 600);
        }
        const DrawCall& readout = g_font.draws.back();
        EXPECT_EQ(readout.text, "I=0.000000 ");
        EXPECT_EQ(readout.format, DWORD(DT_BOTTOM));
        EXPECT_EQ(readout.color, 0xFFFFFFFFu);
        ExpectRect(readout.rect, 10, 0, 500, 500);
    }
}

TEST(TextOverlayTest, ReadoutAndFrameRateFormats) {
    TextOverlay overlay;
    overlay.InitFont(nullptr);
    // The readout keeps six decimals: 59.6f shows as 59.599998, because the nearest float lies
    // below 59.6. The frame rate is rounded to a whole number, away from zero on halves, so -1.5
    // gives -2 and 59.6 gives 60.
    const struct {
        float value;
        const char* readout;
        const char* fps;
    } cases[] = {
        {0.0f, "I=0.000000 ", "FPS=0 "},
        {-1.5f, "I=-1.500000 ", "FPS=-2 "},
        {59.6f, "I=59.599998 ", "FPS=60 "},
        {123456.0f, "I=123456.000000 ", "FPS=123456 "},
    };
    for (const auto& c : cases) {
        g_font.draws.clear();
        g_readout = c.value;
        overlay.DrawPage(Car());
        overlay.DrawFps(c.value);
        // On page 0, DrawPage draws the hint and the readout, and DrawFps adds the third draw.
        ASSERT_EQ(g_font.draws.size(), 3u);
        EXPECT_EQ(g_font.draws[1].text, c.readout);
        EXPECT_EQ(g_font.draws[2].text, c.fps);
        EXPECT_STREQ(overlay.GetFpsText(), c.fps);
        EXPECT_EQ(g_font.draws[2].format, DWORD(DT_RIGHT));
        EXPECT_EQ(g_font.draws[2].color, 0xFF000000u);  // black on the grey background
        ExpectRect(g_font.draws[2].rect, 10, 0, 500, 500);
    }
}

TEST(TextOverlayTest, WithoutAFontNothingIsDrawn) {
    // Without a font, nothing is drawn, yet DrawFps still updates the text that GetFpsText
    // returns.
    TextOverlay overlay;  // InitFont never called
    g_font.draws.clear();
    overlay.DrawPage(Car());
    overlay.DrawFps(30.0f);
    EXPECT_TRUE(g_font.draws.empty());
    EXPECT_STREQ(overlay.GetFpsText(), "FPS=30 ");
}
