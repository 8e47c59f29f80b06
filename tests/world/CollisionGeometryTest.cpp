// The collision geometry helpers, one table per function with the tie-breaks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/CollisionGeometry.h"

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
}  // namespace

// Normalize of the zero vector divides 0 by 0 and leaves NaN in all three parts, so callers must
// not pass a zero vector. CrossXZ reads only x and z: 1·4 − 2·3 = −2, and the y values 99 and −7
// play no part.
TEST(CollisionGeometry, DotLengthNormalizeCross) {
    EXPECT_EQ(Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
    EXPECT_EQ(Length(Vector3(3, 0, 4)), 5.0);
    Vector3 v(0, 3, 4);
    Normalize(v);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    Vector3 zero(0, 0, 0);
    Normalize(zero);
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y) && std::isnan(zero.z));
    EXPECT_EQ(CrossXZ(Vector3(1, 99, 2), Vector3(3, -7, 4)), 1 * 4 - 2 * 3);
}

// The approximation is not always high or low. For differences 3 and 4 it gives 5.125 against an
// exact 5, and for equal differences of 2 it gives 2.75 against about 2.83.
TEST(CollisionGeometry, ApproxDistanceXZ) {
    struct Case { Vector3 a, b; float want; };
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(3, 5, 4), 5.125f},   // 4 + 3*3/8; y plays no part
        {Vector3(1, 0, 1), Vector3(-1, 0, 3), 2.75f},   // equal differences: 2 + 0.75
        {Vector3(0, 0, 0), Vector3(-8, 0, 0), 8.0f},    // one axis: exact
        {Vector3(5, 1, 5), Vector3(5, 9, 5), 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ApproxDistanceXZ(c.a, c.b), c.want);
}

