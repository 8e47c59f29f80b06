// The font's glyphs on Linux: the face chosen through fontconfig (as the Windows
// font mapper would: name, weight, italic), sized the Windows way and rasterised
// with FreeType.
#include "d3dx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace vxplat {

namespace {

const int kDefaultEmHeight = 16;  // pixels, for a height of 0

// The library is created on the first call and kept for the process; if FT_Init_FreeType fails it
// stays null, so the next call tries again.
FT_Library FreeType() {
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
    return library;
}

// The file and face index fontconfig picks for a face name, weight and slant.
bool MatchFace(const char* name, UINT weight, BOOL italic, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    if (name && *name)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    // A weight of 0 means the default, FW_NORMAL; larger values are clamped to 1000, the top of
    // the OpenType weight scale that FcWeightFromOpenType converts from.
    const UINT openTypeWeight = weight == 0 ? FW_NORMAL : std::min<UINT>(weight, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(openTypeWeight)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only outline faces are asked for, so FT_Set_Pixel_Sizes can later size the face to any pixel
    // height.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig needs its configured substitutions and then its defaults applied to the pattern
    // before FcFontMatch can rank fonts against it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    int faceIndex = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        // The path points into the match pattern, so it is copied before that pattern is
        // destroyed.
        file = reinterpret_cast<const char*>(path);
        // A font file without an index entry is treated as holding a single face, index 0.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

// Windows sizes: height < 0 is the em height, > 0 the cell height (ascent plus
// descent from the OS/2 table), in pixels.
void SizeFace(FT_Face face, INT height, D3DXFontImpl::Metrics& metrics) {
    // A zero units-per-em falls back to 2048 so the divisions below never divide by zero.
    const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    double ascentUnits = face->ascender;
    double descentUnits = -face->descender;
    double averageUnits = 0;
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // The Windows ascent and descent are used when they are set; otherwise the face's own
        // ascender and descender stay, the descender negated because FreeType gives it as
        // negative.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        averageUnits = os2->xAvgCharWidth;
    }
    double em = kDefaultEmHeight;
    if (height < 0)
        em = -static_cast<double>(height);
    else if (height > 0 && ascentUnits + descentUnits > 0)
        em = height * unitsPerEm / (ascentUnits + descentUnits);
    const FT_UInt pixels = std::max<FT_UInt>(1, static_cast<FT_UInt>(std::lround(em)));
    FT_Set_Pixel_Sizes(face, 0, pixels);
    const double scale = pixels / unitsPerEm;
    metrics.ascent = static_cast<int>(std::ceil(ascentUnits * scale - 0.01));
    metrics.descent = static_cast<int>(std::ceil(descentUnits * scale - 0.01));
    if (height > 0) metrics.descent = std::max(0, height - metrics.ascent);
    metrics.averageWidth = static_cast<int>(std::lround(averageUnits * scale));
}

}  // namespace

// Only a failure to start FreeType, find a face or open its file answers false. A character that
// fails to load is skipped, leaving its glyph and bitmap entries as the caller gave them.
bool RasteriseFont(const D3DXFONT_DESCA& desc, D3DXFontImpl::Metrics& metrics, D3DXFontImpl::Glyph (&glyphs)[256],
                   GlyphBitmap (&bitmaps)[256]) {
    std::string file;
    int faceIndex = 0;
    FT_Library library = FreeType();
    FT_Face face = nullptr;
    if (!library || !MatchFace(desc.FaceName, desc.Weight, desc.Italic, file, faceIndex) ||
        FT_New_Face(library, file.c_str(), faceIndex, &face) != 0)
        return false;
    SizeFace(face, desc.Height, metrics);

    // Rasterise every character of the code page (control codes and holes excluded).
    for (int c = 0x20; c < 256; ++c) {
        const uint32_t codePoint = Cp1252ToCodePoint(static_cast<unsigned char>(c));
        if (c == 0x7F || codePoint == 0xFFFD) continue;
        // FT_LOAD_RENDER leaves an 8-bit anti-aliased coverage bitmap in the glyph slot.
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        D3DXFontImpl::Glyph& glyph = glyphs[c];
        glyph.drawable = true;
        // The advance is in 26.6 fixed point; adding 32 rounds to the nearest pixel. For example,
        // 600 (9.375 px) gives 632 >> 6 = 9.
        glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        glyph.left = static_cast<int16_t>(slot->bitmap_left);
        // bitmap_top is the distance from the baseline up to the bitmap's top row.
        glyph.top = static_cast<int16_t>(slot->bitmap_top);
        glyph.width = static_cast<int16_t>(slot->bitmap.width);
        glyph.height = static_cast<int16_t>(slot->bitmap.rows);
        GlyphBitmap& bitmap = bitmaps[c];
        bitmap.width = glyph.width;
        bitmap.height = glyph.height;
        bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
        // Rows are copied one at a time because FreeType's pitch can be wider than the bitmap; the
        // coverage array is packed tightly at width bytes per row.
        for (int y = 0; y < bitmap.height; ++y)
            memcpy(&bitmap.coverage[static_cast<size_t>(y) * bitmap.width],
                   slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch, bitmap.width);
    }
    // The face is no longer needed once every glyph's pixels have been copied out.
    FT_Done_Face(face);
    return true;
}

}  // namespace vxplat
