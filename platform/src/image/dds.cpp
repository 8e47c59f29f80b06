// DDS container: DXT1/3/5 blocks kept, uncompressed RGB, luminance and alpha
// layouts read through their bit masks.
#include "image/image.h"

#include <cstring>

namespace vxplat {

namespace {

const size_t kHeaderBytes = 128;
const uint32_t kFlagMipCount = 0x20000;
const uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;
const uint32_t kCaps2Cubemap = 0x200, kCaps2Volume = 0x200000;

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// One channel of a packed pixel, scaled to 0..255 (`fallback` when the mask is empty).
struct Channel {
    uint32_t mask = 0, shift = 0, max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        max = m >> shift;
    }
    uint32_t Get(uint32_t pixel, uint32_t fallback) const {
        if (!mask) return fallback;
        uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint32_t>((v * 255 + max / 2) / max);
    }
};

D3DFORMAT PickFormat(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    bool alpha = (flags & (kPfAlphaPixels | kPfAlpha)) && a;
    if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (bits == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F && !alpha) return D3DFMT_R5G6B5;
    if (bits == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F && alpha && a == 0x8000) return D3DFMT_A1R5G5B5;
    if (bits == 16 && r == 0xF00 && g == 0xF0 && b == 0xF && alpha && a == 0xF000) return D3DFMT_A4R4G4B4;
    if (bits == 8 && (flags & kPfLuminance) && r == 0xFF && !alpha) return D3DFMT_L8;
    return alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

uint32_t LevelSide(uint32_t side, uint32_t level) { return side >> level ? side >> level : 1; }

// Bytes of one level as the file stores it.
size_t LevelBytes(const uint8_t* data, const ImageInfo& info, uint32_t level) {
    const uint32_t w = LevelSide(info.width, level), h = LevelSide(info.height, level);
    if (info.blocks) return DxtLevelSize(info.format, w, h);
    return size_t(w) * h * (U32(data + 88) / 8);
}

size_t LevelOffset(const uint8_t* data, const ImageInfo& info, uint32_t level) {
    size_t pos = kHeaderBytes;
    for (uint32_t l = 0; l < level; ++l) pos += LevelBytes(data, info, l);
    return pos;
}

}  // namespace

bool DdsInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    info = ImageInfo();
    if (size < kHeaderBytes || std::memcmp(data, "DDS ", 4) != 0 || U32(data + 4) != 124) {
        error = "not a DDS file";
        return false;
    }
    const uint32_t flags = U32(data + 8), height = U32(data + 12), width = U32(data + 16);
    const uint32_t pfFlags = U32(data + 80), fourCC = U32(data + 84), bits = U32(data + 88);
    const uint32_t aMask = U32(data + 104), caps2 = U32(data + 112);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    if (caps2 & (kCaps2Cubemap | kCaps2Volume)) {
        error = "cube and volume textures are not supported";
        return false;
    }
    uint32_t levels = (flags & kFlagMipCount) && U32(data + 28) > 0 ? U32(data + 28) : 1;
    uint32_t chain = 1;
    for (uint32_t s = width > height ? width : height; s > 1; s >>= 1) ++chain;
    if (levels > chain) levels = chain;

    if (pfFlags & kPfFourCC) {
        // Compared as a number first: an arbitrary code is no D3DFORMAT value.
        if (fourCC != static_cast<uint32_t>(D3DFMT_DXT1) && fourCC != static_cast<uint32_t>(D3DFMT_DXT3) &&
            fourCC != static_cast<uint32_t>(D3DFMT_DXT5)) {
            error = "unsupported DDS format '" + std::string(reinterpret_cast<const char*>(data + 84), 4) + "'";
            return false;
        }
        info.format = static_cast<D3DFORMAT>(fourCC);
        info.blocks = true;
    } else {
        if (!(pfFlags & (kPfRgb | kPfLuminance | kPfAlpha)) || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
            error = "unsupported DDS pixel format";
            return false;
        }
        const uint32_t a = (pfFlags & (kPfAlphaPixels | kPfAlpha)) ? aMask : 0;
        info.format = PickFormat(pfFlags, bits, U32(data + 92), U32(data + 96), U32(data + 100), a);
    }
    info.width = width;
    info.height = height;
    info.levels = levels;
    // Every level the header announces must be there.
    size_t pos = kHeaderBytes;
    for (uint32_t l = 0; l < levels; ++l) {
        const size_t bytes = LevelBytes(data, info, l);
        if (size - pos < bytes) {
            error = "truncated data (mip level " + std::to_string(l) + ")";
            info = ImageInfo();
            return false;
        }
        pos += bytes;
    }
    return true;
}

const uint8_t* DdsBlocks(const uint8_t* data, const ImageInfo& info, uint32_t level, size_t& bytes) {
    bytes = LevelBytes(data, info, level);
    return data + LevelOffset(data, info, level);
}

bool DecodeDds(const uint8_t* data, size_t, const ImageInfo& info, uint32_t level, uint8_t* pixels, size_t pitch,
               std::string& error) {
    if (level >= info.levels) {
        error = "no mip level " + std::to_string(level) + " in the file";
        return false;
    }
    const uint32_t w = LevelSide(info.width, level), h = LevelSide(info.height, level);
    const uint8_t* src = data + LevelOffset(data, info, level);
    if (info.blocks) {
        DecodeDxt(info.format, src, w, h, pixels, pitch);
        return true;
    }
    const uint32_t pfFlags = U32(data + 80), bytesPerPixel = U32(data + 88) / 8;
    const Channel r(U32(data + 92)), g(U32(data + 96)), b(U32(data + 100));
    const Channel a((pfFlags & (kPfAlphaPixels | kPfAlpha)) ? U32(data + 104) : 0);
    const bool luminance = (pfFlags & kPfLuminance) != 0;
    for (uint32_t y = 0; y < h; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels + y * pitch);
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = src + (size_t(y) * w + x) * bytesPerPixel;
            uint32_t v = 0;
            for (uint32_t k = 0; k < bytesPerPixel; ++k) v |= static_cast<uint32_t>(p[k]) << (8 * k);
            uint32_t rr = r.Get(v, 0), gg = luminance ? rr : g.Get(v, 0), bb = luminance ? rr : b.Get(v, 0);
            out[x] = (a.Get(v, 255) << 24) | (rr << 16) | (gg << 8) | bb;
        }
    }
    return true;
}

}  // namespace vxplat
