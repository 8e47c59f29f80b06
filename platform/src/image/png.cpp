// PNG through libpng's simplified reader.
#include "image/image.h"

#include <png.h>

#include <cstring>

namespace vxplat {

namespace {

// Sets up libpng's simplified reader on the data. The struct is zeroed and given its version
// before the header is read, and on failure the message is copied out before png_image_free
// releases the reader.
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
    // A palette (colormap entries) counts as alpha too, so paletted images become A8R8G8B8.
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0 || png.colormap_entries > 0;
    // Only the header is needed here, so the reader is freed before the size checks and no early
    // return leaves it allocated.
    png_image_free(&png);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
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
    // Requesting BGRA yields B, G, R, A bytes per pixel, the texture's 0xAARRGGBB layout, whatever
    // format the file holds. The caller's rows must be sized from PngInfo for the same data.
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
