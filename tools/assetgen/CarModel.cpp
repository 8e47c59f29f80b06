#include "Models.h"

#include <cmath>

namespace assetgen {

namespace {

Material Plain(const char* name, float r, float g, float b, Vec3 emissive = {0, 0, 0})
{
    Material m;
    m.name = name;
    m.r = r; m.g = g; m.b = b;
    m.emissive = emissive;
    return m;
}

// Prism of a convex (z, y) profile between x = -halfWidth and +halfWidth.
void AddProfilePrism(MeshBuilder& mesh, int material, const std::vector<Vec2>& profile, float halfWidth)
{
    Vec2 c{0, 0};
    for (const Vec2& p : profile) { c.u += p.u; c.v += p.v; }
    c.u /= static_cast<float>(profile.size());
    c.v /= static_cast<float>(profile.size());
    for (int side = -1; side <= 1; side += 2) {
        std::vector<Vec3> pts;
        for (const Vec2& p : profile) pts.push_back({halfWidth * static_cast<float>(side), p.v, p.u});
        mesh.AddPolygon(material, pts, {}, {static_cast<float>(side), 0, 0});
    }
    for (size_t i = 0; i < profile.size(); ++i) {
        const Vec2& a = profile[i];
        const Vec2& b = profile[(i + 1) % profile.size()];
        Vec3 out{0, (a.v + b.v) * 0.5f - c.v, (a.u + b.u) * 0.5f - c.u};
        mesh.AddPolygon(material,
                        {{-halfWidth, a.v, a.u}, {halfWidth, a.v, a.u}, {halfWidth, b.v, b.u}, {-halfWidth, b.v, b.u}},
                        {}, out);
    }
}

// Wheel: a 14-sided cylinder along x, one vertex straight down so the tyre
// touches exactly y = centreY - radius.
void AddWheel(MeshBuilder& mesh, int tyre, int hub, float x0, float x1, float centreY, float centreZ, float radius)
{
    const int n = 14;
    std::vector<Vec3> outer, inner, cap;
    float outerX = std::fabs(x1) > std::fabs(x0) ? x1 : x0, innerX = outerX == x1 ? x0 : x1;
    for (int k = 0; k < n; ++k) {
        float a = 6.2831855f * static_cast<float>(k) / static_cast<float>(n);
        float c = std::cos(a), s = std::sin(a);
        outer.push_back({outerX, centreY - radius * c, centreZ + radius * s});
        inner.push_back({innerX, centreY - radius * c, centreZ + radius * s});
        cap.push_back({outerX, centreY - 0.62f * radius * c, centreZ + 0.62f * radius * s});
    }
    // Outer face: a tyre-coloured ring around a hub disc, side by side in one plane.
    float side = outerX > 0 ? 1.0f : -1.0f;
    mesh.AddPolygon(hub, cap, {}, {side, 0, 0});
    for (int k = 0; k < n; ++k) {
        int j = (k + 1) % n;
        mesh.AddPolygon(tyre, {outer[k], outer[j], cap[j], cap[k]}, {}, {side, 0, 0});
    }
    for (int k = 0; k < n; ++k) {
        int j = (k + 1) % n;
        Vec3 mid = (outer[k] + outer[j]) * 0.5f;
        mesh.AddPolygon(tyre, {outer[k], outer[j], inner[j], inner[k]}, {}, {0, mid.y - centreY, mid.z - centreZ});
    }
}

}  // namespace

MeshBuilder BuildCar()
{
    MeshBuilder mesh("Car");
    int paint = mesh.AddMaterial(Plain("Paint", 0.62f, 0.08f, 0.07f));
    int glass = mesh.AddMaterial(Plain("Glass", 0.16f, 0.22f, 0.30f));
    int tyre = mesh.AddMaterial(Plain("Tyre", 0.10f, 0.10f, 0.10f));
    int hub = mesh.AddMaterial(Plain("Hub", 0.55f, 0.56f, 0.58f));
    int trim = mesh.AddMaterial(Plain("Trim", 0.18f, 0.18f, 0.19f));
    int head = mesh.AddMaterial(Plain("Headlight", 0.70f, 0.70f, 0.62f, {0.6f, 0.6f, 0.5f}));
    int tail = mesh.AddMaterial(Plain("Taillight", 0.70f, 0.06f, 0.05f, {0.45f, 0.0f, 0.0f}));

    // Lower body: side profile (z, y), front at -z, from the front bumper round
    // over the bonnet and boot to the rear and back along the floor.
    AddProfilePrism(mesh, paint,
                    {{-2.25f, -0.62f}, {-2.25f, -0.24f}, {-2.05f, -0.02f}, {-1.00f, 0.10f},
                     {1.30f, 0.10f}, {2.15f, 0.05f}, {2.25f, -0.15f}, {2.25f, -0.62f}},
                    0.92f);

    // Cabin: windscreen, roof, rear window; the sides lean in by 0.15.
    const float belt = 0.10f, roof = 0.64f, bw = 0.86f, tw = 0.70f;
    const float zb0 = -1.00f, zt0 = -0.30f, zt1 = 0.85f, zb1 = 1.40f;
    Vec3 fl{-bw, belt, zb0}, fr{bw, belt, zb0}, rl{-bw, belt, zb1}, rr{bw, belt, zb1};
    Vec3 tfl{-tw, roof, zt0}, tfr{tw, roof, zt0}, trl{-tw, roof, zt1}, trr{tw, roof, zt1};
    mesh.AddPolygon(glass, {fl, fr, tfr, tfl}, {}, {0, 0.7f, -1});      // windscreen
    mesh.AddPolygon(paint, {tfl, tfr, trr, trl}, {}, {0, 1, 0});        // roof
    mesh.AddPolygon(glass, {rl, rr, trr, trl}, {}, {0, 0.7f, 1});       // rear window
    // Side windows between pillars: strips from the belt line to the roof line.
    const float cuts[6] = {0.0f, 0.07f, 0.47f, 0.55f, 0.93f, 1.0f};
    for (int side = -1; side <= 1; side += 2) {
        float s = static_cast<float>(side);
        Vec3 b0{bw * s, belt, zb0}, b1{bw * s, belt, zb1}, t0{tw * s, roof, zt0}, t1{tw * s, roof, zt1};
        for (int i = 0; i < 5; ++i) {
            int material = i % 2 ? glass : paint;
            mesh.AddPolygon(material, {Lerp(b0, b1, cuts[i]), Lerp(b0, b1, cuts[i + 1]),
                                       Lerp(t0, t1, cuts[i + 1]), Lerp(t0, t1, cuts[i])},
                            {}, {s, 0.3f, 0});
        }
    }

    // Wheels: 0.34 radius, centres 0.46 above the contact line at y = -0.8.
    for (float z : {-1.45f, 1.45f}) {
        AddWheel(mesh, tyre, hub, 0.70f, 0.95f, -0.46f, z, 0.34f);
        AddWheel(mesh, tyre, hub, -0.70f, -0.95f, -0.46f, z, 0.34f);
    }

    // Bumpers and grille.
    mesh.AddBox(trim, {-0.90f, -0.62f, -2.30f}, {0.90f, -0.44f, -2.20f});
    mesh.AddBox(trim, {-0.90f, -0.62f, 2.20f}, {0.90f, -0.44f, 2.30f});
    mesh.AddBox(trim, {-0.42f, -0.40f, -2.28f}, {0.42f, -0.26f, -2.22f});
    // Lights last, so the last material drawn has no texture.
    mesh.AddBox(head, {0.52f, -0.36f, -2.28f}, {0.86f, -0.20f, -2.20f});
    mesh.AddBox(head, {-0.86f, -0.36f, -2.28f}, {-0.52f, -0.20f, -2.20f});
    mesh.AddBox(tail, {0.56f, -0.30f, 2.20f}, {0.88f, -0.12f, 2.28f});
    mesh.AddBox(tail, {-0.88f, -0.30f, 2.20f}, {-0.56f, -0.12f, 2.28f});
    return mesh;
}

MeshBuilder BuildMan()
{
    MeshBuilder mesh("Man");
    int skin = mesh.AddMaterial(Plain("Skin", 0.70f, 0.52f, 0.40f));
    int shirt = mesh.AddMaterial(Plain("Shirt", 0.20f, 0.34f, 0.60f));
    int trousers = mesh.AddMaterial(Plain("Trousers", 0.22f, 0.22f, 0.26f));
    int shoes = mesh.AddMaterial(Plain("Shoes", 0.12f, 0.09f, 0.07f));
    int hair = mesh.AddMaterial(Plain("Hair", 0.20f, 0.13f, 0.08f));
    for (float s : {-1.0f, 1.0f}) {
        mesh.AddBox(shoes, {s * 0.42f - 0.18f, 0.0f, -0.45f}, {s * 0.42f + 0.18f, 0.22f, 0.20f});
        mesh.AddBox(trousers, {s * 0.42f - 0.2f, 0.22f, -0.18f}, {s * 0.42f + 0.2f, 2.20f, 0.18f});
        mesh.AddBox(shirt, {s * 0.85f - 0.16f, 2.10f, -0.16f}, {s * 0.85f + 0.16f, 3.55f, 0.16f});  // arms
        mesh.AddBox(skin, {s * 0.85f - 0.14f, 1.80f, -0.14f}, {s * 0.85f + 0.14f, 2.10f, 0.14f});   // hands
    }
    mesh.AddBox(shirt, {-0.68f, 2.20f, -0.26f}, {0.68f, 3.60f, 0.26f});     // torso
    mesh.AddBox(skin, {-0.14f, 3.60f, -0.12f}, {0.14f, 3.78f, 0.12f});      // neck
    mesh.AddBox(skin, {-0.32f, 3.78f, -0.34f}, {0.32f, 4.42f, 0.30f});      // head
    mesh.AddBox(skin, {-0.06f, 3.98f, -0.42f}, {0.06f, 4.14f, -0.34f});     // nose, on the face side
    mesh.AddBox(hair, {-0.34f, 4.30f, -0.30f}, {0.34f, 4.50f, 0.34f});
    return mesh;
}

}  // namespace assetgen
