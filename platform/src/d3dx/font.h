// The D3DX screen font: one face rasterised once into a glyph atlas (the
// Windows-1252 code page) by the system's font engine (FreeType and fontconfig on
// Linux, GDI on Windows), text drawn as textured screen-space quads through the
// device, with the device state saved and restored around it.
#pragma once

#include <d3dx9.h>

#include <cstdint>
#include <vector>

#include "com.h"
#include "text.h"

namespace vxplat {

class D3DXFontImpl final : public Counted<ID3DXFont> {
public:
    struct Glyph {
        int16_t x = 0, y = 0;        // atlas position, texels
        int16_t width = 0, height = 0;
        int16_t left = 0, top = 0;   // bitmap offset from the pen and above the baseline, pixels
        int16_t advance = 0;         // pixels
        bool drawable = false;       // has a glyph in the atlas (0x20..0xFF, no holes)
    };

    // Font metrics in pixels.
    struct Metrics {
        int ascent = 0;
        int descent = 0;
        int averageWidth = 0;
        int LineHeight() const { return ascent + descent; }
    };

    D3DXFontImpl(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc, const Metrics& metrics,
                 IDirect3DTexture9* atlas, int atlasWidth, int atlasHeight, const Glyph (&glyphs)[256]);
    ~D3DXFontImpl();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) override;
    HRESULT STDMETHODCALLTYPE GetDescA(D3DXFONT_DESCA* pDesc) override;
    INT STDMETHODCALLTYPE DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                                    D3DCOLOR Color) override;
    HRESULT STDMETHODCALLTYPE OnLostDevice() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnResetDevice() override { return S_OK; }

#ifdef _WIN32
    // The rest of the SDK's ID3DXFont (font_gdi.cpp).
    HRESULT STDMETHODCALLTYPE GetDescW(D3DXFONT_DESCW* pDesc) override;
    BOOL STDMETHODCALLTYPE GetTextMetricsA(TEXTMETRICA* pTextMetrics) override;
    BOOL STDMETHODCALLTYPE GetTextMetricsW(TEXTMETRICW* pTextMetrics) override;
    HDC STDMETHODCALLTYPE GetDC() override;
    HRESULT STDMETHODCALLTYPE GetGlyphData(UINT Glyph, LPDIRECT3DTEXTURE9* ppTexture, RECT* pBlackBox,
                                           POINT* pCellInc) override;
    // Every glyph is in the atlas from the start.
    HRESULT STDMETHODCALLTYPE PreloadCharacters(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreloadGlyphs(UINT, UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreloadTextA(LPCSTR, INT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PreloadTextW(LPCWSTR, INT) override { return S_OK; }
    INT STDMETHODCALLTYPE DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect, DWORD Format,
                                    D3DCOLOR Color) override;
#endif

    const Metrics& GetMetrics() const { return m_metrics; }
    const Glyph& GetGlyph(unsigned char c) const { return m_glyphs[c]; }

private:
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR color;
        float u, v;
    };
    struct Line {
        int begin, end;  // byte range in the string
        int width;       // pixels
    };
    static const int kMaxLines = 512;
    static const int kBatchQuads = 256;

    int Advance(unsigned char c, int penFromLineStart, DWORD format) const;
    int Measure(const unsigned char* text, int begin, int end, DWORD format) const;
    int BreakLines(const unsigned char* text, int length, const RECT& rect, DWORD format);
    void QueueGlyph(const Glyph& glyph, int penX, int baseline, const RECT& clip, bool clipped, D3DCOLOR color);
    void Flush();
    void SaveAndSetState();
    void RestoreState();

    IDirect3DDevice9* m_device;
    D3DXFONT_DESCA m_desc;
    Metrics m_metrics;
    IDirect3DTexture9* m_atlas;
    float m_texelU, m_texelV;  // size of one texel in texture coordinates
    Glyph m_glyphs[256];

    // Scratch for one call: no allocation while drawing.
    Line m_lines[kMaxLines];
    Vertex m_vertices[kBatchQuads * 6];
    int m_queued = 0;  // quads in m_vertices

    // Device state saved around drawing.
    struct SavedState {
        DWORD value;
        bool saved;
    };
    SavedState m_renderStates[11];  // one per entry of the tables in font_draw.cpp
    SavedState m_stageStates[8];
    SavedState m_samplerStates[5];
    IDirect3DBaseTexture9* m_savedTexture = nullptr;
    DWORD m_savedFvf = 0;
    bool m_fvfSaved = false;

#ifdef _WIN32
    // A memory DC with the GDI font selected, made on the first GetDC or GetTextMetrics.
    bool EnsureDC();
    void ReleaseDC();
    HDC m_dc = nullptr;
    HFONT m_gdiFont = nullptr;
    HGDIOBJ m_previousFont = nullptr;
#endif
};

// One glyph's coverage: a byte per pixel (0 = empty, 255 = covered), top row first.
struct GlyphBitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

// The font engine's part: finds the face `desc` names (face name, weight, italic),
// sizes it the Windows way (Height < 0: the em height, > 0: the cell height, 0: a
// default), and fills the metrics and, for every character 0x20..0xFF of the code
// page but 0x7F and the holes, its glyph's placement (not its atlas position) and
// bitmap. False when no face can be had.
bool RasteriseFont(const D3DXFONT_DESCA& desc, D3DXFontImpl::Metrics& metrics, D3DXFontImpl::Glyph (&glyphs)[256],
                   GlyphBitmap (&bitmaps)[256]);

}  // namespace vxplat
