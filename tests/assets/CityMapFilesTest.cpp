// The city's two map files: well formed, every placement names a model that loads,
// the colliding slots hold real buildings near the start, and no building stands
// on a street, on the car's start or on the billboard tree.
#include "AssetProbe.h"
#include "support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace assettest;

namespace {

const int kObstacleSlots[5] = {97, 98, 99, 101, 102};

struct City {
    int modelHeader = 0, placementHeader = 0;
    std::vector<ModelLine> models;
    std::vector<PlacementLine> placements;
    std::map<int, ModelLine> byNumber;
};

City ReadCity()
{
    City c;
    EXPECT_TRUE(ReadModelList(std::string(VARNEX_ASSETS) + "/maps/city.ldo", c.modelHeader, c.models));
    EXPECT_TRUE(ReadPlacementList(std::string(VARNEX_ASSETS) + "/maps/city.map", c.placementHeader, c.placements));
    for (const ModelLine& m : c.models) c.byNumber[m.number] = m;
    return c;
}

// World-space bounds in x and z of a placement's footprint (length along its local
// z, width along its local x, turned by its yaw).
Bounds Footprint(const PlacementLine& p, const ModelLine& m)
{
    Bounds b;
    float s = std::sin(p.yaw), c = std::cos(p.yaw);
    for (float lx : {-m.width / 2, m.width / 2})
        for (float lz : {-m.length / 2, m.length / 2}) {
            // Row-vector yaw rotation: x' = x cos + z sin, z' = -x sin + z cos.
            float w[3] = {p.x + lx * c + lz * s, 0.0f, p.z - lx * s + lz * c};
            b.Add(w);
        }
    return b;
}

bool OverlapXZ(const Bounds& a, const Bounds& b, float margin = 0.01f)
{
    return a.lo[0] < b.hi[0] - margin && b.lo[0] < a.hi[0] - margin && a.lo[2] < b.hi[2] - margin &&
           b.lo[2] < a.hi[2] - margin;
}

bool IsGround(const ModelLine& m)
{
    return m.path.find("streets") != std::string::npos || m.path.find("countryside") != std::string::npos;
}

TEST(CityMapFiles, AreWellFormedAndNameOnlyModelsThatLoad)
{
    City city = ReadCity();
    EXPECT_EQ(city.modelHeader, static_cast<int>(city.models.size()));
    EXPECT_EQ(city.placementHeader, static_cast<int>(city.placements.size()));
    EXPECT_GE(city.placements.size(), 103u);
    EXPECT_LE(city.placements.size(), 150u);
    EXPECT_EQ(city.byNumber.size(), city.models.size()) << "a model number is listed twice";

    InAssets cwd;
    vxtest::RecordingDevice device;
    std::map<int, bool> loads;
    for (const ModelLine& m : city.models) {
        EXPECT_GE(m.number, 1);
        EXPECT_LE(m.number, 100);
        loads[m.number] = LoadModel(&device, m.path).result == S_OK;
        EXPECT_TRUE(loads[m.number]) << m.path;
    }
    for (size_t i = 0; i < city.placements.size(); ++i)
        EXPECT_TRUE(loads.count(city.placements[i].model)) << "placement line " << i + 1;
}

TEST(CityMapFiles, ObstacleSlotsAreBuildingsThatMatchTheirMeshesNearTheStart)
{
    City city = ReadCity();
    ASSERT_GT(city.placements.size(), 102u);
    InAssets cwd;
    vxtest::RecordingDevice device;
    for (int slot : kObstacleSlots) {
        const PlacementLine& p = city.placements[slot];
        ASSERT_TRUE(city.byNumber.count(p.model)) << "slot " << slot;
        const ModelLine& m = city.byNumber[p.model];
        LoadedModel model = LoadModel(&device, m.path);
        ASSERT_EQ(model.result, S_OK) << m.path;
        Bounds mesh = MeshBounds(model.mesh);

        // A building: taller than the 10-unit collision faces, on the ground.
        EXPECT_GE(mesh.hi[1], 10.0f) << m.path;
        EXPECT_NEAR(p.y, 0.0f, 1e-3f) << "slot " << slot;
        // Collision extents are the mesh's: length along z, width along x, and the
        // radius reaches every footprint corner.
        EXPECT_NEAR(m.length, mesh.hi[2] - mesh.lo[2], 0.05f) << m.path;
        EXPECT_NEAR(m.width, mesh.hi[0] - mesh.lo[0], 0.05f) << m.path;
        for (float x : {mesh.lo[0], mesh.hi[0]})
            for (float z : {mesh.lo[2], mesh.hi[2]})
                EXPECT_GE(m.radius, std::sqrt(x * x + z * z) - 1e-3f) << m.path;

        // Within a short drive of the car's start at (0, 2): its nearest edge is
        // less than 60 units away.
        Bounds f = Footprint(p, m);
        float dx = std::max({f.lo[0] - 0.0f, 0.0f, 0.0f - f.hi[0]});
        float dz = std::max({f.lo[2] - 2.0f, 0.0f, 2.0f - f.hi[2]});
        EXPECT_LT(std::sqrt(dx * dx + dz * dz), 60.0f) << "slot " << slot;
    }
}

TEST(CityMapFiles, NothingStandsOnTheStreetsTheStartOrTheBillboardTree)
{
    City city = ReadCity();
    InAssets cwd;
    vxtest::RecordingDevice device;
    std::vector<Bounds> roads;
    for (const ModelLine& m : city.models) {
        if (m.path.find("streets") == std::string::npos) continue;
        LoadedModel streets = LoadModel(&device, m.path);
        ASSERT_EQ(streets.result, S_OK);
        for (const char* texture : {"road_lanes", "crosswalk", "asphalt"})
            for (const Bounds& b : FaceBoundsWithTexture(streets, texture)) roads.push_back(b);
    }
    ASSERT_FALSE(roads.empty()) << "no street model with carriageways";

    Bounds carStart, treeSpot;  // car footprint 4.8 x 11.4 at (0, 2); tree crown 20 wide at (-10, -12)
    const float corners[4][3] = {{-2.4f, 0, -3.7f}, {2.4f, 0, 7.7f}, {-20.0f, 0, -22.0f}, {0.0f, 0, -2.0f}};
    carStart.Add(corners[0]);
    carStart.Add(corners[1]);
    treeSpot.Add(corners[2]);
    treeSpot.Add(corners[3]);

    std::vector<std::pair<size_t, Bounds>> buildings;
    for (size_t i = 0; i < city.placements.size(); ++i) {
        const PlacementLine& p = city.placements[i];
        const ModelLine& m = city.byNumber[p.model];
        if (IsGround(m)) continue;
        Bounds f = Footprint(p, m);
        for (const Bounds& r : roads) {
            EXPECT_FALSE(OverlapXZ(f, r)) << "placement line " << i + 1 << " (" << m.path << ") on a street";
            if (OverlapXZ(f, r)) break;
        }
        EXPECT_FALSE(OverlapXZ(f, carStart)) << "placement line " << i + 1 << " on the car's start";
        EXPECT_FALSE(OverlapXZ(f, treeSpot)) << "placement line " << i + 1 << " in the billboard tree";
        for (const auto& other : buildings)
            EXPECT_FALSE(OverlapXZ(f, other.second)) << "placement lines " << other.first + 1 << " and " << i + 1;
        buildings.push_back({i, f});
    }
}

}  // namespace
