// Choice of reader by file signature.
#include "image/image.h"

#include <cstring>
#include <new>

namespace vxplat {

namespace {

bool EndsWithIgnoringCase(const char* name, const char* suffix) {
    size_t n = name ? std::strlen(name) : 0, m = std::strlen(suffix);
    if (n < m) return false;
    for (size_t i = 0; i < m; ++i) {
        char c = name[n - m + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// ---- What the data can hold, for the formats whose decoders cannot say before
// they have allocated the picture (both builds' JPEG and PNG decoders).

uint32_t Be16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }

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

const uint64_t kMaxDeflateRatio = 1032;  // a 258-byte match costs at least two bits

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


// The picture's size in the message of a refusal; false when the data cannot hold it.
bool DataCanHold(bool holds, const ImageInfo& info, std::string& error) {
    if (holds) return true;
    error = "the data is too short for a " + std::to_string(info.width) + "x" + std::to_string(info.height) + " picture";
    return false;
}

enum class Kind { Unknown, Dds, Jpeg, Png, Bmp, Tga };

Kind KindOf(const uint8_t* data, size_t size, const char* name) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return Kind::Dds;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Kind::Jpeg;
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Kind::Png;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Kind::Bmp;
    if (EndsWithIgnoringCase(name, ".tga")) return Kind::Tga;
    return Kind::Unknown;
}

bool Info(const uint8_t* data, size_t size, const char* name, ImageInfo& info, std::string& error) {
    switch (KindOf(data, size, name)) {
    case Kind::Dds: return DdsInfo(data, size, info, error);
    // Huffman coding spends at least one bit on every block of a scan, and the first
    // scan holds every block of at least one component.
    case Kind::Jpeg:
        return JpegInfo(data, size, info, error) &&
               DataCanHold(FewestBlocks(data, size) <= uint64_t(size) * 8, info, error);
    case Kind::Png:
        return PngInfo(data, size, info, error) &&
               DataCanHold(PixelBytes(data, size) <= uint64_t(size) * kMaxDeflateRatio, info, error);
    case Kind::Bmp: return BmpInfo(data, size, info, error);
    case Kind::Tga: return TgaInfo(data, size, info, error);
    default:
        error = size == 0 ? "empty file" : "unknown image format";
        return false;
    }
}

// The format is known again from the data: a DDS, JPEG, PNG or BMP signature, else TGA.
bool Decode(const uint8_t* data, size_t size, const ImageInfo& info, uint32_t level, uint8_t* pixels, size_t pitch,
            std::string& error) {
    if (level > 0 && KindOf(data, size, nullptr) != Kind::Dds) {
        error = "no mip level " + std::to_string(level) + " in the file";
        return false;
    }
    switch (KindOf(data, size, ".tga")) {
    case Kind::Dds: return DecodeDds(data, size, info, level, pixels, pitch, error);
    case Kind::Jpeg: return DecodeJpeg(data, size, info, pixels, pitch, error);
    case Kind::Png: return DecodePng(data, size, info, pixels, pitch, error);
    case Kind::Bmp: return DecodeBmp(data, size, info, pixels, pitch, error);
    default: return DecodeTga(data, size, info, pixels, pitch, error);
    }
}

}  // namespace

bool ReadImageInfo(const uint8_t* data, size_t size, const char* name, ImageInfo& info, std::string& error) {
    try {
        if (Info(data, size, name, info, error)) return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    info = ImageInfo();
    return false;
}

bool DecodeImageLevel(const uint8_t* data, size_t size, const ImageInfo& info, uint32_t level, uint8_t* pixels,
                      size_t pitch, std::string& error) {
    try {
        return Decode(data, size, info, level, pixels, pitch, error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
}

bool DecodePicture(const uint8_t* data, size_t size, const char* name, Picture& picture, std::string& error) {
    picture = Picture();
    if (!ReadImageInfo(data, size, name, picture.info, error)) return false;
    try {
        picture.pixels.resize(size_t(picture.info.width) * picture.info.height);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
    if (DecodeImageLevel(data, size, picture.info, 0, reinterpret_cast<uint8_t*>(picture.pixels.data()),
                         size_t(picture.info.width) * 4, error))
        return true;
    picture = Picture();
    return false;
}

}  // namespace vxplat
