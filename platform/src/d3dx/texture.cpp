// D3DXCreateTextureFromFileA: read the picture's header, make a managed texture of
// power-of-two sizes with the whole mip chain, then decode the picture straight
// into its levels, one level at a time.
#include <d3dx9.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "image/image.h"
#include "paths.h"
#include "text.h"

namespace {

// Every failure in this file is logged with the file name and returns D3DXERR_INVALIDDATA. The one
// exception is the argument check, which replaces it with D3DERR_INVALIDCALL.
HRESULT TextureFailed(LPCSTR file, const std::string& why) {
    std::fprintf(stderr, "D3DXCreateTextureFromFileA: %s: %s\n", file ? vxplat::Printable(file).c_str() : "(null)",
                 vxplat::Printable(why).c_str());
    return D3DXERR_INVALIDDATA;
}

// The levels of a Direct3D texture, through LockRect.
class TextureLevels : public vxplat::LevelMemory {
public:
    // Holds no reference of its own; it is used only inside CreateTexture, while that function
    // still owns `texture`.
    explicit TextureLevels(IDirect3DTexture9* texture) : m_texture(texture) {}
    // Locks the whole level. A failed lock, null bits or a non-positive pitch all give null, so
    // FillTextureLevels has one failure signal to check.
    uint8_t* Lock(uint32_t level, bool readOnly, size_t& pitch) override {
        D3DLOCKED_RECT locked;
        if (FAILED(m_texture->LockRect(level, &locked, nullptr, readOnly ? D3DLOCK_READONLY : 0)) || !locked.pBits ||
            locked.Pitch <= 0)
            return nullptr;
        pitch = static_cast<size_t>(locked.Pitch);
        return static_cast<uint8_t*>(locked.pBits);
    }
    void Unlock(uint32_t level) override { m_texture->UnlockRect(level); }

private:
    IDirect3DTexture9* m_texture;
};

HRESULT CreateTexture(IDirect3DDevice9* device, LPCSTR file, IDirect3DTexture9** result) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!vxplat::LoadWindowsFile(file, bytes, error)) return TextureFailed(file, error);
    vxplat::ImageInfo info;
    if (!vxplat::ReadImageInfo(bytes.data(), bytes.size(), file, info, error)) return TextureFailed(file, error);

    vxplat::TextureShape shape = vxplat::ShapeOfTexture(info);
    IDirect3DTexture9* texture = nullptr;
    // The managed pool with usage 0 keeps the texture lockable for the level-by-level decode
    // below.
    HRESULT hr = device->CreateTexture(shape.width, shape.height, shape.levels, 0, shape.format, D3DPOOL_MANAGED,
                                       &texture, nullptr);
    // The retry happens only when the first format was not already 32-bit, so a failed A8R8G8B8 or
    // X8R8G8B8 request is not repeated. The changed shape is what FillTextureLevels receives, so
    // the decode writes in the format the retry used.
    if ((FAILED(hr) || !texture) && shape.format != D3DFMT_A8R8G8B8 && shape.format != D3DFMT_X8R8G8B8) {
        // A device without this format still takes 32-bit pixels.
        shape.format = D3DFMT_A8R8G8B8;
        hr = device->CreateTexture(shape.width, shape.height, shape.levels, 0, shape.format, D3DPOOL_MANAGED, &texture,
                                   nullptr);
    }
    if (FAILED(hr) || !texture)
        return TextureFailed(file, "the device cannot create a " + std::to_string(shape.width) + "x" +
                                       std::to_string(shape.height) + " texture");
    TextureLevels levels(texture);
    // On a decode failure the texture is released, and `result` keeps the null set by the caller.
    if (!vxplat::FillTextureLevels(bytes.data(), bytes.size(), info, shape, levels, error)) {
        texture->Release();
        return TextureFailed(file, error);
    }
    *result = texture;
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile,
                                          LPDIRECT3DTEXTURE9* ppTexture) {
    // Cleared first, so every failure path leaves the caller with null.
    if (ppTexture) *ppTexture = nullptr;
    if (!pDevice || !pSrcFile || !ppTexture) {
        // The log line is written here, but its return value is replaced by D3DERR_INVALIDCALL.
        TextureFailed(pSrcFile, "invalid arguments");
        return D3DERR_INVALIDCALL;
    }
    // The device may run out of memory inside CreateTexture; nothing escapes.
    try {
        return CreateTexture(pDevice, pSrcFile, ppTexture);
    } catch (const std::bad_alloc&) {
        return TextureFailed(pSrcFile, "out of memory");
    }
}
