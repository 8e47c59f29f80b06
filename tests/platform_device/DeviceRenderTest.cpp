// What the device draws: depth, culling, lighting, alpha test and blending, strips,
// pre-transformed screen vertices.
#include "DeviceFixture.h"

#include <cmath>

namespace {

const DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// A triangle over the middle of the view, clockwise on screen.
void CentreTriangle(ColorVertex (&v)[3], float z, DWORD color) {
    v[0] = {-0.8f, -0.8f, z, color};
    v[1] = {0.0f, 0.8f, z, color};
    v[2] = {0.8f, -0.8f, z, color};
}

class DeviceRender : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        UseUnitView();
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
};

TEST_F(DeviceRender, DepthTestKeepsTheNearerSurface) {
    ColorVertex nearTri[3], farTri[3];
    CentreTriangle(nearTri, 0.2f, kRed);
    CentreTriangle(farTri, 0.6f, kGreen);
    DrawColorTriangle(nearTri);
    DrawColorTriangle(farTri);
    ExpectPixel(kWidth / 2, kHeight / 2, {255, 0, 0, 255});
    // Without the depth test the later triangle wins.
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    DrawColorTriangle(farTri);
    ExpectPixel(kWidth / 2, kHeight / 2, {0, 255, 0, 255});
    // Depth writes off: a far triangle drawn without writing leaves the near depth in place.
    m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    ColorVertex nearest[3];
    CentreTriangle(nearest, 0.1f, kBlue);
    DrawColorTriangle(nearest);
    DrawColorTriangle(farTri);  // still behind the red one's depth of 0.2
    ExpectPixel(kWidth / 2, kHeight / 2, {0, 0, 255, 255});
}

TEST_F(DeviceRender, CullingRemovesCounterClockwiseFacesByDefault) {
    struct Case {
        DWORD cull;
        bool clockwise;
        bool visible;
    } cases[] = {
        {D3DCULL_CCW, true, true},    // the default: front faces are clockwise
        {D3DCULL_CCW, false, false},
        {D3DCULL_CW, true, false},
        {D3DCULL_CW, false, true},
        {D3DCULL_NONE, false, true},
    };
    DWORD cull = 0;
    m_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CCW));
    for (const Case& c : cases) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, c.cull);
        ColorVertex v[3];
        CentreTriangle(v, 0.5f, kGreen);
        if (!c.clockwise) std::swap(v[1], v[2]);
        DrawColorTriangle(v);
        SCOPED_TRACE(testing::Message() << "cull " << c.cull << " clockwise " << c.clockwise);
        ExpectPixel(kWidth / 2, kHeight / 2, c.visible ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 255});
    }
}

TEST_F(DeviceRender, UnlitVerticesShowTheirColourOrWhite) {
    ColorVertex v[3];
    CentreTriangle(v, 0.5f, 0xFF336699);
    DrawColorTriangle(v);
    ExpectPixel(kWidth / 2, kHeight / 2, {0x33, 0x66, 0x99, 255}, 1);

    struct Plain { float x, y, z; } p[3] = {{-0.8f, -0.8f, 0.4f}, {0.0f, 0.8f, 0.4f}, {0.8f, -0.8f, 0.4f}};
    m_device->SetFVF(D3DFVF_XYZ);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, p, sizeof(Plain)), D3D_OK);
    ExpectPixel(kWidth / 2, kHeight / 2, {255, 255, 255, 255}, 0);
}

// The game's light, D3D's lighting equation: colour = Ca * Ga + Cd * Ld * max(0, N.L), clamped.
TEST_F(DeviceRender, DirectionalLightFollowsTheD3dEquation) {
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 0.85f, 0.85f, 0.0f};
    light.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {1.0f, -4.0f, 1.0f};
    m_device->SetLight(1, &light);
    m_device->LightEnable(1, TRUE);
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 mat = {};
    mat.Diffuse = mat.Ambient = {0.5f, 0.4f, 0.3f, 1.0f};
    m_device->SetMaterial(&mat);

    const float nl = 4.0f / std::sqrt(18.0f);  // N = +y against the light's reversed direction
    auto lit = [&](float ca, float cd, float ld, float n) {
        float c = ca + cd * ld * std::max(0.0f, n);
        return static_cast<int>(std::lround(std::min(1.0f, c) * 255.0f));
    };
    struct Lit { float x, y, z, nx, ny, nz; DWORD color; };
    struct Case {
        const char* what;
        float ny;
        bool normalize;
        DWORD fvfExtra;
        Rgba want;
    } cases[] = {
        {"facing up", 1, false, 0, {lit(.5f, .5f, 1, nl), lit(.4f, .4f, .85f, nl), lit(.3f, .3f, .85f, nl), 255}},
        {"facing down: ambient only", -1, false, 0, {lit(.5f, 0, 0, 0), lit(.4f, 0, 0, 0), lit(.3f, 0, 0, 0), 255}},
        {"long normal, not normalised", 2, false, 0,
         {lit(.5f, .5f, 1, 2 * nl), lit(.4f, .4f, .85f, 2 * nl), lit(.3f, .3f, .85f, 2 * nl), 255}},
        {"long normal, normalised", 2, true, 0,
         {lit(.5f, .5f, 1, nl), lit(.4f, .4f, .85f, nl), lit(.3f, .3f, .85f, nl), 255}},
        // The vertex colour (pure green) replaces the material diffuse; ambient stays the material's.
        {"vertex diffuse", 1, false, D3DFVF_DIFFUSE, {lit(.5f, 0, 1, nl), lit(.4f, 1, .85f, nl), lit(.3f, 0, .85f, nl), 255}},
    };
    for (const Case& c : cases) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_NORMALIZENORMALS, c.normalize);
        Lit v[3] = {{-0.8f, -0.8f, 0.5f, 0, c.ny, 0, kGreen}, {0, 0.8f, 0.5f, 0, c.ny, 0, kGreen},
                    {0.8f, -0.8f, 0.5f, 0, c.ny, 0, kGreen}};
        if (c.fvfExtra) {
            m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(Lit)), D3D_OK);
        } else {
            struct NoColor { float x, y, z, nx, ny, nz; } w[3];
            for (int i = 0; i < 3; ++i) w[i] = {v[i].x, v[i].y, v[i].z, v[i].nx, v[i].ny, v[i].nz};
            m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
            ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, w, sizeof(NoColor)), D3D_OK);
        }
        SCOPED_TRACE(c.what);
        ExpectPixel(kWidth / 2, kHeight / 2, c.want, 2);
    }
}

