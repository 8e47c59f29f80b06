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

// Everything a BMP header says, read again by the decoder.
struct BmpHeader {
    uint32_t offset = 0, header = 0, bits = 0, colors = 0;
    int64_t width = 0, height = 0;
    bool topDown = false;
    uint32_t rMask = 0x7C00, gMask = 0x3E0, bMask = 0x1F, aMask = 0;
    size_t stride = 0;
};

// Palette entries the file holds: its colour count when it gives one that fits.
uint32_t PaletteSize(const BmpHeader& h) { return h.colors && h.colors <= (1u << h.bits) ? h.colors : (1u << h.bits); }

bool ReadHeader(const uint8_t* data, size_t size, BmpHeader& h, std::string& error) {
    if (size < 26 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    h.offset = U32(data + 10);
    h.header = U32(data + 14);
    if (h.header < 12 || size < 14 + size_t(h.header)) {
        error = "truncated BMP header";
        return false;
    }
    uint32_t compression = 0;
    if (h.header == 12) {  // OS/2 core header
        h.width = U16(data + 18);
        h.height = static_cast<int16_t>(U16(data + 20));
        h.bits = U16(data + 24);
    } else {
        if (h.header < 40) {
            error = "unsupported BMP header";
            return false;
        }
        h.width = static_cast<int32_t>(U32(data + 18));
        h.height = static_cast<int32_t>(U32(data + 22));
        h.bits = U16(data + 28);
        compression = U32(data + 30);
        h.colors = U32(data + 46);
    }
    h.topDown = h.height < 0;
    if (h.topDown) h.height = -h.height;
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxImageSide || h.height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(h.width) + "x" + std::to_string(h.height);
        return false;
    }
    if (h.bits == 32) h.rMask = 0xFF0000, h.gMask = 0xFF00, h.bMask = 0xFF;
    if (compression == 3 || compression == 6) {  // bit fields
        if (h.bits != 16 && h.bits != 32) {
            error = "unsupported BMP bit fields";
            return false;
        }
        size_t masks = h.header >= 52 ? 14 + 40 : 14 + size_t(h.header);
        if (size < masks + (compression == 6 || h.header >= 56 ? 16 : 12)) {
            error = "truncated BMP header";
            return false;
        }
        h.rMask = U32(data + masks);
        h.gMask = U32(data + masks + 4);
        h.bMask = U32(data + masks + 8);
        if (compression == 6 || h.header >= 56) h.aMask = U32(data + masks + 12);
    } else if (compression != 0) {
        error = "compressed BMP files are not supported";
        return false;
    }
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32) {
        error = "unsupported BMP depth " + std::to_string(h.bits);
        return false;
    }
    if (h.bits <= 8) {
        const size_t entrySize = h.header == 12 ? 3 : 4;
        if (size < 14 + size_t(h.header) + PaletteSize(h) * entrySize) {
            error = "truncated BMP palette";
            return false;
        }
    }
    h.stride = ((size_t(h.width) * h.bits + 31) / 32) * 4;
    if (h.offset > size || size - h.offset < h.stride * size_t(h.height)) {
        error = "truncated BMP pixels";
        return false;
    }
    return true;
}

}  // namespace

bool BmpInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    info = ImageInfo();
    BmpHeader h;
    if (!ReadHeader(data, size, h, error)) return false;
    info.width = static_cast<uint32_t>(h.width);
    info.height = static_cast<uint32_t>(h.height);
    info.format = h.aMask ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, const ImageInfo&, uint8_t* pixels, size_t pitch,
               std::string& error) {
    BmpHeader h;
    if (!ReadHeader(data, size, h, error)) return false;

    // Palette (BGR0 entries, or BGR for the core header).
    uint32_t palette[256] = {};
    if (h.bits <= 8) {
        const size_t entrySize = h.header == 12 ? 3 : 4, start = 14 + size_t(h.header);
        for (uint32_t i = 0; i < PaletteSize(h); ++i) {
            const uint8_t* p = data + start + i * entrySize;
            palette[i] = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
        }
    }
    const int64_t width = h.width, height = h.height;
    const uint32_t bits = h.bits;
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* row = data + h.offset + h.stride * size_t(h.topDown ? y : height - 1 - y);
        uint32_t* dst = reinterpret_cast<uint32_t*>(pixels + size_t(y) * pitch);
        for (int64_t x = 0; x < width; ++x) {
            uint32_t p;
            switch (bits) {
            case 1: p = palette[(row[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: p = palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: p = palette[row[x]]; break;
            case 24: p = 0xFF000000u | (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3]; break;
            default: {
                uint32_t v = bits == 16 ? U16(row + x * 2) : U32(row + x * 4);
                uint32_t a = h.aMask ? Scale(v, h.aMask) : 255;
                p = (a << 24) | (Scale(v, h.rMask) << 16) | (Scale(v, h.gMask) << 8) | Scale(v, h.bMask);
            }
            }
            dst[x] = p;
        }
    }
    return true;
}

}  // namespace vxplat
