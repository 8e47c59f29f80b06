// JPEG (baseline and progressive) through TurboJPEG; becomes X8R8G8B8.
#include "image/image.h"

#include <turbojpeg.h>

namespace vxplat {

namespace {

uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }

bool IsFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool IsArithmetic(uint8_t m) { return m >= 0xC9 && m != 0xCC; }

// The 8 x 8 blocks of the component with the fewest, read from the frame header;
// 0 when the frame is arithmetic-coded (no bound can be drawn) or not found.
uint64_t FewestBlocks(const uint8_t* data, size_t size) {
    size_t pos = 2;
    while (pos < size && size - pos >= 4) {
        if (data[pos] != 0xFF) return 0;
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
            pos += 2;
            continue;
        }
        const size_t length = Be16(data + pos + 2);
        if (length < 2 || size - pos - 2 < length || marker == 0xDA) return 0;
        if (IsFrameMarker(marker)) {
            const uint8_t* frame = data + pos + 4;
            if (IsArithmetic(marker) || length < 8) return 0;
            const uint32_t height = Be16(frame + 1), width = Be16(frame + 3), components = frame[5];
            if (components == 0 || length < 8 + 3 * size_t(components)) return 0;
            uint32_t hMax = 1, vMax = 1;
            for (uint32_t c = 0; c < components; ++c) {
                const uint32_t h = frame[7 + 3 * c] >> 4, v = frame[7 + 3 * c] & 15;
                if (h > hMax) hMax = h;
                if (v > vMax) vMax = v;
            }
            uint64_t fewest = UINT64_MAX;
            for (uint32_t c = 0; c < components; ++c) {
                const uint64_t h = frame[7 + 3 * c] >> 4, v = frame[7 + 3 * c] & 15;
                const uint64_t w = (uint64_t(width) * h + hMax - 1) / hMax, t = (uint64_t(height) * v + vMax - 1) / vMax;
                const uint64_t blocks = ((w + 7) / 8) * ((t + 7) / 8);
                if (blocks < fewest) fewest = blocks;
            }
            return fewest;
        }
        pos += 2 + length;
    }
    return 0;
}

}  // namespace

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
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxImageSide || uint32_t(height) > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Huffman coding spends at least one bit on every block of a scan, and the first
    // scan holds every block of at least one component.
    if (FewestBlocks(data, size) > uint64_t(size) * 8) {
        error = "the data is too short for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    info.width = static_cast<uint32_t>(width);
    info.height = static_cast<uint32_t>(height);
    info.format = D3DFMT_X8R8G8B8;
    return true;
}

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
