// JPEG (baseline and progressive) through TurboJPEG; becomes X8R8G8B8.
#include "image/image.h"

#include <turbojpeg.h>

namespace vxplat {

bool DecodeJpeg(const uint8_t* data, size_t size, Image& image, std::string& error) {
    image = Image();
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "JPEG decoder unavailable";
        return false;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    bool ok = tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                                  &colorspace) == 0;
    if (!ok) {
        error = std::string("invalid JPEG: ") + tjGetErrorStr2(tj);
    } else if (width <= 0 || height <= 0 || uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        ok = false;
    } else {
        ImageLevel level;
        level.width = static_cast<uint32_t>(width);
        level.height = static_cast<uint32_t>(height);
        level.bytes.resize(size_t(width) * height * 4);
        // Warnings (such as a file cut short) count as failures: the picture would be incomplete.
        if (tjDecompress2(tj, data, static_cast<unsigned long>(size), level.bytes.data(), width, 0, height, TJPF_BGRA,
                          TJFLAG_STOPONWARNING) != 0) {
            error = std::string("corrupt JPEG: ") + tjGetErrorStr2(tj);
            ok = false;
        } else {
            image.format = D3DFMT_X8R8G8B8;
            image.levels.push_back(std::move(level));
        }
    }
    tjDestroy(tj);
    return ok;
}

}  // namespace vxplat
