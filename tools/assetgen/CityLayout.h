// The city plan: a grid of streets, the blocks between them, the model list and
// the placement list. The blocks next to the start are laid out by hand so that
// the five colliding placements are buildings at the street edge near the car.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct ModelEntry {
    int number;          // 1..100, the model's number in both map files
    std::string path;    // relative to the game's working directory
    float radius = 0;    // bounding circle of the footprint
    float length = 0;    // footprint along the model's z
    float width = 0;     // footprint along the model's x
};

struct Placement {
    int model;
    float x, y, z;
    float yaw;  // radians; the model's front (-z) turns to (-sin yaw, 0, -cos yaw)
};

enum BlockKind { kQuad, kTower, kPair, kPark, kHouses, kHandPlaced };

struct Block {
    float x0, z0, x1, z1;  // curb to curb
    int col, row;          // position in the grid, from the -x, -z corner
    BlockKind kind;
    bool Park() const { return kind == kPark; }
};

// Model numbers of the city.
enum CityModel {
    kBrickRed = 1, kBrickYellow, kOffice, kGlassTower, kGlassMid, kHouse, kShop, kTree,
    kStreets, kCountryside, kCityModelCount = kCountryside
};

// Placement slots (from 0) that the game tests for collisions.
const int kObstacleSlots[5] = {97, 98, 99, 101, 102};

class CityLayout {
public:
    // `models` gives each model's footprint (from its mesh), in model-number order.
    explicit CityLayout(const std::vector<ModelEntry>& models);

    static const float kRoadHalfWidth;   // centre line to curb
    static const float kSidewalk;        // curb to building line
    static const float kCurbHeight;      // raised blocks

    const std::vector<float>& StreetX() const { return m_streetX; }  // streets running along z
    const std::vector<float>& StreetZ() const { return m_streetZ; }  // streets running along x
    const std::vector<Block>& Blocks() const { return m_blocks; }
    float EdgeX() const { return m_edgeX; }  // the city covers [-EdgeX, EdgeX] x [-EdgeZ, EdgeZ]
    float EdgeZ() const { return m_edgeZ; }

    const std::vector<Placement>& Placements() const { return m_placements; }
    const ModelEntry& Model(int number) const { return m_models[number - 1]; }

    std::string ModelListText() const;
    std::string PlacementListText() const;

private:
    void PlanBlocks();
    void FillBlock(const Block& b, int col, int row, std::vector<Placement>& out) const;
    void HandPlacedBlocks(std::vector<Placement>& scenery, std::vector<Placement>& obstacles) const;

    std::vector<ModelEntry> m_models;
    std::vector<float> m_streetX, m_streetZ;
    std::vector<Block> m_blocks;
    float m_edgeX = 0, m_edgeZ = 0;
    std::vector<Placement> m_placements;
};

// Every model of the city with its file path (footprints still zero).
std::vector<ModelEntry> CityModelPaths();

}  // namespace assetgen
