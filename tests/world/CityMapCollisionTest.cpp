// The city's collision test on small hand-built placements. The obstacle used by
// most cases is a 20 x 20 box at the origin with heading 0: its front face (the
// one facing -z) lies on z = -10, its +X face on x = 10, and its corners are
// c0 (10, -10), c1 (-10, -10), c2 (-10, 10), c3 (10, 10).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "world/CityMap.h"
#include "world/CollisionGeometry.h"

namespace {

MeshObject Box(Vector3 position, float yaw, float length, float width, float radius) {
    MeshObject box;
    box.SetPosition(position);
    box.SetYaw(yaw);
    box.SetLength(length);
    box.SetWidth(width);
    box.SetRadius(radius);
    return box;
}

MeshObject Obstacle() { return Box(Vector3(0, 0, 0), 0.0f, 20.0f, 20.0f, 15.0f); }

// A car-sized mover: 4 long, 2 wide, radius 3.
MeshObject Mover(Vector3 position, float yaw, float speed) {
    MeshObject mover = Box(position, yaw, 4.0f, 2.0f, 3.0f);
    mover.SetVelocity(8.0f, 0.0f, 20.0f);
    mover.SetSpeed(speed);
    return mover;
}

struct Outcome {
    bool hit;
    Vector3 position;  // expected position after the test
    float speed;
};

class CityCollision : public ::testing::Test {
protected:
    std::unique_ptr<CityMap> city = std::make_unique<CityMap>();
};

void ExpectNear(const Vector3& got, const Vector3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

}  // namespace

TEST_F(CityCollision, SingleObstacleScenarios) {
    struct Case {
        const char* what;
        MeshObject mover;
        Outcome want;
    };
    const Case cases[] = {
        // Driving +z (yaw pi) with the front corners 0.5 behind the front face:
        // pushed back until they lie on it; the speed above 10 changes sign.
        {"head-on face hit", Mover(Vector3(0, 2, -11.5f), kPi, 15.0f), {true, Vector3(0, 2, -12.0f), -15.0f}},
        {"speed of exactly 10 kept", Mover(Vector3(0, 2, -11.5f), kPi, 10.0f), {true, Vector3(0, 2, -12.0f), 10.0f}},
        {"speed of 10.5 reversed", Mover(Vector3(0, 2, -11.5f), kPi, 10.5f), {true, Vector3(0, 2, -12.0f), -10.5f}},
        // Only 0.0005 behind the face: inside the plane tolerance, not a hit.
        {"within the plane tolerance", Mover(Vector3(0, 2, -11.9995f), kPi, 15.0f),
         {false, Vector3(0, 2, -11.9995f), 15.0f}},
        {"in front of the face", Mover(Vector3(0, 2, -12.5f), kPi, 15.0f), {false, Vector3(0, 2, -12.5f), 15.0f}},
        // Heading -z (yaw 0) with the rear corners 0.5 inside: pushed forwards.
        {"reversing into a face", Mover(Vector3(0, 2, -11.5f), 0.0f, -5.0f), {true, Vector3(0, 2, -12.0f), -5.0f}},
        // Heading -x (yaw pi/2), far above the walls, with the box's corner c3 0.3
        // inside the mover's +X side: the ray misses the face, the corner test
        // pushes the mover back along its heading (speed 0 counts as forward) ...
        {"corner test, standing", Mover(Vector3(11, 20, 10.7f), kHalfPi, 0.0f), {true, Vector3(11.3f, 20, 10.7f), 0.0f}},
        // ... and forwards for a negative speed.
        {"corner test, reversing", Mover(Vector3(11, 20, 10.7f), kHalfPi, -5.0f),
         {true, Vector3(10.7f, 20, 10.7f), -5.0f}},
        // Broad phase: radii 15 + 3 against a distance estimate of 18.75.
        {"out of reach", Mover(Vector3(15, 2, -10), kPi, 15.0f), {false, Vector3(15, 2, -10), 15.0f}},
    };
    for (const Case& c : cases) {
        MeshObject obstacle = Obstacle();
        MeshObject mover = c.mover;
        const Vector3 velocity = mover.GetVelocity();
        EXPECT_EQ(city->TestObstacle(mover, obstacle), c.want.hit) << c.what;
        ExpectNear(mover.GetPosition(), c.want.position, c.what);
        EXPECT_EQ(mover.GetSpeed(), c.want.speed) << c.what;
        const Vector3 cut = c.want.hit ? Vector3(0.1f * velocity.x, 0.0f, 0.1f * velocity.z) : velocity;
        EXPECT_EQ(mover.GetVelocity(), cut) << c.what;
    }
}

TEST_F(CityCollision, FaceHitLeavesTheLeadingCornerOnTheFace) {
    // A turned obstacle and a mover driving into it at an angle.
    MeshObject obstacle = Box(Vector3(30, 0, 40), 0.6f, 16.0f, 12.0f, 12.0f);
    obstacle.UpdateCorners();
    CityMap::SetContactFace(11, obstacle);
    const Vector3 normal = obstacle.GetFaceNormal();
    const Vector3 faceMiddle = (obstacle.GetFaceStart() + obstacle.GetFaceEnd()) * 0.5f;
    // Stand the mover in front of the face, nose 0.7 into it, turned 0.3 rad off
    // the face's inward normal.
    const float yaw = 0.6f + kPi + 0.3f;
    const Vector3 heading = Heading(yaw);
    MeshObject mover = Mover(faceMiddle + normal * 2.0f, yaw, 12.0f);
    const int quadrant = CityMap::LeadingCornerQuadrant(heading, -normal);
    ASSERT_NE(quadrant, 0);
    const float inside = Dot(CityMap::LeadingCorner(quadrant, mover) - faceMiddle, normal) + 0.7f;
    mover.SetPosition(mover.GetPosition() - normal * inside);

    ASSERT_TRUE(city->TestObstacle(mover, obstacle));
    // The push runs along the heading, by the corner's depth measured along it.
    const float depth = mover.GetPushDistance();
    EXPECT_LT(depth, 0.0f);
    EXPECT_NEAR(-depth * Dot(heading, -normal), 0.7f, 1e-3f);
    mover.UpdateCorners();
    const Vector3 leading = CityMap::LeadingCorner(quadrant, mover);
    EXPECT_NEAR(Dot(leading - faceMiddle, normal), 0.0f, 1e-4f);
    EXPECT_EQ(mover.GetSpeed(), -12.0f);
}

TEST_F(CityCollision, HeadingExactlyAlongTheFaceNeverHits) {
    // Heading 0 gives (-e, 0, -1) with e = -cos(pi/2) in floats; a box turned by e
    // has its -X face normal (-1, 0, e), so the dot product is exactly 0.
    const float e = -std::cos(kHalfPi);
    MeshObject obstacle = Box(Vector3(0, 0, 0), e, 20.0f, 20.0f, 15.0f);
    MeshObject mover = Mover(Vector3(-10.5f, 2, 0), 0.0f, 15.0f);  // overlapping by 0.5
    obstacle.UpdateCorners();
    ASSERT_EQ(CityMap::FacingRegion(mover.GetPosition(), obstacle), 7);
    CityMap::SetContactFace(7, obstacle);
    ASSERT_EQ(Dot(Heading(0.0f), -obstacle.GetFaceNormal()), 0.0f);
    EXPECT_FALSE(city->TestObstacle(mover, obstacle));
    EXPECT_EQ(mover.GetPosition(), Vector3(-10.5f, 2, 0));
}

TEST_F(CityCollision, SweepsTheFiveSlotsInOrderOnThePushedMover) {
    struct Case {
        const char* what;
        int first, second;  // slots of the front box and of the box behind
        Vector3 position;
        float velocityFactor;
    };
    const Case cases[] = {
        // Front box first (slot 99): the push back carries the rear 0.2 into the
        // box behind (slot 97), which pushes it forward again; speed negated once.
        {"front box tested first", 99, 97, Vector3(0, 2, -11.8f), 0.01f},
        // Box behind first (slot 102 comes last): not touched yet when tested.
        {"box behind tested first", 102, 98, Vector3(0, 2, -12.0f), 0.1f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CityMap> map = std::make_unique<CityMap>();
        map->Placement(c.first) = Obstacle();
        map->Placement(c.second) = Box(Vector3(0, 0, -23.8f), 0.0f, 20.0f, 20.0f, 15.0f);  // +Z face at z = -13.8
        MeshObject mover = Mover(Vector3(0, 2, -11.5f), kPi, 15.0f);
        map->Collide(mover);
        ExpectNear(mover.GetPosition(), c.position, c.what);
        EXPECT_EQ(mover.GetSpeed(), -15.0f) << c.what;
        EXPECT_NEAR(mover.GetVelocity().z, 20.0f * c.velocityFactor, 1e-5f) << c.what;
    }
}

TEST_F(CityCollision, OnlyTheFiveObstacleSlotsCollide) {
    const int others[] = {0, 96, 100, 103, 149};
    for (int slot : others) city->Placement(slot) = Obstacle();
    MeshObject mover = Mover(Vector3(0, 2, -11.5f), kPi, 15.0f);
    EXPECT_FALSE(city->Collide(mover));
    EXPECT_EQ(mover.GetPosition(), Vector3(0, 2, -11.5f));

    // Collide answers for the last slot only.
    city->Placement(99) = Obstacle();
    EXPECT_FALSE(city->Collide(mover));
    EXPECT_EQ(mover.GetSpeed(), -15.0f);
    mover = Mover(Vector3(0, 2, -11.5f), kPi, 15.0f);
    city->Placement(99) = MeshObject();
    city->Placement(102) = Obstacle();
    EXPECT_TRUE(city->Collide(mover));
}

TEST(CityCollisionParts, RadiiOverlapIsStrict) {
    struct Case { float moverX; bool want; };
    const Case cases[] = {
        {17.9f, true},
        {18.0f, false},  // estimate equal to the sum of the radii
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CityMap::RadiiOverlap(Mover(Vector3(c.moverX, 0, 0), 0, 0), Obstacle()), c.want) << c.moverX;
}

TEST(CityCollisionParts, FacingRegionAndContactFaces) {
    MeshObject box = Obstacle();
    struct Case { const char* what; Vector3 point; int code; Vector3 start, end, normal; };
    const Case cases[] = {
        {"in front", Vector3(0, 0, -15), 11, Vector3(10, 0, -10), Vector3(-10, 0, -10), Vector3(0, 0, -1)},
        {"-X side", Vector3(-15, 0, 1), 7, Vector3(-10, 0, -10), Vector3(-10, 0, 10), Vector3(-1, 0, 0)},
        {"behind", Vector3(2, 0, 15), 4, Vector3(-10, 0, 10), Vector3(10, 0, 10), Vector3(0, 0, 1)},
        {"+X side", Vector3(15, 0, 3), 8, Vector3(10, 0, 10), Vector3(10, 0, -10), Vector3(1, 0, 0)},
        // Exactly on diagonal 0-2: a side value of 0 counts as +1, away from c1.
        {"on a diagonal", Vector3(-12, 0, 12), 4, Vector3(-10, 0, 10), Vector3(10, 0, 10), Vector3(0, 0, 1)},
    };
    for (const Case& c : cases) {
        const int code = CityMap::FacingRegion(c.point, box);
        EXPECT_EQ(code, c.code) << c.what;
        CityMap::SetContactFace(code, box);
        ExpectNear(box.GetFaceStart(), c.start, c.what);
        ExpectNear(box.GetFaceEnd(), c.end, c.what);
        ExpectNear(box.GetFaceNormal(), c.normal, c.what);
    }
    CityMap::SetContactFace(5, box);  // not a region code: nothing changes
    ExpectNear(box.GetFaceNormal(), Vector3(0, 0, 1), "unknown code");
}

TEST(CityCollisionParts, LeadingCornerQuadrant) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Heading +z: local +X is (-1, 0, 0).
    const Vector3 h(0, 0, 1);
    struct Row { Vector3 inward; int want; const char* what; };
    const Row rows[] = {
        {Vector3(-1, 0, 1), 1, "ahead, towards +X: front +X corner"},
        {Vector3(1, 0, 1), 2, "ahead, towards -X"},
        {Vector3(0, 0, 1), 2, "straight ahead: b = 0 picks the -X corner"},
        {Vector3(1, 0, -1), 3, "behind, towards -X"},
        {Vector3(-1, 0, -1), 4, "behind, towards +X"},
        {Vector3(0, 0, -1), 3, "straight behind"},
        {Vector3(1, 0, 0), 0, "along the face"},
        {Vector3(nan, 0, nan), 0, "undefined"},
    };
    for (const Row& r : rows) EXPECT_EQ(CityMap::LeadingCornerQuadrant(h, r.inward), r.want) << r.what;

    MeshObject mover = Mover(Vector3(0, 0, 0), 0.0f, 0.0f);
    EXPECT_EQ(CityMap::LeadingCorner(0, mover), Vector3(0, 0, 0));
    EXPECT_EQ(CityMap::LeadingCorner(5, mover), Vector3(0, 0, 0));
    EXPECT_EQ(CityMap::LeadingCorner(3, mover), mover.GetCorner2());
    EXPECT_NEAR(CityMap::LeadingCorner(1, mover).z, -2.0f, 1e-6f);  // the front
}
