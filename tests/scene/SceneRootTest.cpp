// SceneRoot: the frame's walk and passes, deferred removal, FindNode, the mesh
// cache and the growth of its lists.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ProbeNode.h"
#include "scene/BillboardNode.h"
#include "scene/CameraNode.h"
#include "scene/MeshResource.h"
#include "scene/SceneRoot.h"
#include "scene/SkyDomeNode.h"
#include "support/RecordingDevice.h"
#include "vxhost.h"

namespace {

using Log = std::vector<std::string>;

// Making message boxes non-blocking lets the load failures print to stderr, where the LoadMesh
// tests capture them, instead of waiting for a click.
class SceneRootTest : public ::testing::Test {
protected:
    vxtest::RecordingDevice device;
    Log log;
    SceneRoot* scene = new SceneRoot(&device);
    SceneNode* root = scene->GetRootNode();
    static void SetUpTestSuite() { vxhost::UseNonBlockingMessageBoxes(true); }
    ~SceneRootTest() override { delete scene; }
    ProbeNode* Make(const std::string& label, int pass, SceneNode* parent = nullptr) {
        return MakeProbe(&log, label, parent ? parent : root, scene, pass);
    }
};

// Updates follow tree order (object, sky, camera), while draws follow pass numbers 0, 1, 2; every
// list is empty again after the frame.
TEST_F(SceneRootTest, PassesDrawCameraThenSkyThenObjectsWhateverTheTreeOrder) {
    Make("object", 2);
    Make("sky", 1);
    Make("camera", 0);

    scene->UpdateAndDraw();

    EXPECT_EQ(log, (Log{"object.update", "sky.update", "camera.update", "camera.draw", "sky.draw", "object.draw"}));
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(scene->GetRenderListCount(pass), 0u);
}

// Clearing the log leaves only the frame's calls: the sky draws indexed primitives, and the
// billboard, given no texture file, draws plain ones.
TEST_F(SceneRootTest, StartUpSceneSetsTheViewBeforeTheSkyAndTheBillboard) {
    scene->CreateCamera(nullptr, Vector3(30, 4, 0), Vector3(0, 10, -10), -1);
    scene->CreateBillboard(nullptr, Vector2(20, 30), Vector3(-10, 15, -12), 0, nullptr);
    scene->CreateSkyDome(nullptr, Vector3(0, 10, -10), 0, 40, 40);
    device.ClearLog();

    scene->UpdateAndDraw();

    Log order;
    for (const vxtest::DeviceCall& c : device.Calls()) {
        if (c.name == "SetTransform" && c.args[0] == D3DTS_PROJECTION) order.push_back("projection");
        if (c.name == "SetTransform" && c.args[0] == D3DTS_VIEW) order.push_back("view");
        if (c.name == "DrawIndexedPrimitive") order.push_back("sky");
        if (c.name == "DrawPrimitive") order.push_back("billboard");
    }
    EXPECT_EQ(order, (Log{"projection", "view", "sky", "billboard"}));
}

// Queueing during pass 2's draw appends to the list being walked, so the late node is drawn later
// in that same pass.
TEST_F(SceneRootTest, NodeQueuedDuringItsOwnPassIsDrawnInThatPass) {
    ProbeNode* first = Make("first", 2);
    ProbeNode* late = Make("late", -1);
    first->onDraw = [&] { scene->AddToRenderList(late, 2); };

    scene->UpdateAndDraw();

    EXPECT_EQ(log, (Log{"first.update", "late.update", "first.draw", "late.draw"}));
}

TEST_F(SceneRootTest, PassNumbersOutsideZeroToTwoAreIgnored) {
    ProbeNode* node = Make("n", -1);
    scene->AddToRenderList(node, 3);
    scene->AddToRenderList(node, -1);
    for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(scene->GetRenderListCount(pass), 0u);
}

// Removal waits until every pass has drawn: doomed is drawn, then stays is drawn, and only then is
// doomed destroyed and unlinked.
TEST_F(SceneRootTest, ScheduledNodeIsDrawnThisFrameThenRemovedAndDestroyed) {
    ProbeNode* doomed = Make("doomed", 2);
    Make("stays", 2);
    doomed->onDraw = [&] { scene->ScheduleRemoval(doomed); };

    scene->UpdateAndDraw();

    EXPECT_EQ(log, (Log{"doomed.update", "stays.update", "doomed.draw", "stays.draw", "doomed.destroyed"}));
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(scene->GetPendingRemovalCount(), 0u);
}

// Counting: the root's 1 plus ours 1, plus one per scheduling, gives 4, and null is not queued, so
// 2 are pending. After the frame both pending references are released and the root's link is
// dropped, which leaves only ours.
TEST_F(SceneRootTest, NodeScheduledTwiceIsReleasedTwice) {
    ProbeNode* node = Make("n", -1);
    node->AddRef();  // ours, to watch the count
    scene->ScheduleRemoval(node);
    scene->ScheduleRemoval(node);
    scene->ScheduleRemoval(nullptr);
    EXPECT_EQ(node->GetRefCount(), 4);
    EXPECT_EQ(scene->GetPendingRemovalCount(), 2u);

    scene->UpdateAndDraw();

    EXPECT_EQ(node->GetRefCount(), 1);
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_TRUE(root->GetChildren().empty());
    node->Release();
    EXPECT_EQ(log.back(), "n.destroyed");
}

// Both nodes are destroyed exactly once, parent first, even though destroying the parent also
// drops its link to the child.
TEST_F(SceneRootTest, ScheduledParentAndChildAreBothRemovedSafely) {
    ProbeNode* parent = Make("p", -1);
    ProbeNode* child = Make("c", -1, parent);
    scene->ScheduleRemoval(parent);
    scene->ScheduleRemoval(child);

    scene->UpdateAndDraw();

    EXPECT_EQ(log, (Log{"p.update", "c.update", "p.destroyed", "c.destroyed"}));
}

// The active camera is cleared whether the camera itself or an ancestor of it is scheduled for
// removal.
TEST_F(SceneRootTest, RemovingTheActiveCameraClearsIt) {
    CameraNode* camera = scene->CreateCamera(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1), -1);
    ASSERT_EQ(scene->GetActiveCamera(), camera);
    scene->ScheduleRemoval(camera);
    scene->UpdateAndDraw();
    EXPECT_EQ(scene->GetActiveCamera(), nullptr);

