// Texture stages that draw.
#include "d3d9/state.h"

namespace vxplat {

namespace {
bool OpReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
    if (op == D3DTOP_DISABLE) return false;
    if (op == D3DTOP_BLENDTEXTUREALPHA) return true;
    const bool one = (arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE, two = (arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
    if (op == D3DTOP_SELECTARG1) return one;
    if (op == D3DTOP_SELECTARG2) return two;
    return one || two;
}
}  // namespace

bool StageReadsTexture(const DWORD* tss) {
    return OpReadsTexture(tss[D3DTSS_COLOROP], tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2]) ||
           OpReadsTexture(tss[D3DTSS_ALPHAOP], tss[D3DTSS_ALPHAARG1], tss[D3DTSS_ALPHAARG2]);
}

int DrawnStages(const D3DState& s, int units) {
    for (int unit = 0; unit < units; ++unit) {
        const DWORD* tss = s.tss[unit];
        if (tss[D3DTSS_COLOROP] == D3DTOP_DISABLE) return unit;
        if (!s.textures[unit] && StageReadsTexture(tss)) return unit;
    }
    return units;
}

}  // namespace vxplat
