// The font's glyphs on Windows: the face chosen and sized by GDI's font mapper,
// each glyph rasterised with 65 levels of coverage by GetGlyphOutline, the way
// D3DX itself fills its glyph textures. Also the ID3DXFont methods that only the
// SDK's interface declares.
#include <string>

#include "d3dx/font.h"

namespace vxplat {

namespace {

// An empty face name passes null, so GDI's mapper picks its default face. The height keeps its
// Windows sign rule of em height when negative and cell height when positive.
HFONT CreateGdiFont(const D3DXFONT_DESCA& desc) {
    return CreateFontA(desc.Height, static_cast<int>(desc.Width), 0, 0, static_cast<int>(desc.Weight), desc.Italic,
                       FALSE, FALSE, desc.CharSet, desc.OutputPrecision, CLIP_DEFAULT_PRECIS, desc.Quality,
                       desc.PitchAndFamily, desc.FaceName[0] ? desc.FaceName : nullptr);
}

// Coverage 0..64 as GetGlyphOutline gives it, to 0..255.
uint8_t Coverage(BYTE level) { return static_cast<uint8_t>(level >= 64 ? 255 : (level * 255 + 32) / 64); }

}  // namespace

// The result is only whether the text metrics could be read. A glyph that GDI cannot outline is
// skipped, leaving its entries as the caller gave them.
bool RasteriseFont(const D3DXFONT_DESCA& desc, D3DXFontImpl::Metrics& metrics, D3DXFontImpl::Glyph (&glyphs)[256],
                   GlyphBitmap (&bitmaps)[256]) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HFONT font = CreateGdiFont(desc);
    if (!font) {
        DeleteDC(dc);
        return false;
    }
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA tm;
    bool ok = ::GetTextMetricsA(dc, &tm) != 0;
    if (ok) {
        metrics.ascent = tm.tmAscent;
        metrics.descent = tm.tmDescent;
        metrics.averageWidth = tm.tmAveCharWidth;

        // Every character of the code page (control codes and holes excluded).
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        // One buffer is reused for every glyph and grows only when a larger one is needed.
        std::vector<BYTE> buffer;
        for (int c = 0x20; c < 256; ++c) {
            const uint32_t codePoint = Cp1252ToCodePoint(static_cast<unsigned char>(c));
            if (c == 0x7F || codePoint == 0xFFFD) continue;
            GLYPHMETRICS gm;
            // With a zero size and no buffer, this call only answers how many bytes the bitmap
            // needs and fills gm.
            const DWORD size = GetGlyphOutlineW(dc, codePoint, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
            if (size == GDI_ERROR) continue;
            D3DXFontImpl::Glyph& glyph = glyphs[c];
            glyph.drawable = true;
            // gmCellIncX is the pen's horizontal advance in whole pixels.
            glyph.advance = static_cast<int16_t>(gm.gmCellIncX);
            if (size == 0) continue;  // a blank such as the space: an advance, no pixels
            buffer.resize(size);
            if (GetGlyphOutlineW(dc, codePoint, GGO_GRAY8_BITMAP, &gm, size, buffer.data(), &identity) == GDI_ERROR)
                continue;
            // Example: a black box 5 pixels wide gives (5 + 3) & ~3 = 8 bytes per row.
            const size_t pitch = (gm.gmBlackBoxX + 3) & ~3u;  // rows are DWORD-aligned
            // A bitmap shorter than its rows claim is not read. The glyph keeps its advance and
            // drawable flag but gets no bitmap.
            if (pitch * gm.gmBlackBoxY > size) continue;
            glyph.left = static_cast<int16_t>(gm.gmptGlyphOrigin.x);
            // gmptGlyphOrigin.y is measured upward from the baseline to the black box's top, the
            // same sense as FreeType's bitmap_top.
            glyph.top = static_cast<int16_t>(gm.gmptGlyphOrigin.y);
            glyph.width = static_cast<int16_t>(gm.gmBlackBoxX);
            glyph.height = static_cast<int16_t>(gm.gmBlackBoxY);
            GlyphBitmap& bitmap = bitmaps[c];
            bitmap.width = glyph.width;
            bitmap.height = glyph.height;
            bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
            // Each 0..64 level is widened to 0..255 and the row padding is dropped, so the
            // coverage array is tightly packed like the other rasterisers'.
            for (int y = 0; y < bitmap.height; ++y)
                for (int x = 0; x < bitmap.width; ++x)
                    bitmap.coverage[static_cast<size_t>(y) * bitmap.width + x] = Coverage(buffer[y * pitch + x]);
        }
    }
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return ok;
}

// The DC and its font are made on first use and kept until ReleaseDC. If either cannot be made,
// ReleaseDC clears whatever was created and later calls try again.
bool D3DXFontImpl::EnsureDC() {
    if (m_dc) return true;
    m_dc = CreateCompatibleDC(nullptr);
    m_gdiFont = m_dc ? CreateGdiFont(m_desc) : nullptr;
    if (!m_gdiFont) {
        ReleaseDC();
        return false;
    }
    // The DC's original font is kept so that ReleaseDC can select it back before deleting ours.
    m_previousFont = SelectObject(m_dc, m_gdiFont);
    return true;
}

// Every handle is cleared afterwards, so a second call finds nothing and does nothing.
void D3DXFontImpl::ReleaseDC() {
    if (m_dc && m_previousFont) SelectObject(m_dc, m_previousFont);
    if (m_gdiFont) DeleteObject(m_gdiFont);
    if (m_dc) DeleteDC(m_dc);
    m_dc = nullptr;
    m_gdiFont = nullptr;
    m_previousFont = nullptr;
}

// The DC stays owned by the font object and lives until ReleaseDC.
HDC STDMETHODCALLTYPE D3DXFontImpl::GetDC() { return EnsureDC() ? m_dc : nullptr; }

BOOL STDMETHODCALLTYPE D3DXFontImpl::GetTextMetricsA(TEXTMETRICA* pTextMetrics) {
    // The pointer is checked first, so a null argument never creates the DC.
    return pTextMetrics && EnsureDC() && ::GetTextMetricsA(m_dc, pTextMetrics);
}

BOOL STDMETHODCALLTYPE D3DXFontImpl::GetTextMetricsW(TEXTMETRICW* pTextMetrics) {
    return pTextMetrics && EnsureDC() && ::GetTextMetricsW(m_dc, pTextMetrics);
}

HRESULT STDMETHODCALLTYPE D3DXFontImpl::GetDescW(D3DXFONT_DESCW* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    pDesc->Height = m_desc.Height;
    pDesc->Width = m_desc.Width;
    pDesc->Weight = m_desc.Weight;
    pDesc->MipLevels = m_desc.MipLevels;
    pDesc->Italic = m_desc.Italic;
    pDesc->CharSet = m_desc.CharSet;
    pDesc->OutputPrecision = m_desc.OutputPrecision;
    pDesc->Quality = m_desc.Quality;
    pDesc->PitchAndFamily = m_desc.PitchAndFamily;
    // A length of -1 converts the terminator too. The output is capped at LF_FACESIZE characters,
    // and a failed conversion leaves an empty name.
    if (!MultiByteToWideChar(CP_ACP, 0, m_desc.FaceName, -1, pDesc->FaceName, LF_FACESIZE)) pDesc->FaceName[0] = 0;
    return D3D_OK;
}

// Glyphs are kept by character, not by the face's glyph index.
HRESULT STDMETHODCALLTYPE D3DXFontImpl::GetGlyphData(UINT, LPDIRECT3DTEXTURE9* ppTexture, RECT*, POINT*) {
    // The texture out-pointer is cleared so that a caller ignoring the error never reads an old
    // value.
    if (ppTexture) *ppTexture = nullptr;
    return E_NOTIMPL;
}

// The text in the code page the glyphs are made for; other characters read as '?'.
INT STDMETHODCALLTYPE D3DXFontImpl::DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect,
                                              DWORD Format, D3DCOLOR Color) {
    if (!pString || !pRect) return 0;
    const int bytes = WideCharToMultiByte(1252, 0, pString, Count, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return 0;
    std::string text(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(1252, 0, pString, Count, &text[0], bytes, nullptr, nullptr);
    const int length = Count < 0 ? bytes - 1 : bytes;  // without the terminator it converted
    // The converted single-byte text is drawn by the ANSI path, which indexes glyphs by these
    // code-page bytes.
    return DrawTextA(pSprite, text.c_str(), length, pRect, Format, Color);
}

}  // namespace vxplat
