// Texture formats of the device: sizes of a locked level, and the S3TC format of
// DXT blocks. How the other formats are uploaded is each renderer's business.
#pragma once

#include <d3d9.h>
#include "glapi.h"

namespace vxplat {

struct TextureFormatInfo {
    D3DFORMAT format;
    bool compressed;        // 4x4 blocks (DXT)
    UINT bytesPerUnit;      // bytes per pixel, or per 4x4 block when compressed
    GLenum compressedFormat;  // the S3TC format, when compressed
};

// Null for a format the device cannot sample.
const TextureFormatInfo* FindTextureFormat(D3DFORMAT format);

// Row pitch and byte size of one level of width x height pixels.
UINT LevelPitch(const TextureFormatInfo& info, UINT width);
UINT LevelRows(const TextureFormatInfo& info, UINT height);

}  // namespace vxplat
