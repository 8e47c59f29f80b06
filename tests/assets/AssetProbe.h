// Helpers for the asset tests: the two map files read as the game reads them, and
// models loaded through D3DX from the assets folder.
#pragma once

#include "support/OffscreenDevice.h"

#include <d3dx9.h>

#include <string>
#include <vector>

namespace assettest {

struct ModelLine {
    int number;
    std::string path;
    float radius, length, width;
};
struct PlacementLine {
    int model;
    float x, y, z, yaw;
};

// Header count and data lines; fields end with commas and are read with %d, %s, %f.
bool ReadModelList(const std::string& path, int& header, std::vector<ModelLine>& lines);
bool ReadPlacementList(const std::string& path, int& header, std::vector<PlacementLine>& lines);

// Runs the body with the working directory set to assets/, as the game runs.
class InAssets {
public:
    InAssets();
    ~InAssets();
private:
    std::string m_previous;
};

struct Bounds {
    float lo[3] = {1e30f, 1e30f, 1e30f};
    float hi[3] = {-1e30f, -1e30f, -1e30f};
    void Add(const float* p);
};

// A real device on an offscreen window (textures need one: their mip levels are
// filled through LockRect). Device() is null when it could not be made.
using vxtest::OffscreenDevice;

// A model loaded with D3DXLoadMeshFromXA (working directory: assets/).
struct LoadedModel {
    HRESULT result = E_FAIL;
    ID3DXMesh* mesh = nullptr;
    std::vector<D3DXMATERIAL> materials;
    std::vector<std::string> textures;  // "" where a material has none
};
LoadedModel LoadModel(IDirect3DDevice9* device, const std::string& path);

// Bounds of the vertices of the faces whose attribute passes `keep` (all when null).
Bounds MeshBounds(ID3DXMesh* mesh, bool (*keep)(const D3DXMATERIAL&, const std::string&) = nullptr,
                  const LoadedModel* model = nullptr);

// Each face's bounds in x and z, for the faces whose texture name contains `texture`.
std::vector<Bounds> FaceBoundsWithTexture(const LoadedModel& model, const std::string& texture);

}  // namespace assettest
