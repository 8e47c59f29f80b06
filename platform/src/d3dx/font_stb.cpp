// The font's glyphs in the browser: the faces Linux's fontconfig picks for "Arial"
// (Liberation Sans, metric-compatible), shipped with the page under /fonts, sized
// the Windows way and rasterised with stb_truetype. Liberation Sans regular and bold
// serve every face name; italic is drawn upright.
#include "d3dx/font.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vxplat {

namespace {

const int kDefaultEmHeight = 16;  // pixels, for a height of 0

std::vector<uint8_t> ReadFile(const char* path) {
    std::vector<uint8_t> data;
    FILE* f = std::fopen(path, "rb");
    if (!f) return data;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    std::fclose(f);
    return data;
}

// The face file, read once and kept (stb_truetype reads glyphs from it in place).
const std::vector<uint8_t>& Face(bool bold) {
    static const std::vector<uint8_t> regular = ReadFile("/fonts/LiberationSans-Regular.ttf");
    static const std::vector<uint8_t> heavy = ReadFile("/fonts/LiberationSans-Bold.ttf");
    return bold ? heavy : regular;
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// A table of the font file (big-endian), or null when it is missing or cut short.
const uint8_t* Table(const std::vector<uint8_t>& file, const char* tag, size_t minimum) {
    if (file.size() < 12) return nullptr;
    const size_t tables = U16(&file[4]);
    for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= file.size(); ++i) {
        const uint8_t* record = &file[12 + 16 * i];
        if (std::memcmp(record, tag, 4) != 0) continue;
        const size_t offset = static_cast<size_t>(record[8]) << 24 | record[9] << 16 | record[10] << 8 | record[11];
        return offset + minimum <= file.size() ? &file[offset] : nullptr;
    }
    return nullptr;
}

// Windows sizes: height < 0 is the em height, > 0 the cell height (ascent plus
// descent from the OS/2 table), in pixels. Answers the scale to pixels.
float SizeFace(const std::vector<uint8_t>& file, INT height, D3DXFontImpl::Metrics& metrics) {
    const uint8_t* head = Table(file, "head", 20);
    const uint8_t* os2 = Table(file, "OS/2", 78);
    const double unitsPerEm = head && U16(head + 18) ? U16(head + 18) : 2048;
    double ascentUnits = 0, descentUnits = 0, averageUnits = 0;
    if (os2) {
        ascentUnits = U16(os2 + 74);   // usWinAscent
        descentUnits = U16(os2 + 76);  // usWinDescent
        averageUnits = static_cast<int16_t>(U16(os2 + 2));  // xAvgCharWidth
    }
    double em = kDefaultEmHeight;
    if (height < 0)
        em = -static_cast<double>(height);
    else if (height > 0 && ascentUnits + descentUnits > 0)
        em = height * unitsPerEm / (ascentUnits + descentUnits);
    const double pixels = std::max(1l, std::lround(em));
    const double scale = pixels / unitsPerEm;
    metrics.ascent = static_cast<int>(std::ceil(ascentUnits * scale - 0.01));
    metrics.descent = static_cast<int>(std::ceil(descentUnits * scale - 0.01));
    if (height > 0) metrics.descent = std::max(0, height - metrics.ascent);
    metrics.averageWidth = static_cast<int>(std::lround(averageUnits * scale));
    return static_cast<float>(scale);
}

}  // namespace

bool RasteriseFont(const D3DXFONT_DESCA& desc, D3DXFontImpl::Metrics& metrics, D3DXFontImpl::Glyph (&glyphs)[256],
                   GlyphBitmap (&bitmaps)[256]) {
    const std::vector<uint8_t>& file = Face(desc.Weight >= 600);  // semibold and heavier
    stbtt_fontinfo font;
    if (file.empty() || !stbtt_InitFont(&font, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) return false;
    const float scale = SizeFace(file, desc.Height, metrics);

    // Rasterise every character of the code page (control codes and holes excluded).
    for (int c = 0x20; c < 256; ++c) {
        const uint32_t codePoint = Cp1252ToCodePoint(static_cast<unsigned char>(c));
        if (c == 0x7F || codePoint == 0xFFFD) continue;
        const int index = stbtt_FindGlyphIndex(&font, static_cast<int>(codePoint));
        if (index == 0 && codePoint != 0x20) continue;
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
        stbtt_GetGlyphBitmapBox(&font, index, scale, scale, &x0, &y0, &x1, &y1);
        D3DXFontImpl::Glyph& glyph = glyphs[c];
        glyph.drawable = true;
        glyph.advance = static_cast<int16_t>(std::lround(advance * scale));
        glyph.left = static_cast<int16_t>(x0);
        glyph.top = static_cast<int16_t>(-y0);
        glyph.width = static_cast<int16_t>(x1 - x0);
        glyph.height = static_cast<int16_t>(y1 - y0);
        GlyphBitmap& bitmap = bitmaps[c];
        bitmap.width = glyph.width;
        bitmap.height = glyph.height;
        bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * bitmap.height, 0);
        if (bitmap.width > 0 && bitmap.height > 0)
            stbtt_MakeGlyphBitmap(&font, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale,
                                  scale, index);
    }
    return true;
}

}  // namespace vxplat
