/*
 * Builds flat-shaded polygon meshes. AddPolygon is the only method that appends vertices; AddWall,
 * AddFlat and AddBox work out corner points, texture coordinates and an outward direction and pass
 * them to it. Each polygon pushes its own copy of every corner into the parallel position, normal
 * and uv arrays, so those three arrays always have the same length and a polygon's indices are
 * consecutive. Materials are kept apart and referred to by the index AddMaterial returns, and Min
 * and Max scan every stored position.
 */
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalize(const Vec3& a)
{
    float len = std::sqrt(Dot(a, a));
    // A zero-length vector is returned unchanged instead of dividing by zero, so a degenerate
    // polygon keeps a zero normal.
    return len > 0.0f ? a * (1.0f / len) : a;
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

int MeshBuilder::AddMaterial(const Material& material)
{
    m_materials.push_back(material);
    // The returned index is the material's position in m_materials, so the first material added is
    // 0.
    return static_cast<int>(m_materials.size()) - 1;
}

void MeshBuilder::AddPolygon(int material, std::vector<Vec3> points, std::vector<Vec2> uvs, const Vec3& outward)
{
    // Newell's normal. In the left-handed world a face is front-facing (clockwise on
    // screen) when (p1 - p0) x (p2 - p0) points at the viewer, so the normal must
    // agree with `outward`; otherwise the order is reversed.
    Vec3 n{0, 0, 0};
    // Newell's sum adds the cross product of each point with the next, wrapping to the first,
    // which gives twice the area vector for any planar polygon even when three points are
    // collinear.
    for (size_t i = 0; i < points.size(); ++i) {
        const Vec3& a = points[i];
        const Vec3& b = points[(i + 1) % points.size()];
        n = n + Cross(a, b);
    }
    // Reversing both arrays together keeps each uv paired with its point.
    if (Dot(n, outward) < 0.0f) {
        std::reverse(points.begin(), points.end());
        std::reverse(uvs.begin(), uvs.end());
        n = n * -1.0f;
    }
    n = Normalize(n);
    Polygon poly{material, {}};
    for (size_t i = 0; i < points.size(); ++i) {
        poly.indices.push_back(static_cast<int>(m_positions.size()));
        m_positions.push_back(points[i]);
        m_normals.push_back(n);
        // Corners with no matching uv get (0, 0).
        m_uvs.push_back(i < uvs.size() ? uvs[i] : Vec2{});
    }
    m_polygons.push_back(poly);
}

void MeshBuilder::AddWall(int material, Vec3 left, Vec3 right, float y0, float y1,
                          float u0, float u1, float vTop, float vBottom)
{
    // The outward direction is up crossed with the wall direction, e.g. left (0,0,0), right
    // (1,0,0) gives (0,0,-1), so a wall running along +x faces -z.
    Vec3 outward = Cross(Vec3{0, 1, 0}, right - left);
    AddPolygon(material,
               {{left.x, y1, left.z}, {right.x, y1, right.z}, {right.x, y0, right.z}, {left.x, y0, left.z}},
               {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}}, outward);
}

void MeshBuilder::AddFlat(int material, float x0, float z0, float x1, float z1, float y, float tile, bool up)
{
    // For example, with tile 6 the corner x = 12, z = 6 maps to (2, -1).
    auto uv = [tile](float x, float z) { return Vec2{x / tile, -z / tile}; };
    AddPolygon(material, {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}},
               {uv(x0, z0), uv(x0, z1), uv(x1, z1), uv(x1, z0)}, Vec3{0, up ? 1.0f : -1.0f, 0});
}

void MeshBuilder::AddBox(int material, const Vec3& lo, const Vec3& hi)
{
    // Going round the footprint, each wall's outward direction points away from the box when lo is
    // below hi on each axis: (lo.x,lo.z) to (hi.x,lo.z) faces -z, the next wall faces +x. The y of
    // these corners is unused because AddWall takes only x and z.
    Vec3 c[4] = {{lo.x, 0, lo.z}, {hi.x, 0, lo.z}, {hi.x, 0, hi.z}, {lo.x, 0, hi.z}};
    for (int i = 0; i < 4; ++i) AddWall(material, c[i], c[(i + 1) % 4], lo.y, hi.y, 0, 1, 0, 1);
    // Tiling by the longer side makes the texture span one repeat along that side, e.g. a 4 x 2
    // top gives u a span of 1 and v a span of 0.5.
    AddFlat(material, lo.x, lo.z, hi.x, hi.z, hi.y, std::max(hi.x - lo.x, hi.z - lo.z), true);
    AddFlat(material, lo.x, lo.z, hi.x, hi.z, lo.y, std::max(hi.x - lo.x, hi.z - lo.z), false);
}

Vec3 MeshBuilder::Min() const
{
    // With no positions, Min returns 1e30 on each axis and Max returns -1e30.
    Vec3 m{1e30f, 1e30f, 1e30f};
    for (const Vec3& p : m_positions) m = {std::min(m.x, p.x), std::min(m.y, p.y), std::min(m.z, p.z)};
    return m;
}

Vec3 MeshBuilder::Max() const
{
    Vec3 m{-1e30f, -1e30f, -1e30f};
    for (const Vec3& p : m_positions) m = {std::max(m.x, p.x), std::max(m.y, p.y), std::max(m.z, p.z)};
    return m;
}

}  // namespace assetgen