    // Inside a removed subtree too.
    ProbeNode* holder = Make("holder", -1);
    scene->CreateCamera(holder, Vector3(0, 0, 0), Vector3(0, 0, 1), -1);
    scene->ScheduleRemoval(holder);
    scene->UpdateAndDraw();
    EXPECT_EQ(scene->GetActiveCamera(), nullptr);
}

// A camera whose storage, once destroyed, is scribbled over and kept: reading it
// afterwards follows garbage pointers instead of going unnoticed.
class ScribbledCamera : public CameraNode {
public:
    using CameraNode::CameraNode;
    // Delete fills the block with a fill byte and keeps it allocated, so a later read of it finds
    // scribbled pointers rather than freed memory.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* p, size_t size) {
        memset(p, 0xA5, size);
        kept.push_back(p);
    }
    static std::vector<void*> kept;
};
std::vector<void*> ScribbledCamera::kept;

// The frame still names the destroyed camera; the log shows that handling another node's removal
// ran its course without stumbling over the scribbled camera.
TEST_F(SceneRootTest, DeferredRemovalNeverReadsACameraRemovedDirectly) {
    ScribbledCamera* camera = new ScribbledCamera(root, scene, -1, Vector3(0, 0, 0), Vector3(0, 0, 1));
    camera->Release();  // the root's list holds the only reference
    scene->SetActiveCamera(camera);
    ASSERT_TRUE(root->RemoveChild(camera));  // destroyed here; the root still names it
    ASSERT_EQ(ScribbledCamera::kept.size(), 1u);

    scene->ScheduleRemoval(Make("other", -1));
    scene->UpdateAndDraw();
    EXPECT_EQ(log, (Log{"other.update", "other.destroyed"}));
    // Frees the blocks the scribbling delete kept.
    for (void* p : ScribbledCamera::kept) ::operator delete(p);
    ScribbledCamera::kept.clear();
}