// Sign never returns 0. The results match a test of x >= 0: −0.0 compares equal to 0 and gives +1,
// while NaN fails every comparison and gives −1.
TEST(CollisionGeometry, Sign) {
    struct Case { float x; float want; };
    const Case cases[] = {
        {0.0f, 1.0f}, {-0.0f, 1.0f}, {1e-30f, 1.0f}, {-1e-30f, -1.0f},
        {kInf, 1.0f}, {-kInf, -1.0f}, {kNaN, -1.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(Sign(c.x), c.want) << c.x;
}

TEST(CollisionGeometry, SideOfLineXZ) {
    // Line from (0, 0) to (10, 10) in XZ: points above it (greater z) are positive.
    const Vector3 a(0, 0, 0), b(10, 0, 10);
    struct Case { Vector3 p; float sign; };
    const Case cases[] = {
        {Vector3(2, 0, 5), 1.0f},
        {Vector3(5, 0, 2), -1.0f},
        {Vector3(4, 0, 4), 1.0f},  // on the line: zero counts as +1
    };
    for (const Case& c : cases) EXPECT_EQ(Sign(SideOfLineXZ(a, b, c.p)), c.sign);
    // The 3 is the point's z of 5 minus the line's z of 2 at x = 2, so the value is a z offset
    // from the line. That is why equal x at both ends divides by zero.
    EXPECT_FLOAT_EQ(SideOfLineXZ(a, b, Vector3(2, 0, 5)), 3.0f);
    // A vertical line divides by zero and is left to Sign: no special case.
    const float vertical = SideOfLineXZ(Vector3(1, 0, 0), Vector3(1, 0, 5), Vector3(3, 0, 2));
    EXPECT_TRUE(std::isinf(vertical) || std::isnan(vertical));
}

// The result is measured in lengths of direction, not in distance, and negative results are
// returned as they are. The −1 returned for parallel or NaN directions is also a real hit value:
// from z = 4 along −z, (1·−1)/(−1·−1) = −1.
TEST(CollisionGeometry, IntersectRayPlane) {
    const Vector3 point(0, 0, 5), normal(0, 0, -1);  // plane z = 5 facing -z
    struct Case { const char* what; Vector3 origin, direction; float want; };
    const Case cases[] = {
        {"straight on", Vector3(0, 0, 0), Vector3(0, 0, 1), 5.0f},
        {"long direction scales the parameter", Vector3(0, 0, 0), Vector3(0, 0, 2), 2.5f},
        {"behind the start", Vector3(0, 0, 8), Vector3(0, 0, 1), -3.0f},
        {"parallel", Vector3(0, 0, 8), Vector3(1, 0, 0), -1.0f},
        {"parallel, on the plane", Vector3(0, 0, 5), Vector3(0, 1, 0), -1.0f},
        {"normal as direction: depth behind", Vector3(0, 0, 7), Vector3(0, 0, -1), 2.0f},
        {"normal as direction: in front", Vector3(0, 0, 4), Vector3(0, 0, -1), -1.0f},
        {"undefined direction", Vector3(0, 0, 0), Vector3(kNaN, kNaN, kNaN), -1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(IntersectRayPlane(c.origin, c.direction, point, normal), c.want) << c.what;
}

// The On band lies somewhere between 0.0005 and 0.002 either side of the plane; its exact width is
// not pinned by these cases. A NaN distance lands on Front.
TEST(CollisionGeometry, ClassifyPoint) {
    const Vector3 point(0, 0, 0), normal(1, 0, 0);
    struct Case { float x; PlaneSide want; };
    const Case cases[] = {
        {-0.0005f, On}, {0.0005f, On}, {0.0f, On},
        {-0.002f, Back}, {0.002f, Front},
        {-5.0f, Back}, {5.0f, Front},
        {kNaN, Front},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyPoint(Vector3(c.x, 3, 4), point, normal), c.want) << c.x;
    // The three sides are distinct bits: 1, 16 and 256.
    EXPECT_EQ(Back, 1);
    EXPECT_EQ(Front, 16);
    EXPECT_EQ(On, 256);
}

// Edges and corners count as inside, and a point off the triangle's plane is outside even when it
// lies over the interior. The 0.0707 offsets move 0.1 along the hypotenuse's outward normal, since
// 0.0707·√2 ≈ 0.1.
TEST(CollisionGeometry, PointInTriangle) {
    // Right triangle with legs of 10 in the XY plane.
    const Vector3 a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
    struct Case { const char* what; Vector3 p; bool want; };
    const Case cases[] = {
        {"inside", Vector3(2, 2, 0), true},
        {"on an edge", Vector3(5, 0, 0), true},
        {"on the hypotenuse", Vector3(5, 5, 0), true},
        {"a corner itself", Vector3(10, 0, 0), true},
        {"0.1 outside the middle of the hypotenuse", Vector3(5.0707f, 5.0707f, 0), false},
        {"0.1 below the middle of an edge", Vector3(5, -0.1f, 0), false},
        {"on the edge's line, beyond the corner", Vector3(15, 0, 0), false},
        {"off the plane above the inside", Vector3(2, 2, 3), false},
    };
    for (const Case& k : cases) EXPECT_EQ(PointInTriangle(k.p, a, b, c), k.want) << k.what;
}

// The projection is clamped to the end points, and any offset across the segment is dropped: (3,
// 2, 4) projects to (3, 0, 1).
TEST(CollisionGeometry, ClosestPointOnSegment) {
    const Vector3 a(1, 0, 1), b(5, 0, 1);
    struct Case { const char* what; Vector3 p; Vector3 want; };
    const Case cases[] = {
        {"beyond b", Vector3(9, 0, 3), b},
        {"level with a", Vector3(1, 0, 7), a},
        {"before a", Vector3(-4, 0, 0), a},
        {"over the middle", Vector3(3, 2, 4), Vector3(3, 0, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(ClosestPointOnSegment(a, b, c.p), c.want) << c.what;
}

// The result always lies on an edge, even for an interior point. On ties, ab is checked first and
// wins. The argument order puts the point last, unlike PointInTriangle.
TEST(CollisionGeometry, ClosestPointOnTriangleEdges) {
    const Vector3 a(0, 0, 0), b(10, 0, 0), c(0, 0, 10);
    struct Case { const char* what; Vector3 p; Vector3 want; };
    const Case cases[] = {
        {"near ab", Vector3(4, 0, -2), Vector3(4, 0, 0)},
        {"near bc", Vector3(6, 0, 6), Vector3(5, 0, 5)},
        {"near ca", Vector3(-3, 0, 4), Vector3(0, 0, 4)},
        {"interior still lands on an edge", Vector3(1, 0, 3), Vector3(0, 0, 3)},
        {"equally far from ab and ca: ab wins", Vector3(2, 0, 2), Vector3(2, 0, 0)},
        {"the shared corner a: ab wins", Vector3(-1, 0, -1), a},
    };
    for (const Case& k : cases) EXPECT_EQ(ClosestPointOnTriangle(a, b, c, k.p), k.want) << k.what;
}

// The expected vectors equal (−sin yaw, 0, −cos yaw). The 1e-6 tolerance covers the sine and
// cosine of kPi and kHalfPi, which are not exactly 0.
TEST(CollisionGeometry, Heading) {
    struct Case { float yaw; Vector3 want; };
    const Case cases[] = {
        {0.0f, Vector3(0, 0, -1)},
        {kHalfPi, Vector3(-1, 0, 0)},
        {kPi, Vector3(0, 0, 1)},
        {-kHalfPi, Vector3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        const Vector3 h = Heading(c.yaw);
        EXPECT_NEAR(h.x, c.want.x, 1e-6f) << c.yaw;
        EXPECT_EQ(h.y, 0.0f);
        EXPECT_NEAR(h.z, c.want.z, 1e-6f) << c.yaw;
    }
}
