// Flexible vertex format layouts.
#include "d3d9/fvf.h"

namespace vxplat {

FvfLayout LayoutOf(DWORD fvf) {
    FvfLayout l;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: offset = 12; break;
    case D3DFVF_XYZRHW: offset = 16; l.pretransformed = true; break;
    case 0x006: case 0x008: case 0x00A: case 0x00C: case 0x00E:  // XYZ plus 1 to 5 blend weights, ignored
        offset = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - 0x004) / 2);
        break;
    default: return l;
    }
    if (fvf & D3DFVF_NORMAL) {
        l.normal = static_cast<int>(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = static_cast<int>(offset);
        offset += 4;
    }
    l.texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (l.texSets > FvfLayout::kMaxSets) return l;
    static const UINT kSizes[4] = {2, 3, 4, 1};  // two bits per set from bit 16
    for (UINT i = 0; i < l.texSets; ++i) {
        l.texOffset[i] = offset;
        l.texSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
        offset += 4 * l.texSize[i];
    }
    l.size = offset;
    l.valid = true;
    return l;
}

}  // namespace vxplat
