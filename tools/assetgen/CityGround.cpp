// Ground models built from the city plan. Nothing overlaps: carriageways,
// crossings, intersections, raised blocks and the countryside meet edge to edge,
// so a 16-bit depth buffer shows no fighting surfaces at any distance.
#include "CityLayout.h"
#include "Models.h"

#include <algorithm>

namespace assetgen {

namespace {

Material Ground(const char* name, float k, const char* texture)
{
    Material m;
    m.name = name;
    m.r = m.g = m.b = k;
    if (texture) m.texture = texture;
    return m;
}

// Horizontal rectangle facing up with explicit texture coordinates at its corners
// (x0,z0), (x1,z0), (x1,z1), (x0,z1).
void AddGroundRect(MeshBuilder& mesh, int material, float x0, float z0, float x1, float z1, float y,
                   Vec2 t00, Vec2 t10, Vec2 t11, Vec2 t01)
{
    mesh.AddPolygon(material, {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}, {t00, t10, t11, t01},
                    {0, 1, 0});
}

// A stretch of road between `a` and `b` along its own axis; `alongX` roads run
// along x. Crossings (4 units) at ends that meet an intersection.
void AddRoad(MeshBuilder& mesh, int lanes, int crossing, float centre, float a, float b, bool alongX,
             bool crossA, bool crossB)
{
    const float hw = CityLayout::kRoadHalfWidth, cross = 4.0f, tile = 2 * hw;
    // Texture u runs across the road (0..1 curb to curb), v along it.
    auto rect = [&](int material, float s0, float s1, float v0, float v1) {
        if (alongX)
            AddGroundRect(mesh, material, s0, centre - hw, s1, centre + hw, 0.0f,
                          {0, v0}, {0, v1}, {1, v1}, {1, v0});
        else
            AddGroundRect(mesh, material, centre - hw, s0, centre + hw, s1, 0.0f,
                          {0, v0}, {1, v0}, {1, v1}, {0, v1});
    };
    float s0 = a, s1 = b;
    if (crossA) { rect(crossing, a, a + cross, 0, 1); s0 = a + cross; }
    if (crossB) { rect(crossing, b - cross, b, 0, 1); s1 = b - cross; }
    rect(lanes, s0, s1, s0 / tile, s1 / tile);
}

}  // namespace

MeshBuilder BuildStreets(const CityLayout& layout)
{
    MeshBuilder mesh("Streets");
    int lanes = mesh.AddMaterial(Ground("Lanes", 0.5f, "textures/road_lanes.jpg"));
    int crossing = mesh.AddMaterial(Ground("Crossing", 0.5f, "textures/crosswalk.jpg"));
    int asphalt = mesh.AddMaterial(Ground("Asphalt", 0.5f, "textures/asphalt.jpg"));
    int paving = mesh.AddMaterial(Ground("Paving", 0.5f, "textures/sidewalk.jpg"));
    int grass = mesh.AddMaterial(Ground("Grass", 0.5f, "textures/grass.jpg"));
    int curb = mesh.AddMaterial(Ground("Curb", 0.6f, nullptr));
    const float hw = CityLayout::kRoadHalfWidth, ex = layout.EdgeX(), ez = layout.EdgeZ();

    // Intersections.
    for (float x : layout.StreetX())
        for (float z : layout.StreetZ())
            AddGroundRect(mesh, asphalt, x - hw, z - hw, x + hw, z + hw, 0.0f,
                          {(x - hw) / 8, -(z - hw) / 8}, {(x + hw) / 8, -(z - hw) / 8},
                          {(x + hw) / 8, -(z + hw) / 8}, {(x - hw) / 8, -(z + hw) / 8});

    // Roads between intersections, and out to the city's edge.
    auto roads = [&](const std::vector<float>& along, const std::vector<float>& across, float edge, bool alongX) {
        for (float c : along) {
            float start = -edge;
            bool crossStart = false;
            for (float s : across) {
                AddRoad(mesh, lanes, crossing, c, start, s - hw, alongX, crossStart, true);
                start = s + hw;
                crossStart = true;
            }
            AddRoad(mesh, lanes, crossing, c, start, edge, alongX, true, false);
        }
    };
    roads(layout.StreetX(), layout.StreetZ(), ez, false);
    roads(layout.StreetZ(), layout.StreetX(), ex, true);

    // Blocks raised by the curb height: paving, or a paved border around grass.
    const float h = CityLayout::kCurbHeight, walk = CityLayout::kSidewalk;
    for (const Block& b : layout.Blocks()) {
        if (b.Park()) {
            mesh.AddFlat(paving, b.x0, b.z0, b.x1, b.z0 + walk, h, 6.0f);
            mesh.AddFlat(paving, b.x0, b.z1 - walk, b.x1, b.z1, h, 6.0f);
            mesh.AddFlat(paving, b.x0, b.z0 + walk, b.x0 + walk, b.z1 - walk, h, 6.0f);
            mesh.AddFlat(paving, b.x1 - walk, b.z0 + walk, b.x1, b.z1 - walk, h, 6.0f);
            mesh.AddFlat(grass, b.x0 + walk, b.z0 + walk, b.x1 - walk, b.z1 - walk, h, 10.0f);
        } else {
            mesh.AddFlat(paving, b.x0, b.z0, b.x1, b.z1, h, 6.0f);
        }
        const Vec3 c[4] = {{b.x0, 0, b.z0}, {b.x1, 0, b.z0}, {b.x1, 0, b.z1}, {b.x0, 0, b.z1}};
        for (int i = 0; i < 4; ++i) {
            float len = std::max(std::abs(c[(i + 1) % 4].x - c[i].x), std::abs(c[(i + 1) % 4].z - c[i].z));
            mesh.AddWall(curb, c[i], c[(i + 1) % 4], 0.0f, h, 0.0f, len / 6.0f, 0.0f, 0.05f);
        }
    }
    return mesh;
}

MeshBuilder BuildCountryside(const CityLayout& layout, float reach)
{
    MeshBuilder mesh("Countryside");
    int grass = mesh.AddMaterial(Ground("Meadow", 0.48f, "textures/grass.jpg"));
    const float ex = layout.EdgeX(), ez = layout.EdgeZ(), tile = 12.0f;
    mesh.AddFlat(grass, -reach, -reach, reach, -ez, 0.0f, tile);  // beyond -z
    mesh.AddFlat(grass, -reach, ez, reach, reach, 0.0f, tile);    // beyond +z
    mesh.AddFlat(grass, -reach, -ez, -ex, ez, 0.0f, tile);        // beyond -x
    mesh.AddFlat(grass, ex, -ez, reach, ez, 0.0f, tile);          // beyond +x
    return mesh;
}

}  // namespace assetgen
