// PNG through libpng's simplified reader.
#include "image/image.h"

#include <png.h>

#include <cstring>

namespace vxplat {

namespace {

const uint64_t kMaxDeflateRatio = 1032;  // a 258-byte match costs at least two bits

uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// Bytes of pixel data the header announces (filter bytes aside), from IHDR, which
// must come first.
uint64_t PixelBytes(const uint8_t* data, size_t size) {
    if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) return 0;
    const uint64_t width = Be32(data + 16), height = Be32(data + 20), depth = data[24];
    uint64_t channels;
    switch (data[25]) {
    case 0: case 3: channels = 1; break;  // grey, palette
    case 2: channels = 3; break;
    case 4: channels = 2; break;
    default: channels = 4; break;
    }
    return height * ((width * channels * depth + 7) / 8);
}

bool Begin(const uint8_t* data, size_t size, png_image& png, std::string& error) {
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size)) return true;
    error = std::string("invalid PNG: ") + png.message;
    png_image_free(&png);
    return false;
}

}  // namespace

bool PngInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    info = ImageInfo();
    png_image png;
    if (!Begin(data, size, png, error)) return false;
    const uint32_t width = png.width, height = png.height;
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0 || png.colormap_entries > 0;
    png_image_free(&png);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (PixelBytes(data, size) > uint64_t(size) * kMaxDeflateRatio) {
        error = "the data is too short for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    info.width = width;
    info.height = height;
    info.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, const ImageInfo&, uint8_t* pixels, size_t pitch,
               std::string& error) {
    png_image png;
    if (!Begin(data, size, png, error)) return false;
    png.format = PNG_FORMAT_BGRA;
    // The row stride counts components, which are bytes for 8-bit formats.
    if (!png_image_finish_read(&png, nullptr, pixels, static_cast<png_int_32>(pitch), nullptr)) {
        error = std::string("corrupt PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace vxplat