// Creating a camera makes it active; the first one is no longer updated, so moving it leaves its
// view matrix as the last frame left it.
TEST_F(SceneRootTest, SecondCameraBecomesActiveAndTheFirstStopsDrawing) {
    CameraNode* first = scene->CreateCamera(nullptr, Vector3(0, 0, -5), Vector3(0, 0, 0), -1);
    scene->UpdateAndDraw();
    const Matrix4 firstView = *first->GetViewMatrix();
    CameraNode* second = scene->CreateCamera(nullptr, Vector3(9, 9, 9), Vector3(0, 0, 0), -1);
    first->SetPosition(Vector3(1, 2, 3));
    device.ClearLog();

    scene->UpdateAndDraw();

    EXPECT_EQ(scene->GetActiveCamera(), second);
    EXPECT_EQ(device.Count("SetTransform"), 2);  // one projection, one view: the second camera's
    EXPECT_EQ(0, memcmp(first->GetViewMatrix(), &firstView, sizeof(Matrix4)));
    const D3DMATRIX view = device.Transform(D3DTS_VIEW);
    EXPECT_EQ(0, memcmp(&view, second->GetViewMatrix(), sizeof(Matrix4)));
}

// With no device, UpdateAndDraw returns before walking the tree: no Update runs, so nothing is
// queued.
TEST_F(SceneRootTest, WithoutADeviceNothingIsUpdatedOrDrawn) {
    scene->SetDevice(nullptr);
    Make("n", 2);
    scene->UpdateAndDraw();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene->GetRenderListCount(2), 0u);
}

// FindNode compares only the start node's id, and a null start means the root, whose id is -1.
TEST_F(SceneRootTest, FindNodeLooksAtTheStartNodeOnly) {
    ProbeNode* child = MakeProbe(&log, "child", root, scene, -1, 7);
    EXPECT_EQ(scene->FindNode(-1, nullptr), root);
    EXPECT_EQ(scene->FindNode(7, nullptr), nullptr);  // children are not searched
    EXPECT_EQ(scene->FindNode(7, child), child);
    EXPECT_EQ(scene->FindNode(-1, child), nullptr);
}

// The camera is destroyed along with the root's other children but writes no log entry, so only
// a's destruction is logged.
TEST_F(SceneRootTest, ClearSceneReleasesTheRootsChildrenAndTheActiveCamera) {
    scene->CreateCamera(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1), -1);
    Make("a", -1);
    scene->ClearScene();
    EXPECT_TRUE(root->GetChildren().empty());
    EXPECT_EQ(scene->GetActiveCamera(), nullptr);
    EXPECT_EQ(log, (Log{"a.destroyed"}));
}

// A full list grows to 2n + 1: after 1, 2, 4 and 8 entries the capacity becomes 1, 3, 7 and 15. A
// frame empties the list but keeps its storage, while ClearScene frees it.
TEST_F(SceneRootTest, ListsGrowToOneThreeSevenFifteenAndKeepTheirStorage) {
    std::vector<ProbeNode*> nodes;
    for (int i = 0; i < 9; ++i) nodes.push_back(Make("n" + std::to_string(i), -1));
    const size_t expected[] = {1, 3, 3, 7, 7, 7, 7, 15, 15};
    for (int i = 0; i < 9; ++i) {
        scene->AddToRenderList(nodes[i], 2);
        EXPECT_EQ(scene->GetRenderListCapacity(2), expected[i]) << "after " << i + 1 << " entries";
    }
    EXPECT_EQ(scene->GetRenderListCapacity(0), 0u);

    scene->UpdateAndDraw();  // draws and empties the list
    EXPECT_EQ(scene->GetRenderListCount(2), 0u);
    EXPECT_EQ(scene->GetRenderListCapacity(2), 15u) << "a frame keeps the storage for the next one";

    scene->ClearScene();
    EXPECT_EQ(scene->GetRenderListCapacity(2), 0u);
}

