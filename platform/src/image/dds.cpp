// DDS container: DXT1/3/5 blocks kept, uncompressed RGB, luminance and alpha
// layouts read through their bit masks.
#include "image/image.h"

#include <cstring>

namespace vxplat {

namespace {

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

}  // namespace

bool DecodeDds(const uint8_t* data, size_t size, Image& image, std::string& error) {
    image = Image();
    if (size < 128 || std::memcmp(data, "DDS ", 4) != 0 || U32(data + 4) != 124) {
        error = "not a DDS file";
        return false;
    }
    const uint32_t flags = U32(data + 8), height = U32(data + 12), width = U32(data + 16);
    const uint32_t pfFlags = U32(data + 80), fourCC = U32(data + 84), bits = U32(data + 88);
    const uint32_t rMask = U32(data + 92), gMask = U32(data + 96), bMask = U32(data + 100), aMask = U32(data + 104);
    const uint32_t caps2 = U32(data + 112);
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

    size_t pos = 128;
    if (pfFlags & kPfFourCC) {
        // Compared as a number first: an arbitrary code is no D3DFORMAT value.
        if (fourCC != static_cast<uint32_t>(D3DFMT_DXT1) && fourCC != static_cast<uint32_t>(D3DFMT_DXT3) &&
            fourCC != static_cast<uint32_t>(D3DFMT_DXT5)) {
            error = "unsupported DDS format '" + std::string(reinterpret_cast<const char*>(data + 84), 4) + "'";
            return false;
        }
        const D3DFORMAT format = static_cast<D3DFORMAT>(fourCC);
        image.format = format;
        image.blocks = true;
        for (uint32_t l = 0; l < levels; ++l) {
            uint32_t w = width >> l ? width >> l : 1, h = height >> l ? height >> l : 1;
            size_t bytes = DxtLevelSize(format, w, h);
            if (size - pos < bytes) {
                error = "truncated data (mip level " + std::to_string(l) + ")";
                return false;
            }
            ImageLevel level;
            level.width = w;
            level.height = h;
            level.bytes.assign(data + pos, data + pos + bytes);
            image.levels.push_back(std::move(level));
            pos += bytes;
        }
        return true;
    }

    if (!(pfFlags & (kPfRgb | kPfLuminance | kPfAlpha)) || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported DDS pixel format";
        return false;
    }
    const Channel r(rMask), g(gMask), b(bMask), a((pfFlags & (kPfAlphaPixels | kPfAlpha)) ? aMask : 0);
    const bool luminance = (pfFlags & kPfLuminance) != 0;
    image.format = PickFormat(pfFlags, bits, rMask, gMask, bMask, a.mask);
    const uint32_t bytesPerPixel = bits / 8;
    for (uint32_t l = 0; l < levels; ++l) {
        uint32_t w = width >> l ? width >> l : 1, h = height >> l ? height >> l : 1;
        size_t bytes = size_t(w) * h * bytesPerPixel;
        if (size - pos < bytes) {
            error = "truncated data (mip level " + std::to_string(l) + ")";
            return false;
        }
        ImageLevel level;
        level.width = w;
        level.height = h;
        level.bytes.resize(size_t(w) * h * 4);
        uint32_t* out = reinterpret_cast<uint32_t*>(level.bytes.data());
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            const uint8_t* p = data + pos + i * bytesPerPixel;
            uint32_t v = 0;
            for (uint32_t k = 0; k < bytesPerPixel; ++k) v |= static_cast<uint32_t>(p[k]) << (8 * k);
            uint32_t rr = r.Get(v, 0), gg = luminance ? rr : g.Get(v, 0), bb = luminance ? rr : b.Get(v, 0);
            out[i] = (a.Get(v, 255) << 24) | (rr << 16) | (gg << 8) | bb;
        }
        image.levels.push_back(std::move(level));
        pos += bytes;
    }
    return true;
}

}  // namespace vxplat
