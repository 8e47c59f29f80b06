// The mesh object: loading with its messages, drawing, footprint corners, copies.
#include <gtest/gtest.h>

#include <vxhost.h>

#include <string>

#include "FakeD3DX.h"
#include "game/MeshObject.h"
#include "support/RecordingDevice.h"

using vxtest::Fakes;
using vxtest::MakeMaterial;

namespace {

// These are matched as substrings of the captured stderr, where non-blocking message boxes print
// their text.
const char kMeshMessage[] = "MessageBox: Erreur: Impossible de trouver l'Objet";
const char kTextureMessage[] = "MessageBox: Erreur: Impossible de trouver le fichier de texture.";

// The search resumes one character past each match start, so overlapping matches count separately:
// "aa" occurs twice in "aaa".
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class MeshObjectLoad : public ::testing::Test {
protected:
    // Non-blocking boxes print their message rather than waiting. Reset clears models, counts and
    // texture names left by earlier tests, because Fakes() is shared.
    void SetUp() override {
        vxhost::UseNonBlockingMessageBoxes(true);
        Fakes().Reset();
    }
    // It must be a RecordingDevice, or both loaders return E_FAIL.
    vxtest::RecordingDevice device;
};

}  // namespace

// Five materials in all. Only the three with non-empty names reach the texture loader, and one of
// them fails, which gives exactly one texture message and no mesh message.
TEST_F(MeshObjectLoad, MaterialsTexturesAndMessages) {
    Fakes().models["objets/house.x"] = {
        {MakeMaterial(0.8f, 0.2f, 0.2f), "textures/wall.jpg"},  // folder part kept as written
        {MakeMaterial(0.1f, 0.1f, 0.1f), nullptr},              // no name: no texture, no message
        {MakeMaterial(0.2f, 0.2f, 0.2f), ""},                   // empty name: the same
        {MakeMaterial(0.3f, 0.3f, 0.3f), "missing.dds"},        // fails: message, drawn untextured
        {MakeMaterial(0.4f, 0.4f, 0.4f), "textures/wall.jpg"},  // same name again: loaded again
    };
    MeshObject object;
    testing::internal::CaptureStderr();
    EXPECT_EQ(object.Load(&device, "objets/house.x"), S_OK);
    const std::string messages = testing::internal::GetCapturedStderr();
    // A count of 1 proves the weak test loader ran, not a real one linked in.
    ASSERT_EQ(Fakes().loadCalls, 1) << "the real D3DX loader answered instead of the stand-in";

    EXPECT_EQ(Occurrences(messages, kTextureMessage), 1) << messages;
    EXPECT_EQ(Occurrences(messages, kMeshMessage), 0) << messages;
    // The repeated name appears twice, so nothing caches textures by name.
    EXPECT_EQ(Fakes().textureCalls,
              (std::vector<std::string>{"textures/wall.jpg", "missing.dds", "textures/wall.jpg"}));
    ASSERT_EQ(object.GetMaterialCount(), 5u);
    EXPECT_EQ(object.GetDevice(), &device);
    const D3DMATERIAL9& first = object.GetMaterials()[0];
    EXPECT_EQ(first.Ambient.r, 0.8f);  // ambient takes the diffuse colour
    EXPECT_EQ(first.Ambient.g, 0.2f);
    EXPECT_EQ(first.Ambient.b, 0.2f);
    EXPECT_EQ(first.Ambient.a, 1.0f);
    IDirect3DTexture9* const* textures = object.GetTextures();
    EXPECT_NE(textures[0], nullptr);
    EXPECT_EQ(textures[1], nullptr);
    EXPECT_EQ(textures[2], nullptr);
    EXPECT_EQ(textures[3], nullptr);
    EXPECT_NE(textures[4], nullptr);
    EXPECT_NE(textures[4], textures[0]);
}

// A failed load keeps the device but no mesh or materials. Draw then still sets the world
// transform once and draws no subset.
TEST_F(MeshObjectLoad, MissingMeshKeepsTheDeviceAndDrawsNothing) {
    MeshObject object;
    testing::internal::CaptureStderr();
    EXPECT_EQ(object.Load(&device, "objets/none.x"), E_FAIL);
    const std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Fakes().loadCalls, 1);
    EXPECT_EQ(Occurrences(messages, kMeshMessage), 1) << messages;
    EXPECT_EQ(object.GetDevice(), &device);
    EXPECT_EQ(object.GetMesh(), nullptr);
    EXPECT_EQ(object.GetMaterialCount(), 0u);
    object.Draw();
    EXPECT_EQ(device.Count("SetTransform"), 1);
    EXPECT_TRUE(device.Draws().empty());
}

