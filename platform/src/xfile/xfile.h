// Reader of DirectX .x model files (text, binary, compressed) into one merged
// mesh, the way D3DXLoadMeshFromX sees a file: every mesh of the frame hierarchy,
// frame transforms applied, materials appended in file order.
#pragma once

#include <d3d9.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxplat {

struct XMaterial {
    D3DMATERIAL9 material{};
    bool hasTexture = false;
    std::string textureName;  // exactly as the file gives it
};

struct XMeshData {
    // Per vertex. Normals, colours and texture coordinates are filled for every
    // vertex when any mesh of the file has them (defaults: zero normal, white, 0,0).
    std::vector<float> positions;   // x, y, z
    std::vector<float> normals;     // x, y, z
    std::vector<uint32_t> colors;   // D3DCOLOR
    std::vector<float> texcoords;   // u, v
    bool hasNormals = false;
    bool hasColors = false;
    bool hasTexcoords = false;
    // Per triangle: three vertex indices and the material (subset) index.
    std::vector<uint32_t> indices;
    std::vector<uint32_t> attributes;
    // One default material (white diffuse) stands for every mesh without a material list.
    std::vector<XMaterial> materials;
    // Faults of the file that were tolerated, one line each.
    std::vector<std::string> warnings;

    size_t VertexCount() const { return positions.size() / 3; }
    size_t TriangleCount() const { return attributes.size(); }
};

// Reads a whole .x file held in memory. On failure `out` is left empty, `error`
// gives one reason and nothing is thrown (out of memory included). Every count in
// the file is checked against what the rest of the data can hold before anything
// is allocated for it, and the whole model against a budget proportional to the
// (unpacked) data, so a hostile file cannot make it outgrow its size. A material
// list must hold as many materials as it counts.
bool ReadXFile(const uint8_t* data, size_t size, XMeshData& out, std::string& error);

}  // namespace vxplat
