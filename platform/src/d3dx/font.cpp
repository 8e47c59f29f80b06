// D3DXCreateFontA: the face chosen through fontconfig (as the Windows font mapper
// would: name, weight, italic), sized with FreeType, and the Windows-1252 glyphs
// rasterised once into one A8R8G8B8 atlas texture made through the device.
#include "d3dx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace vxplat {

namespace {

const int kDefaultEmHeight = 16;  // pixels, for a height of 0
const int kAtlasPadding = 1;      // texels between glyphs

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
    const UINT openTypeWeight = weight == 0 ? FW_NORMAL : std::min<UINT>(weight, 1000);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(openTypeWeight)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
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
        file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        index = faceIndex;
    }
    FcPatternDestroy(match);
    return found;
}

// Windows sizes: height < 0 is the em height, > 0 the cell height (ascent plus
// descent from the OS/2 table), in pixels.
void SizeFace(FT_Face face, INT height, D3DXFontImpl::Metrics& metrics) {
    const double unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    double ascentUnits = face->ascender;
    double descentUnits = -face->descender;
    double averageUnits = 0;
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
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

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // one byte per pixel
};

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

D3DXFontImpl::D3DXFontImpl(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, const Metrics& metrics,
                           IDirect3DTexture9* atlas, int atlasWidth, int atlasHeight, const Glyph (&glyphs)[256])
    : m_device(device), m_desc(desc), m_metrics(metrics), m_atlas(atlas) {
    m_device->AddRef();
    m_texelU = 1.0f / atlasWidth;
    m_texelV = 1.0f / atlasHeight;
    std::copy(glyphs, glyphs + 256, m_glyphs);
}

D3DXFontImpl::~D3DXFontImpl() {
    if (m_atlas) m_atlas->Release();
    m_device->Release();
}

HRESULT D3DXFontImpl::QueryInterface(REFIID, void** ppvObject) {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG D3DXFontImpl::AddRef() { return ++m_refs; }

ULONG D3DXFontImpl::Release() {
    ULONG refs = --m_refs;
    if (refs == 0) delete this;
    return refs;
}

HRESULT D3DXFontImpl::GetDevice(LPDIRECT3DDEVICE9* ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *ppDevice = m_device;
    return D3D_OK;
}

HRESULT D3DXFontImpl::GetDescA(D3DXFONT_DESCA* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = m_desc;
    return D3D_OK;
}

}  // namespace vxplat

