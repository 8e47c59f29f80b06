// CameraNode: Follow in every view mode, the projection parameters, and the
// transforms the active camera sets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "ProbeNode.h"
#include "scene/CameraNode.h"
#include "scene/SceneRoot.h"
#include "support/RecordingDevice.h"

namespace {

// A game object in a given state, for Follow's by-value argument.
class Target : public MeshObject {
public:
    // Rotation packs pitch into x and heading into y with roll 0, which is how the closed forms in
    // FollowCases read the target; the protected members are set directly because Follow takes the
    // object by value and needs no loaded model.
    Target(const Vector3& position, float heading, float pitch, const Vector3& velocity) {
        m_position = position;
        m_rotation = Vector3(pitch, heading, 0.0f);
        m_velocity = velocity;
    }
};

// Every Follow case builds a fresh camera from this pair, so a case whose moves flag is false must
// find exactly these two points afterwards.
const Vector3 kStart(30, 4, 0);      // where the camera is built
const Vector3 kStartLook(0, 10, -10);

// One row per view mode and target state; position and lookAt are checked only when moves is true,
// and are left empty otherwise.
struct FollowCase {
    const char* what;
    int mode;
    Vector3 p;
    float heading, pitch;
    Vector3 v;
    bool moves;               // false: position and look-at stay as built
    Vector3 position, lookAt; // expected, from the closed forms
};

// Worked example, mode 7 with velocity (3,0,4): speed 5 gives direction (0.6,0,0.8), the camera
// sits 40 back along it and 8 up, so p + (-24,8,-32), looking 7 above p. With (0,3,4) the
// direction is (0,0.6,0.8): the vertical part shrinks the z pull to -32 but the height stays 8.
// Mode 4 adds the speed to 55, so 5 gives 60. Modes 9, -1 and INT_MIN leave the camera as built.
std::vector<FollowCase> FollowCases() {
    const Vector3 p(5, 1, -3);
    const Vector3 rest(0, 0, 0);
    const float h = 0.7f, s = std::sin(h), c = std::cos(h);
    return {
        {"0: fixed above the origin", 0, p, h, 0, rest, true, {1, 25, 0}, p},
        {"1: above the target", 1, p, -2.0f, 0, rest, true, p + Vector3(1, 35, 0), p},
        {"2: heading 0, behind along +z", 2, p, 0, 0, rest, true, p + Vector3(0, 10, 30), p},
        {"2: heading 0.7", 2, p, h, 0, rest, true, p + Vector3(30 * s, 10, 30 * c), p},
        {"2: heading -2", 2, p, -2.0f, 0, rest, true,
         p + Vector3(30 * std::sin(-2.0f), 10, 30 * std::cos(-2.0f)), p},
        {"3: fixed view", 3, p, h, 0, rest, true, {1, 95, 1}, {1, 5, 2}},
        {"4: at rest, 55 up", 4, p, h, 0, rest, true, p + Vector3(1, 55, 0), p},
        {"4: speed 5 adds 5", 4, p, h, 0, {3, 0, 4}, true, p + Vector3(1, 60, 0), p},
        {"5: heading 0, +x side", 5, p, 0, 0, rest, true, p + Vector3(30, 10, 0), p},
        {"5: heading 0.7", 5, p, h, 0, rest, true, p + Vector3(30 * c, 10, -30 * s), p},
        {"6: heading 0, -x side", 6, p, 0, 0, rest, true, p + Vector3(-30, 10, 0), p},
        {"6: heading 0.7", 6, p, h, 0, rest, true, p + Vector3(-30 * c, 10, 30 * s), p},
        {"7: moving along -z", 7, p, 0, 0, {0, 0, -10}, true, p + Vector3(0, 8, 40), p + Vector3(0, 7, 0)},
        {"7: heading plays no part", 7, p, h, 0, {3, 0, 4}, true, p + Vector3(-24, 8, -32), p + Vector3(0, 7, 0)},
        {"7: vertical motion counts in n", 7, p, 0, 0, {0, 3, 4}, true, p + Vector3(0, 8, -32),
         p + Vector3(0, 7, 0)},
        {"7: at rest keeps last frame's view", 7, p, h, 0, rest, false, {}, {}},
        {"8: pitch 0 looks along the heading", 8, p, 0, 0, rest, true, p, p + Vector3(0, 0, -0.4f)},
        {"8: heading 0.7, pitch 0.5", 8, p, h, 0.5f, rest, true, p,
         p + Vector3(-0.4f * s, std::sin(0.5f), -0.4f * c)},
        {"8: pitch pi/2 looks up", 8, p, h, kHalfPi, rest, true, p, p + Vector3(-0.4f * s, 1, -0.4f * c)},
        {"9 is out of range", 9, p, h, 0, rest, false, {}, {}},
        {"-1 is out of range", -1, p, h, 0, rest, false, {}, {}},
        {"INT_MIN is out of range", INT_MIN, p, h, 0, rest, false, {}, {}},
    };
}

// The tolerance is looser than in the start-up scene test because these cases compare against
// sines and cosines computed apart from the camera's own.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The destructor body deletes the scene before any member is destroyed, so nodes torn down with it
// can still reach the device and write to the log.
class CameraNodeTest : public ::testing::Test {
protected:
    vxtest::RecordingDevice device;
    std::vector<std::string> log;  // outlives the scene
    SceneRoot* scene = new SceneRoot(&device);
    ~CameraNodeTest() override { delete scene; }
};

TEST_F(CameraNodeTest, FollowPlacesTheCameraForEachViewMode) {
    for (const FollowCase& t : FollowCases()) {
        // Each case adds another camera under the root; earlier ones stay there until the fixture
        // deletes the scene.
        CameraNode* camera = scene->CreateCamera(nullptr, kStart, kStartLook, -1);
        camera->Follow(t.mode, Target(t.p, t.heading, t.pitch, t.v));
        ExpectNear(camera->GetPosition(), t.moves ? t.position : kStart, std::string(t.what) + ": position");
        ExpectNear(camera->GetLookAt(), t.moves ? t.lookAt : kStartLook, std::string(t.what) + ": look-at");
        // The mode passed to Follow only selects the placement; the stored mode stays at its
        // default of 1.
        EXPECT_EQ(camera->GetViewMode(), 1) << t.what << ": Follow never changes the stored mode";
    }
}

TEST_F(CameraNodeTest, FollowMovesTheViewOnlyAtTheNextUpdate) {
    CameraNode* camera = scene->CreateCamera(nullptr, kStart, kStartLook, -1);
    // Mode 1 targets (0,2,2) + (1,35,0) = (1,37,2), but Follow only sets the local position.
    camera->Follow(1, Target(Vector3(0, 2, 2), 0, 0, Vector3(0, 0, 0)));
    ExpectNear(camera->GetWorldPosition(), kStart, "world position before the walk");

    // The frame's walk refreshes the world matrix and uploads the view built from the new
    // position.
    scene->UpdateAndDraw();

    ExpectNear(camera->GetWorldPosition(), Vector3(1, 37, 2), "world position after the walk");
    // The view puts the eye at the origin and the look-at point on the +z axis.
    const D3DMATRIX deviceView = device.Transform(D3DTS_VIEW);
    const Matrix4 view(deviceView);
    Vector3 eye, at;
    const Vector3 eyeWorld(1, 37, 2), atWorld(0, 2, 2);
    D3DXVec3TransformCoord(&eye, &eyeWorld, &view);
    D3DXVec3TransformCoord(&at, &atWorld, &view);
    ExpectNear(eye, Vector3(0, 0, 0), "eye in view space");
    // A view matrix maps the look-at point to the +z axis at the eye's distance from it: sqrt(1² +
    // 35²), about 35.01.
    ExpectNear(at, Vector3(0, 0, std::sqrt(1.0f + 35.0f * 35.0f)), "look-at in view space");
}

// The default projection is a left-handed perspective with fov π/4, aspect 4/3, near 1 and far
// 400: _22 = 1/tan(π/8) ≈ 2.414, _33 = far/(far − near) = 400/399, _43 = −near·far/(far − near) =
// −400/399, and _34 = 1.
TEST_F(CameraNodeTest, BuiltWithTheDefaultProjection) {
    CameraNode* camera = scene->CreateCamera(nullptr, kStart, kStartLook, -1);
    EXPECT_EQ(camera->GetFieldOfView(), 0.7853982f);
    EXPECT_EQ(camera->GetAspect(), 1.3333334f);
    EXPECT_EQ(camera->GetNearPlane(), 1.0f);
    EXPECT_EQ(camera->GetFarPlane(), 400.0f);
    EXPECT_EQ(camera->GetUp(), Vector3(0, 1, 0));
    EXPECT_EQ(camera->GetViewMode(), 1);  // until a view key is pressed
    const Matrix4& p = *camera->GetProjectionMatrix();
    const float yScale = 1.0f / std::tan(0.7853982f / 2.0f);
    EXPECT_NEAR(p._22, yScale, 1e-5f);
    EXPECT_NEAR(p._11, yScale / 1.3333334f, 1e-5f);
    EXPECT_NEAR(p._33, 400.0f / 399.0f, 1e-6f);
    EXPECT_NEAR(p._43, -400.0f / 399.0f, 1e-5f);
    EXPECT_EQ(p._34, 1.0f);
}

// Each parameter setter rebuilds the whole matrix from the stored parameters: far 1000 gives
// 1000/999, near 2 then gives −2·1000/998, and fov π/2 makes _22 = 1/tan(π/4) = 1.
TEST_F(CameraNodeTest, ParameterSettersRecomputeTheProjectionAtOnce) {
    CameraNode* camera = scene->CreateCamera(nullptr, kStart, kStartLook, -1);
    const float yScale = 1.0f / std::tan(0.7853982f / 2.0f);

    camera->SetFarPlane(1000.0f);
    EXPECT_NEAR(camera->GetProjectionMatrix()->_33, 1000.0f / 999.0f, 1e-6f);
    camera->SetNearPlane(2.0f);
    EXPECT_NEAR(camera->GetProjectionMatrix()->_43, -2000.0f / 998.0f, 1e-4f);
    camera->SetFieldOfView(kHalfPi);
    EXPECT_NEAR(camera->GetProjectionMatrix()->_22, 1.0f, 1e-5f);
    camera->SetFieldOfView(0.7853982f);

    Matrix4 custom;
    D3DXMatrixIdentity(&custom);
    custom._11 = 42.0f;
    // A custom matrix replaces the stored one without touching the parameters.
    camera->SetProjectionMatrix(custom);
    EXPECT_EQ(camera->GetProjectionMatrix()->_11, 42.0f);
    EXPECT_EQ(camera->GetAspect(), 1.3333334f);  // parameters unchanged
    camera->SetAspect(2.0f);                    // and the next setter replaces the matrix
    EXPECT_NEAR(camera->GetProjectionMatrix()->_11, yScale / 2.0f, 1e-5f);

    // The frame uploads the camera's current matrix unchanged, which the byte-for-byte comparison
    // below requires.
    scene->UpdateAndDraw();
    const D3DMATRIX onDevice = device.Transform(D3DTS_PROJECTION);
    EXPECT_EQ(0, memcmp(&onDevice, camera->GetProjectionMatrix(), sizeof(Matrix4)));
}

// The child probe is queued on pass 2 if its Update runs; an empty log shows it was neither
// updated nor drawn.
TEST_F(CameraNodeTest, DisabledActiveCameraStillSetsTheTransformsButSkipsItsChildren) {
    CameraNode* camera = scene->CreateCamera(nullptr, kStart, kStartLook, -1);
    MakeProbe(&log, "child", camera, scene, 2);
    camera->SetEnabled(false);

    scene->UpdateAndDraw();

    EXPECT_TRUE(device.TransformWasSet(D3DTS_PROJECTION));
    EXPECT_TRUE(device.TransformWasSet(D3DTS_VIEW));
    EXPECT_TRUE(log.empty());
}

}  // namespace
