// JPEG (baseline and progressive) and PNG through stb_image, where libjpeg-turbo
// and libpng are not at hand (the Windows build). Same results as jpeg.cpp and
// png.cpp: a JPEG becomes X8R8G8B8; a PNG with an alpha channel, transparency or a
// palette A8R8G8B8, any other X8R8G8B8.
#include "image/image.h"

#include <climits>
#include <cstring>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_THREAD_LOCALS
#define STBI_MAX_DIMENSIONS 16384  // kMaxImageSide
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wtype-limits"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace vxplat {

namespace {

static_assert(kMaxImageSide == STBI_MAX_DIMENSIONS, "stb_image refuses what the other decoders refuse");

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Whether the PNG has alpha as the texture sees it: an alpha channel (colour types
// 4 and 6), a palette (type 3), or a tRNS chunk before the image data.
bool PngHasAlpha(const uint8_t* data, size_t size) {
    if (size < 26) return false;
    const uint8_t colorType = data[25];  // IHDR: signature, length, "IHDR", width, height, depth, type
    if (colorType == 3 || colorType == 4 || colorType == 6) return true;
    for (size_t pos = 8; size - pos >= 12;) {
        const uint32_t length = BigEndian32(data + pos);
        const uint8_t* type = data + pos + 4;
        if (std::memcmp(type, "tRNS", 4) == 0) return true;
        if (std::memcmp(type, "IDAT", 4) == 0 || length > size - pos - 12) break;
        pos += 12 + size_t(length);
    }
    return false;
}

// Decodes to 0xAARRGGBB pixels; `kind` names the format in messages.
bool Decode(const uint8_t* data, size_t size, const char* kind, D3DFORMAT format, Image& image, std::string& error) {
    image = Image();
    if (size > size_t(INT_MAX)) {
        error = std::string("invalid ") + kind + ": file too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
        error = std::string("invalid ") + kind + ": " + stbi_failure_reason();
        return false;
    }
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) {
        error = std::string("corrupt ") + kind + ": " + stbi_failure_reason();
        return false;
    }
    ImageLevel level;
    level.width = static_cast<uint32_t>(width);
    level.height = static_cast<uint32_t>(height);
    level.bytes.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < level.bytes.size(); i += 4) {  // R, G, B, A to B, G, R, A
        level.bytes[i] = rgba[i + 2];
        level.bytes[i + 1] = rgba[i + 1];
        level.bytes[i + 2] = rgba[i];
        level.bytes[i + 3] = rgba[i + 3];
    }
    stbi_image_free(rgba);
    image.format = format;
    image.levels.push_back(std::move(level));
    return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error) {
    return Decode(data, size, "JPEG", D3DFMT_X8R8G8B8, image, error);
}

bool DecodePng(const uint8_t* data, size_t size, Image& image, std::string& error) {
    return Decode(data, size, "PNG", PngHasAlpha(data, size) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, image, error);
}

}  // namespace vxplat
