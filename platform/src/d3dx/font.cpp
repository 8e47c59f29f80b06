// D3DXCreateFontA: the Windows-1252 glyphs of the face, rasterised once by the
// system's font engine, packed into one A8R8G8B8 atlas texture made through the device.
#include "d3dx/font.h"

#include <algorithm>
#include <cstring>

namespace vxplat {

namespace {

const int kAtlasPadding = 1;  // texels between glyphs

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
#ifdef _WIN32
    ReleaseDC();
#endif
    if (m_atlas) m_atlas->Release();
    m_device->Release();
}

HRESULT STDMETHODCALLTYPE D3DXFontImpl::QueryInterface(REFIID, void** ppvObject) {
    if (ppvObject) *ppvObject = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE D3DXFontImpl::GetDevice(LPDIRECT3DDEVICE9* ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *ppDevice = m_device;
    return D3D_OK;
}

HRESULT STDMETHODCALLTYPE D3DXFontImpl::GetDescA(D3DXFONT_DESCA* pDesc) {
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

    D3DXFontImpl::Metrics metrics;
    D3DXFontImpl::Glyph glyphs[256];
    vxplat::GlyphBitmap bitmaps[256];
    if (!vxplat::RasteriseFont(desc, metrics, glyphs, bitmaps)) return D3DXERR_INVALIDDATA;
    if (metrics.averageWidth <= 0)
        metrics.averageWidth = std::max<int>(1, glyphs[static_cast<unsigned char>('x')].advance);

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
        const vxplat::GlyphBitmap& bitmap = bitmaps[c];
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
