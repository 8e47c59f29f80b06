// Power-of-two sizes, mip chains and pixel format conversion: the texture D3DX
// makes of a picture, filled one level at a time.
#include "image/image.h"

#include <cstring>
#include <new>

namespace vxplat {

namespace {

// Returns the smallest power of two not below v; e.g. 300 gives 512, and both 0 and 1 give 1.
uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Counts the levels of a full mip chain by halving each side, clamped at 1, until both sides are
// 1; e.g. 8 x 2 gives 8x2, 4x1, 2x1 and 1x1, four levels.
uint32_t ChainLength(uint32_t w, uint32_t h) {
    uint32_t n = 1;
    while (w > 1 || h > 1) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        ++n;
    }
    return n;
}

// Side of a mip level, never below 1; e.g. side 8 at level 5 is 1.
uint32_t LevelSide(uint32_t side, uint32_t level) { return side >> level ? side >> level : 1; }

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// 0xAARRGGBB pixels of one level: its first row and the bytes between rows.
struct Pixels {
    uint8_t* bits;
    size_t pitch;
    uint32_t width, height;
    // Row y starts y * pitch bytes after bits; pitch may exceed width * 4.
    uint32_t* Row(uint32_t y) const { return reinterpret_cast<uint32_t*>(bits + y * pitch); }
};

// Bilinear resampling to another size (texel centres mapped onto each other).
void Resample(const Pixels& src, const Pixels& dst) {
    // Destination texel centres map to source coordinates as (y + 0.5) * sy - 0.5, clamped at 0,
    // then blend rows y0 and y1 (y1 repeats y0 at the last row). E.g. 3 rows to 2: sy = 1.5, and
    // row 1 samples 1.75, weighting rows 1 and 2 by 0.25 and 0.75.
    const float sx = float(src.width) / dst.width, sy = float(src.height) / dst.height;
    for (uint32_t y = 0; y < dst.height; ++y) {
        float fy = (y + 0.5f) * sy - 0.5f;
        if (fy < 0) fy = 0;
        const uint32_t y0 = static_cast<uint32_t>(fy), y1 = y0 + 1 < src.height ? y0 + 1 : y0;
        const float ty = fy - y0;
        const uint32_t *top = src.Row(y0), *bottom = src.Row(y1);
        uint32_t* out = dst.Row(y);
        for (uint32_t x = 0; x < dst.width; ++x) {
            float fx = (x + 0.5f) * sx - 0.5f;
            if (fx < 0) fx = 0;
            const uint32_t x0 = static_cast<uint32_t>(fx), x1 = x0 + 1 < src.width ? x0 + 1 : x0;
            const float tx = fx - x0;
            uint32_t result = 0;
            // Each of the four 8-bit channels, alpha included, is interpolated separately and
            // rounded to nearest.
            for (int s = 0; s < 32; s += 8) {
                float t = Channel(top[x0], s) * (1 - tx) + Channel(top[x1], s) * tx;
                float b = Channel(bottom[x0], s) * (1 - tx) + Channel(bottom[x1], s) * tx;
                result |= static_cast<uint32_t>(t * (1 - ty) + b * ty + 0.5f) << s;
            }
            out[x] = result;
        }
    }
}

// The next mip level: the average of each 2x2 (or 2x1) group of texels.
void HalfSize(const Pixels& src, const Pixels& dst) {
    // dx or dy is 0 when the source is one texel wide or high, so the same texel is read twice and
    // a 2 x 1 group still averages four samples.
    const uint32_t dx = src.width > 1 ? 1 : 0, dy = src.height > 1 ? 1 : 0;
    for (uint32_t y = 0; y < dst.height; ++y) {
        const uint32_t *top = src.Row(y * 2 * dy), *bottom = src.Row(y * 2 * dy + dy);
        uint32_t* out = dst.Row(y);
        for (uint32_t x = 0; x < dst.width; ++x) {
            const uint32_t sx = x * 2 * dx;
            const uint32_t a = top[sx], b = top[sx + dx], c = bottom[sx], d = bottom[sx + dx];
            uint32_t result = 0;
            for (int s = 0; s < 32; s += 8)
                result |= ((Channel(a, s) + Channel(b, s) + Channel(c, s) + Channel(d, s) + 2) / 4) << s;
            out[x] = result;
        }
    }
}

// A level of its own in 32-bit pixels.
struct Buffer {
    std::vector<uint8_t> bytes;
    Pixels pixels{nullptr, 0, 0, 0};
    // Makes a zero-filled, tightly packed level whose pitch is width * 4; pixels points into
    // bytes.
    void Make(uint32_t width, uint32_t height) {
        bytes.assign(size_t(width) * height * 4, 0);
        pixels = Pixels{bytes.data(), size_t(width) * 4, width, height};
    }
};

// Locks a level for the rest of a scope.
class Locked {
public:
    // A failed lock leaves bits null, so callers must check Ok before using Get, and the
    // destructor then skips Unlock.
    Locked(LevelMemory& memory, uint32_t level, bool readOnly, uint32_t width, uint32_t height)
        : m_memory(memory), m_level(level) {
        size_t pitch = 0;
        uint8_t* bits = memory.Lock(level, readOnly, pitch);
        m_pixels = Pixels{bits, pitch, width, height};
    }
    ~Locked() {
        if (m_pixels.bits) m_memory.Unlock(m_level);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    // Whether the level is locked; if not, `error` says so.
    bool Ok(std::string& error) const {
        if (m_pixels.bits) return true;
        error = "cannot lock mip level " + std::to_string(m_level);
        return false;
    }
    const Pixels& Get() const { return m_pixels; }

private:
    LevelMemory& m_memory;
    uint32_t m_level;
    Pixels m_pixels;
};

// Blocks are copied unchanged only when the file's format, size and level count cover every level
// of the texture; otherwise nothing is locked.
bool CopyBlocks(const uint8_t* data, const ImageInfo& info, const TextureShape& shape, LevelMemory& memory,
                std::string& error) {
    if (!info.blocks || info.format != shape.format || info.width != shape.width || info.height != shape.height ||
        info.levels < shape.levels) {
        error = "the file's blocks do not fill this texture";
        return false;
    }
    for (uint32_t l = 0; l < shape.levels; ++l) {
        const uint32_t w = LevelSide(shape.width, l), h = LevelSide(shape.height, l);
        Locked level(memory, l, false, w, h);
        if (!level.Ok(error)) return false;
        size_t bytes = 0;
        const uint8_t* blocks = DdsBlocks(data, info, l, bytes);
        // One row of blocks spans 4 texel rows; each of the (h + 3) / 4 block rows is copied to
        // its own pitch-spaced row of the locked level. E.g. w = 8 in DXT1 gives 2 blocks of 8
        // bytes, 16 bytes per row.
        const size_t rowBytes = DxtLevelSize(shape.format, w, 4);
        for (uint32_t r = 0; r < (h + 3) / 4; ++r)
            std::memcpy(level.Get().bits + r * level.Get().pitch, blocks + r * rowBytes, rowBytes);
    }
    return true;
}

bool Fill(const uint8_t* data, size_t size, const ImageInfo& info, const TextureShape& shape, LevelMemory& memory,
          std::string& error) {
    // DXT textures are never decoded here: CopyBlocks either fills them from the file or fails.
    if (IsDxtFormat(shape.format)) return CopyBlocks(data, info, shape, memory, error);
    const uint32_t bytesPerPixel = BytesPerPixel(shape.format);
    if (bytesPerPixel == 0) {
        error = "unsupported texture format";
        return false;
    }
    // 32-bit textures are decoded and filtered in their own memory; the others keep
    // the current level in 32-bit pixels beside them, converted row by row.
    const bool inPlace = bytesPerPixel == 4;
    const bool resized = shape.width != info.width || shape.height != info.height;
    // A picture resized to power-of-two sides can use only its level 0; otherwise the file's own
    // mip levels are used, up to the texture's count. E.g. a 256 x 256 DDS with 3 levels in a
    // 9-level texture decodes levels 0 to 2 and makes levels 3 to 8 with HalfSize.
    const uint32_t fileLevels = resized ? 1 : (info.levels < shape.levels ? info.levels : shape.levels);
    Buffer current, picture;
    // Levels are filled from the top down, each one made from the level above, so level l - 1 must
    // be complete before level l is written.
    for (uint32_t l = 0; l < shape.levels; ++l) {
        const uint32_t w = LevelSide(shape.width, l), h = LevelSide(shape.height, l);
        Locked level(memory, l, false, w, h);
        if (!level.Ok(error)) return false;
        Buffer next;
        const Pixels* target = &level.Get();  // where this level's 32-bit pixels go
        if (!inPlace) {
            next.Make(w, h);
            target = &next.pixels;
        }
        if (l < fileLevels) {
            if (!resized) {
                if (!DecodeImageLevel(data, size, info, l, target->bits, target->pitch, error)) return false;
            } else {
                // The full-size picture exists only while level 0 is resampled; resetting the
                // Buffer frees it before the smaller levels are made.
                picture.Make(info.width, info.height);
                if (!DecodeImageLevel(data, size, info, 0, picture.pixels.bits, picture.pixels.pitch, error)) return false;
                Resample(picture.pixels, *target);
                picture = Buffer();
            }
        } else if (inPlace) {
            // A 32-bit level is its own source: the level above is locked read-only while this one
            // is locked for writing, which is the two-level lock that LevelMemory allows.
            Locked above(memory, l - 1, true, LevelSide(shape.width, l - 1), LevelSide(shape.height, l - 1));
            if (!above.Ok(error)) return false;
            HalfSize(above.Get(), *target);
        } else {
            // For other formats the texture memory holds converted pixels, so the source is the
            // 32-bit copy of the level above kept in current.
            HalfSize(current.pixels, *target);
        }
        if (!inPlace) {
            for (uint32_t y = 0; y < h; ++y)
                ConvertRow(next.pixels.Row(y), w, shape.format, level.Get().bits + y * level.Get().pitch);
            // The level just made becomes the source for the next one, and the previous copy is
            // freed.
            current = std::move(next);
        } else if (shape.format == D3DFMT_X8R8G8B8) {
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t* p = level.Get().Row(y), *end = p + w; p < end; ++p) *p |= 0xFF000000u;
        }
    }
    return true;
}

}  // namespace

