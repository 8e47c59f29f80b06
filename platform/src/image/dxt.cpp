// S3TC block decoding (DXT1, DXT3, DXT5).
#include "image/image.h"

#include <cstring>

namespace vxplat {

namespace {

// Widens a 5:6:5 colour to 8 bits per channel by repeating each field's top bits in its low bits,
// so 31 becomes 255 and 0 stays 0; e.g. a 5-bit 16 gives (16 << 3) | (16 >> 2) = 132.
uint32_t Expand565(uint16_t c, uint8_t rgb[3]) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
    return 0;
}

// Packs four 8-bit channels as 0xAARRGGBB; callers keep each value below 256 so the fields do not
// overlap.
uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Colour part of a block (8 bytes) into 16 pixels with alpha 255 (or 0 for
// DXT1's transparent entry).
void ColorBlock(const uint8_t* block, bool dxt1, uint32_t out[16]) {
    uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    uint8_t a[3], b[3];
    Expand565(c0, a);
    Expand565(c1, b);
    uint32_t palette[4];
    palette[0] = Pack(255, a[0], a[1], a[2]);
    palette[1] = Pack(255, b[0], b[1], b[2]);
    // Four-colour mode holds for DXT3 and DXT5 always, and for DXT1 only when the first endpoint,
    // compared as a 16-bit number, is greater; equal or smaller endpoints select three colours
    // plus transparent black.
    if (!dxt1 || c0 > c1) {
        // Entries 2 and 3 lie one third and two thirds of the way between the endpoints, rounded;
        // e.g. channels 255 and 0 give 170 and 85.
        palette[2] = Pack(255, (2 * a[0] + b[0] + 1) / 3, (2 * a[1] + b[1] + 1) / 3, (2 * a[2] + b[2] + 1) / 3);
        palette[3] = Pack(255, (a[0] + 2 * b[0] + 1) / 3, (a[1] + 2 * b[1] + 1) / 3, (a[2] + 2 * b[2] + 1) / 3);
    } else {
        palette[2] = Pack(255, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
        palette[3] = 0;  // transparent black
    }
    // The 32 index bits are little-endian, two per texel, with texel 0 in the lowest bits and
    // texels running row by row across the 4 x 4 block.
    uint32_t bits = static_cast<uint32_t>(block[4]) | (static_cast<uint32_t>(block[5]) << 8) |
                    (static_cast<uint32_t>(block[6]) << 16) | (static_cast<uint32_t>(block[7]) << 24);
    for (int i = 0; i < 16; ++i) out[i] = palette[(bits >> (2 * i)) & 3];
}

void SetAlpha(uint32_t& pixel, uint32_t alpha) { pixel = (pixel & 0x00FFFFFFu) | (alpha << 24); }

}  // namespace

// Counts 4 x 4 blocks, rounding partial blocks up and never fewer than one per side; e.g. a 10 x 2
// DXT5 level is 3 x 1 blocks of 16 bytes, so 48 bytes.
size_t DxtLevelSize(D3DFORMAT format, uint32_t width, uint32_t height) {
    size_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    if (bw == 0) bw = 1;
    if (bh == 0) bh = 1;
    return bw * bh * (format == D3DFMT_DXT1 ? 8 : 16);
}

void DecodeDxt(D3DFORMAT format, const uint8_t* blocks, uint32_t width, uint32_t height, uint8_t* pixels,
               size_t pitch) {
    // A DXT3 or DXT5 block is 16 bytes: 8 bytes of alpha first, then a colour part laid out as in
    // DXT1 but always decoded in four-colour mode.
    const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    const uint32_t bw = (width + 3) / 4, bh = (height + 3) / 4;
    for (uint32_t by = 0; by < bh; ++by)
        for (uint32_t bx = 0; bx < bw; ++bx) {
            const uint8_t* block = blocks + (size_t(by) * bw + bx) * blockBytes;
            uint32_t texels[16];
            if (format == D3DFMT_DXT1) {
                ColorBlock(block, true, texels);
            } else {
                ColorBlock(block + 8, false, texels);
                if (format == D3DFMT_DXT3 || format == D3DFMT_DXT2) {
                    for (int i = 0; i < 16; ++i) {
                        // Explicit alpha uses 4 bits per texel, low nibble first, scaled by 17 so
                        // that 15 maps to 255.
                        uint32_t a4 = (block[i / 2] >> ((i & 1) * 4)) & 15;
                        SetAlpha(texels[i], a4 * 17);
                    }
                } else {
                    uint32_t a[8] = {block[0], block[1]};
                    // With a0 > a1 there are six interpolated values between the endpoints;
                    // otherwise four, plus fixed 0 and 255 at indices 6 and 7. E.g. a0 = 255 and
                    // a1 = 0 give index 2 = (6 * 255 + 3) / 7 = 219.
                    if (a[0] > a[1]) {
                        for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1] + 3) / 7;
                    } else {
                        for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1] + 2) / 5;
                        a[6] = 0;
                        a[7] = 255;
                    }
                    uint64_t bits = 0;
                    // The 48 index bits, 3 per texel, are gathered little-endian into one 64-bit
                    // value so each index can be read with a single shift.
                    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
                    for (int i = 0; i < 16; ++i) SetAlpha(texels[i], a[(bits >> (3 * i)) & 7]);
                }
            }
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x) {
                    uint32_t px = bx * 4 + x, py = by * 4 + y;
                    // Texels of edge blocks that fall outside the level are dropped, so only width
                    // x height pixels are written.
                    if (px < width && py < height)
                        reinterpret_cast<uint32_t*>(pixels + py * pitch)[px] = texels[y * 4 + x];
                }
        }
}

}  // namespace vxplat
