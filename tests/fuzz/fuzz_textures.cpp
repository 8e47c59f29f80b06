// Fuzzes the picture readers (DDS, JPEG, PNG, BMP, and TGA for anything without a
// signature) the way D3DXCreateTextureFromFileA uses them: the header with its
// checks against the data, then every level of the texture filled in memory (DXT
// blocks copied or decoded, resizing, mip levels, format conversion).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"

namespace {

// Texture levels in plain memory.
struct PlainLevels : vxplat::LevelMemory {
    std::vector<std::vector<uint8_t>> levels;
    std::vector<size_t> pitches;
    explicit PlainLevels(const vxplat::TextureShape& shape) {
        for (uint32_t l = 0; l < shape.levels; ++l) {
            const uint32_t w = std::max(1u, shape.width >> l), h = std::max(1u, shape.height >> l);
            const bool blocks = vxplat::IsDxtFormat(shape.format);
            const size_t pitch = blocks ? vxplat::DxtLevelSize(shape.format, w, 4)
                                        : size_t(w) * vxplat::BytesPerPixel(shape.format);
            pitches.push_back(pitch);
            levels.emplace_back(pitch * (blocks ? (h + 3) / 4 : h));
        }
    }
    uint8_t* Lock(uint32_t level, bool, size_t& pitch) override {
        pitch = pitches[level];
        return levels[level].data();
    }
    void Unlock(uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vxplat::ImageInfo info;
    std::string error;
    if (!vxplat::ReadImageInfo(data, size, "fuzz.tga", info, error)) return 0;
    vxplat::TextureShape shape = vxplat::ShapeOfTexture(info);
    // Keep each run quick: big pictures are valid but slow to fill. Their headers
    // have been checked above all the same.
    if (uint64_t(shape.width) * shape.height > (1u << 16)) return 0;
    for (int fallback = 0; fallback < 2; ++fallback) {
        PlainLevels levels(shape);
        vxplat::FillTextureLevels(data, size, info, shape, levels, error);
        if (shape.format == D3DFMT_A8R8G8B8) break;
        shape.format = D3DFMT_A8R8G8B8;  // what a device without the format gets
    }
    return 0;
}
