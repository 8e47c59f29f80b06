// MeshNode: subset draws with their materials and textures, shared resources.
#include <gtest/gtest.h>

#include "ProbeNode.h"
#include "scene/MeshNode.h"
#include "scene/MeshResource.h"
#include "scene/SceneRoot.h"
#include "support/RecordingDevice.h"

namespace {

// Teardown deletes the scene first, so every node gives back its reference, then releases the
// test's own, which is the last one.
class MeshNodeTest : public ::testing::Test {
protected:
    vxtest::RecordingDevice device;
    std::vector<std::string> log;  // outlives the scene
    SceneRoot* scene = new SceneRoot(&device);
    MeshResource* resource = new MeshResource();  // held by the test
    // The recording device's mesh and textures expose reference counts, which the release test
    // reads after the resource is gone.
    vxtest::RecordingMesh* mesh = device.MakeMesh();
    vxtest::RecordingTexture* wood = device.MakeTexture();
    vxtest::RecordingTexture* glass = device.MakeTexture();

    MeshNodeTest() {
        // Three subsets: textured, untextured, textured.
        resource->SetSubsets(mesh, 3);
        // Diffuse red values 0.1, 0.2 and 0.3 tell the draw records apart by subset.
        for (DWORD i = 0; i < 3; ++i) {
            D3DMATERIAL9 m = {};
            m.Diffuse.r = 0.1f * (i + 1);
            resource->SetMaterial(i, m);
        }
        resource->SetTexture(0, wood);
        resource->SetTexture(2, glass);
    }
    ~MeshNodeTest() override {
        delete scene;
        resource->Release();
    }
    // Only x differs between placed nodes, so the world matrix's _41 shows which node a draw came
    // from.
    MeshNode* Place(float x) {
        return scene->CreateMeshNode(resource, nullptr, 0, Vector3(x, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1));
    }
};

TEST_F(MeshNodeTest, EachNodeDrawsEverySubsetWithItsMaterialAndTextureUnderItsOwnMatrix) {
    Place(5);
    Place(-5);
    EXPECT_EQ(resource->GetRefCount(), 3);  // ours + one per node
    const size_t statesBefore = device.Count("SetRenderState");

    scene->UpdateAndDraw();

    // Two nodes times three subsets: the draws come node by node in creation order, subset 0 to 2,
    // so n % 3 is the subset and n < 3 is the node at x = 5.
    ASSERT_EQ(device.Draws().size(), 6u);
    IDirect3DBaseTexture9* const textures[3] = {wood, nullptr, glass};
    for (size_t n = 0; n < 6; ++n) {
        const vxtest::DrawRecord& d = device.Draws()[n];
        const DWORD subset = static_cast<DWORD>(n % 3);
        EXPECT_EQ(d.call, "DrawSubset");
        EXPECT_EQ(d.mesh, mesh);
        EXPECT_EQ(d.subset, subset);
        EXPECT_FLOAT_EQ(d.material.Diffuse.r, 0.1f * (subset + 1)) << n;
        EXPECT_EQ(d.texture0, textures[subset]) << n;
        EXPECT_EQ(d.world._41, n < 3 ? 5.0f : -5.0f) << n;
    }
    EXPECT_EQ(device.Count("SetRenderState"), static_cast<int>(statesBefore));  // lit as the device stands
}

TEST_F(MeshNodeTest, DisabledNodeIsNotDrawnAndItsChildrenAreSkipped) {
    MeshNode* node = Place(0);
    MakeProbe(&log, "child", node, scene, 2);
    node->SetEnabled(false);

    scene->UpdateAndDraw();

    EXPECT_TRUE(device.Draws().empty());
    EXPECT_TRUE(log.empty());
}

// A resource with no mesh still gets a node that draws nothing, while a null resource makes no
// node at all; the root therefore has one child.
TEST_F(MeshNodeTest, EmptyResourceDrawsNothingAndANullMeshMakesNoNode) {
    MeshResource* empty = new MeshResource();
    scene->CreateMeshNode(empty, nullptr, 0, Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1));
    EXPECT_EQ(scene->CreateMeshNode(nullptr, nullptr, 0, Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 1)),
              nullptr);
    EXPECT_EQ(scene->GetRootNode()->GetChildren().size(), 1u);

    scene->UpdateAndDraw();
    EXPECT_TRUE(device.Draws().empty());

    scene->ClearScene();  // the node gives back its reference
    EXPECT_EQ(empty->GetRefCount(), 1);
    empty->Release();
}

// After ClearScene the count is back to the test's single reference, so this Release frees the
// resource, and with it the mesh and both textures drop to 0.
TEST_F(MeshNodeTest, ReleasingTheLastReferenceReleasesMeshAndTextures) {
    Place(0);
    scene->ClearScene();
    EXPECT_EQ(resource->GetRefCount(), 1);
    resource->Release();
    // The fixture's destructor releases resource once more, so it needs a live object to release.
    resource = new MeshResource();  // for the fixture's teardown
    EXPECT_EQ(mesh->RefCount(), 0u);
    EXPECT_EQ(wood->RefCount(), 0u);
    EXPECT_EQ(glass->RefCount(), 0u);
}

}  // namespace
