// The D3DX font on FreeType: sizes, placement in the rectangle, line breaks, tabs,
// clipping, and the device state around drawing, seen through the quads it draws.
#include <gtest/gtest.h>

#include <d3dx9.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/RecordingDevice.h"

namespace {

// Layout of the font's vertices: a pretransformed position, a colour and one texture coordinate,
// matching the FVF the font draws with. The stride check compares against its size, 28 bytes.
struct TextVertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

// Screen-space extent of a group of vertices.
struct Box {
    float left, top, right, bottom;
};

// Keeps the vertices of every DrawPrimitiveUP.
class CapturingDevice : public vxtest::RecordingDevice {
public:
    std::vector<TextVertex> vertices;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override {
        EXPECT_EQ(type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(stride, sizeof(TextVertex));
        const TextVertex* v = static_cast<const TextVertex*>(data);
        // count is a number of triangles, so count * 3 vertices are copied before the recording
        // base class sees the draw.
        vertices.insert(vertices.end(), v, v + count * 3);
        return vxtest::RecordingDevice::DrawPrimitiveUP(type, count, data, stride);
    }
    // One box per glyph quad (six vertices each).
    std::vector<Box> Quads() const {
        std::vector<Box> quads;
        // Each glyph is two triangles, six vertices. A trailing partial group is ignored.
        for (size_t i = 0; i + 6 <= vertices.size(); i += 6) {
            // Starts inverted, so the first vertex sets every side.
            Box b = {1e9f, 1e9f, -1e9f, -1e9f};
            for (size_t j = i; j < i + 6; ++j) {
                b.left = std::min(b.left, vertices[j].x);
                b.top = std::min(b.top, vertices[j].y);
                b.right = std::max(b.right, vertices[j].x);
                b.bottom = std::max(b.bottom, vertices[j].y);
            }
            quads.push_back(b);
        }
        return quads;
    }
    // The union of all quads. With no quads, the inverted start box is returned.
    Box Bounds() const {
        Box all = {1e9f, 1e9f, -1e9f, -1e9f};
        for (const Box& b : Quads()) {
            all.left = std::min(all.left, b.left);
            all.top = std::min(all.top, b.top);
            all.right = std::max(all.right, b.right);
            all.bottom = std::max(all.bottom, b.bottom);
        }
        return all;
    }
};

class FontTest : public ::testing::Test {
protected:
    // The arguments follow D3DXCreateFont's order. The default FW_BOLD weight shows up as 700 in
    // the description.
    ID3DXFont* Create(INT height, UINT weight = FW_BOLD, const char* face = "Arial") {
        ID3DXFont* f = nullptr;
        EXPECT_EQ(D3DXCreateFontA(&device, height, 0, weight, 0, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, &f),
                  D3D_OK);
        return f;
    }
    // -16 asks for a 16-pixel em, as the first test checks.
    void SetUp() override { font = Create(-16); ASSERT_NE(font, nullptr); }
    void TearDown() override { if (font) font->Release(); }
    // Clears the captured vertices first, so Quads and Bounds describe only this call. A count of
    // -1 draws up to the terminating NUL.
    INT Draw(const char* text, RECT rect, DWORD format, INT count = -1) {
        device.vertices.clear();
        return font->DrawTextA(nullptr, text, count, &rect, format, 0xFFFFFFFF);
    }
    int LineHeight() {  // a single line's height, as DrawText reports it
        RECT r = {0, 0, 100, 100};
        // DT_CALCRECT measures without drawing, and its return is the text's height.
        return font->DrawTextA(nullptr, "H", -1, &r, DT_CALCRECT, 0xFFFFFFFF);
    }
    CapturingDevice device;
    ID3DXFont* font = nullptr;
};

}  // namespace

TEST_F(FontTest, NegativeHeightIsTheEmHeightAndPositiveTheCellHeight) {
    D3DXFONT_DESCA desc;
    ASSERT_EQ(font->GetDescA(&desc), D3D_OK);
    EXPECT_EQ(desc.Height, -16);
    EXPECT_EQ(desc.Weight, 700u);
    EXPECT_STREQ(desc.FaceName, "Arial");
    // The atlas exists once the font is created, before anything is drawn.
    ASSERT_EQ(device.Textures().size(), 1u);  // one atlas
    EXPECT_EQ(device.Textures()[0]->format, D3DFMT_A8R8G8B8);

    // Cap height of an Arial-metric face is about 0.716 em: 11 to 12 pixels at 16.
    Draw("H", RECT{0, 0, 200, 100}, 0);
    const Box em16 = device.Bounds();
    EXPECT_GE(em16.bottom - em16.top, 11.0f);
    EXPECT_LE(em16.bottom - em16.top, 12.0f);
    const int line16 = LineHeight();
    EXPECT_GE(line16, 18);  // ascent + descent exceed the em
    EXPECT_LE(line16, 20);

    ID3DXFont* cell = Create(16);  // a 16-pixel cell: smaller letters
    RECT r = {0, 0, 100, 100};
    // A positive height is the whole cell, so one line measures exactly 16.
    EXPECT_EQ(cell->DrawTextA(nullptr, "H", -1, &r, DT_CALCRECT, 0xFFFFFFFF), 16);
    device.vertices.clear();
    r = RECT{0, 0, 200, 100};
    cell->DrawTextA(nullptr, "H", -1, &r, 0, 0xFFFFFFFF);
    // The same H comes out smaller than under the -16 em.
    EXPECT_LT(device.Bounds().bottom - device.Bounds().top, em16.bottom - em16.top);
    cell->Release();
}

TEST_F(FontTest, PlacementInTheRectangleAndTheHeightReturned) {
    const RECT rect = {100, 100, 300, 200};
    const int lh = LineHeight();
    struct Case {
        DWORD format;
        float centreX;   // where the text's middle should fall (0: not checked)
        bool atBottom;   // last line at the rectangle's bottom
        bool atMiddle;
        // DT_BOTTOM returns 100, the rectangle's height. DT_VCENTER returns the offset down to the
        // text's bottom: for lh 19 that is (100 - 19) / 2 + 19 = 40 + 19 = 59.
        INT returned;
    } cases[] = {
        {DT_LEFT | DT_TOP, 0, false, false, lh},
        {DT_CENTER, 200, false, false, lh},
        {DT_RIGHT, 0, false, false, lh},
        {DT_BOTTOM, 0, true, false, 100},                       // offset from the top to the text's bottom
        {DT_VCENTER | DT_CENTER, 200, false, true, (100 - lh) / 2 + lh},
        {DT_RIGHT | DT_BOTTOM, 0, true, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Each case draws three H quads inside the rectangle from 100 to 300 across and 100 to 200
        // down.
        EXPECT_EQ(Draw("HHH", rect, c.format), c.returned);
        ASSERT_EQ(device.Quads().size(), 3u);
        const Box b = device.Bounds();
        if (c.format & DT_RIGHT) {
            // The right edge lies just inside 300, at most 299.5 because of the half-pixel
            // corners.
            EXPECT_LE(b.right, 299.5f);
            EXPECT_GT(b.right, 295.0f);
        } else if (c.format & DT_CENTER) {
            EXPECT_NEAR((b.left + b.right) / 2, c.centreX, 2.0f);
        } else {
            EXPECT_GE(b.left, 99.5f);
            EXPECT_LT(b.left, 103.0f);
        }
        if (c.atBottom) {
            EXPECT_LE(b.bottom, 199.5f);
            // The bottom lies within half a line of the rectangle's bottom edge.
            EXPECT_GT(b.bottom, 199.5f - lh / 2);
        } else if (c.atMiddle) {
            // The middle of the text lies within half a line of the rectangle's middle, 150.
            EXPECT_NEAR((b.top + b.bottom) / 2, 150.0f, lh / 2);
        } else {
            EXPECT_GE(b.top, 99.5f);
            EXPECT_LT(b.top, 100.0f + lh / 2);
        }
        // Pixel centres at integers: every corner sits on a half pixel.
        for (const TextVertex& v : device.vertices) {
            EXPECT_FLOAT_EQ(v.x - std::floor(v.x), 0.5f);
            EXPECT_FLOAT_EQ(v.y - std::floor(v.y), 0.5f);
        }
    }
}

TEST_F(FontTest, LineBreaksTabsAndCount) {
    const RECT rect = {0, 0, 400, 300};
    const int lh = LineHeight();
    // \n and \r\n each end one line, which gives three lines and a height of 3 * lh.
    EXPECT_EQ(Draw("H\nH\r\nH", rect, 0), 3 * lh);
    std::vector<Box> q = device.Quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_FLOAT_EQ(q[1].left, q[0].left);
    EXPECT_FLOAT_EQ(q[1].top - q[0].top, float(lh));
    EXPECT_FLOAT_EQ(q[2].top - q[1].top, float(lh));

    EXPECT_EQ(Draw("H\nH", rect, DT_SINGLELINE), lh);  // one line; the break draws nothing
    EXPECT_EQ(device.Quads().size(), 2u);
    EXPECT_FLOAT_EQ(device.Quads()[1].top, device.Quads()[0].top);

    Draw("H", rect, 0);
    const float plainX = device.Quads()[0].left;
    Draw("\tH", rect, 0);  // without DT_EXPANDTABS a tab is nothing
    EXPECT_FLOAT_EQ(device.Quads()[0].left, plainX);
    Draw("\tH", rect, DT_EXPANDTABS);
    const float tabX = device.Quads()[0].left;
    EXPECT_GT(tabX - plainX, 40.0f);  // eight average widths
    Draw("H\tH", rect, DT_EXPANDTABS);
    EXPECT_FLOAT_EQ(device.Quads()[1].left, tabX);  // the same stop

    // A count of 1 draws only the first character.
    Draw("HH", rect, 0, 1);
    EXPECT_EQ(device.Quads().size(), 1u);
    // With zero characters nothing is drawn and 0 is returned.
    EXPECT_EQ(Draw("HH", rect, 0, 0), 0);
    EXPECT_TRUE(device.vertices.empty());

    RECT narrow = {0, 0, 0, 0};
    // DT_CALCRECT only measures. This call draws nothing, and its result is not used.
    Draw("HH HH", rect, DT_CALCRECT);
    RECT measure = rect;
    font->DrawTextA(nullptr, "HH", -1, &measure, DT_CALCRECT, 0);
    narrow.right = measure.right + 4;  // room for "HH" only
    narrow.bottom = 300;
    // The word break at the blank moves the second HH to a new line: two lines and four quads, as
    // blanks get no quad.
    EXPECT_EQ(Draw("HH HH", narrow, DT_WORDBREAK), 2 * lh);
    q = device.Quads();
    ASSERT_EQ(q.size(), 4u);
    // q[2] is the first H of the second line, back at the left edge and one line lower.
    EXPECT_FLOAT_EQ(q[2].left, q[0].left);
    EXPECT_FLOAT_EQ(q[2].top - q[0].top, float(lh));
}

TEST_F(FontTest, ClippedToTheRectangleUnlessNoClip) {
    const RECT rect = {10, 10, 40, 20};  // narrower and lower than the text
    Draw("HHHHHHHH", rect, 0);
    ASSERT_FALSE(device.vertices.empty());
    for (const TextVertex& v : device.vertices) {
        // Every corner stays within the rectangle's half-pixel edges: 9.5 to 39.5 across and 9.5
        // to 19.5 down.
        EXPECT_GE(v.x, 9.5f);
        EXPECT_LE(v.x, 39.5f);
        EXPECT_GE(v.y, 9.5f);
        EXPECT_LE(v.y, 19.5f);
    }
    // A cut quad keeps one texel per pixel.
    const UINT atlasWidth = device.Textures()[0]->width;
    for (size_t i = 0; i + 6 <= device.vertices.size(); i += 6) {
        const TextVertex& a = device.vertices[i];
        const TextVertex& b = device.vertices[i + 4];  // the opposite corner
        // The width covered in texels equals the width on screen in pixels, so clipping cut the
        // texture coordinates along with the positions.
        EXPECT_NEAR((b.u - a.u) * atlasWidth, b.x - a.x, 1e-3);
    }
    Draw("HHHHHHHH", rect, DT_NOCLIP);
    // Unclipped, the eight H reach past x 60 and below the rectangle.
    EXPECT_GT(device.Bounds().right, 60.0f);
    EXPECT_GT(device.Bounds().bottom, 19.5f);
}

TEST_F(FontTest, AccentedLettersHaveGlyphsAndCodePageHolesDrawNothing) {
    const RECT rect = {0, 0, 400, 100};
    // Letters per word: six, nine with the apostrophe, one and one, which makes seventeen quads.
    Draw("cam\xE9ra l'arri\xE8re \xE0 \xE7", rect, 0);
    EXPECT_EQ(device.Quads().size(), 17u);  // every letter and apostrophe; blanks have no quad
    // Neither byte yields a glyph, so no vertices are written.
    Draw("\x81\x8D", rect, 0);
    EXPECT_TRUE(device.vertices.empty());
}

TEST_F(FontTest, DeviceStateIsPutBackAfterDrawing) {
    // A texture of the test's own, bound on stage 0 before the draw.
    vxtest::RecordingTexture* mine = device.MakeTexture(4, 4);
    device.SetRenderState(D3DRS_LIGHTING, TRUE);
    device.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    // These states differ from what the font draws with, so whether they are put back can be
    // observed.
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device.SetTexture(0, mine);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // Drops the setup calls, so Draws holds only the font's draws.
    device.ClearLog();
    // Taken before drawing, to compare with the count after it.
    const ULONG refs = mine->RefCount();

    Draw("Press H", RECT{10, 0, 500, 500}, 0);

    ASSERT_EQ(device.Draws().size(), 1u);  // one batch
    const vxtest::DrawRecord& draw = device.Draws()[0];
    EXPECT_EQ(draw.fvf, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(draw.texture0, device.Textures()[0].get());
    EXPECT_EQ(draw.renderStates.at(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(draw.renderStates.at(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(draw.renderStates.at(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
    EXPECT_EQ(draw.stage0.at(D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));

    // Every state the font changed is back at the test's value. Blending, which the test never
    // set, is back at FALSE.
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), DWORD(TRUE));
    EXPECT_EQ(device.RenderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    EXPECT_EQ(device.RenderState(D3DRS_ALPHATESTENABLE), DWORD(TRUE));
    EXPECT_EQ(device.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    EXPECT_EQ(device.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG2));
    EXPECT_EQ(device.SamplerState(0, D3DSAMP_MAGFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(device.Texture(0), mine);
    EXPECT_EQ(mine->RefCount(), refs);  // the reference GetTexture took is given back
    EXPECT_EQ(device.Fvf(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
}
