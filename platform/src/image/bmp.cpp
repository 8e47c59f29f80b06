// Windows bitmaps: 1, 4 and 8 bits with a palette, 16 (5-5-5 or bit fields), 24
// and 32 bits, uncompressed, bottom-up or top-down.
#include "image/image.h"

namespace vxplat {

namespace {

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t Scale(uint32_t v, uint32_t mask) {
    if (!mask) return 0;
    uint32_t shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint64_t max = mask >> shift;
    return static_cast<uint32_t>((uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Image& image, std::string& error) {
    image = Image();
    if (size < 26 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    const uint32_t offset = U32(data + 10), header = U32(data + 14);
    if (header < 12 || size < 14 + size_t(header)) {
        error = "truncated BMP header";
        return false;
    }
    int64_t width, height;
    uint32_t bits, compression = 0, colors = 0;
    if (header == 12) {  // OS/2 core header
        width = U16(data + 18);
        height = static_cast<int16_t>(U16(data + 20));
        bits = U16(data + 24);
    } else {
        if (header < 40) {
            error = "unsupported BMP header";
            return false;
        }
        width = static_cast<int32_t>(U32(data + 18));
        height = static_cast<int32_t>(U32(data + 22));
        bits = U16(data + 28);
        compression = U32(data + 30);
        colors = U32(data + 46);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    uint32_t rMask = 0x7C00, gMask = 0x3E0, bMask = 0x1F, aMask = 0;
    if (bits == 32) rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
    if (compression == 3 || compression == 6) {  // bit fields
        if (bits != 16 && bits != 32) {
            error = "unsupported BMP bit fields";
            return false;
        }
        size_t masks = header >= 52 ? 14 + 40 : 14 + size_t(header);
        if (size < masks + (compression == 6 || header >= 56 ? 16 : 12)) {
            error = "truncated BMP header";
            return false;
        }
        rMask = U32(data + masks);
        gMask = U32(data + masks + 4);
        bMask = U32(data + masks + 8);
        if (compression == 6 || header >= 56) aMask = U32(data + masks + 12);
    } else if (compression != 0) {
        error = "compressed BMP files are not supported";
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "unsupported BMP depth " + std::to_string(bits);
        return false;
    }

    // Palette (BGR0 entries, or BGR for the core header).
    uint32_t palette[256] = {};
    if (bits <= 8) {
        const size_t entrySize = header == 12 ? 3 : 4;
        uint32_t count = colors && colors <= (1u << bits) ? colors : (1u << bits);
        size_t start = 14 + size_t(header);
        if (size < start + count * entrySize) {
            error = "truncated BMP palette";
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = data + start + i * entrySize;
            palette[i] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }

    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    if (offset > size || size - offset < stride * size_t(height)) {
        error = "truncated BMP pixels";
        return false;
    }
    ImageLevel level;
    level.width = static_cast<uint32_t>(width);
    level.height = static_cast<uint32_t>(height);
    level.bytes.resize(size_t(width) * height * 4);
    uint32_t* out = reinterpret_cast<uint32_t*>(level.bytes.data());
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = data + offset + stride * size_t(topDown ? y : height - 1 - y);
        uint32_t* dst = out + size_t(y) * width;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t p;
            switch (bits) {
            case 1: p = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: p = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: p = palette[row[x]]; break;
            case 24: p = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
            default: {
                uint32_t v = bits == 16 ? U16(row + x * 2) : U32(row + x * 4);
                uint32_t a = aMask ? Scale(v, aMask) : 255;
                p = (a << 24) | (Scale(v, rMask) << 16) | (Scale(v, gMask) << 8) | Scale(v, bMask);
            }
            }
            dst[x] = p;
        }
    }
    image.format = aMask ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    image.levels.push_back(std::move(level));
    return true;
}

}  // namespace vxplat
