// What draws for the device: the device front end keeps the Direct3D state, checks
// every call and handles loss and Reset; a backend turns the state into pictures on
// one GL API. A backend is made for a context that is current whenever it is called.
#pragma once

#include "d3d9/fvf.h"
#include "d3d9/format.h"
#include "d3d9/glcontext.h"
#include "d3d9/state.h"
#include "glapi.h"

#include <cstdint>
#include <vector>

namespace vxplat {

class GlStateCache;

// A draw the front end has checked: vertices from `vertexBuffer` at `offset`, and
// for an indexed draw 16- or 32-bit indices from `indexBuffer`.
struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT count;                 // vertices or indices read
    const FvfLayout* layout;
    GLuint vertexBuffer;
    size_t offset;              // of vertex 0 in the buffer
    UINT stride;
    UINT firstVertex;           // non-indexed draws
    GLuint indexBuffer = 0;     // 0: not indexed
    UINT indexSize = 2;
    UINT firstIndex = 0;
    INT baseVertex = 0;         // >= 0
};

// Per-texture record of what a backend last set on the texture object itself.
struct TextureParams {
    GLint minFilter = -1, magFilter = -1, wrapS = -1, wrapT = -1;
    float anisotropy = -1.0f;
    DWORD borderColor = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Checks what the context offers and sets it up; false when it cannot draw for us.
    virtual bool Init() = 0;
    // A back buffer (and depth buffer when `depthFormat` is not D3DFMT_UNKNOWN) of this size.
    virtual bool MakeBackBuffer(int width, int height, D3DFORMAT depthFormat) = 0;
    // Clears one rectangle of the back buffer (D3D pixels, top-left origin) with
    // D3DCLEAR_* flags; the write masks are ignored as D3D's clear ignores them.
    virtual void Clear(const RECT& rect, DWORD flags, D3DCOLOR color, float z, DWORD stencil) = 0;
    // Stretches the back buffer over the window's framebuffer and shows it.
    virtual void Present() = 0;
    // The back buffer: RGBA, top row first.
    virtual void ReadBack(std::vector<uint8_t>& rgba) = 0;
    // False when the state asks for something this backend cannot draw.
    virtual bool Draw(D3DState& state, const DrawCall& call) = 0;
    // A buffer holding `bytes` of vertices for one draw, valid until the next call.
    virtual GLuint StreamVertices(const void* data, size_t bytes) = 0;

    // Textures: a GL texture with `levels` levels of `data` (offsets per level); an
    // upload of one level anew; deletion.
    virtual GLuint CreateTexture(const TextureFormatInfo& format, UINT width, UINT height, UINT levels,
                                 const uint8_t* data, const size_t* offsets) = 0;
    virtual void UploadTexture(GLuint texture, const TextureFormatInfo& format, UINT level, UINT width, UINT height,
                               const uint8_t* bits) = 0;
    virtual void DeleteTexture(GLuint texture) = 0;
    // A buffer object was deleted: forget what refers to it.
    virtual void ForgetBuffer(GLuint buffer) = 0;
    // GL was changed outside the backend, or the context was made anew.
    virtual void ForgetGlState() = 0;
    // The context came back empty after a loss: every GL object the backend had is
    // forgotten, not deleted (its name may belong to a new object by now), and the
    // context is set up again with a back buffer of the same size. False when it
    // cannot draw for us any more.
    virtual bool Restore() = 0;

    // The state every GL backend keeps of the context (bindings for buffer uploads).
    virtual GlStateCache& Gl() = 0;
};

// Which backend draws, chosen in one place: the host's choice, else VARNEX_RENDERER
// (gl or gles), else the fixed-function one, falling back to the shader one when the
// driver offers no compatibility context. Makes the context with it; both null when
// neither can be made.
struct MadeBackend {
    GlContext* context = nullptr;
    Backend* backend = nullptr;
};
MadeBackend MakeBackend(HWND window, D3DState* state);

}  // namespace vxplat
