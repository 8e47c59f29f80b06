// The loaders on the real device (GL context on SDL's offscreen driver): each DDS
// layout and a JPEG drawn over the back buffer match the decoded texels, and a
// loaded model draws where it should.
#include <d3dx9.h>

#include "image/image.h"
#include "paths.h"
#include "platform_device/DeviceFixture.h"
#include "support/TestData.h"

namespace {

class LoadersOnDevice : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        UseUnitView();
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }
};

TEST_F(LoadersOnDevice, TexturesDrawTheirTexels) {
    VXTEST_NEEDS_TESTDATA();
    const char* files[] = {"dds/DXT1_mipmap.dds", "dds/DXT3_mipmap.dds", "dds/DXT5_mipmap.dds", "dds/A8R8G8B8.dds",
                           "dds/X8R8G8B8.dds",    "dds/R5G6B5.dds",      "dds/A1R5G5B5.dds",    "dds/A4R4G4B4.dds",
                           "dds/dxt1_alpha_128x64.dds", "jpeg/baseline_420.jpg"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const std::string file = std::string(VARNEX_TESTDATA) + "/" + name;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileA(m_device, file.c_str(), &texture), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        m_device->SetTexture(0, texture);
        DrawScreenRect(0, 0, kWidth, kHeight, 0xFFFFFFFF);
        m_device->SetTexture(0, nullptr);
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);

        // The texels under a few pixels (point sampling of level 0), decoded on the CPU.
        std::vector<uint8_t> bytes;
        std::string error;
        vxplat::Picture picture;
        ASSERT_TRUE(vxplat::LoadWindowsFile(file.c_str(), bytes, error));
        ASSERT_TRUE(vxplat::DecodePicture(bytes.data(), bytes.size(), name, picture, error));
        const vxplat::ImageInfo& top = picture.info;
        const bool rgb565 = top.format == D3DFMT_R5G6B5, argb4444 = top.format == D3DFMT_A4R4G4B4;
        // A pixel centre on the edge between two texels may take either of them.
        const int tolerance = rgb565 ? 5 : argb4444 ? 9 : 2;
        auto near = [&](const Rgba& got, uint32_t tx, uint32_t ty) {
            const uint32_t texel = picture.pixels[ty * top.width + tx];
            return std::abs(got.r - int((texel >> 16) & 255)) <= tolerance &&
                   std::abs(got.g - int((texel >> 8) & 255)) <= tolerance && std::abs(got.b - int(texel & 255)) <= tolerance;
        };
        for (int y = 3; y < kHeight; y += 11)
            for (int x = 5; x < kWidth; x += 13) {
                const float u = (x + 0.5f) / kWidth * top.width, v = (y + 0.5f) / kHeight * top.height;
                const uint32_t tx = uint32_t(u), ty = uint32_t(v);
                const uint32_t tx0 = u == float(tx) && tx > 0 ? tx - 1 : tx, ty0 = v == float(ty) && ty > 0 ? ty - 1 : ty;
                const Rgba got = Pixel(x, y);
                bool any = false;
                for (uint32_t cy = ty0; cy <= ty; ++cy)
                    for (uint32_t cx = tx0; cx <= tx; ++cx) any = any || near(got, cx, cy);
                EXPECT_TRUE(any) << "pixel (" << x << ", " << y << ") is " << got.r << " " << got.g << " " << got.b
                                 << ", not texel (" << tx << ", " << ty << ")";
            }
        texture->Release();
    }
}

TEST_F(LoadersOnDevice, MeshDrawsItsSubsets) {
    VXTEST_NEEDS_TESTDATA();
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    const std::string file = std::string(VARNEX_TESTDATA) + "/x/cube_vertex_colors.x";
    ASSERT_EQ(D3DXLoadMeshFromXA(file.c_str(), D3DXMESH_SYSTEMMEM, m_device, nullptr, &materials, nullptr, &count, &mesh),
              D3D_OK);
    ASSERT_EQ(count, 3u);
    // The cube is 20 units wide around its centre: shrink it into the unit view.
    D3DMATRIX world = {};
    world._11 = world._22 = world._33 = 0.03f;
    world._43 = 0.5f;
    world._44 = 1;
    m_device->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    for (DWORD i = 0; i < count; ++i) EXPECT_EQ(mesh->DrawSubset(i), D3D_OK);
    m_device->EndScene();
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    Rgba centre = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r + centre.g + centre.b, 0) << "the model covers the centre with its vertex colours";
    ExpectPixel(1, 1, {0, 0, 0, -1}, 0);  // and leaves the corner clear
    mesh->Release();
    materials->Release();
}

}  // namespace
