// Textures of every format the loaders produce, the stage-0 combiners and the
// texel-to-pixel mapping, read back through textured screen quads.
#include "DeviceFixture.h"

#include <cstring>

namespace {

// Textured-quad fixture. Each test starts on a target cleared to opaque black, with depth 1.
class DeviceTexture : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // Every level filled with `unit` (one texel, or one 4x4 block) repeated.
    IDirect3DTexture9* MakeTexture(D3DFORMAT format, UINT size, const void* unit, UINT unitBytes, UINT levels = 0) {
        IDirect3DTexture9* texture = nullptr;
        // levels 0 asks for the full chain. Size 8 gives 8, 4, 2 and 1, so four levels.
        EXPECT_EQ(m_device->CreateTexture(size, size, levels, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        // A creation failure is already reported by the EXPECT_EQ above. Returning null lets
        // callers ASSERT on it.
        if (!texture) return nullptr;
        for (DWORD level = 0; level < texture->GetLevelCount(); ++level) {
            D3DSURFACE_DESC desc;
            texture->GetLevelDesc(level, &desc);
            D3DLOCKED_RECT locked;
            EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
            // An 8- or 16-byte unit is taken as a compressed 4x4 block. The uncompressed formats
            // used here have texels of 1, 2 or 4 bytes.
            const bool blocks = unitBytes == 8 || unitBytes == 16;
            // Rounded up so that levels smaller than a block still take one: a 2x2 or 1x1 level is
            // one block row holding one block.
            const UINT rows = blocks ? (desc.Height + 3) / 4 : desc.Height;
            const UINT perRow = blocks ? (desc.Width + 3) / 4 : desc.Width;
            for (UINT y = 0; y < rows; ++y)
                for (UINT x = 0; x < perRow; ++x)
                    memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * unitBytes, unit, unitBytes);
            EXPECT_EQ(texture->UnlockRect(level), D3D_OK);
        }
        return texture;
    }
};

TEST_F(DeviceTexture, EveryFormatSamplesToItsColour) {
    const uint8_t dxtRed[8] = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};  // colour 0 red, colour 1 blue, all texels 0
    uint8_t dxt3[16], dxt5[16];
    memset(dxt3, 0x88, 8);                                           // explicit alpha 8 of 15
    memcpy(dxt3 + 8, dxtRed, 8);
    const uint8_t alpha5[8] = {200, 0, 0, 0, 0, 0, 0, 0};            // interpolated alpha, every texel alpha 0
    memcpy(dxt5, alpha5, 8);
    memcpy(dxt5 + 8, dxtRed, 8);
    // argb reads as r 0xFF, g 0x40, b 0x20, a 0x80, hence (255, 64, 32, 128). xrgb has the same
    // colour with a zero top byte.
    const uint32_t argb = 0x80FF4020, xrgb = 0x00FF4020;
    // Worked values. 0xFC00 in R5G6B5 has red 31 (255) and green 32 of 63 (about 130). 0x83E0 has
    // alpha 1 and green 31. 0x8F04 has alpha 8 (136), red 15 (255) and blue 4 (68).
    const uint16_t r5g6b5 = 0xFC00, a1 = 0x83E0, a4 = 0x8F04;
    // L8 0x40 spreads to grey 64 on all three channels. A8 0x80 gives a black colour with alpha
    // 128.
    const uint8_t l8 = 0x40, a8 = 0x80;
    struct Case {
        D3DFORMAT format;
        const void* unit;
        UINT bytes;
        Rgba want;
    } cases[] = {
        {D3DFMT_A8R8G8B8, &argb, 4, {255, 64, 32, 128}},
        {D3DFMT_X8R8G8B8, &xrgb, 4, {255, 64, 32, 255}},  // the unused byte reads as opaque
        {D3DFMT_R5G6B5, &r5g6b5, 2, {255, 130, 0, 255}},
        {D3DFMT_A1R5G5B5, &a1, 2, {0, 255, 0, 255}},
        {D3DFMT_A4R4G4B4, &a4, 2, {255, 0, 68, 136}},
        {D3DFMT_L8, &l8, 1, {64, 64, 64, 255}},
        {D3DFMT_A8, &a8, 1, {0, 0, 0, 128}},
        {D3DFMT_DXT1, dxtRed, 8, {255, 0, 0, 255}},
        {D3DFMT_DXT3, dxt3, 16, {255, 0, 0, 136}},
        {D3DFMT_DXT5, dxt5, 16, {255, 0, 0, 200}},
    };
    // Each format gets its own 6-pixel column: colour in rows 0 to 5, and alpha shown as grey in
    // rows 6 to 11.
    int x = 0;
    for (const Case& c : cases) {
        IDirect3DTexture9* texture = MakeTexture(c.format, 8, c.unit, c.bytes);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetLevelCount(), 4u);  // 8x8 down to 1x1
        m_device->SetTexture(0, texture);
        DrawScreenRect(static_cast<float>(x), 0, static_cast<float>(x + 6), 6, 0xFFFFFFFF);
        // The presented picture has no alpha: show the texture's alpha as grey below.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
        DrawScreenRect(static_cast<float>(x), 6, static_cast<float>(x + 6), 12, 0xFFFFFFFF);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTexture(0, nullptr);
        // Released after both draws. The pixels are read afterwards from what was drawn, not from
        // the texture.
        texture->Release();
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        // Sampled at the column's middle, three pixels in, away from the quad's edges.
        const Rgba got = Pixel(x + 3, 3);
        EXPECT_NEAR(got.r, c.want.r, 2);
        EXPECT_NEAR(got.g, c.want.g, 2);
        EXPECT_NEAR(got.b, c.want.b, 2);
        // Alpha is checked through the red channel of the grey row, within 2 for rounding.
        EXPECT_NEAR(Pixel(x + 3, 9).r, c.want.a, 2);
        x += 6;
    }
}

