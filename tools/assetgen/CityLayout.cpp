#include "CityLayout.h"

#include "Noise.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

const float CityLayout::kRoadHalfWidth = 9.0f;
const float CityLayout::kSidewalk = 6.0f;
const float CityLayout::kCurbHeight = 0.2f;

namespace {

const float kFaceMinusZ = 0.0f;
const float kFacePlusZ = 3.1415927f;
const float kFacePlusX = -1.5707964f;
const float kFaceMinusX = 1.5707964f;
const uint32_t kSeed = 20240611u;

bool Sideways(float yaw) { return std::fabs(std::fabs(yaw) - 1.5707964f) < 0.01f; }

}  // namespace

std::vector<ModelEntry> CityModelPaths()
{
    return {
        {kBrickRed, "objets/city/brick_red.x"},     {kBrickYellow, "objets/city/brick_yellow.x"},
        {kOffice, "objets/city/office.x"},          {kGlassTower, "objets/city/glass_tower.x"},
        {kGlassMid, "objets/city/glass_mid.x"},     {kHouse, "objets/city/house.x"},
        {kShop, "objets/city/shop.x"},              {kTree, "objets/city/tree.x"},
        {kStreets, "objets/city/streets.x"},        {kCountryside, "objets/city/countryside.x"},
    };
}

CityLayout::CityLayout(const std::vector<ModelEntry>& models) : m_models(models)
{
    m_streetX = {-160, -80, 0, 80, 160};
    m_streetZ = {-200, -120, -40, 40, 120, 200};
    const float block = 62.0f;  // curb to curb between two streets 80 apart
    m_edgeX = m_streetX.back() + kRoadHalfWidth + block;
    m_edgeZ = m_streetZ.back() + kRoadHalfWidth + block;
    PlanBlocks();

    // Scenery first (streets and countryside in the first two slots), then the
    // five colliding buildings spliced into their fixed slots.
    std::vector<Placement> scenery = {{kStreets, 0, 0, 0, 0}, {kCountryside, 0, 0, 0, 0}};
    std::vector<Placement> obstacles;
    HandPlacedBlocks(scenery, obstacles);
    for (const Block& b : m_blocks)
        if (b.kind != kHandPlaced) FillBlock(b, b.col, b.row, scenery);
    const size_t maxScenery = 150 - obstacles.size();
    if (scenery.size() > maxScenery) scenery.resize(maxScenery);

    size_t next = 0;
    for (int slot = 0; next < scenery.size() || slot <= kObstacleSlots[4]; ++slot) {
        int obstacle = -1;
        for (int k = 0; k < 5; ++k)
            if (kObstacleSlots[k] == slot) obstacle = k;
        if (obstacle >= 0) m_placements.push_back(obstacles[obstacle]);
        else if (next < scenery.size()) m_placements.push_back(scenery[next++]);
        else break;  // too little scenery; the map test reports it
    }
}

void CityLayout::PlanBlocks()
{
    // Curb lines along each axis: city edge, both curbs of every street, city edge.
    auto bands = [](const std::vector<float>& streets, float edge) {
        std::vector<std::pair<float, float>> out;
        float start = -edge;
        for (float s : streets) {
            out.push_back({start, s - kRoadHalfWidth});
            start = s + kRoadHalfWidth;
        }
        out.push_back({start, edge});
        return out;
    };
    auto cols = bands(m_streetX, m_edgeX), rows = bands(m_streetZ, m_edgeZ);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < cols.size(); ++c) {
            int col = static_cast<int>(c), row = static_cast<int>(r);
            bool central = col >= 1 && col <= 4 && row >= 1 && row <= 5;
            float u = HashUnit(col, row, kSeed);
            BlockKind kind;
            if (central) kind = u < 0.30f ? kTower : u < 0.68f ? kQuad : u < 0.92f ? kPair : kPark;
            else kind = u < 0.35f ? kHouses : u < 0.60f ? kQuad : u < 0.80f ? kPark : kPair;
            bool nearStart = (col == 2 || col == 3) && (row == 2 || row == 3 || row == 4);
            if (nearStart) kind = kHandPlaced;
            m_blocks.push_back({cols[c].first, rows[r].first, cols[c].second, rows[r].second, col, row, kind});
        }
}

