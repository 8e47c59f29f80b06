// PNG through libpng's simplified reader.
#include "image/image.h"

#include <png.h>

#include <cstring>

namespace vxplat {

bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string& error) {
    image = Image();
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        error = std::string("invalid PNG: ") + png.message;
        return false;
    }
    if (png.width == 0 || png.height == 0 || png.width > kMaxImageSide || png.height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(png.width) + "x" + std::to_string(png.height);
        png_image_free(&png);
        return false;
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0 || png.colormap_entries > 0;
    png.format = PNG_FORMAT_BGRA;
    ImageLevel level;
    level.width = png.width;
    level.height = png.height;
    level.bytes.resize(size_t(png.width) * png.height * 4);
    if (!png_image_finish_read(&png, nullptr, level.bytes.data(), 0, nullptr)) {
        error = std::string("corrupt PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    image.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    image.levels.push_back(std::move(level));
    return true;
}

}  // namespace vxplat
