// JPEG (baseline and progressive) and PNG through stb_image, where libjpeg-turbo
// and libpng are not at hand (the Windows build). Same results as jpeg.cpp and
// png.cpp: a JPEG becomes X8R8G8B8; a PNG with an alpha channel, transparency or a
// palette A8R8G8B8, any other X8R8G8B8. stb_image decodes into a buffer of its own,
// so here a picture costs one copy of itself beside its texture while it loads.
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

// The header's size and the texture format; `kind` names the format in messages.
bool Info(const uint8_t* data, size_t size, const char* kind, D3DFORMAT format, ImageInfo& info, std::string& error) {
    info = ImageInfo();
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
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.format = format;
    return true;
}

// Decodes to 0xAARRGGBB pixels at the caller's pitch. stb_image makes a picture of
// its own first, R, G, B, A; it is copied row by row and freed.
bool Decode(const uint8_t* data, size_t size, const char* kind, const ImageInfo& info, uint8_t* pixels, size_t pitch,
            std::string& error) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = size > size_t(INT_MAX)
                        ? nullptr
                        : stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) {
        error = std::string("corrupt ") + kind + ": " + stbi_failure_reason();
        return false;
    }
    const bool sameSize = uint32_t(width) == info.width && uint32_t(height) == info.height;
    if (sameSize) {
        for (uint32_t y = 0; y < info.height; ++y) {
            const stbi_uc* in = rgba + size_t(y) * info.width * 4;
            uint8_t* out = pixels + y * pitch;
            for (uint32_t x = 0; x < info.width * 4; x += 4) {  // R, G, B, A to B, G, R, A
                out[x] = in[x + 2];
                out[x + 1] = in[x + 1];
                out[x + 2] = in[x];
                out[x + 3] = in[x + 3];
            }
        }
    } else {
        error = std::string("corrupt ") + kind + ": its size changed";
    }
    stbi_image_free(rgba);
    return sameSize;
}

}  // namespace

bool JpegInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    return Info(data, size, "JPEG", D3DFMT_X8R8G8B8, info, error);
}

bool DecodeJpeg(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
                std::string& error) {
    return Decode(data, size, "JPEG", info, pixels, pitch, error);
}

bool PngInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    return Info(data, size, "PNG", PngHasAlpha(data, size) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, info, error);
}

bool DecodePng(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
               std::string& error) {
    return Decode(data, size, "PNG", info, pixels, pitch, error);
}

}  // namespace vxplat
