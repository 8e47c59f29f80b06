// The Direct3D 9 state of a device as the application set it, and what changed
// since the last draw. The device front end writes it; a backend reads it at draws.
#pragma once

#include <d3d9.h>

namespace vxplat {

class Texture;

struct D3DState {
    static const DWORD kStages = 8;       // texture stages kept; a backend draws the first two
    static const DWORD kLights = 8;       // light indices 0..7
    static const DWORD kRenderStates = 256;
    static const DWORD kStageStates = 33;
    static const DWORD kSamplerStates = 14;

    // Groups of state changed since a backend last took them.
    enum Dirty : unsigned { kDirtyRender = 1, kDirtyMatrices = 2, kDirtyLights = 4, kDirtyStages = 8, kDirtyAll = 15 };

    DWORD rs[kRenderStates];
    DWORD tss[kStages][kStageStates];
    DWORD samp[kStages][kSamplerStates];
    D3DMATRIX world, view, projection, textureMatrix[kStages];
    D3DVIEWPORT9 viewport;
    D3DMATERIAL9 material;
    D3DLIGHT9 lights[kLights];
    bool lightSet[kLights], lightOn[kLights];
    Texture* textures[kStages];
    unsigned dirty = kDirtyAll;
};

// How many of the first `units` stages draw: a stage draws when the one before it
// does and its colour operation is not DISABLE, unless it reads a texture it has
// none of (it then behaves as disabled, and so do the stages after it).
int DrawnStages(const D3DState& state, int units);
// Whether a stage's colour or alpha operation reads its texture (D3DTSS_* values, indexed by state).
bool StageReadsTexture(const DWORD* stageStates);

}  // namespace vxplat
