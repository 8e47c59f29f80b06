// Every model the game loads reads through our D3DX with all its textures, and the
// car and the billboard tree have the shape and alpha the game relies on.
#include "AssetProbe.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

using namespace assettest;

namespace {

std::vector<std::string> AllModelPaths()
{
    std::vector<std::string> paths = {"objets/cars/mycar.x", "objets/personnages/myman.x"};
    int header = 0;
    std::vector<ModelLine> models;
    if (ReadModelList(std::string(VARNEX_ASSETS) + "/maps/city.ldo", header, models))
        for (const ModelLine& m : models) paths.push_back(m.path);
    return paths;
}

TEST(ModelFiles, EveryModelAndTextureLoadsThroughD3DX)
{
    InAssets cwd;
    vxtest::RecordingDevice device;
    std::vector<std::string> paths = AllModelPaths();
    ASSERT_GT(paths.size(), 2u) << "maps/city.ldo names no model";
    std::set<std::string> textures;
    for (const std::string& path : paths) {
        LoadedModel model = LoadModel(&device, path);
        ASSERT_EQ(model.result, S_OK) << path;
        EXPECT_GT(model.mesh->GetNumFaces(), 0u) << path;
        EXPECT_FALSE(model.materials.empty()) << path;
        for (size_t i = 0; i < model.materials.size(); ++i) {
            const D3DCOLORVALUE& d = model.materials[i].MatD3D.Diffuse;
            // The game lights with ambient = diffuse under a white ambient level:
            // brighter materials would wash out to white.
            EXPECT_LE(std::max({d.r, d.g, d.b}), 0.7f) << path << " material " << i;
            if (!model.textures[i].empty()) textures.insert(model.textures[i]);
        }
    }
    textures.insert("textures/tree01S.dds");
    OffscreenDevice real;
    ASSERT_NE(real.Device(), nullptr);
    for (const std::string& name : textures) {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileA(real.Device(), name.c_str(), &texture), S_OK) << name;
        if (texture) {
            D3DSURFACE_DESC desc;
            texture->GetLevelDesc(0, &desc);
            // Painted at power-of-two sizes of 256 or 512, so nothing is resampled.
            EXPECT_TRUE(desc.Width == 256 || desc.Width == 512) << name;
            EXPECT_TRUE(desc.Height == 256 || desc.Height == 512) << name;
            texture->Release();
        }
    }
}

bool IsEmissive(const D3DXMATERIAL& m, const std::string&, bool red)
{
    return m.MatD3D.Emissive.r > 0.1f && (m.MatD3D.Emissive.g > 0.1f) != red;
}

TEST(ModelFiles, CarMatchesTheGamesScaleAndFacesMinusZ)
{
    InAssets cwd;
    vxtest::RecordingDevice device;
    LoadedModel car = LoadModel(&device, "objets/cars/mycar.x");
    ASSERT_EQ(car.result, S_OK);

    // Scaled by 2.5 and standing at y = 2, the wheels touch y = 0 and the footprint
    // is the 11.4 x 4.8 the collision test uses.
    Bounds all = MeshBounds(car.mesh);
    EXPECT_NEAR(all.lo[1], -0.8f, 1e-3f);
    EXPECT_NEAR(all.hi[2] - all.lo[2], 4.6f, 0.1f);
    EXPECT_NEAR(all.hi[0] - all.lo[0], 1.9f, 0.1f);
    EXPECT_NEAR(all.lo[0] + all.hi[0], 0.0f, 1e-3f);

    // Headlights (white emissive) at the front, -z; tail lights (red) at the back.
    Bounds head = MeshBounds(car.mesh, [](const D3DXMATERIAL& m, const std::string& t) { return IsEmissive(m, t, false); }, &car);
    Bounds tail = MeshBounds(car.mesh, [](const D3DXMATERIAL& m, const std::string& t) { return IsEmissive(m, t, true); }, &car);
    EXPECT_LT(head.hi[2], -2.0f);
    EXPECT_GT(tail.lo[2], 2.0f);

    // The sky dome draws with whatever texture the car's last subset left bound.
    ASSERT_FALSE(car.textures.empty());
    EXPECT_EQ(car.textures.back(), "");
}

TEST(ModelFiles, TreeBillboardHasBinaryAlphaAndAFullMipChain)
{
    InAssets cwd;
    FILE* f = std::fopen("textures/tree01S.dds", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<unsigned char> dds(1 << 20);
    dds.resize(std::fread(dds.data(), 1, dds.size(), f));
    std::fclose(f);
    ASSERT_GE(dds.size(), 128u);
    auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, &dds[at], 4); return v; };
    uint32_t height = u32(12), width = u32(16), mips = u32(28);
    EXPECT_EQ(width, 256u);
    EXPECT_EQ(height, 256u);
    EXPECT_EQ(mips, 9u);
    EXPECT_EQ(u32(84), 0u) << "uncompressed";
    EXPECT_EQ(u32(104), 0xFF000000u) << "alpha mask";

    // Every level: alpha only 0 or 255 (the billboard blends with DESTBLEND ZERO, so
    // half-transparent texels would darken), a transparent border, an opaque trunk
    // foot and crown.
    size_t at = 128;
    for (uint32_t level = 0, w = width, h = height; level < mips; ++level, w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
        ASSERT_LE(at + size_t(w) * h * 4, dds.size()) << "level " << level;
        size_t opaque = 0, partial = 0;
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            unsigned a = dds[at + i * 4 + 3];
            opaque += a == 255;
            partial += a != 0 && a != 255;
        }
        EXPECT_EQ(partial, 0u) << "level " << level;
        if (w >= 16) {
            EXPECT_EQ(dds[at + 3], 0) << "top-left corner, level " << level;
            EXPECT_EQ(dds[at + (size_t(h / 4) * w + w / 2) * 4 + 3], 255) << "crown, level " << level;
            EXPECT_GT(opaque, size_t(w) * h / 4) << "level " << level;
            EXPECT_LT(opaque, size_t(w) * h * 3 / 4) << "level " << level;
        }
        at += size_t(w) * h * 4;
    }
    EXPECT_EQ(at, dds.size());
}

}  // namespace
