// Truevision TGA: true colour (16, 24, 32 bits), grey and colour-mapped, plain or
// run-length encoded.
#include "image/image.h"

namespace vxplat {

namespace {

uint32_t U16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// One pixel of `bytes` bytes in TGA order (B, G, R, A; 16-bit A1R5G5B5) to 0xAARRGGBB.
uint32_t TrueColor(const uint8_t* p, uint32_t bytes, bool alpha) {
    switch (bytes) {
    case 1: return 0xFF000000u | (p[0] << 16) | (p[0] << 8) | p[0];
    case 2: {
        uint32_t v = U16(p);
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        uint32_t a = alpha ? ((v & 0x8000) ? 255 : 0) : 255;
        return (a << 24) | (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    case 3: return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    default: return (uint32_t(alpha ? p[3] : 255) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    }
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, Image& image, std::string& error) {
    image = Image();
    if (size < 18) {
        error = "not a TGA file";
        return false;
    }
    const uint32_t idLength = data[0], mapType = data[1], type = data[2];
    const uint32_t mapFirst = U16(data + 3), mapLength = U16(data + 5), mapBits = data[7];
    const uint32_t width = U16(data + 12), height = U16(data + 14), bits = data[16], descriptor = data[17];
    const bool rle = type >= 9;
    const uint32_t base = rle ? type - 8 : type;
    if (base != 1 && base != 2 && base != 3) {
        error = "not a TGA file (image type " + std::to_string(type) + ")";
        return false;
    }
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    const bool mapped = base == 1;
    if ((mapped && (bits != 8 || mapType != 1)) || (base == 2 && bits != 16 && bits != 24 && bits != 32) ||
        (base == 3 && bits != 8)) {
        error = "unsupported TGA depth " + std::to_string(bits);
        return false;
    }
    const uint32_t attributeBits = descriptor & 15;
    const bool alpha = (bits == 32 && attributeBits > 0) || (bits == 16 && attributeBits > 0);
    size_t pos = 18 + idLength;

    // Colour map.
    std::vector<uint32_t> palette;
    bool paletteAlpha = false;
    if (mapType == 1) {
        const uint32_t entryBytes = (mapBits + 7) / 8;
        if (entryBytes < 2 || entryBytes > 4 || size < pos || size - pos < size_t(mapLength) * entryBytes) {
            error = "truncated or unsupported TGA colour map";
            return false;
        }
        paletteAlpha = entryBytes == 4 || (entryBytes == 2 && attributeBits > 0);
        palette.resize(mapFirst + mapLength, 0xFF000000u);
        for (uint32_t i = 0; i < mapLength; ++i)
            palette[mapFirst + i] = TrueColor(data + pos + i * entryBytes, entryBytes, paletteAlpha);
        pos += size_t(mapLength) * entryBytes;
    }

    const uint32_t bytes = bits / 8;
    const size_t count = size_t(width) * height;
    // Even run-length packets need a byte per 128 pixels: refuse sizes the file cannot hold.
    if (size < pos || (size - pos) * (rle ? 128 : 1) < count * (rle ? 1 : bytes)) {
        error = "truncated TGA pixels";
        return false;
    }
    std::vector<uint32_t> pixels(count);
    auto pixelAt = [&](const uint8_t* p, uint32_t& out) {
        if (!mapped) {
            out = TrueColor(p, bytes, alpha);
            return true;
        }
        if (p[0] >= palette.size()) return false;
        out = palette[p[0]];
        return true;
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        bool repeat = false;
        if (rle) {
            if (pos >= size) break;
            uint8_t header = data[pos++];
            run = (header & 0x7F) + 1u;
            repeat = (header & 0x80) != 0;
            if (run > count - i) run = count - i;
        }
        size_t need = repeat ? bytes : run * bytes;
        if (pos > size || size - pos < need) break;
        for (size_t k = 0; k < run; ++k) {
            if (!pixelAt(data + pos + (repeat ? 0 : k * bytes), pixels[i + k])) {
                error = "TGA colour index out of range";
                return false;
            }
        }
        pos += need;
        i += run;
    }
    if (i < count) {
        error = "truncated TGA pixels";
        return false;
    }

    // Rows bottom-up unless the descriptor says top-down; right-to-left when bit 4 is set.
    const bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
    ImageLevel level;
    level.width = width;
    level.height = height;
    level.bytes.resize(count * 4);
    uint32_t* out = reinterpret_cast<uint32_t*>(level.bytes.data());
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = pixels.data() + size_t(topDown ? y : height - 1 - y) * width;
        for (uint32_t x = 0; x < width; ++x) out[size_t(y) * width + x] = row[rightToLeft ? width - 1 - x : x];
    }
    image.format = (mapped ? paletteAlpha : alpha) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    image.levels.push_back(std::move(level));
    return true;
}

}  // namespace vxplat
