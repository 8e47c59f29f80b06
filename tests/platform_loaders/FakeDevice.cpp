/*
 * Backs the fake device's out-of-line members with plain memory. CreateTexture sizes each mip
 * level and fills it with 0xCD at a padded pitch, and LockRect and UnlockRect hand that memory out
 * while tracking per-level lock state. The buffer creators record the desc D3DX asked for.
 * DrawIndexedPrimitive copies the stream, stride, FVF and index buffer last set through the
 * header's setters, so those must be called before a draw for it to record them.
 */
#include "FakeDevice.h"

namespace fake {

namespace {
bool IsDxt(D3DFORMAT f) { return f == D3DFMT_DXT1 || f == D3DFMT_DXT3 || f == D3DFMT_DXT5; }
// 4 bytes for the 32-bit formats, 1 for L8, and 2 for every other format.
UINT PixelBytes(D3DFORMAT f) {
    switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_L8: return 1;
    default: return 2;
    }
}
}  // namespace

// Fields other than format, width and height stay zero.
HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels.size()) return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{};
    desc->Format = format;
    desc->Width = levels[level].width;
    desc->Height = levels[level].height;
    return D3D_OK;
}

// A level can be locked once at a time, as on a real device.
HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* rect, const RECT*, DWORD flags) {
    // The rect argument is ignored, so every lock covers the whole level.
    if (level >= levels.size() || locked[level]) return D3DERR_INVALIDCALL;
    locked[level] = (flags & D3DLOCK_READONLY) ? 2 : 1;
    rect->Pitch = static_cast<INT>(levels[level].pitch);
    rect->pBits = levels[level].bytes.data();
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels.size() || !locked[level]) return D3DERR_INVALIDCALL;
    // Read-only unlocks are not counted, so unlocks tells how many levels were written.
    if (locked[level] == 1) ++unlocks;
    locked[level] = 0;
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT w, UINT h, UINT levels, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DTexture9** out,
                              HANDLE*) {
    // Fails before anything is allocated, so a refused format records no texture.
    if (rejectFormatsOtherThan32 && format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_NOTAVAILABLE;
    Texture* t = new Texture();
    t->format = format;
    for (UINT l = 0; l < levels; ++l) {
        // Each level halves and is clamped to 1: for 128 × 64, level 7 is 128>>7 = 1 by 64>>7 = 0
        // → 1.
        UINT lw = w >> l ? w >> l : 1, lh = h >> l ? h >> l : 1;
        // A padded pitch catches writers that ignore it.
        UINT pitch = IsDxt(format) ? ((lw + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16) + 16 : lw * PixelBytes(format) + 12;
        // DXT levels are stored as rows of blocks: a 256-wide DXT1 level has pitch 64 × 8 + 16 =
        // 528 over 64 rows, while a 256-wide A8R8G8B8 level has 1024 + 12 = 1036 over 256 rows.
        UINT rows = IsDxt(format) ? (lh + 3) / 4 : lh;
        t->levels.push_back(Texture::Level{lw, lh, pitch, std::vector<uint8_t>(size_t(pitch) * rows, 0xCD)});
    }
    // All levels start unlocked.
    t->locked.assign(levels, 0);
    // Kept without AddRef; the caller gets the one reference the texture starts with.
    textures.push_back(t);
    *out = t;
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                                   HANDLE*) {
    VertexBuffer* b = new VertexBuffer();
    // Zero-filled, since resize value-initialises the new bytes.
    b->bytes.resize(length);
    b->desc.Size = length;
    b->desc.FVF = fvf;
    b->desc.Usage = usage;
    b->desc.Pool = pool;
    *out = b;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** out, HANDLE*) {
    IndexBuffer* b = new IndexBuffer();
    b->bytes.resize(length);
    b->desc.Size = length;
    b->desc.Format = format;
    b->desc.Usage = usage;
    b->desc.Pool = pool;
    *out = b;
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT numVertices, UINT start,
                                     UINT count) {
    // Only triangle lists are accepted; any other type fails and records nothing.
    if (type != D3DPT_TRIANGLELIST) return D3DERR_INVALIDCALL;
    draws.push_back(Draw{stream, stride, fvf, indices, base, minIndex, numVertices, start, count});
    return D3D_OK;
}

}  // namespace fake