bool IsDxtFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

TextureShape ShapeOfTexture(const ImageInfo& info) {
    TextureShape shape;
    shape.width = NextPowerOfTwo(info.width);
    shape.height = NextPowerOfTwo(info.height);
    shape.levels = ChainLength(shape.width, shape.height);
    shape.format = info.format;
    const bool wholeChain = shape.width == info.width && shape.height == info.height && info.levels >= shape.levels;
    if (info.blocks && !wholeChain) shape.format = D3DFMT_A8R8G8B8;
    return shape;
}

bool FillTextureLevels(const uint8_t* data, size_t size, const ImageInfo& info, const TextureShape& shape,
                       LevelMemory& memory, std::string& error) {
    // Allocation failures inside Fill surface as std::bad_alloc and are turned into an ordinary
    // failure with a message.
    try {
        return Fill(data, size, info, shape, memory, error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        return false;
    }
}

// Bytes per pixel of the formats ConvertRow writes; 0 marks any other format, which Fill refuses.
uint32_t BytesPerPixel(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R5G6B5: case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: return 2;
    case D3DFMT_L8: return 1;
    default: return 0;
    }
}

// Narrowing keeps each channel's top bits; e.g. red 200 in R5G6B5 becomes 200 >> 3 = 25, and L8
// takes only the red channel. An unsupported format returns false at the first pixel having
// written nothing, and count 0 returns true.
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
