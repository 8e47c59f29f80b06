// Power-of-two sizes, mip chains and pixel format conversion.
#include "image/image.h"

#include <cstring>

namespace vxplat {

namespace {

uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

uint32_t ChainLength(uint32_t w, uint32_t h) {
    uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Bilinear resampling to a new size (texel centres mapped onto each other).
ImageLevel Resample(const ImageLevel& src, uint32_t w, uint32_t h) {
    ImageLevel dst;
    dst.width = w;
    dst.height = h;
    dst.bytes.resize(size_t(w) * h * 4);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src.bytes.data());
    uint32_t* out = reinterpret_cast<uint32_t*>(dst.bytes.data());
    const float sx = float(src.width) / w, sy = float(src.height) / h;
    for (uint32_t y = 0; y < h; ++y) {
        float fy = (y + 0.5f) * sy - 0.5f;
        if (fy < 0) fy = 0;
        uint32_t y0 = static_cast<uint32_t>(fy), y1 = y0 + 1 < src.height ? y0 + 1 : y0;
        float ty = fy - y0;
        for (uint32_t x = 0; x < w; ++x) {
            float fx = (x + 0.5f) * sx - 0.5f;
            if (fx < 0) fx = 0;
            uint32_t x0 = static_cast<uint32_t>(fx), x1 = x0 + 1 < src.width ? x0 + 1 : x0;
            float tx = fx - x0;
            uint32_t p00 = in[size_t(y0) * src.width + x0], p10 = in[size_t(y0) * src.width + x1];
            uint32_t p01 = in[size_t(y1) * src.width + x0], p11 = in[size_t(y1) * src.width + x1];
            uint32_t result = 0;
            for (int s = 0; s < 32; s += 8) {
                float top = Channel(p00, s) * (1 - tx) + Channel(p10, s) * tx;
                float bottom = Channel(p01, s) * (1 - tx) + Channel(p11, s) * tx;
                result |= static_cast<uint32_t>(top * (1 - ty) + bottom * ty + 0.5f) << s;
            }
            out[size_t(y) * w + x] = result;
        }
    }
    return dst;
}

// Next mip level: the average of each 2x2 (or 2x1) group of texels.
ImageLevel HalfSize(const ImageLevel& src) {
    ImageLevel dst;
    dst.width = src.width > 1 ? src.width / 2 : 1;
    dst.height = src.height > 1 ? src.height / 2 : 1;
    dst.bytes.resize(size_t(dst.width) * dst.height * 4);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src.bytes.data());
    uint32_t* out = reinterpret_cast<uint32_t*>(dst.bytes.data());
    const uint32_t dx = src.width > 1 ? 1 : 0, dy = src.height > 1 ? 1 : 0;
    for (uint32_t y = 0; y < dst.height; ++y)
        for (uint32_t x = 0; x < dst.width; ++x) {
            uint32_t sx = x * 2 * dx, sy = y * 2 * dy;
            uint32_t a = in[size_t(sy) * src.width + sx], b = in[size_t(sy) * src.width + sx + dx];
            uint32_t c = in[size_t(sy + dy) * src.width + sx], d = in[size_t(sy + dy) * src.width + sx + dx];
            uint32_t result = 0;
            for (int s = 0; s < 32; s += 8)
                result |= ((Channel(a, s) + Channel(b, s) + Channel(c, s) + Channel(d, s) + 2) / 4) << s;
            out[size_t(y) * dst.width + x] = result;
        }
    return dst;
}

}  // namespace

bool HasFullChain(const Image& image) {
    if (image.levels.empty()) return false;
    uint32_t w = image.levels[0].width, h = image.levels[0].height;
    return w == NextPowerOfTwo(w) && h == NextPowerOfTwo(h) && image.levels.size() == ChainLength(w, h);
}

void ExpandBlocks(Image& image) {
    if (!image.blocks) return;
    for (ImageLevel& level : image.levels) {
        std::vector<uint8_t> pixels(size_t(level.width) * level.height * 4);
        DecodeDxt(image.format, level.bytes.data(), level.width, level.height,
                  reinterpret_cast<uint32_t*>(pixels.data()));
        level.bytes.swap(pixels);
    }
    image.blocks = false;
    image.format = D3DFMT_A8R8G8B8;
}

void CompleteMipChain(Image& image) {
    if (image.levels.empty()) return;
    if (image.blocks) {
        if (HasFullChain(image)) return;
        ExpandBlocks(image);
    }
    const uint32_t w = NextPowerOfTwo(image.levels[0].width), h = NextPowerOfTwo(image.levels[0].height);
    if (w != image.levels[0].width || h != image.levels[0].height) {
        ImageLevel top = Resample(image.levels[0], w, h);
        image.levels.clear();  // the file's mips no longer fit
        image.levels.push_back(std::move(top));
    }
    const size_t chain = ChainLength(w, h);
    while (image.levels.size() < chain) image.levels.push_back(HalfSize(image.levels.back()));
}

uint32_t BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: return 2;
    case D3DFMT_L8: return 1;
    default: return 0;
    }
}

bool ConvertRow(const uint32_t* pixels, uint32_t count, D3DFORMAT format, uint8_t* out) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t p = pixels[i];
        uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        uint16_t v16;
        switch (format) {
        case D3DFMT_A8R8G8B8: std::memcpy(out + i * 4, &p, 4); continue;
        case D3DFMT_X8R8G8B8: p |= 0xFF000000u; std::memcpy(out + i * 4, &p, 4); continue;
        case D3DFMT_L8: out[i] = static_cast<uint8_t>(r); continue;
        case D3DFMT_R5G6B5: v16 = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
        case D3DFMT_A1R5G5B5:
            v16 = static_cast<uint16_t>(((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            break;
        case D3DFMT_A4R4G4B4:
            v16 = static_cast<uint16_t>(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
            break;
        default: return false;
        }
        std::memcpy(out + i * 2, &v16, 2);
    }
    return true;
}

}  // namespace vxplat
