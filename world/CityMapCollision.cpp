// The collision test of the city: a mover (the car or the man) against five fixed
// obstacle placements, each seen from above as a footprint rectangle with walls
// 10 units high.
#include "world/CityMap.h"

#include <cmath>
#include <cstring>

#include "world/CollisionGeometry.h"

namespace {
// Placement slots of the obstacles, in test order.
const int kObstacleSlots[5] = {99, 97, 98, 101, 102};
const float kFaceHeight = 10.0f;
const float kVelocityFactor = 0.1f;  // what a hit leaves of the horizontal velocity
const float kSpeedThreshold = 10.0f;
const float kFlatHeight = 1.0f;  // world units: streets and fields, not walls
}  // namespace

bool CityMap::Collide(MeshObject& mover) {
    bool hit = false;
    for (int slot : kObstacleSlots) hit = TestObstacle(mover, m_placements[slot]);
    if (m_solid.empty()) return hit;
    const Vector3 at = mover.m_position;
    for (int i : m_solidGrid.Near(at.x, at.z, mover.m_radius))
        if (TestObstacle(mover, *m_solid[i])) hit = true;
    return hit;
}

void CityMap::SetSolidObstacles(const std::vector<MeshObject*>& obstacles) {
    m_solid = obstacles;
    std::vector<BroadPhase::Circle> circles;
    for (const MeshObject* o : m_solid) circles.push_back({o->m_position.x, o->m_position.z, o->m_radius});
    m_solidGrid.Build(circles);
}

bool CityMap::IsFlat(const MeshObject& model) {
    ID3DXMesh* mesh = model.m_mesh;
    if (!mesh) return true;  // nothing to see, nothing to hit
    const DWORD count = mesh->GetNumVertices(), stride = mesh->GetNumBytesPerVertex();
    void* data = nullptr;
    if (count == 0 || stride < 12 || FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || !data) return true;
    // Positions come first in every vertex.
    float low = 0.0f, high = 0.0f;
    for (DWORD v = 0; v < count; ++v) {
        float y;
        std::memcpy(&y, static_cast<const char*>(data) + v * stride + 4, sizeof y);
        if (v == 0 || y < low) low = y;
        if (v == 0 || y > high) high = y;
    }
    mesh->UnlockVertexBuffer();
    return (high - low) * std::fabs(model.m_scale.y) < kFlatHeight;
}

void CityMap::MakeSolid() {
    std::vector<MeshObject*> solid;
    const int count = m_placementCount < kPlacementSlots ? m_placementCount : kPlacementSlots;
    for (int slot = 0; slot < count; ++slot) {
        bool obstacle = false;
        for (int o : kObstacleSlots) obstacle = obstacle || o == slot;
        if (!obstacle && m_placementFilled[slot] && !IsFlat(m_placements[slot])) solid.push_back(&m_placements[slot]);
    }
    SetSolidObstacles(solid);
}

bool CityMap::TestObstacle(MeshObject& mover, MeshObject& obstacle) {
    obstacle.UpdateCorners();
    if (!RadiiOverlap(mover, obstacle)) return false;
    if (!Penetrates(mover, obstacle)) return false;
    Respond(mover);
    return true;
}

bool CityMap::RadiiOverlap(const MeshObject& mover, const MeshObject& obstacle) {
    const float distance = ApproxDistanceXZ(mover.m_position, obstacle.m_position);
    return obstacle.m_radius + mover.m_radius > distance;
}

int CityMap::FacingRegion(const Vector3& point, MeshObject& box) {
    box.UpdateCorners();
    const Vector3* c = box.m_corners;
    // Which side of each diagonal (0-2, then 1-3) the point lies on, compared with
    // the corner off that diagonal; a side value of 0 counts as positive.
    int region = Sign(SideOfLineXZ(c[0], c[2], point)) == Sign(SideOfLineXZ(c[0], c[2], c[1])) ? 6 : 3;
    region += Sign(SideOfLineXZ(c[1], c[3], point)) == Sign(SideOfLineXZ(c[1], c[3], c[0])) ? 5 : 1;
    return region;
}

