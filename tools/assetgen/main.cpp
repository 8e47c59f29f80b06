// varnex-assetgen [root]: writes the game's textures, models, maps and sounds under root
// (default: the current folder, which should be assets/).
#include "AssetGenerator.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::string root = argc > 1 ? argv[1] : ".";
    std::vector<std::string> written;
    std::string error;
    if (!assetgen::GenerateAssets(root, written, error)) {
        std::fprintf(stderr, "varnex-assetgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("varnex-assetgen: %zu files written under %s\n", written.size(), root.c_str());
    return 0;
}
