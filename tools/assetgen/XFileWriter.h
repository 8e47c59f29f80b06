// Writes a MeshBuilder as a DirectX .x text file (format 0303, 32-bit floats):
// one frame with an identity transform holding one mesh with normals, texture
// coordinates and a material list with the materials inline.
#pragma once

#include "MeshBuilder.h"

#include <string>

namespace assetgen {

std::string WriteXText(const MeshBuilder& mesh);

}  // namespace assetgen