void CityMap::SetContactFace(int code, MeshObject& box) {
    const float yaw = box.m_rotation.y;
    const Vector3* c = box.m_corners;
    switch (code) {
    case 11:  // front face, local -Z
        box.m_faceStart = c[0];
        box.m_faceEnd = c[1];
        box.m_faceNormal = Vector3(std::cos(yaw + kHalfPi), 0.0f, std::sin(yaw - kHalfPi));
        break;
    case 7:  // local -X
        box.m_faceStart = c[1];
        box.m_faceEnd = c[2];
        box.m_faceNormal = Vector3(std::cos(yaw + kPi), 0.0f, std::sin(yaw));
        break;
    case 4:  // rear face, local +Z
        box.m_faceStart = c[2];
        box.m_faceEnd = c[3];
        box.m_faceNormal = Vector3(-std::cos(yaw + kHalfPi), 0.0f, -std::sin(yaw - kHalfPi));
        break;
    case 8:  // local +X
        box.m_faceStart = c[3];
        box.m_faceEnd = c[0];
        box.m_faceNormal = Vector3(-std::cos(yaw + kPi), 0.0f, -std::sin(yaw));
        break;
    default:
        break;
    }
}

int CityMap::LeadingCornerQuadrant(const Vector3& heading, const Vector3& inward) {
    const float along = Dot(heading, inward);
    const float across = Dot(Vector3(-heading.z, 0.0f, heading.x), inward);  // mover's local +X
    if (along > 0.0f) return across > 0.0f ? 1 : 2;
    if (along < 0.0f) return across > 0.0f ? 4 : 3;
    return 0;  // moving along the face, or undefined
}

Vector3 CityMap::LeadingCorner(int quadrant, MeshObject& mover) {
    mover.UpdateCorners();
    if (quadrant >= 1 && quadrant <= 4) return mover.m_corners[quadrant - 1];
    return Vector3(0.0f, 0.0f, 0.0f);
}

bool CityMap::Penetrates(MeshObject& mover, MeshObject& obstacle) {
    // The obstacle face the mover stands in front of.
    SetContactFace(FacingRegion(mover.m_position, obstacle), obstacle);
    const Vector3 start = obstacle.m_faceStart;
    const Vector3 end = obstacle.m_faceEnd;
    const Vector3 normal = obstacle.m_faceNormal;

    // The mover's corner reaching furthest towards that face.
    const Vector3 heading = Heading(mover.m_rotation.y);
    const int quadrant = LeadingCornerQuadrant(heading, -normal);
    if (quadrant == 0) return false;
    const Vector3 corner = LeadingCorner(quadrant, mover);

    // Ray from that corner along the heading onto the face plane.
    const float t = IntersectRayPlane(corner, heading, start, normal);
    const Vector3 onPlane(t * heading.x + corner.x, t * heading.y + corner.y, t * heading.z + corner.z);
    mover.m_pushDistance = t;

    const Vector3 up(0.0f, kFaceHeight, 0.0f);
    if (PointInTriangle(onPlane, start, end, start + up) || PointInTriangle(onPlane, start + up, end, end + up))
        return ClassifyPoint(corner, start, normal) == Back;

    // The ray misses the face: is the nearest point of the face's edges inside the
    // mover, across the mover's own face that point stands in front of?
    const Vector3 nearest = ClosestPointOnTriangle(start, end, start + up, onPlane);
    SetContactFace(FacingRegion(nearest, mover), mover);
    const Vector3 moverStart = mover.m_faceStart;
    const Vector3 moverNormal = mover.m_faceNormal;
    const float depth = IntersectRayPlane(nearest, moverNormal, moverStart, moverNormal);
    mover.m_pushDistance = Sign(mover.m_speed) * -1.0f * depth;
    const Vector3 beyond = nearest - depth * moverNormal;
    return ClassifyPoint(beyond, moverStart, moverNormal) == Back;
}

void CityMap::Respond(MeshObject& mover) {
    const Vector3 heading = Heading(mover.m_rotation.y);
    mover.m_position = mover.m_position + mover.m_pushDistance * heading;
    mover.m_velocity = Vector3(kVelocityFactor * mover.m_velocity.x, 0.0f, kVelocityFactor * mover.m_velocity.z);
    if (mover.m_speed > kSpeedThreshold) mover.m_speed = -mover.m_speed;
}
