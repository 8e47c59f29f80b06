// JPEG (baseline and progressive) through TurboJPEG; becomes X8R8G8B8.
#include "image/image.h"

#include <turbojpeg.h>

namespace vxplat {

// Reads only the header through a short-lived TurboJPEG handle. info is reset first so a failure
// leaves it empty, and the error text is taken from the handle before the handle is destroyed.
bool JpegInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    info = ImageInfo();
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "JPEG decoder unavailable";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const bool ok = tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                                        &colorspace) == 0;
    if (!ok) error = std::string("invalid JPEG: ") + tjGetErrorStr2(tj);
    tjDestroy(tj);
    if (!ok) return false;
    // The header sizes come back as signed ints, so sizes of zero or below are refused before the
    // casts to uint32_t.
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.format = D3DFMT_X8R8G8B8;
    return true;
}

// Decodes straight into the caller's rows as BGRA, which is 0xAARRGGBB in little-endian memory.
// Width, height and pitch come from info, so info must be the one JpegInfo filled for the same
// data.
bool DecodeJpeg(const uint8_t* data, size_t size, const ImageInfo& info, uint8_t* pixels, size_t pitch,
                std::string& error) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "JPEG decoder unavailable";
        return false;
    }
    // Warnings (such as a file cut short) count as failures: the picture would be
    // incomplete. Progressive files with absurd numbers of scans are refused.
    const bool ok = tjDecompress2(tj, data, static_cast<unsigned long>(size), pixels, static_cast<int>(info.width),
                                  static_cast<int>(pitch), static_cast<int>(info.height), TJPF_BGRA,
                                  TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) == 0;
    if (!ok) error = std::string("corrupt JPEG: ") + tjGetErrorStr2(tj);
    tjDestroy(tj);
    return ok;
}

}  // namespace vxplat
