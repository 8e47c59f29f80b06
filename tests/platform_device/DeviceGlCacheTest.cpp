// The device's GL state cache: a draw sends only what changed since the previous
// one, and what it skips is never stale. On both renderers: the fixed-function one
// sends GL's own state, the shader one uniforms, programs and vertex arrays.
#include "DeviceFixture.h"
#include "GlCallCounter.h"

#include "d3d9/device.h"

#include <epoxy/gl.h>

#include <functional>
#include <initializer_list>

namespace {

using Calls = std::map<std::string, int>;

// Position, normal, one texture coordinate set: the city's meshes.
struct MeshVertex {
    float x, y, z, nx, ny, nz, u, v;
};
const DWORD kMeshFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

D3DMATRIX Identity() {
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

D3DMATRIX Translation(float x, float y, float z) {
    D3DMATRIX m = Identity();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

// Half a turn about y.
D3DMATRIX HalfTurn() {
    D3DMATRIX m = Identity();
    m._11 = m._33 = -1.0f;
    return m;
}

D3DMATERIAL9 Matte(float r, float g, float b) {
    D3DMATERIAL9 m = {};
    m.Diffuse = m.Ambient = {r, g, b, 1.0f};  // as the game sets its materials
    return m;
}

class DeviceGlCache : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        UseUnitView();
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    // A white light travelling along (x, y, z), nothing else lighting the scene.
    void UseLight(float x, float y, float z) {
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        light.Direction = {x, y, z};
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        m_device->SetRenderState(D3DRS_AMBIENT, 0);
    }

    // A triangle over the middle of the view facing -z (the viewer), drawn from memory.
    void DrawFacingTriangle(DWORD fvf, DWORD color = 0) {
        struct V { float x, y, z, nx, ny, nz; DWORD c; };
        V v[3] = {{-0.8f, -0.8f, 0.5f, 0, 0, -1, color}, {0, 0.8f, 0.5f, 0, 0, -1, color},
                  {0.8f, -0.8f, 0.5f, 0, 0, -1, color}};
        struct P { float x, y, z, nx, ny, nz; } p[3];
        for (int i = 0; i < 3; ++i) p[i] = {v[i].x, v[i].y, v[i].z, v[i].nx, v[i].ny, v[i].nz};
        m_device->SetFVF(fvf);
        if (fvf & D3DFVF_DIFFUSE) ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(V)), D3D_OK);
        else ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, p, sizeof(P)), D3D_OK);
    }

    IDirect3DVertexBuffer9* MakeVertices(const MeshVertex* v, UINT count, DWORD fvf = kMeshFvf) {
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(m_device->CreateVertexBuffer(count * sizeof(MeshVertex), D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &vb,
                                               nullptr),
                  D3D_OK);
        void* p = nullptr;
        vb->Lock(0, 0, &p, 0);
        memcpy(p, v, count * sizeof(MeshVertex));
        vb->Unlock();
        return vb;
    }

    IDirect3DTexture9* MakeTexture(DWORD color) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT r;
        texture->LockRect(0, &r, nullptr, 0);
        *static_cast<DWORD*>(r.pBits) = color;
        texture->UnlockRect(0);
        return texture;
    }
};