void CityLayout::FillBlock(const Block& b, int col, int row, std::vector<Placement>& out) const
{
    Rng rng(Hash(col, row, kSeed + 1));
    const float cx = (b.x0 + b.x1) / 2, cz = (b.z0 + b.z1) / 2;
    const float land = (b.x1 - b.x0) / 2 - kSidewalk;  // half size of the building land

    // A building in the corner (sx, sz) of the land, its front to the x street or the z street.
    auto corner = [&](int model, float sx, float sz, bool faceX) {
        float yaw = faceX ? (sx > 0 ? kFacePlusX : kFaceMinusX) : (sz > 0 ? kFacePlusZ : kFaceMinusZ);
        const ModelEntry& m = Model(model);
        float ex = Sideways(yaw) ? m.length : m.width, ez = Sideways(yaw) ? m.width : m.length;
        out.push_back({model, cx + sx * (land - ex / 2), 0.0f, cz + sz * (land - ez / 2), yaw});
    };
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

    switch (b.kind) {
    case kQuad: {
        const int pool[5] = {kBrickRed, kBrickYellow, kShop, kBrickRed, kGlassMid};
        for (const auto& s : signs) corner(pool[rng.Range(0, 4)], s[0], s[1], rng.Unit() < 0.5f);
        break;
    }
    case kTower: {
        int model = rng.Unit() < 0.5f ? kGlassTower : kOffice;
        const float yaws[4] = {kFaceMinusZ, kFacePlusX, kFacePlusZ, kFaceMinusX};
        out.push_back({model, cx, 0.0f, cz, yaws[rng.Range(0, 3)]});
        corner(kTree, -1, -1, false);
        corner(kTree, 1, 1, false);
        break;
    }
    case kPair: {
        const int pool[3] = {kBrickYellow, kGlassMid, kBrickRed};
        bool faceX = rng.Unit() < 0.5f;
        corner(pool[rng.Range(0, 2)], -1, -1, faceX);
        corner(pool[rng.Range(0, 2)], 1, 1, faceX);
        break;
    }
    case kPark:
        for (const auto& s : signs)
            out.push_back({kTree, cx + s[0] * (12.0f + 4.0f * rng.Unit()), 0.0f,
                           cz + s[1] * (12.0f + 4.0f * rng.Unit()), 0.0f});
        break;
    case kHouses:
        for (const auto& s : signs) corner(rng.Unit() < 0.8f ? kHouse : kShop, s[0], s[1], rng.Unit() < 0.5f);
        break;
    case kHandPlaced:
        break;
    }
}

void CityLayout::HandPlacedBlocks(std::vector<Placement>& scenery, std::vector<Placement>& obstacles) const
{
    // The car starts at (0, 2, 2) on the street x = 0 facing -z, so +x is its left.
    // The billboard tree stands on the right-hand sidewalk at (-10, -12) and its
    // crown spans 10 units around it, so the west block keeps that corner free. The
    // flanks level with the start stay low so the side views (30 units out, 10 up)
    // see the car. The five colliding buildings line the start street and the
    // first crossing ahead.
    obstacles = {
        {kBrickYellow, 27.0f, 0.0f, -16.0f, kFaceMinusX},   // left, just ahead of the start
        {kBrickYellow, -27.0f, 0.0f, 16.0f, kFacePlusX},    // right, just behind the start
        {kOffice, -30.0f, 0.0f, -70.0f, kFacePlusX},        // right, past the first crossing
        {kGlassMid, 27.0f, 0.0f, -67.0f, kFaceMinusX},      // left, past the first crossing
        {kBrickRed, 24.0f, 0.0f, 67.0f, kFaceMinusX},       // left, behind the start
    };
    const Placement others[] = {
        {kShop, -55.0f, 0.0f, -16.0f, kFaceMinusZ},
        {kHouse, -57.0f, 0.0f, 14.0f, kFaceMinusX},
        {kTree, -40.0f, 0.0f, -4.0f, 0.0f},
        {kGlassMid, 52.0f, 0.0f, 12.0f, kFacePlusZ},
        {kShop, 21.0f, 0.0f, 16.0f, kFaceMinusX},
        {kBrickRed, -52.0f, 0.0f, -96.0f, kFaceMinusZ},
        {kBrickYellow, 53.0f, 0.0f, -67.0f, kFacePlusZ},
        {kHouse, 25.0f, 0.0f, -95.0f, kFaceMinusX},
        {kShop, 24.0f, 0.0f, 95.0f, kFaceMinusX},
        {kBrickYellow, 53.0f, 0.0f, 80.0f, kFacePlusZ},
        {kGlassTower, -40.0f, 0.0f, 80.0f, kFacePlusX},
    };
    for (const Placement& p : others) scenery.push_back(p);
}

std::string CityLayout::ModelListText() const
{
    std::string out = std::to_string(m_models.size()) + "\n";
    char line[256];
    for (const ModelEntry& m : m_models) {
        std::snprintf(line, sizeof line, "%d,%s,%.2f,%.2f,%.2f,\n", m.number, m.path.c_str(), m.radius, m.length,
                      m.width);
        out += line;
    }
    return out;
}

std::string CityLayout::PlacementListText() const
{
    std::string out = std::to_string(m_placements.size()) + "\n";
    char line[128];
    for (const Placement& p : m_placements) {
        float yaw = p.yaw == 0.0f ? 0.0f : p.yaw;
        std::snprintf(line, sizeof line, "%d,%.2f,%.2f,%.2f,%.7f,\n", p.model, p.x, p.y, p.z, yaw);
        out += line;
    }
    return out;
}

}  // namespace assetgen
