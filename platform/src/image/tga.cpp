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

// Everything a TGA header says, read again by the decoder.
struct TgaHeader {
    uint32_t mapFirst = 0, mapLength = 0, mapEntryBytes = 0;
    uint32_t width = 0, height = 0, bytes = 0, descriptor = 0;
    bool rle = false, mapped = false, alpha = false, paletteAlpha = false;
    size_t mapStart = 0, pixelStart = 0;
};

bool ReadHeader(const uint8_t* data, size_t size, TgaHeader& h, std::string& error) {
    if (size < 18) {
        error = "not a TGA file";
        return false;
    }
    const uint32_t idLength = data[0], mapType = data[1], type = data[2], mapBits = data[7], bits = data[16];
    h.mapFirst = U16(data + 3);
    h.mapLength = U16(data + 5);
    h.width = U16(data + 12);
    h.height = U16(data + 14);
    h.descriptor = data[17];
    h.rle = type >= 9;
    const uint32_t base = h.rle ? type - 8 : type;
    if (base != 1 && base != 2 && base != 3) {
        error = "not a TGA file (image type " + std::to_string(type) + ")";
        return false;
    }
    if (h.width == 0 || h.height == 0 || h.width > kMaxImageSide || h.height > kMaxImageSide) {
        error = "unsupported size " + std::to_string(h.width) + "x" + std::to_string(h.height);
        return false;
    }
    h.mapped = base == 1;
    if ((h.mapped && (bits != 8 || mapType != 1)) || (base == 2 && bits != 16 && bits != 24 && bits != 32) ||
        (base == 3 && bits != 8)) {
        error = "unsupported TGA depth " + std::to_string(bits);
        return false;
    }
    const uint32_t attributeBits = h.descriptor & 15;
    h.alpha = (bits == 32 && attributeBits > 0) || (bits == 16 && attributeBits > 0);
    h.bytes = bits / 8;
    size_t pos = 18 + idLength;

    // Colour map.
    if (mapType == 1) {
        h.mapEntryBytes = (mapBits + 7) / 8;
        if (h.mapEntryBytes < 2 || h.mapEntryBytes > 4 || size < pos ||
            size - pos < size_t(h.mapLength) * h.mapEntryBytes) {
            error = "truncated or unsupported TGA colour map";
            return false;
        }
        h.paletteAlpha = h.mapEntryBytes == 4 || (h.mapEntryBytes == 2 && attributeBits > 0);
        h.mapStart = pos;
        pos += size_t(h.mapLength) * h.mapEntryBytes;
    }
    h.pixelStart = pos;

    // Refuse sizes the file cannot hold: a run-length packet covers at most 128
    // pixels and takes a header byte and at least one pixel.
    const size_t count = size_t(h.width) * h.height;
    const size_t least = h.rle ? (count + 127) / 128 * (1 + h.bytes) : count * h.bytes;
    if (size < pos || size - pos < least) {
        error = "truncated TGA pixels";
        return false;
    }
    return true;
}

}  // namespace

bool TgaInfo(const uint8_t* data, size_t size, ImageInfo& info, std::string& error) {
    info = ImageInfo();
    TgaHeader h;
    if (!ReadHeader(data, size, h, error)) return false;
    info.width = h.width;
    info.height = h.height;
    info.format = (h.mapped ? h.paletteAlpha : h.alpha) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    return true;
}

bool DecodeTga(const uint8_t* data, size_t size, const ImageInfo&, uint8_t* pixels, size_t pitch,
               std::string& error) {
    TgaHeader h;
    if (!ReadHeader(data, size, h, error)) return false;
    std::vector<uint32_t> palette;
    if (h.mapped) {
        palette.assign(h.mapFirst + h.mapLength, 0xFF000000u);
        for (uint32_t i = 0; i < h.mapLength; ++i)
            palette[h.mapFirst + i] = TrueColor(data + h.mapStart + i * h.mapEntryBytes, h.mapEntryBytes, h.paletteAlpha);
    }

    // Pixels in file order go to their place: rows bottom-up unless the descriptor
    // says top-down, right-to-left when bit 4 is set.
    const bool topDown = (h.descriptor & 0x20) != 0, rightToLeft = (h.descriptor & 0x10) != 0;
    auto store = [&](size_t i, const uint8_t* p) {
        uint32_t value;
        if (!h.mapped) {
            value = TrueColor(p, h.bytes, h.alpha);
        } else if (p[0] < palette.size()) {
            value = palette[p[0]];
        } else {
            return false;
        }
        const size_t row = i / h.width, column = i % h.width;
        const size_t y = topDown ? row : h.height - 1 - row, x = rightToLeft ? h.width - 1 - column : column;
        reinterpret_cast<uint32_t*>(pixels + y * pitch)[x] = value;
        return true;
    };
    const size_t count = size_t(h.width) * h.height;
    size_t pos = h.pixelStart, i = 0;
    while (i < count) {
        size_t run = 1;
        bool repeat = false;
        if (h.rle) {
            if (pos >= size) break;
            const uint8_t header = data[pos++];
            run = (header & 0x7F) + 1u;
            repeat = (header & 0x80) != 0;
            if (run > count - i) run = count - i;
        }
        const size_t need = repeat ? h.bytes : run * h.bytes;
        if (pos > size || size - pos < need) break;
        for (size_t k = 0; k < run; ++k) {
            if (!store(i + k, data + pos + (repeat ? 0 : k * h.bytes))) {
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
    return true;
}

}  // namespace vxplat