TEST_F(DeviceTexture, LockedLevelsReportTheirPitch) {
    IDirect3DTexture9* dxt = nullptr;
    // 16x8 with a full chain: 16x8, 8x4, 4x2, 2x1 and 1x1, so five levels.
    ASSERT_EQ(m_device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &dxt, nullptr), D3D_OK);
    EXPECT_EQ(dxt->GetLevelCount(), 5u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(dxt->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 4 * 16);  // bytes per row of 4x4 blocks
    EXPECT_EQ(dxt->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    dxt->UnlockRect(0);
    ASSERT_EQ(dxt->LockRect(4, &locked, nullptr, 0), D3D_OK);  // 1x1 still takes a whole block
    // One DXT5 block is 16 bytes, so a row of one block has a pitch of 16.
    EXPECT_EQ(locked.Pitch, 16);
    dxt->UnlockRect(4);
    // Level 5 lies past the five levels 0 to 4. Unlocking level 1, which was never locked, fails
    // as well.
    EXPECT_EQ(dxt->LockRect(5, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(dxt->UnlockRect(1), D3DERR_INVALIDCALL);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(dxt->GetLevelDesc(2, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 4u);
    // Level 2 is 16x8 halved twice.
    EXPECT_EQ(desc.Height, 2u);
    dxt->Release();

    IDirect3DTexture9* rgb = nullptr;
    ASSERT_EQ(m_device->CreateTexture(6, 3, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &rgb, nullptr), D3D_OK);
    EXPECT_EQ(rgb->GetLevelCount(), 1u);
    ASSERT_EQ(rgb->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Six 2-byte texels make 12 bytes, with no padding.
    EXPECT_EQ(locked.Pitch, 12);
    rgb->UnlockRect(0);
    rgb->Release();
    IDirect3DTexture9* bad = nullptr;
    // A depth format is refused as a texture format.
    EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &bad, nullptr), D3DERR_INVALIDCALL);
}

// Texel (0, 0) is the top-left; a 2x2 texture drawn on 2x2 pixels with point filtering
// lands texel for pixel, as the font's glyphs need.
TEST_F(DeviceTexture, TexelsMapOneToOneOntoScreenPixels) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const uint32_t texels[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // Eight bytes is one row of two 4-byte texels. The second row starts one Pitch in.
    memcpy(locked.pBits, texels, 8);
    memcpy(static_cast<uint8_t*>(locked.pBits) + locked.Pitch, texels + 2, 8);
    texture->UnlockRect(0);
    m_device->SetTexture(0, texture);
    // A 2x2-pixel rectangle at (20, 10) to (22, 12), the same size as the texture, so each pixel
    // should show exactly one texel with no mixing between texels.
    DrawScreenRect(20, 10, 22, 12, 0xFFFFFFFF);
    ExpectPixel(20, 10, {255, 0, 0, 255}, 0);
    ExpectPixel(21, 10, {0, 255, 0, 255}, 0);
    ExpectPixel(20, 11, {0, 0, 255, 255}, 0);
    ExpectPixel(21, 11, {255, 255, 255, 255}, 0);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceTexture, StageZeroCombinesTextureAndDiffuse) {
    const uint32_t texel = 0xFF804020;            // texture (128, 64, 32)
    const DWORD diffuse = 0xFF8080FF;             // diffuse (128, 128, 255)
    IDirect3DTexture9* texture = MakeTexture(D3DFMT_A8R8G8B8, 4, &texel, 4, 1);
    ASSERT_NE(texture, nullptr);
    // Texture factor (16, 32, 48), used by the two rows that read TFACTOR.
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF102030);
    // Worked values. Modulate gives (128,64,32)x(128,128,255)/255 = (64,32,32). Add saturates to
    // (255,192,255). 2x doubles to (128,64,64). The complement (127,191,223) times the diffuse
    // gives (64,96,223). The factor times the diffuse gives (8,16,48).
    struct Case {
        const char* what;
        DWORD op, arg1, arg2;
        bool bound;
        Rgba want;
    } cases[] = {
        {"modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, true, {64, 32, 32, 255}},
        {"select texture", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, true, {128, 64, 32, 255}},
        {"select diffuse", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, true, {128, 128, 255, 255}},
        {"add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_CURRENT, true, {255, 192, 255, 255}},
        {"modulate 2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_CURRENT, true, {128, 64, 64, 255}},
        {"texture factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_CURRENT, true, {16, 32, 48, 255}},
        {"complemented texture", D3DTOP_MODULATE, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_CURRENT, true, {64, 96, 223, 255}},
        {"no texture: diffuse", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, false, {128, 128, 255, 255}},
        {"no texture, factor only", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE, false, {8, 16, 48, 255}},
    };
    int x = 0;
    for (const Case& c : cases) {
        // The first unbound row expects modulate with a texture argument and no texture to leave
        // the diffuse colour unchanged.
        m_device->SetTexture(0, c.bound ? texture : nullptr);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
        // Alpha from the diffuse colour, so that the texture-free rows stay enabled.
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        DrawScreenRect(static_cast<float>(x), 0, static_cast<float>(x + 4), 4, diffuse);
        SCOPED_TRACE(c.what);
        // Read at the middle of each 4-pixel square, two pixels in.
        ExpectPixel(x + 2, 2, c.want, 2);
        x += 4;
    }
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// Filling another texture between two draws (as the font does with its glyphs) must
// not change what the bound one shows.
TEST_F(DeviceTexture, UploadsBetweenDrawsKeepTheBoundTexture) {
    const uint32_t green = 0xFF00FF00, red = 0xFFFF0000;
    IDirect3DTexture9* bound = MakeTexture(D3DFMT_A8R8G8B8, 4, &green, 4, 1);
    // Bound before the other texture exists. Filling the other one must not replace what stage 0
    // samples.
    m_device->SetTexture(0, bound);
    DrawScreenRect(0, 0, 4, 4, 0xFFFFFFFF);
    IDirect3DTexture9* other = MakeTexture(D3DFMT_A8R8G8B8, 4, &red, 4, 1);
    // Drawn after the red texture was filled, with the green one still bound.
    DrawScreenRect(4, 0, 8, 4, 0xFFFFFFFF);
    // The centre of the second rectangle must still show the bound green texture.
    ExpectPixel(6, 2, {0, 255, 0, 255}, 0);
    m_device->SetTexture(0, nullptr);
    other->Release();
    bound->Release();
}

}  // namespace