HRESULT WINAPI D3DXCreateFontA(LPDIRECT3DDEVICE9 pDevice, INT Height, UINT Width, UINT Weight, UINT MipLevels,
                               BOOL Italic, DWORD CharSet, DWORD OutputPrecision, DWORD Quality,
                               DWORD PitchAndFamily, LPCSTR pFaceName, LPD3DXFONT* ppFont) {
    using vxplat::D3DXFontImpl;
    if (!ppFont) return D3DERR_INVALIDCALL;
    *ppFont = nullptr;
    if (!pDevice) return D3DERR_INVALIDCALL;

    D3DXFONT_DESCA desc = {};
    desc.Height = Height;
    desc.Width = Width;  // kept for GetDescA; glyphs keep the face's own proportions
    desc.Weight = Weight;
    desc.MipLevels = MipLevels;
    desc.Italic = Italic;
    desc.CharSet = static_cast<BYTE>(CharSet);
    desc.OutputPrecision = static_cast<BYTE>(OutputPrecision);
    desc.Quality = static_cast<BYTE>(Quality);
    desc.PitchAndFamily = static_cast<BYTE>(PitchAndFamily);
    if (pFaceName) strncpy(desc.FaceName, pFaceName, LF_FACESIZE - 1);

    std::string file;
    int faceIndex = 0;
    FT_Library library = vxplat::FreeType();
    FT_Face face = nullptr;
    if (!library || !vxplat::MatchFace(desc.FaceName, Weight, Italic, file, faceIndex) ||
        FT_New_Face(library, file.c_str(), faceIndex, &face) != 0)
        return D3DXERR_INVALIDDATA;

    D3DXFontImpl::Metrics metrics;
    vxplat::SizeFace(face, Height, metrics);

    // Rasterise every character of the code page (control codes and holes excluded).
    D3DXFontImpl::Glyph glyphs[256];
    vxplat::Bitmap bitmaps[256];
    for (int c = 0x20; c < 256; ++c) {
        const uint32_t codePoint = vxplat::Cp1252ToCodePoint(static_cast<unsigned char>(c));
        if (c == 0x7F || codePoint == 0xFFFD) continue;
        if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        D3DXFontImpl::Glyph& glyph = glyphs[c];
        glyph.drawable = true;
        glyph.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        glyph.left = static_cast<int16_t>(slot->bitmap_left);
        glyph.top = static_cast<int16_t>(slot->bitmap_top);
        glyph.width = static_cast<int16_t>(slot->bitmap.width);
        glyph.height = static_cast<int16_t>(slot->bitmap.rows);
        vxplat::Bitmap& bitmap = bitmaps[c];
        bitmap.width = glyph.width;
        bitmap.height = glyph.height;
        bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
        for (int y = 0; y < bitmap.height; ++y)
            memcpy(&bitmap.coverage[static_cast<size_t>(y) * bitmap.width],
                   slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch, bitmap.width);
    }
    if (metrics.averageWidth <= 0) metrics.averageWidth = std::max<int>(1, glyphs[static_cast<unsigned char>('x')].advance);
    FT_Done_Face(face);

    // Shelf packing, rows left to right; the atlas grows wider until it is no
    // taller than it is wide.
    int atlasWidth = 128, atlasHeight = 0;
    for (;;) {
        int x = vxplat::kAtlasPadding, y = vxplat::kAtlasPadding, rowHeight = 0;
        for (int c = 0; c < 256; ++c) {
            if (!glyphs[c].drawable) continue;
            if (x + glyphs[c].width + vxplat::kAtlasPadding > atlasWidth) {
                x = vxplat::kAtlasPadding;
                y += rowHeight + vxplat::kAtlasPadding;
                rowHeight = 0;
            }
            glyphs[c].x = static_cast<int16_t>(x);
            glyphs[c].y = static_cast<int16_t>(y);
            x += glyphs[c].width + vxplat::kAtlasPadding;
            rowHeight = std::max<int>(rowHeight, glyphs[c].height);
        }
        atlasHeight = vxplat::NextPowerOfTwo(y + rowHeight + vxplat::kAtlasPadding);
        if (atlasHeight <= atlasWidth || atlasWidth >= 4096) break;
        atlasWidth *= 2;
    }

    IDirect3DTexture9* atlas = nullptr;
    HRESULT hr = pDevice->CreateTexture(atlasWidth, atlasHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &atlas,
                                        nullptr);
    if (FAILED(hr) || !atlas) return FAILED(hr) ? hr : E_FAIL;
    D3DLOCKED_RECT locked;
    hr = atlas->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) {
        atlas->Release();
        return hr;
    }
    // White texels whose alpha is the glyph's coverage.
    for (int y = 0; y < atlasHeight; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < atlasWidth; ++x) row[x] = 0x00FFFFFFu;
    }
    for (int c = 0; c < 256; ++c) {
        const vxplat::Bitmap& bitmap = bitmaps[c];
        for (int y = 0; y < bitmap.height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) +
                                                        (glyphs[c].y + y) * locked.Pitch) + glyphs[c].x;
            for (int x = 0; x < bitmap.width; ++x)
                row[x] = (uint32_t(bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x]) << 24) | 0x00FFFFFFu;
        }
    }
    atlas->UnlockRect(0);

    *ppFont = new D3DXFontImpl(pDevice, desc, metrics, atlas, atlasWidth, atlasHeight, glyphs);
    return D3D_OK;
}
