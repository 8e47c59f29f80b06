// Texture formats: the memory layout of D3DFORMAT (0xAARRGGBB read as a little-endian
// word, that is bytes B, G, R, A) and the matching GL upload.
#include "d3d9/format.h"

namespace vxplat {

namespace {
const TextureFormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, false, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_X8R8G8B8, false, 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_A8B8G8R8, false, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_X8B8G8R8, false, 4, GL_RGB8, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {D3DFMT_R5G6B5, false, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {D3DFMT_X1R5G5B5, false, 2, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A1R5G5B5, false, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {D3DFMT_A4R4G4B4, false, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_X4R4G4B4, false, 2, GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {D3DFMT_L8, false, 1, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {D3DFMT_A8, false, 1, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE},
    {D3DFMT_A8L8, false, 2, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {D3DFMT_DXT1, true, 8, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    {D3DFMT_DXT2, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {D3DFMT_DXT3, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {D3DFMT_DXT4, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {D3DFMT_DXT5, true, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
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
