/*
 * Implements the geometry helpers the city's collision test is built from, with no shared state.
 * The XZ helpers (CrossXZ, SideOfLineXZ, ApproxDistanceXZ) ignore y, while the plane and triangle
 * helpers work in full 3D. PointInTriangle sums the angles between the normalized directions from
 * the point to each vertex. ClosestPointOnTriangle keeps the nearest of the three projections from
 * ClosestPointOnSegment.
 */
#include "world/CollisionGeometry.h"

#include <cmath>

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double Length(const Vector3& v) { return std::sqrt(static_cast<double>(Dot(v, v))); }

void Normalize(Vector3& v) {
    const float length = static_cast<float>(Length(v));
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

float CrossXZ(const Vector3& a, const Vector3& b) { return a.x * b.z - a.z * b.x; }

float ApproxDistanceXZ(const Vector3& a, const Vector3& b) {
    const float dx = std::fabs(a.x - b.x);
    const float dz = std::fabs(a.z - b.z);
    const float smaller = dx < dz ? dx : dz;
    // Example: with dx = 3 and dz = 4, smaller = 3 and the result is 7 - 1.5 - 0.75 + 0.375 =
    // 5.125, against an exact distance of 5.
    return (dx + dz) - smaller / 2.0f - smaller / 4.0f + smaller / 8.0f;
}

float SideOfLineXZ(const Vector3& a, const Vector3& b, const Vector3& p) {
    // u becomes the line's z at p.x. For a = (0,0), b = (2,2) and p = (1,3) in x,z, u = (-2*1 + 0)
    // / -2 = 1, so the function returns 3 - 1 = 2.
    float u = (a.z - b.z) * p.x;
    u = CrossXZ(a, b) + u;
    u = u / (a.x - b.x);  // a vertical line gives +-inf or NaN, which Sign sorts out
    return p.z - u;
}

float Sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

float IntersectRayPlane(const Vector3& origin, const Vector3& direction, const Vector3& planePoint,
                        const Vector3& planeNormal) {
    const float numerator = Dot(planeNormal, origin - planePoint);
    const float denominator = Dot(planeNormal, direction);
    // A NaN denominator also returns -1, so a result of -1 can mean no intersection as well as a
    // real parameter.
    if (denominator == 0.0f || std::isnan(denominator)) return -1.0f;
    return -(numerator / denominator);
}

PlaneSide ClassifyPoint(const Vector3& p, const Vector3& planePoint, const Vector3& planeNormal) {
    const Vector3 toPlane = planePoint - p;
    // (planePoint - p).n is positive when p lies against the normal. With n = +Z, the plane at z =
    // 0 and p at z = -1, d = 1, which gives Back.
    const double d = static_cast<double>(toPlane.x) * planeNormal.x + static_cast<double>(toPlane.y) * planeNormal.y +
                     static_cast<double>(toPlane.z) * planeNormal.z;
    const double tolerance = static_cast<double>(0.001f);
    if (d > tolerance) return Back;
    if (d >= -tolerance) return On;
    return Front;  // in front, or undefined
}

namespace {
// Angle between two unit vectors, rad. Rounding can push their float dot product
// just past +-1; that is clamped so that only a zero vector (a point on a corner)
// leaves the angle undefined.
double AngleBetween(const Vector3& a, const Vector3& b) {
    double d = Dot(a, b);
    if (d > 1.0) d = 1.0;
    if (d < -1.0) d = -1.0;
    return std::acos(d);
}
}  // namespace

bool PointInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 pa = p - a;
    Vector3 pb = p - b;
    Vector3 pc = p - c;
    Normalize(pa);
    Normalize(pb);
    Normalize(pc);
    double sum = 0.0;
    sum += AngleBetween(pa, pb);
    sum += AngleBetween(pb, pc);
    sum += AngleBetween(pc, pa);
    const double fullTurn = static_cast<double>(kTwoPi);
    // Inside the triangle the angles sum to 2 pi, and outside they sum to less. Writing the test
    // as !(>) makes a NaN sum count as inside.
    return !(std::fabs(sum - fullTurn) > 0.005);
}

Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 c = p - a;
    Vector3 v = b - a;
    // The length is taken before normalizing, so t can be clamped to [0, d] in the same units.
    const double d = Length(v);
    Normalize(v);
    const float t = Dot(v, c);
    if (t < 0.0f) return a;
    if (t > d) return b;
    return Vector3(a.x + v.x * t, a.y + v.y * t, a.z + v.z * t);
}

Vector3 ClosestPointOnTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p) {
    const Vector3 onAB = ClosestPointOnSegment(a, b, p);
    const Vector3 onBC = ClosestPointOnSegment(b, c, p);
    const Vector3 onCA = ClosestPointOnSegment(c, a, p);
    Vector3 best = onAB;
    double bestDistance = Length(p - onAB);
    const double distanceBC = Length(p - onBC);
    if (distanceBC < bestDistance) {
        best = onBC;
        bestDistance = distanceBC;
    }
    if (Length(p - onCA) < bestDistance) best = onCA;
    return best;
}

Vector3 Heading(float yaw) { return Vector3(std::cos(yaw + kHalfPi), 0.0f, std::sin(yaw - kHalfPi)); }