// What a frame of the city does, draw after draw: the subsets of one mesh share its
// world matrix and buffers, placements share materials and textures.
TEST_F(DeviceGlCache, MeshSubsetsSendOnlyWhatChanged) {
    const MeshVertex quad[4] = {{-1, -1, 0.5f, 0, 0, -1, 0, 1}, {-1, 1, 0.5f, 0, 0, -1, 0, 0},
                                {1, -1, 0.5f, 0, 0, -1, 1, 1}, {1, 1, 0.5f, 0, 0, -1, 1, 0}};
    IDirect3DVertexBuffer9* vb1 = MakeVertices(quad, 4);
    IDirect3DVertexBuffer9* vb2 = MakeVertices(quad, 4);
    IDirect3DIndexBuffer9* ib1 = nullptr;
    IDirect3DIndexBuffer9* ib2 = nullptr;
    for (IDirect3DIndexBuffer9** ib : {&ib1, &ib2}) {
        ASSERT_EQ(m_device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib, nullptr), D3D_OK);
        uint16_t* i = nullptr;
        (*ib)->Lock(0, 0, reinterpret_cast<void**>(&i), 0);
        const uint16_t two[6] = {0, 1, 2, 2, 1, 3};  // subset 0: the first triangle, subset 1: the second
        memcpy(i, two, sizeof(two));
        (*ib)->Unlock();
    }
    IDirect3DTexture9* brick = MakeTexture(0xFFAA4433);
    IDirect3DTexture9* glass = MakeTexture(0xFF3366AA);
    const D3DMATERIAL9 grey = Matte(0.6f, 0.6f, 0.6f), sand = Matte(0.56f, 0.54f, 0.5f);
    const D3DMATRIX there = Translation(0.1f, 0, 0), moved = Translation(0, 0.1f, 0);
    UseLight(0, 0, 1);
    m_device->SetFVF(kMeshFvf);
    UINT subset = 0;
    auto start = [&] {
        const D3DMATRIX id = Identity();
        m_device->SetTransform(D3DTS_WORLD, &id);
        m_device->SetTransform(D3DTS_VIEW, &id);
        m_device->SetMaterial(&grey);
        m_device->SetTexture(0, brick);
        m_device->SetStreamSource(0, vb1, 0, sizeof(MeshVertex));
        m_device->SetIndices(ib1);
        subset = 0;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        Calls sent, sentByShaders;
    } steps[] = {
        {"the same subset again", [] {}, {{"glDrawElements", 1}}, {{"glDrawElements", 1}}},
        {"the next subset: its own material", [&] { m_device->SetMaterial(&sand); subset = 1; },
         {{"glMaterialfv", 1}, {"glDrawElements", 1}},  // ambient and diffuse in one call
         {{"glUniform4fv", 1}, {"glDrawElements", 1}}},
        {"its own texture", [&] { m_device->SetTexture(0, glass); }, {{"glBindTexture", 1}, {"glDrawElements", 1}},
         {{"glBindTexture", 1}, {"glDrawElements", 1}}},
        // The shader renderer keeps its program: how many stages draw is a uniform.
        {"no texture", [&] { m_device->SetTexture(0, nullptr); }, {{"glDisable", 1}, {"glDrawElements", 1}},
         {{"glUniform4fv", 1}, {"glDrawElements", 1}}},
        {"the same material set again", [&] { m_device->SetMaterial(&sand); }, {{"glDrawElements", 1}},
         {{"glDrawElements", 1}}},
        {"another placement", [&] { m_device->SetTransform(D3DTS_WORLD, &there); },
         {{"glLoadMatrixf", 1}, {"glMultMatrixf", 1}, {"glDrawElements", 1}},  // view, then world
         {{"glUniformMatrix4fv", 1}, {"glDrawElements", 1}}},
        {"the same placement set again", [&] { m_device->SetTransform(D3DTS_WORLD, &there); },
         {{"glDrawElements", 1}}, {{"glDrawElements", 1}}},
        {"another mesh of the same layout",
         [&] {
             m_device->SetStreamSource(0, vb2, 0, sizeof(MeshVertex));
             m_device->SetIndices(ib2);
         },
         {{"glBindBuffer", 2}, {"glVertexPointer", 1}, {"glNormalPointer", 1}, {"glTexCoordPointer", 1},
          {"glDrawElements", 1}},
         {{"glBindVertexArray", 1}, {"glDrawElements", 1}}},
        // The light goes through the new view alone, the world is multiplied on after.
        {"the camera moved", [&] { m_device->SetTransform(D3DTS_VIEW, &moved); },
         {{"glLoadMatrixf", 1}, {"glLightfv", 1}, {"glMultMatrixf", 1}, {"glDrawElements", 1}},
         {{"glUniformMatrix4fv", 1}, {"glDrawElements", 1}}},  // the light's direction is the same in the moved view
    };
    // Once through, so that every texture has its sampler states and every state has been seen.
    for (int round = 0; round < 2; ++round) {
        start();
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3 * subset, 1), D3D_OK);
        for (const Step& s : steps) {
            s.change();
            m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3 * subset, 1);
        }
    }
    start();
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3 * subset, 1), D3D_OK);
    GlCallCounter counter;
    for (const Step& s : steps) {
        s.change();
        counter.Clear();
        ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3 * subset, 1), D3D_OK);
        EXPECT_EQ(counter.Calls(), OnShaderRenderer() ? s.sentByShaders : s.sent) << s.what;
    }
    m_device->SetTexture(0, nullptr);
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    for (IUnknown* r : std::initializer_list<IUnknown*>{vb1, vb2, ib1, ib2, brick, glass}) r->Release();
}

