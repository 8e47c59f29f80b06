// Reset and device loss: Reset refused while anything of the default pool lives,
// every state back at its creation value afterwards, managed and system-memory
// resources that outlive it, and a lost device that draws nothing until it is reset.
#include "DeviceFixture.h"

#include "vxhost.h"

#include <d3dx9.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

class DeviceReset : public DeviceTest {
protected:
    HRESULT Reset(UINT width = 0, UINT height = 0) {
        D3DPRESENT_PARAMETERS params = m_params;
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        return m_device->Reset(&params);
    }
};

TEST_F(DeviceReset, IsRefusedWhileAnythingOfTheDefaultPoolLives) {
    // Managed and system-memory resources alive throughout: they never stand in the way.
    IDirect3DVertexBuffer9* managed = nullptr;
    IDirect3DTexture9* inSystemMemory = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &inSystemMemory, nullptr), D3D_OK);

    const struct {
        const char* what;
        std::function<IUnknown*()> make;
    } cases[] = {
        {"a vertex buffer",
         [this] {
             IDirect3DVertexBuffer9* vb = nullptr;
             m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vb, nullptr);
             return vb;
         }},
        {"an index buffer",
         [this] {
             IDirect3DIndexBuffer9* ib = nullptr;
             m_device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
             return ib;
         }},
        {"a texture",
         [this] {
             IDirect3DTexture9* t = nullptr;
             m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr);
             return t;
         }},
        {"a vertex buffer released by the program but still the stream source",
         [this] {
             IDirect3DVertexBuffer9* vb = nullptr;
             m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &vb, nullptr);
             m_device->SetStreamSource(0, vb, 0, 12);
             vb->Release();
             return nullptr;  // unbinding lets it go
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IUnknown* resource = c.make();
        EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
        // A refused Reset leaves the device lost until one succeeds.
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

        if (resource) resource->Release();
        else m_device->SetStreamSource(0, nullptr, 0, 0);
        EXPECT_EQ(Reset(), D3D_OK);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    managed->Release();
    inSystemMemory->Release();
}

TEST_F(DeviceReset, PutsEveryStateBackAsANewDeviceHasIt) {
    // Everything a program can set, set to something else.
    for (DWORD rs = 0; rs < 256; ++rs) m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(rs), rs * 7 + 3);
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (DWORD type = 1; type < 33; ++type)
            m_device->SetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), 5);
        for (DWORD type = 1; type < 14; ++type)
            m_device->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(type), 2);
    }
    D3DMATRIX moved = {};
    moved._11 = moved._22 = moved._33 = moved._44 = 2.0f;
    const D3DTRANSFORMSTATETYPE transforms[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0};
    for (D3DTRANSFORMSTATETYPE t : transforms) m_device->SetTransform(t, &moved);
    D3DLIGHT9 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Direction = {1, -4, 1};
    m_device->SetLight(1, &light);
    m_device->LightEnable(1, TRUE);
    m_device->LightEnable(3, TRUE);
    D3DMATERIAL9 material = {};
    material.Diffuse = {1, 0, 0, 1};
    material.Power = 8;
    m_device->SetMaterial(&material);
    const D3DVIEWPORT9 small = {2, 2, 10, 10, 0.25f, 0.75f};
    m_device->SetViewport(&small);
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    m_device->SetTexture(0, texture);
    m_device->SetStreamSource(0, vb, 0, 12);
    m_device->SetIndices(ib);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    ASSERT_EQ(Reset(), D3D_OK);

    vxtest::OffscreenDevice fresh(kWidth, kHeight);
    IDirect3DDevice9* const devices[] = {m_device, fresh.Device()};
    ASSERT_NE(devices[1], nullptr);
    auto same = [&devices](auto get, const char* what) {
        auto a = get(devices[0]), b = get(devices[1]);
        EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0) << what;
    };
    for (DWORD rs = 0; rs < 256; ++rs)
        same([rs](IDirect3DDevice9* d) { DWORD v = 0xBAD; d->GetRenderState(static_cast<D3DRENDERSTATETYPE>(rs), &v); return v; },
             ("render state " + std::to_string(rs)).c_str());
    for (DWORD stage = 0; stage < 8; ++stage) {
        for (DWORD type = 1; type < 33; ++type)
            same([=](IDirect3DDevice9* d) {
                DWORD v = 0xBAD;
                d->GetTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &v);
                return v;
            }, ("stage state " + std::to_string(stage) + "/" + std::to_string(type)).c_str());
        for (DWORD type = 1; type < 14; ++type)
            same([=](IDirect3DDevice9* d) {
                DWORD v = 0xBAD;
                d->GetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(type), &v);
                return v;
            }, ("sampler state " + std::to_string(stage) + "/" + std::to_string(type)).c_str());
    }
    for (D3DTRANSFORMSTATETYPE t : transforms)
        same([t](IDirect3DDevice9* d) { D3DMATRIX m = {}; d->GetTransform(t, &m); return m; }, "transform");
    for (DWORD i = 0; i < 8; ++i) {
        same([i](IDirect3DDevice9* d) { D3DLIGHT9 l = {}; return d->GetLight(i, &l); }, "light");
        same([i](IDirect3DDevice9* d) { BOOL on = 7; return d->GetLightEnable(i, &on); }, "light enable");
    }
    same([](IDirect3DDevice9* d) { D3DMATERIAL9 m = {}; d->GetMaterial(&m); return m; }, "material");
    same([](IDirect3DDevice9* d) { D3DVIEWPORT9 v = {}; d->GetViewport(&v); return v; }, "viewport");
    same([](IDirect3DDevice9* d) { DWORD fvf = 0xBAD; d->GetFVF(&fvf); return fvf; }, "FVF");
    IDirect3DBaseTexture9* bound = texture;
    IDirect3DVertexBuffer9* stream = vb;
    IDirect3DIndexBuffer9* indices = ib;
    UINT offset = 1, stride = 1;
    EXPECT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(m_device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(m_device->GetIndices(&indices), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(indices, nullptr);
    texture->Release();
    vb->Release();
    ib->Release();
}

// A quad over the right half of the screen, in the text form of a .x file.
const char kQuadX[] =
    "xof 0303txt 0032\n"
    "Mesh {\n 4;\n 0.0;-1.0;0.5;, 0.0;1.0;0.5;, 1.0;-1.0;0.5;, 1.0;1.0;0.5;;\n"
    " 2;\n 3;0,1,2;, 3;2,1,3;;\n"
    " MeshMaterialList { 1; 2; 0, 0;; Material { 0.0;0.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }\n"
    "}\n";

TEST_F(DeviceReset, ManagedTexturesAndMeshesStillDrawOnTheNewBackBuffer) {
    char path[] = "/tmp/varnex-reset-quad-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, kQuadX, sizeof(kQuadX) - 1), static_cast<ssize_t>(sizeof(kQuadX) - 1));
    close(fd);

    const DWORD options[] = {D3DXMESH_MANAGED, D3DXMESH_SYSTEMMEM};  // the second as the game loads them
    for (DWORD option : options) {
        SCOPED_TRACE(option == D3DXMESH_MANAGED ? "managed mesh" : "system-memory mesh");
        ID3DXMesh* mesh = nullptr;
        ASSERT_EQ(D3DXLoadMeshFromXA(path, option, m_device, nullptr, nullptr, nullptr, nullptr, &mesh), D3D_OK);
        IDirect3DTexture9* green = nullptr;
        ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &green, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        ASSERT_EQ(green->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) static_cast<DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x] = 0xFF00FF00;
        green->UnlockRect(0);

        // The texture on the left half, the mesh lit by the ambient level alone on the right.
        const int sizes[][2] = {{kWidth, kHeight}, {96, 72}};
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            ASSERT_EQ(Reset(w, h), D3D_OK);
            m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            UseUnitView();
            m_device->SetTexture(0, green);
            DrawScreenRect(0, 0, static_cast<float>(w / 2), static_cast<float>(h), 0xFFFFFFFF);
            m_device->SetTexture(0, nullptr);
            D3DMATERIAL9 blue = {};
            blue.Ambient = {0, 0, 1, 1};
            m_device->SetMaterial(&blue);
            m_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
            ASSERT_EQ(mesh->DrawSubset(0), D3D_OK);
            ExpectPixel(w / 4, h / 2, {0, 255, 0, 255});
            ExpectPixel(3 * w / 4, h / 2, {0, 0, 255, 255});
            EXPECT_EQ(m_readWidth, w);
            EXPECT_EQ(m_readHeight, h);
        }
        green->Release();
        mesh->Release();
    }
    std::remove(path);
}

