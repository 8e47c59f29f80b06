// D3DXCreateTextureFromFileA: decode, round sizes up to powers of two, complete
// the mip chain, then fill a managed texture of the device level by level.
#include <d3dx9.h>

#include <cstdio>
#include <cstring>

#include "image/image.h"
#include "paths.h"

namespace {

HRESULT TextureFailed(LPCSTR file, const std::string& why) {
    std::fprintf(stderr, "D3DXCreateTextureFromFileA: %s: %s\n", file ? file : "(null)", why.c_str());
    return D3DXERR_INVALIDDATA;
}

// Copies every level into the texture (rows of DXT blocks, or converted pixels).
bool FillTexture(IDirect3DTexture9* texture, const vxplat::Image& image) {
    for (size_t l = 0; l < image.levels.size(); ++l) {
        const vxplat::ImageLevel& level = image.levels[l];
        D3DLOCKED_RECT locked;
        if (FAILED(texture->LockRect(static_cast<UINT>(l), &locked, nullptr, 0)) || !locked.pBits) return false;
        uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
        if (image.blocks) {
            const size_t rowBytes = vxplat::DxtLevelSize(image.format, level.width, 4);
            const uint32_t rows = (level.height + 3) / 4;
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(dst + size_t(r) * locked.Pitch, level.bytes.data() + r * rowBytes, rowBytes);
        } else {
            const uint32_t* src = reinterpret_cast<const uint32_t*>(level.bytes.data());
            for (uint32_t y = 0; y < level.height; ++y)
                vxplat::ConvertRow(src + size_t(y) * level.width, level.width, image.format,
                                   dst + size_t(y) * locked.Pitch);
        }
        texture->UnlockRect(static_cast<UINT>(l));
    }
    return true;
}

}  // namespace

HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 pDevice, LPCSTR pSrcFile,
                                          LPDIRECT3DTEXTURE9* ppTexture) {
    if (ppTexture) *ppTexture = nullptr;
    if (!pDevice || !pSrcFile || !ppTexture) {
        TextureFailed(pSrcFile, "invalid arguments");
        return D3DERR_INVALIDCALL;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!vxplat::LoadWindowsFile(pSrcFile, bytes, error)) return TextureFailed(pSrcFile, error);
    vxplat::Image image;
    if (!vxplat::DecodeImage(bytes.data(), bytes.size(), pSrcFile, image, error)) return TextureFailed(pSrcFile, error);
    bytes = std::vector<uint8_t>();
    vxplat::CompleteMipChain(image);

    const UINT width = image.levels[0].width, height = image.levels[0].height;
    const UINT levels = static_cast<UINT>(image.levels.size());
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = pDevice->CreateTexture(width, height, levels, 0, image.format, D3DPOOL_MANAGED, &texture, nullptr);
    if ((FAILED(hr) || !texture) && image.format != D3DFMT_A8R8G8B8 && image.format != D3DFMT_X8R8G8B8) {
        // A device without this format still takes 32-bit pixels.
        if (image.blocks) vxplat::ExpandBlocks(image);
        image.format = D3DFMT_A8R8G8B8;
        hr = pDevice->CreateTexture(width, height, levels, 0, image.format, D3DPOOL_MANAGED, &texture, nullptr);
    }
    if (FAILED(hr) || !texture)
        return TextureFailed(pSrcFile, "the device cannot create a " + std::to_string(width) + "x" +
                                           std::to_string(height) + " texture");
    if (!FillTexture(texture, image)) {
        texture->Release();
        return TextureFailed(pSrcFile, "cannot fill the texture");
    }
    *ppTexture = texture;
    return S_OK;
}
