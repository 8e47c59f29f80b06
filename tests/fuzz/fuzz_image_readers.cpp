// Fuzzes our own BMP and TGA readers (the first byte picks which).
#include <cstddef>
#include <cstdint>

#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    vxplat::Image image;
    std::string error;
    if (data[0] & 1)
        vxplat::DecodeTga(data + 1, size - 1, image, error);
    else
        vxplat::DecodeBmp(data + 1, size - 1, image, error);
    return 0;
}
