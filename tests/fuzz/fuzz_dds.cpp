// Fuzzes the DDS reader, then the steps a texture goes through before upload:
// DXT decoding, power-of-two resizing, the mip chain and format conversion.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vxplat::Image image;
    std::string error;
    if (!vxplat::DecodeDds(data, size, image, error)) return 0;
    // Keep each run quick: big pictures are valid but slow to filter.
    if (size_t(image.levels[0].width) * image.levels[0].height > (1u << 20)) return 0;
    vxplat::CompleteMipChain(image);
    if (image.blocks) return 0;
    std::vector<uint8_t> row(image.levels[0].width * 4);
    for (const vxplat::ImageLevel& level : image.levels)
        vxplat::ConvertRow(reinterpret_cast<const uint32_t*>(level.bytes.data()), level.width, image.format, row.data());
    return 0;
}
