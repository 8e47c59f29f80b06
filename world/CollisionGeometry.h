// Small geometry helpers the city's collision test is built from: vectors in the
// XZ plane, planes, triangles and segments. All pure except Normalize (in place).
// Nothing is rejected: divisions by zero follow IEEE arithmetic and each function
// says how an infinite or undefined value comes out.
#pragma once

#include "game/MathTypes.h"

// Side of a plane a point lies on.
enum PlaneSide {
    Back = 1,    // behind the plane, against its normal
    Front = 16,  // on the side the normal points to
    On = 256,    // within the plane tolerance
};

float Dot(const Vector3& a, const Vector3& b);
// Square root of v.v, in double.
double Length(const Vector3& v);
// Divides v by its length (rounded to float); a zero vector becomes NaN.
void Normalize(Vector3& v);
// a.x*b.z - a.z*b.x; y ignored.
float CrossXZ(const Vector3& a, const Vector3& b);
// Horizontal distance estimate: the larger difference plus 3/8 of the smaller.
float ApproxDistanceXZ(const Vector3& a, const Vector3& b);
// p.z minus the z of the line through a and b at p.x: its Sign tells the side.
float SideOfLineXZ(const Vector3& a, const Vector3& b, const Vector3& p);
// +1 for x >= 0 (either zero), -1 otherwise, also for NaN.
float Sign(float x);
// Ray parameter where the ray meets the plane, or -1 when it runs parallel.
float IntersectRayPlane(const Vector3& origin, const Vector3& direction, const Vector3& planePoint,
                        const Vector3& planeNormal);
// Back, Front or On, with a tolerance of 0.001; NaN gives Front.
PlaneSide ClassifyPoint(const Vector3& p, const Vector3& planePoint, const Vector3& planeNormal);
// Angle-sum test with a tolerance of 0.005 rad; true on a corner (undefined sum).
bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
// Nearest point on the triangle's edges (not its interior); ties keep ab, then bc.
Vector3 ClosestPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p);
// Forward axis for a yaw: (-sin yaw, 0, -cos yaw) up to rounding.
Vector3 Heading(float yaw);
