/*
 * Builds the mesh for one building style and the mesh for a tree. Each builder first registers its
 * materials on a MeshBuilder and keeps the returned indices, then adds walls, flats, boxes and
 * polygons that refer to those indices. BuildBuilding walks the four footprint sides to put up a
 * ground-floor strip and upper floors. It then finishes with either a flat roof, a parapet and an
 * optional plant box, or a pitched roof with eaves and gable triangles.
 */
#include "Models.h"

#include <cmath>

namespace assetgen {

namespace {

// Grey material: the single factor k goes into all three colour channels.
Material Textured(const std::string& name, float k, const std::string& texture)
{
    Material m;
    m.name = name;
    m.r = m.g = m.b = k;
    m.texture = texture;
    return m;
}

Material Plain(const std::string& name, float r, float g, float b)
{
    Material m;
    m.name = name;
    m.r = r; m.g = g; m.b = b;
    return m;
}

}  // namespace

MeshBuilder BuildBuilding(const BuildingStyle& style)
{
    MeshBuilder mesh(style.name);
    int facade = mesh.AddMaterial(Textured("Facade", 0.62f, "textures/" + style.facade));
    int ground = mesh.AddMaterial(Textured("GroundFloor", 0.62f, "textures/" + style.groundFloor));
    int roof = mesh.AddMaterial(style.gableRoof ? Textured("Roof", 0.55f, "textures/roof_tiles.jpg")
                                                : Textured("Roof", 0.5f, "textures/roof_gravel.jpg"));
    int trim = mesh.AddMaterial(Plain("Trim", 0.56f, 0.54f, 0.50f));

    // Wall height comes from the floor count, e.g. 4 floors give h = 4 * kFloor.
    const float w = style.width, d = style.depth, h = static_cast<float>(style.floors) * kFloor;
    // Footprint corners walked so that each wall runs left to right seen from
    // outside: front (-z), right (+x), back (+z), left (-x).
    const Vec3 c[4] = {{-w / 2, 0, -d / 2}, {w / 2, 0, -d / 2}, {w / 2, 0, d / 2}, {-w / 2, 0, d / 2}};
    for (int i = 0; i < 4; ++i) {
        const Vec3& a = c[i];
        const Vec3& b = c[(i + 1) % 4];
        // Even sides (front, back) span the width and odd sides span the depth, so the bay count
        // follows the side's own length.
        float bays = (i % 2 ? d : w) / kBay;
        // Front and back always get the shop ground floor; the two flanks get it only when
        // groundAllSides is set.
        bool shopFloor = i % 2 == 0 || style.groundAllSides;
        // The texture holds two bays across; upper floors hold two floors down.
        if (shopFloor)
            mesh.AddWall(ground, a, b, 0.0f, kFloor, 0.0f, bays / 2.0f, 0.0f, 1.0f);
        else
            mesh.AddWall(facade, a, b, 0.0f, kFloor, 0.0f, bays / 2.0f, 0.0f, 0.5f);
        if (style.floors > 1)
            mesh.AddWall(facade, a, b, kFloor, h, 0.0f, bays / 2.0f, 0.0f,
                         static_cast<float>(style.floors - 1) / 2.0f);
        if (!style.gableRoof) {
            mesh.AddWall(trim, a, b, h, h + 1.0f, 0, 1, 0, 1);  // parapet, outside
            // Passing the corners in reverse turns the wall to face inward, so the parapet has a
            // face on each side.
            mesh.AddWall(trim, b, a, h, h + 1.0f, 0, 1, 0, 1);  // parapet, inside
        }
    }

    if (!style.gableRoof) {
        mesh.AddFlat(roof, -w / 2, -d / 2, w / 2, d / 2, h, 8.0f);
        if (style.roofPlant) {
            // The plant box size is rounded to whole units, e.g. w = 20 gives pw = 7.
            float pw = std::round(w * 0.35f), pd = std::round(d * 0.3f);
            mesh.AddBox(trim, {-pw / 2, h, -pd / 2 + 2.0f}, {pw / 2, h + 4.0f, pd / 2 + 2.0f});
        }
        return mesh;
    }

    // Pitched roof, ridge along x, eaves overhanging the walls by 0.8.
    const float over = 0.8f, rise = d * 0.35f, ridge = h + rise, slope = rise / (d / 2);
    // The eave drops by over * slope so the overhang continues the roof plane. For example, d = 20
    // and h = 12 give rise 7, ridge 19, slope 0.7 and eave 11.44.
    const float eave = h - over * slope, xo = w / 2 + over, zo = d / 2 + over;
    // The v coordinate uses this length so the roof texture repeats every 6 units along the slope,
    // as u does across.
    const float run = std::sqrt(zo * zo + (ridge - eave) * (ridge - eave));  // slope length
    for (int s = -1; s <= 1; s += 2) {
        float z = static_cast<float>(s) * zo;
        std::vector<Vec3> pts = {{-xo, eave, z}, {xo, eave, z}, {xo, ridge, 0}, {-xo, ridge, 0}};
        std::vector<Vec2> uvs = {{0, run / 6}, {2 * xo / 6, run / 6}, {2 * xo / 6, 0}, {0, 0}};
        // The normal leans toward the slope's own side: s = -1 is the front slope and s = 1 the
        // back slope.
        mesh.AddPolygon(roof, pts, uvs, {0, 1, static_cast<float>(s) * slope});
        mesh.AddPolygon(trim, pts, {}, {0, -1, 0});  // underside of the overhang
    }
    for (int s = -1; s <= 1; s += 2) {  // gable ends, plain plaster from the top of the facade texture
        float x = static_cast<float>(s) * w / 2;
        // The triangle rises from the wall top to the ridge, and v stays within 0..0.1 of the
        // facade texture.
        mesh.AddPolygon(facade, {{x, h, -d / 2}, {x, h, d / 2}, {x, ridge, 0}},
                        {{0, 0.1f}, {d / (2 * kBay), 0.1f}, {d / (4 * kBay), 0.0f}}, {static_cast<float>(s), 0, 0});
    }
    return mesh;
}

MeshBuilder BuildTree()
{
    MeshBuilder mesh("Tree");
    Material bark = Plain("Bark", 0.40f, 0.30f, 0.22f);
    int trunk = mesh.AddMaterial(bark);
    Material leaves;
    leaves.name = "Leaves";
    leaves.r = 0.55f; leaves.g = 0.6f; leaves.b = 0.5f;
    leaves.texture = "textures/leaves.jpg";
    int crown = mesh.AddMaterial(leaves);

    mesh.AddBox(trunk, {-0.5f, 0.0f, -0.5f}, {0.5f, 6.0f, 0.5f});
    // Crown: an octagonal barrel with pointed caps, 4.5 units in radius.
    const int n = 8;
    const float r = 4.5f, y0 = 5.0f, y1 = 10.0f, bottom = 3.8f, top = 13.0f;
    std::vector<Vec3> lo, hi;
    for (int k = 0; k < n; ++k) {
        // Half-step angles keep the eight corners off the axes.
        float a = 6.2831855f * (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        lo.push_back({r * std::sin(a), y0, r * std::cos(a)});
        hi.push_back({r * std::sin(a), y1, r * std::cos(a)});
    }
    for (int k = 0; k < n; ++k) {
        int j = (k + 1) % n;
        Vec3 mid = (lo[k] + lo[j]) * 0.5f;
        float u0 = static_cast<float>(k), u1 = static_cast<float>(k + 1);
        // Each side face takes one texture repeat across, and its normal points horizontally
        // through the edge midpoint.
        mesh.AddPolygon(crown, {lo[k], lo[j], hi[j], hi[k]}, {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}}, {mid.x, 0, mid.z});
        mesh.AddPolygon(crown, {hi[k], hi[j], {0, top, 0}}, {{u0, 1}, {u1, 1}, {(u0 + u1) / 2, 0}},
                        {mid.x, 2.0f, mid.z});
        mesh.AddPolygon(crown, {lo[k], lo[j], {0, bottom, 0}}, {{u0, 0}, {u1, 0}, {(u0 + u1) / 2, 1}},
                        {mid.x, -2.0f, mid.z});
    }
    return mesh;
}

}  // namespace assetgen