// One vertex is traced through the world matrix: scale 2.5 takes (0, 0, -1) to (0, 0, -2.5), yaw
// pi/2 turns it to (-2.5, 0, 0), and the move by (10, 0, 0) gives (7.5, 0, 0).
TEST_F(MeshObjectLoad, DrawScalesTurnsMovesAndDrawsEverySubset) {
    Fakes().models["car.x"] = {{MakeMaterial(1, 0, 0), "body.jpg"}, {MakeMaterial(0, 0, 1), nullptr}};
    MeshObject object;
    ASSERT_EQ(object.Load(&device, "car.x"), S_OK);
    object.SetScale(2.5f, 2.5f, 2.5f);
    object.SetYaw(kHalfPi);
    object.SetPosition(Vector3(10.0f, 0.0f, 0.0f));

    // A copy shares the loaded mesh and draws the same; destroying it frees nothing.
    {
        // The copy shares the mesh pointer. If its destruction released the mesh, the original's
        // Draw below would use a freed mesh.
        MeshObject copy = object;
        copy.Draw();
    }
    object.Draw();

    // Two draws of two subsets each: the first pair comes from the copy, the second from the
    // original.
    ASSERT_EQ(device.Draws().size(), 4u);
    for (int pass = 0; pass < 2; ++pass) {
        for (DWORD i = 0; i < 2; ++i) {
            // Index pass * 2 + i: pass 0 is the copy, pass 1 is the original, and i is the subset.
            const vxtest::DrawRecord& draw = device.Draws()[pass * 2 + i];
            EXPECT_EQ(draw.subset, i);
            EXPECT_EQ(draw.mesh, object.GetMesh());
            EXPECT_EQ(draw.material.Diffuse.r, object.GetMaterials()[i].Diffuse.r);
            EXPECT_EQ(draw.texture0, object.GetTextures()[i]);  // null unbinds
            // A model vertex at (0, 0, -1): scaled, turned by the yaw, then moved.
            D3DXVECTOR3 vertex(0.0f, 0.0f, -1.0f), world;
            const D3DXMATRIX matrix(draw.world);
            D3DXVec3TransformCoord(&world, &vertex, &matrix);
            EXPECT_NEAR(world.x, 7.5f, 1e-5f);
            EXPECT_NEAR(world.y, 0.0f, 1e-5f);
            EXPECT_NEAR(world.z, 0.0f, 1e-5f);
        }
    }
    // Drawing sets material, texture and transform only, never a render state.
    EXPECT_EQ(device.Count("SetRenderState"), 0);
}

// A fresh object has no device or mesh, unit scale, and zero position, rotation, radius, corners
// and push distance.
TEST(MeshObject, StartsEmptyWithUnitScale) {
    MeshObject object;
    EXPECT_EQ(object.GetDevice(), nullptr);
    EXPECT_EQ(object.GetMesh(), nullptr);
    EXPECT_EQ(object.GetMaterialCount(), 0u);
    EXPECT_EQ(object.GetScale(), Vector3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(object.GetPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(object.GetRotation(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(object.GetRadius(), 0.0f);
    EXPECT_EQ(object.GetCorner2(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(object.GetPushDistance(), 0.0f);
}

// Half width 2.4 and half length 5.7. At yaw pi/2 and (10, 2, 0), corner 0 moves from (2.4, -5.7)
// to (10 - 5.7, -2.4) = (4.3, -2.4).
TEST(MeshObject, FootprintCorners) {
    struct Case { const char* what; Vector3 position; float yaw; Vector3 c0, c1, c2, c3; };
    const Case cases[] = {
        {"car at the origin, heading 0: front towards -z", Vector3(0, 0, 0), 0.0f,
         Vector3(2.4f, 0, -5.7f), Vector3(-2.4f, 0, -5.7f), Vector3(-2.4f, 0, 5.7f), Vector3(2.4f, 0, 5.7f)},
        {"heading pi/2: front towards -x, left side towards -z", Vector3(10, 2, 0), kHalfPi,
         Vector3(4.3f, 2, -2.4f), Vector3(4.3f, 2, 2.4f), Vector3(15.7f, 2, 2.4f), Vector3(15.7f, 2, -2.4f)},
    };
    for (const Case& c : cases) {
        MeshObject object;
        object.SetPosition(c.position);
        object.SetYaw(c.yaw);
        object.SetLength(11.4f);
        object.SetWidth(4.8f);
        object.UpdateCorners();
        const Vector3 got[4] = {object.GetCorner0(), object.GetCorner1(), object.GetCorner2(), object.GetCorner3()};
        const Vector3 want[4] = {c.c0, c.c1, c.c2, c.c3};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 1e-5f) << c.what << " c" << i;
            // Height is compared exactly, because every corner takes the position's y unchanged.
            EXPECT_EQ(got[i].y, want[i].y) << c.what << " c" << i;
            EXPECT_NEAR(got[i].z, want[i].z, 1e-5f) << c.what << " c" << i;
        }
    }
}