// Vertex colours followed by the material's diffuse colour overwrite it in GL: the
// next draw without them sends the material's colour again.
TEST_F(DeviceGlCache, MaterialComesBackAfterVertexColours) {
    UseLight(0, 0, 1);  // straight onto the triangle: the diffuse colour as it is
    m_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    D3DMATERIAL9 blue = Matte(0, 0, 1), redGlow = blue;
    blue.Ambient = {0, 0, 0, 1};
    redGlow.Ambient = {1, 0, 0, 1};
    struct Step {
        const char* what;
        const D3DMATERIAL9* material;
        DWORD fvf;
        Rgba want;
    } steps[] = {
        {"the material's blue", &blue, D3DFVF_XYZ | D3DFVF_NORMAL, {0, 0, 255, 255}},
        {"green vertices replace the diffuse colour", &blue, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE, {0, 255, 0, 255}},
        {"the material's blue again", &blue, D3DFVF_XYZ | D3DFVF_NORMAL, {0, 0, 255, 255}},
        {"ambient red apart from the diffuse blue", &redGlow, D3DFVF_XYZ | D3DFVF_NORMAL, {255, 0, 255, 255}},
    };
    for (const Step& s : steps) {
        m_device->SetMaterial(s.material);
        DrawFacingTriangle(s.fvf, 0xFF00FF00);
        SCOPED_TRACE(s.what);
        ExpectPixel(kWidth / 2, kHeight / 2, s.want, 1);
    }
}

// GL keeps a light in eye space, as it was when set: a new view sends it again, and
// a draw of screen vertices in between leaves no matrix of its own behind.
TEST_F(DeviceGlCache, LightsFollowTheViewAndScreenDrawsLeaveNoMatrixBehind) {
    UseLight(0, 0, 1);
    const D3DMATERIAL9 mat = Matte(0, 1, 0);
    m_device->SetMaterial(&mat);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const D3DMATRIX id = Identity(), turn = HalfTurn(), right = Translation(0.6f, 0, 0);
    struct Step {
        const char* what;
        const D3DMATRIX* world;
        const D3DMATRIX* view;
        bool screenRectFirst;
        int x;  // where the triangle's middle lands
        Rgba want;
    } steps[] = {
        {"facing the light", &id, &id, false, kWidth / 2, {0, 255, 0, 255}},
        // World and view both half a turn: the same picture, but the triangle now faces
        // away from the light, which stays where it is in the world.
        {"turned away, seen from behind", &turn, &turn, false, kWidth / 2, {0, 0, 0, 255}},
        {"facing the light, seen from the left", &id, &right, false, kWidth / 2 + 19, {0, 255, 0, 255}},
        {"the same after a screen draw", &id, &right, true, kWidth / 2 + 19, {0, 255, 0, 255}},
    };
    for (const Step& s : steps) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetTransform(D3DTS_WORLD, s.world);
        m_device->SetTransform(D3DTS_VIEW, s.view);
        if (s.screenRectFirst) DrawScreenRect(0, 0, 4, 4, 0xFFFF0000);
        DrawFacingTriangle(D3DFVF_XYZ | D3DFVF_NORMAL);
        SCOPED_TRACE(s.what);
        ExpectPixel(s.x, kHeight / 2, s.want, 1);
        ExpectPixel(s.x - 23, kHeight / 2, {0, 0, 0, 255}, 0);  // left of the triangle
    }
}

// After GL was changed behind the device's back, forgetting the GL state brings it
// back in line: the next draw sends everything it needs again.
TEST_F(DeviceGlCache, ForgettingTheGlStateSendsEverythingAgain) {
    UseLight(0, 0, 1);
    const D3DMATERIAL9 mat = Matte(0, 1, 0);
    m_device->SetMaterial(&mat);
    auto drawAndExpect = [&](Rgba want) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        DrawFacingTriangle(D3DFVF_XYZ | D3DFVF_NORMAL);
        ExpectPixel(kWidth / 2, kHeight / 2, want, 1);
    };
    auto meddle = [this] {
        if (OnShaderRenderer()) {
            glUseProgram(0);  // nothing is drawn
            return;
        }
        glDisable(GL_LIGHTING);
        glColor4f(1, 0, 1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(5, 0, 0);  // out of sight
    };
    drawAndExpect({0, 255, 0, 255});
    meddle();
    drawAndExpect({0, 0, 0, 255});  // the device believes GL still has its state
    meddle();
    static_cast<vxplat::Device*>(m_device)->ForgetGlState();
    drawAndExpect({0, 255, 0, 255});
}

}  // namespace