TEST_F(DeviceReset, ALostDeviceDrawsNothingUntilItIsReset) {
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* sky = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT, &sky, nullptr), D3D_OK);

    // Lost as this frame begins: it draws and clears nothing, and Present says so.
    const int frame = vxhost::PresentCount();
    vxhost::ScriptDeviceLoss(frame, 2);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    DrawScreenRect(0, 0, kWidth, kHeight, 0xFF0000FF);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    ExpectPixel(kWidth / 2, kHeight / 2, {0, 255, 0, 255}, 0);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(vxhost::PresentCount(), frame + 1);  // the frame still counts

    // Two checks find it still lost (Reset cannot be tried yet), then it may be reset,
    // once what it holds in the default pool is gone.
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(Reset(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    sky->Release();
    EXPECT_EQ(Reset(), D3D_OK);

    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ExpectPixel(kWidth / 2, kHeight / 2, {255, 0, 0, 255}, 0);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// A solid-coloured managed texture, 4 x 4.
IDirect3DTexture9* SolidTexture(IDirect3DDevice9* device, DWORD color) {
    IDirect3DTexture9* texture = nullptr;
    if (device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK) return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) static_cast<DWORD*>(locked.pBits)[y * locked.Pitch / 4 + x] = color;
    texture->UnlockRect(0);
    return texture;
}

TEST_F(DeviceReset, ALostContextKeepsTheDeviceLostUntilItIsBackAndThenEverythingDrawsAgain) {
    IDirect3DTexture9* before = SolidTexture(m_device, 0xFF00FF00);
    ASSERT_NE(before, nullptr);
    const int frame = vxhost::PresentCount();
    vxhost::ScriptContextLoss(frame, 2);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);

    // Made and filled while the context is away: the copy is all there is until it is back.
    IDirect3DTexture9* during = SolidTexture(m_device, 0xFFFF0000);
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(Reset(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);  // asked back here
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(Reset(), D3D_OK);

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    UseUnitView();
    m_device->SetTexture(0, before);
    DrawScreenRect(0, 0, kWidth / 2, kHeight, 0xFFFFFFFF);
    m_device->SetTexture(0, during);
    DrawScreenRect(kWidth / 2, 0, kWidth, kHeight, 0xFFFFFFFF);
    m_device->SetTexture(0, nullptr);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ExpectPixel(kWidth / 4, kHeight / 2, {0, 255, 0, 255}, 0);
    ExpectPixel(3 * kWidth / 4, kHeight / 2, {255, 0, 0, 255}, 0);
    before->Release();
    during->Release();
}

}  // namespace
