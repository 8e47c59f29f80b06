// The models of the game: the car, the man, the city's buildings, trees, and the
// ground and streets (built from the city layout).
#pragma once

#include "MeshBuilder.h"

#include <string>

namespace assetgen {

class CityLayout;

// Size of one facade bay (units along a wall) and of one floor (height).
const float kBay = 6.0f;
const float kFloor = 7.0f;

// Car: front along -z, footprint 4.6 x 1.9, wheels touching y = -0.8. Every
// material is untextured, the last one included.
MeshBuilder BuildCar();

// A standing man, 4.5 units tall, feet at y = 0, facing -z.
MeshBuilder BuildMan();

// A building: origin at the centre of its footprint at ground level, front along -z.
struct BuildingStyle {
    std::string name;
    float width = 24;         // along x, a whole number of bays
    float depth = 18;         // along z, a whole number of bays
    int floors = 4;           // the ground floor included
    std::string facade;       // upper floors, 2 bays x 2 floors per texture
    std::string groundFloor;  // ground floor front and back, 2 bays per texture
    bool groundAllSides = false;  // ground-floor texture on the sides too
    bool gableRoof = false;   // pitched tile roof instead of a flat roof with parapet
    bool roofPlant = false;   // machine room on a flat roof
};
MeshBuilder BuildBuilding(const BuildingStyle& style);

// A park tree: trunk and a leafy crown, about 13 units tall.
MeshBuilder BuildTree();

// Grass around the city, from its edge out to `reach` units from the centre.
MeshBuilder BuildCountryside(const CityLayout& layout, float reach);

// Carriageways, crossings, intersections, and the raised blocks between them
// (paved, or grass with a paved border for parks), all inside the city's edge.
MeshBuilder BuildStreets(const CityLayout& layout);

}  // namespace assetgen
