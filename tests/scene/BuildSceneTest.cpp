// The start-up scene on a recording device, run in an empty folder so that every
// model and texture is missing: the loaders report, and the scene is still built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/BuildScene.h"
#include "app/Globals.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "scene/BillboardNode.h"
#include "scene/CameraNode.h"
#include "scene/SceneRoot.h"
#include "scene/SkyDomeNode.h"
#include "state/GameState.h"
#include "support/RecordingDevice.h"
#include "vxhost.h"

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(BuildSceneTest, BuildsTheStartUpSceneAndPlacesTheCameraAboveTheCar) {
    vxhost::UseNonBlockingMessageBoxes(true);
    std::string dir = ::testing::TempDir() + "varnex_empty_XXXXXX";
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);

    static vxtest::RecordingDevice device;  // the scene is never destroyed
    g_device = &device;
    ::testing::internal::CaptureStderr();
    BuildScene();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(previous), 0);

    // The car and the man, placed whether or not their models loaded.
    ExpectNear(g_car.GetPosition(), Vector3(0, 2, 2), "car position");
    EXPECT_FLOAT_EQ(g_car.GetRadius(), 6.5f);
    EXPECT_FLOAT_EQ(g_car.GetLength(), 11.4f);
    EXPECT_FLOAT_EQ(g_car.GetWidth(), 4.8f);
    ExpectNear(g_pedestrian.GetPosition(), Vector3(0, 10, 0), "man position");
    EXPECT_FLOAT_EQ(g_pedestrian.GetRadius(), 3.5f);
    EXPECT_FLOAT_EQ(g_pedestrian.GetLength(), 3.5f);
    EXPECT_FLOAT_EQ(g_pedestrian.GetWidth(), 3.5f);
    EXPECT_NE(messages.find("Impossible de charger la texture"), std::string::npos) << messages;

    // Camera, billboard, sky dome under the root node, in that order.
    ASSERT_NE(g_sceneRoot, nullptr);
    EXPECT_EQ(g_sceneRoot->GetDevice(), &device);
    const std::list<SceneNode*>& nodes = g_sceneRoot->GetRootNode()->GetChildren();
    ASSERT_EQ(nodes.size(), 3u);
    auto it = nodes.begin();
    CameraNode* camera = dynamic_cast<CameraNode*>(*it++);
    BillboardNode* tree = dynamic_cast<BillboardNode*>(*it++);
    SkyDomeNode* sky = dynamic_cast<SkyDomeNode*>(*it++);
    ASSERT_TRUE(camera && tree && sky);
    for (SceneNode* n : nodes) EXPECT_EQ(n->GetRefCount(), 1);

    EXPECT_EQ(g_sceneRoot->GetActiveCamera(), camera);
    EXPECT_EQ(camera->GetId(), -1);
    ExpectNear(camera->GetPosition(), Vector3(1, 37, 2), "camera: 35 above the car, 1 aside");
    ExpectNear(camera->GetLookAt(), Vector3(0, 2, 2), "camera looks at the car");

    EXPECT_EQ(tree->GetId(), 0);
    ExpectNear(tree->GetPosition(), Vector3(-10, 15, -12), "tree position");
    EXPECT_EQ(*tree->GetSize(), Vector2(20, 30));

    EXPECT_EQ(sky->GetId(), 0);
    ExpectNear(sky->GetPosition(), Vector3(0, 10, -10), "sky position");
    EXPECT_EQ(sky->GetVertexCount(), 1681u);
}

}  // namespace
