// State kept by the device: documented defaults, what the getters hand back, and the
// cache that keeps repeated settings away from GL.
#include "DeviceFixture.h"
#include "GlCallCounter.h"

#include <epoxy/gl.h>

namespace {

// Each getter must return D3D_OK and the default value before anything has been set. The tables
// cover render states, then stage states, then the stage-0 sampler states.
TEST_F(DeviceTest, StatesStartAtTheirDocumentedDefaults) {
    struct Rs {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } rs[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},  // the device has a depth buffer
        {D3DRS_ZWRITEENABLE, TRUE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, TRUE}, {D3DRS_AMBIENT, 0}, {D3DRS_SPECULARENABLE, FALSE}, {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1}, {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL}, {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ALPHATESTENABLE, FALSE}, {D3DRS_ALPHAREF, 0}, {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_FOGENABLE, FALSE}, {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_LOCALVIEWER, TRUE}, {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_COLORWRITEENABLE, 0xF},
    };
    for (const Rs& r : rs) {
        // A sentinel that no default equals, so a getter that returns OK without writing fails the
        // comparison.
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(m_device->GetRenderState(r.state, &v), D3D_OK);
        EXPECT_EQ(v, r.value) << "render state " << r.state;
    }
    struct Tss {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } tss[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
        {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
        {1, D3DTSS_COLOROP, D3DTOP_DISABLE}, {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE}, {1, D3DTSS_TEXCOORDINDEX, 1},
    };
    // Stage 0 defaults to modulating the texture with the current colour. Stage 1 defaults to
    // disabled, with texture coordinate set 1.
    for (const Tss& t : tss) {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(m_device->GetTextureStageState(t.stage, t.type, &v), D3D_OK);
        EXPECT_EQ(v, t.value) << "stage " << t.stage << " state " << t.type;
    }
    struct Samp {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    } samp[] = {{D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
                {D3DSAMP_MAGFILTER, D3DTEXF_POINT}, {D3DSAMP_MINFILTER, D3DTEXF_POINT}, {D3DSAMP_MIPFILTER, D3DTEXF_NONE}};
    // Only sampler 0 is checked: wrap addressing, point filtering and no mip filtering.
    for (const Samp& s : samp) {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(m_device->GetSamplerState(0, s.type, &v), D3D_OK);
        EXPECT_EQ(v, s.value) << "sampler state " << s.type;
    }
}

// The font saves what it changes through the getters and puts it back afterwards.
TEST_F(DeviceTest, GettersHandBackWhatWasSet) {
    m_device->SetRenderState(D3DRS_ALPHAREF, 8);
    DWORD v = 0;
    m_device->GetRenderState(D3DRS_ALPHAREF, &v);
    EXPECT_EQ(v, 8u);

    // A diagonal entry and a translation entry with distinct values show that the matrix comes
    // back element for element, not as an identity.
    D3DMATRIX m = {};
    m._11 = 2;
    m._42 = 7;
    m_device->SetTransform(D3DTS_VIEW, &m);
    D3DMATRIX back = {};
    m_device->GetTransform(D3DTS_VIEW, &back);
    EXPECT_EQ(back._11, 2.0f);
    EXPECT_EQ(back._42, 7.0f);

    D3DMATERIAL9 mat = {}, matBack = {};
    mat.Power = 12;
    mat.Diffuse.g = 0.5f;
    m_device->SetMaterial(&mat);
    m_device->GetMaterial(&matBack);
    EXPECT_EQ(matBack.Power, 12.0f);
    EXPECT_EQ(matBack.Diffuse.g, 0.5f);

    D3DLIGHT9 light = {}, lightBack = {};
    EXPECT_EQ(m_device->GetLight(1, &lightBack), D3DERR_INVALIDCALL);  // never set
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {1, -4, 1};
    m_device->SetLight(1, &light);
    EXPECT_EQ(m_device->GetLight(1, &lightBack), D3D_OK);
    EXPECT_EQ(lightBack.Direction.y, -4.0f);
    // Starts TRUE, so the check below proves that the getter wrote FALSE for a light that was set
    // but never enabled.
    BOOL on = TRUE;
    m_device->GetLightEnable(1, &on);
    EXPECT_FALSE(on);
    m_device->LightEnable(1, TRUE);
    m_device->GetLightEnable(1, &on);
    EXPECT_TRUE(on);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    m_device->SetTexture(0, texture);
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(0, &bound);
    // The getter hands back the same object, seen through the base-texture interface.
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(texture));
    bound->Release();  // the getter added a reference
    m_device->SetTexture(0, nullptr);
    // A count of 0 on this Release shows that the device dropped its reference when the texture
    // was unbound.
    EXPECT_EQ(texture->Release(), 0u);

    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    DWORD fvf = 0;
    m_device->GetFVF(&fvf);
    EXPECT_EQ(fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));

    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    // Offset 24 and stride 24 into a 96-byte buffer: four vertices of 24 bytes, read from the
    // second one.
    m_device->SetStreamSource(0, vb, 24, 24);
    IDirect3DVertexBuffer9* got = nullptr;
    UINT offset = 0, stride = 0;
    m_device->GetStreamSource(0, &got, &offset, &stride);
    EXPECT_EQ(got, vb);
    EXPECT_EQ(offset, 24u);
    EXPECT_EQ(stride, 24u);
    // Gives back the reference GetStreamSource added. The device still holds one through stream 0.
    got->Release();
    // DrawPrimitiveUP leaves stream 0 unset, as D3D does.
    ScreenVertex quad[4] = {};
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    m_device->GetStreamSource(0, &got, &offset, &stride);
    EXPECT_EQ(got, nullptr);
    // A count of 0 here shows that DrawPrimitiveUP also released the device's reference to the
    // buffer when it unset stream 0.
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(DeviceTest, BufferLocksStayInsideTheBuffer) {
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    void* p = nullptr;
    // Bytes 60 to 68 overrun the 64-byte buffer, so the lock fails, and the failed lock leaves
    // nothing for Unlock to release.
    EXPECT_EQ(vb->Lock(60, 8, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(16, 0, &p, D3DLOCK_DISCARD), D3D_OK);  // size 0: to the end
    // From offset 16 to the end is 48 bytes, the whole span that the zero-size lock returned.
    memset(p, 0xAB, 48);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    D3DVERTEXBUFFER_DESC desc;
    vb->GetDesc(&desc);
    // The reported size stays at the created 64, whatever part of the buffer was locked.
    EXPECT_EQ(desc.Size, 64u);
    vb->Release();
    IDirect3DIndexBuffer9* ib = nullptr;
    // A colour format is not an index format, so creation fails and leaves the out pointer null.
    EXPECT_EQ(m_device->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(ib, nullptr);
}

TEST_F(DeviceTest, RepeatedStatesReachGlOnlyOnce) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DMATERIAL9 mat = {};
    mat.Diffuse = mat.Ambient = {1, 1, 1, 1};
    struct Lit { float x, y, z, nx, ny, nz, u, v; } tri[3] = {};
    // frame takes the blending value, so one run can match the state GL already holds and another
    // can differ from it.
    auto frame = [&](DWORD alpha) {
        // What a game frame does: sets its states (mostly to the values they have) and draws.
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, alpha);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        m_device->SetTexture(0, texture);
        m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetMaterial(&mat);
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, tri, sizeof(Lit));
        // Turned off after the draw. By the expectations below, the device records this but sends
        // nothing to GL until the next draw needs it.
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    };
    frame(TRUE);
    frame(TRUE);  // everything resolved and cached

    // Each DrawPrimitiveUP uploads its vertices and draws; nothing else reaches GL
    // unless a state really changed.
    using Calls = std::map<std::string, int>;
    // Expected for one DrawPrimitiveUP when all states already match GL: one buffer allocation,
    // one upload and one draw.
    const Calls draw = {{"glBufferData", 1}, {"glBufferSubData", 1}, {"glDrawArrays", 1}};
    GlCallCounter counter;
    frame(TRUE);  // blending was still on in GL from the last draw
    // The FALSE set at the end of the previous frame and the TRUE set at the start of this one
    // cancel out, so there is no glEnable or glDisable.
    EXPECT_EQ(counter.Calls(), draw);
    counter.Clear();
    frame(FALSE);  // blending off for this draw: one change
    Calls drawWithoutBlend = draw;
    drawWithoutBlend["glDisable"] = 1;
    // Only the blend state differs from GL at this draw, which gives exactly one glDisable beside
    // the draw's three calls.
    EXPECT_EQ(counter.Calls(), drawWithoutBlend);
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
