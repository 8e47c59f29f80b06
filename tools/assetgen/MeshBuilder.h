// Collects the polygons and materials of one model before it is written as a .x
// file. Every polygon gets its own vertices (flat shading: one normal per face).
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
struct Vec2 {
    float u = 0, v = 0;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, float k);
Vec3 Cross(const Vec3& a, const Vec3& b);
float Dot(const Vec3& a, const Vec3& b);
Vec3 Normalize(const Vec3& a);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);

struct Material {
    std::string name;
    float r = 0.6f, g = 0.6f, b = 0.6f, a = 1.0f;  // diffuse, also used as ambient by the game
    float power = 0.0f;
    Vec3 specular{0, 0, 0};
    Vec3 emissive{0, 0, 0};
    std::string texture;  // relative to the game's working directory; empty = none
};

struct Polygon {
    int material;
    std::vector<int> indices;  // into the vertex arrays; convex, clockwise seen from outside
};

class MeshBuilder {
public:
    explicit MeshBuilder(std::string name) : m_name(std::move(name)) {}

    int AddMaterial(const Material& material);

    // Convex polygon; the winding is set so that its front faces `outward`.
    void AddPolygon(int material, std::vector<Vec3> points, std::vector<Vec2> uvs, const Vec3& outward);

    // Vertical rectangle from `left` to `right` (as seen from outside) between
    // heights y0 and y1; u runs u0 -> u1 left to right, v runs vTop -> vBottom.
    void AddWall(int material, Vec3 left, Vec3 right, float y0, float y1,
                 float u0, float u1, float vTop, float vBottom);

    // Horizontal rectangle [x0, x1] x [z0, z1] at height y facing up (or down);
    // texture repeats every `tile` units (u along x, v along -z).
    void AddFlat(int material, float x0, float z0, float x1, float z1, float y, float tile, bool up = true);

    // Axis-aligned box with all six faces, texture coordinates 0..1 per face.
    void AddBox(int material, const Vec3& lo, const Vec3& hi);

    const std::string& Name() const { return m_name; }
    const std::vector<Material>& Materials() const { return m_materials; }
    const std::vector<Vec3>& Positions() const { return m_positions; }
    const std::vector<Vec3>& Normals() const { return m_normals; }
    const std::vector<Vec2>& TexCoords() const { return m_uvs; }
    const std::vector<Polygon>& Polygons() const { return m_polygons; }

    // Bounds of all positions.
    Vec3 Min() const;
    Vec3 Max() const;

private:
    std::string m_name;
    std::vector<Material> m_materials;
    std::vector<Vec3> m_positions, m_normals;
    std::vector<Vec2> m_uvs;
    std::vector<Polygon> m_polygons;
};

}  // namespace assetgen
