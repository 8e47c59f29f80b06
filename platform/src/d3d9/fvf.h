// Byte layout of a flexible vertex format: position, normal, point size, diffuse,
// specular, then the texture coordinate sets.
#pragma once

#include <d3d9.h>

namespace vxplat {

struct FvfLayout {
    static const int kMaxSets = 8;
    bool valid = false;
    bool pretransformed = false;  // XYZRHW: screen pixels, not transformed or lit
    UINT size = 0;                // bytes per vertex
    int normal = -1, diffuse = -1, specular = -1;  // byte offsets, -1 when absent
    UINT texSets = 0;
    UINT texOffset[kMaxSets] = {};
    UINT texSize[kMaxSets] = {};  // floats per set
};

FvfLayout LayoutOf(DWORD fvf);

}  // namespace vxplat
