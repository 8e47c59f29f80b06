// Texture formats the device accepts.
#include "d3d9/format.h"

namespace vxplat {

namespace {
// EXT_texture_compression_s3tc's values, for headers without the extension.
const GLenum kDxt1 = 0x83F1, kDxt3 = 0x83F2, kDxt5 = 0x83F3;

const TextureFormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, false, 4, 0}, {D3DFMT_X8R8G8B8, false, 4, 0}, {D3DFMT_A8B8G8R8, false, 4, 0},
    {D3DFMT_X8B8G8R8, false, 4, 0}, {D3DFMT_R5G6B5, false, 2, 0},   {D3DFMT_X1R5G5B5, false, 2, 0},
    {D3DFMT_A1R5G5B5, false, 2, 0}, {D3DFMT_A4R4G4B4, false, 2, 0}, {D3DFMT_X4R4G4B4, false, 2, 0},
    {D3DFMT_L8, false, 1, 0},       {D3DFMT_A8, false, 1, 0},       {D3DFMT_A8L8, false, 2, 0},
    {D3DFMT_DXT1, true, 8, kDxt1},  {D3DFMT_DXT2, true, 16, kDxt3}, {D3DFMT_DXT3, true, 16, kDxt3},
    {D3DFMT_DXT4, true, 16, kDxt5}, {D3DFMT_DXT5, true, 16, kDxt5},
};
}  // namespace

const TextureFormatInfo* FindTextureFormat(D3DFORMAT format) {
    for (const TextureFormatInfo& info : kFormats)
        if (info.format == format) return &info;
    return nullptr;
}

UINT LevelPitch(const TextureFormatInfo& info, UINT width) {
    return info.compressed ? ((width + 3) / 4) * info.bytesPerUnit : width * info.bytesPerUnit;
}

UINT LevelRows(const TextureFormatInfo& info, UINT height) {
    return info.compressed ? (height + 3) / 4 : height;
}

}  // namespace vxplat
