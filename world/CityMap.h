// CityMap: the city's buildings. Models come from the model list (maps/city.ldo),
// copies of them are placed by the placement list (maps/city.map); both live in
// fixed slot arrays. Draws every placement and pushes a mover (the car or the man)
// out of the five obstacle placements.
#pragma once

#include <cstdio>
#include <vector>

#include "game/MeshObject.h"
#include "world/BroadPhase.h"

class CityMap {
public:
    static const int kModelSlots = 100;      // model numbers 1..100
    static const int kPlacementSlots = 150;

    CityMap();

    // Reads maps/city.ldo, then maps/city.map.
    void Load(IDirect3DDevice9* device);
    void LoadModels(const char* path, IDirect3DDevice9* device);
    void LoadPlacements(const char* path);
    // The same readers on an open file; `name` labels the messages ("name:line: ...").
    void LoadModelsFrom(FILE* file, const char* name, IDirect3DDevice9* device);
    void LoadPlacementsFrom(FILE* file, const char* name);

    // Draws the placements filled by the placement list, up to its header count.
    void Draw();

    // Tests the mover against the five obstacle placements in their fixed order,
    // pushing it out of each it has entered, then (in a solid city) against the other
    // solid obstacles near it, in the order given. The outcome of the five's last
    // test, or true when one of the others was hit.
    bool Collide(MeshObject& mover);

    // Solid city: every placement whose model stands up from the ground (the streets'
    // and the countryside's flat meshes do not) collides too. After Load.
    void MakeSolid();
    // The obstacles beyond the five, from MakeSolid or a test's own; not owned.
    void SetSolidObstacles(const std::vector<MeshObject*>& obstacles);
    // A mesh no taller than this, in world units after scaling, is ground.
    static bool IsFlat(const MeshObject& model);

    // The steps of Collide, public for tests.
    bool TestObstacle(MeshObject& mover, MeshObject& obstacle);
    static bool RadiiOverlap(const MeshObject& mover, const MeshObject& obstacle);
    static bool Penetrates(MeshObject& mover, MeshObject& obstacle);
    static void Respond(MeshObject& mover);
    static int FacingRegion(const Vector3& point, MeshObject& box);
    static void SetContactFace(int code, MeshObject& box);
    static int LeadingCornerQuadrant(const Vector3& heading, const Vector3& inward);
    static Vector3 LeadingCorner(int quadrant, MeshObject& mover);

    // Slot access for tools and tests.
    MeshObject& Model(int index) { return m_models[index]; }
    MeshObject& Placement(int index) { return m_placements[index]; }
    bool IsModelLoaded(int index) const { return m_modelLoaded[index]; }
    bool IsPlacementFilled(int index) const { return m_placementFilled[index]; }
    int GetPlacementCount() const { return m_placementCount; }

private:
    MeshObject m_models[kModelSlots];          // slot n-1 holds model number n
    MeshObject m_placements[kPlacementSlots];  // in the order of the placement lines
    int m_placementCount;                      // header count of the placement list
    bool m_modelLoaded[kModelSlots];           // a model line filled the slot
    bool m_placementFilled[kPlacementSlots];   // a placement line filled the slot
    std::vector<MeshObject*> m_solid;          // solid city: the obstacles beyond the five
    BroadPhase m_solidGrid;                    // over m_solid
};
