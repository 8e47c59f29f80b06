// Writes every texture, model, map and sound file of the game under a root folder
// (normally assets/), always with the same bytes.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Paths written, relative to `root`, in writing order; false on any failure.
bool GenerateAssets(const std::string& root, std::vector<std::string>& written, std::string& error);

}  // namespace assetgen
