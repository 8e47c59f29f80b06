// The painted textures. Facade textures hold 2 bays x 2 floors (512 x 512) or one
// ground floor of 2 bays (512 x 256); the models repeat them per bay and floor.
#pragma once

#include "Image.h"

#include <string>
#include <vector>

namespace assetgen {

// Upper floors.
Image PaintBrickFacade(uint32_t seed, const Color& brick);
Image PaintConcreteFacade(uint32_t seed);
Image PaintGlassFacade(uint32_t seed, const Color& tint);
Image PaintPlasterFacade(uint32_t seed);
// Ground floors (doors, entrances, shop fronts).
Image PaintBrickShops(uint32_t seed, const Color& brick);
Image PaintOfficeLobby(uint32_t seed);
Image PaintGlassLobby(uint32_t seed, const Color& tint);
Image PaintHouseDoor(uint32_t seed);
Image PaintShopFront(uint32_t seed);

// Ground, roofs and plants.
Image PaintAsphalt(uint32_t seed);
Image PaintRoadLanes(uint32_t seed);   // carriageway across u, 18 x 18 units
Image PaintCrosswalk(uint32_t seed);   // carriageway across u, 4 units along v
Image PaintSidewalk(uint32_t seed);
Image PaintGrass(uint32_t seed);
Image PaintGravelRoof(uint32_t seed);
Image PaintRoofTiles(uint32_t seed);
Image PaintLeaves(uint32_t seed);
Image PaintTreeBillboard(uint32_t seed);  // RGBA, transparent background

}  // namespace assetgen