// ---- LoadMesh -----------------------------------------------------------------------

// A one-triangle .x file with two materials: the first names a texture file
// that does not exist, the second names none.
std::string WriteTriangleFile(const std::string& name) {
    // A text .x file: three vertices and one face, plus a material list of two materials in which
    // the single face uses material 0. The first material has diffuse (0.5,0.25,1,1) and power 8.
    const std::string path = ::testing::TempDir() + name;
    std::ofstream out(path);
    out << "xof 0303txt 0032\n"
           "Mesh {\n 3;\n 0.0;0.0;0.0;,\n 1.0;0.0;0.0;,\n 0.0;1.0;0.0;;\n 1;\n 3;0,1,2;;\n"
           " MeshMaterialList {\n  2;\n  1;\n  0;;\n"
           "  Material { 0.5;0.25;1.0;1.0;; 8.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n"
           "   TextureFilename { \"no_such_texture.dds\"; } }\n"
           "  Material { 0.1;0.2;0.3;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
           " }\n}\n";
    return path;
}

// A missing file is reported, and the caller gets its own non-null empty resource, which is left
// out of the cache.
TEST_F(SceneRootTest, LoadMeshReportsAMissingFileAndHandsBackAnUncachedEmptyResource) {
    ::testing::internal::CaptureStderr();
    MeshResource* resource = scene->LoadMesh("objets/NoSuchModel.x");
    const std::string messages = ::testing::internal::GetCapturedStderr();

    EXPECT_NE(messages.find("MessageBox: Erreur: Impossible de trouver l'Objet"), std::string::npos) << messages;
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetMesh(), nullptr);
    EXPECT_EQ(resource->GetMaterialCount(), 0u);
    EXPECT_EQ(resource->GetRefCount(), 1);
    EXPECT_EQ(scene->GetMeshCacheSize(), 0u);
    resource->Release();
}

TEST_F(SceneRootTest, LoadMeshCachesEveryLoadUnderTheLowerCasedName) {
    const std::string path = WriteTriangleFile("Tri_Mesh.X");

    ::testing::internal::CaptureStderr();
    // LoadMesh does not look the name up first, so a second load makes a second resource and a
    // second cache entry.
    MeshResource* first = scene->LoadMesh(path.c_str());
    MeshResource* second = scene->LoadMesh(path.c_str());  // not looked up: loaded again
    const std::string messages = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(scene->GetMeshCacheSize(), 2u);
    EXPECT_NE(first, second);
    // Lower-cases ASCII letters only, to match the key the cache stores.
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    EXPECT_EQ(scene->GetMeshCacheName(0), lower);
    EXPECT_EQ(scene->GetMeshCacheEntry(1), second);
    // The cache holds the only reference; the scene's deletion gives it back.
    EXPECT_EQ(first->GetRefCount(), 1);  // the cache's

    ASSERT_NE(first->GetMesh(), nullptr);
    ASSERT_EQ(first->GetMaterialCount(), 2u);
    const D3DMATERIAL9& m = first->GetMaterials()[0];
    EXPECT_FLOAT_EQ(m.Ambient.r, 0.5f);  // ambient copied from diffuse
    EXPECT_FLOAT_EQ(m.Ambient.g, 0.25f);
    EXPECT_FLOAT_EQ(m.Ambient.b, 1.0f);
    EXPECT_FLOAT_EQ(m.Power, 8.0f);
    EXPECT_EQ(first->GetTextures()[0], nullptr);  // its file is missing
    EXPECT_EQ(first->GetTextures()[1], nullptr);  // names none

    // One texture message per load (the material without a texture asks for none).
    size_t count = 0;
    // Counts every occurrence of the message: one per load, from material 0's missing file, so two
    // loads give 2.
    for (size_t at = messages.find("Impossible de trouver le fichier de texture."); at != std::string::npos;
         at = messages.find("Impossible de trouver le fichier de texture.", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << messages;
    std::remove(path.c_str());
}

}  // namespace