TEST_F(DeviceRender, AlphaTestAtEightPassesEightAndAbove) {
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ALPHAREF, 8);
    m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    DrawScreenRect(0, 0, 10, 10, 0x07FFFFFF);
    DrawScreenRect(10, 0, 20, 10, 0x08FFFFFF);
    DrawScreenRect(20, 0, 30, 10, 0x09FFFFFF);
    ExpectPixel(5, 5, {0, 0, 0, 255}, 0);
    ExpectPixel(15, 5, {255, 255, 255, 8}, 0);
    ExpectPixel(25, 5, {255, 255, 255, 9}, 0);
}

TEST_F(DeviceRender, SourceAlphaBlendingUsesZeroDestinationByDefault) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    DrawScreenRect(0, 0, 10, 10, 0x80FF0000);
    ExpectPixel(5, 5, {128, 0, 0, 255}, 1);  // the white behind is not kept
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawScreenRect(10, 0, 20, 10, 0x80FF0000);
    ExpectPixel(15, 5, {255, 127, 127, 255}, 1);
}

// Four vertices of garbage, then a quad over the left half as a strip.
TEST_F(DeviceRender, TriangleStripsIndexedAndNot) {
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(8 * sizeof(ColorVertex), D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                           D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    ColorVertex* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), D3D_OK);
    for (int i = 0; i < 4; ++i) v[i] = {0.5f, 0.5f, 0.5f, kRed};
    v[4] = {-1, -1, 0.5f, kGreen};
    v[5] = {-1, 1, 0.5f, kGreen};
    v[6] = {0, -1, 0.5f, kGreen};
    v[7] = {0, 1, 0.5f, kGreen};
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    IDirect3DIndexBuffer9* ib16 = nullptr;
    IDirect3DIndexBuffer9* ib32 = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(8, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib16, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(16, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib32, nullptr), D3D_OK);
    uint16_t* i16 = nullptr;
    uint32_t* i32 = nullptr;
    ib16->Lock(0, 0, reinterpret_cast<void**>(&i16), 0);
    ib32->Lock(0, 0, reinterpret_cast<void**>(&i32), 0);
    for (int i = 0; i < 4; ++i) i16[i] = static_cast<uint16_t>(i), i32[i] = static_cast<uint32_t>(i);
    ib16->Unlock();
    ib32->Unlock();

    m_device->SetStreamSource(0, vb, 0, sizeof(ColorVertex));
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    struct Case {
        const char* what;
        IDirect3DIndexBuffer9* ib;
    } cases[] = {{"DrawPrimitive from vertex 4", nullptr}, {"16-bit indices, base 4", ib16}, {"32-bit indices, base 4", ib32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        if (c.ib) {
            m_device->SetIndices(c.ib);
            ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 4, 0, 4, 0, 2), D3D_OK);
        } else {
            ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
        }
        ExpectPixel(3, kHeight - 4, {0, 255, 0, 255}, 0);   // first triangle
        ExpectPixel(kWidth / 2 - 4, 3, {0, 255, 0, 255}, 0); // second, wound the other way in the strip
        ExpectPixel(kWidth / 2 + 4, kHeight / 2, {0, 0, 0, 255}, 0);
    }
    // Indices that would read past the vertex buffer are refused.
    m_device->SetIndices(ib16);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 5, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, 4, 1, 2), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 5, 2), D3DERR_INVALIDCALL);
    m_device->SetIndices(nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    vb->Release();
    ib16->Release();
    ib32->Release();
}

TEST_F(DeviceRender, ScreenVerticesLandOnExactPixels) {
    DrawScreenRect(10, 5, 13, 9, kGreen);
    for (int y = 4; y <= 9; ++y)
        for (int x = 9; x <= 13; ++x) {
            const bool inside = x >= 10 && x < 13 && y >= 5 && y < 9;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            ExpectPixel(x, y, inside ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 255}, 0);
        }
    // Screen vertices are neither lit nor moved by the transforms.
    D3DMATRIX shift = {};
    shift._11 = shift._22 = shift._33 = shift._44 = 1.0f;
    shift._41 = 0.5f;
    m_device->SetTransform(D3DTS_WORLD, &shift);
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    DrawScreenRect(30, 30, 31, 31, kRed);
    ExpectPixel(30, 30, {255, 0, 0, 255}, 0);
    ExpectPixel(31, 30, {0, 0, 0, 255}, 0);
}

}  // namespace
