// What the device's GL backends share, on the calls OpenGL 2.1 (with framebuffer
// objects) and OpenGL ES 3.0 have alike: the back buffer as a framebuffer object
// blitted to the window, clearing, reading back, the streaming vertex buffer and
// the life of texture objects.
#pragma once

#include "d3d9/backend.h"
#include "d3d9/glstate.h"

namespace vxplat {

class GlBackend : public Backend {
public:
    bool MakeBackBuffer(int width, int height, D3DFORMAT depthFormat) override;
    void Clear(const RECT& rect, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    void Present() override;
    void ReadBack(std::vector<uint8_t>& rgba) override;
    GLuint StreamVertices(const void* data, size_t bytes) override;
    GLuint CreateTexture(const TextureFormatInfo& format, UINT width, UINT height, UINT levels, const uint8_t* data,
                         const size_t* offsets) override;
    void UploadTexture(GLuint texture, const TextureFormatInfo& format, UINT level, UINT width, UINT height,
                       const uint8_t* bits) override;
    void DeleteTexture(GLuint texture) override;
    void ForgetBuffer(GLuint buffer) override { m_cache.Forget(0, buffer); }
    void ForgetGlState() override;
    bool Restore() override;
    GlStateCache& Gl() override { return m_cache; }

protected:
    GlBackend(GlContext* context, D3DState* state, GlStateCache& cache);
    ~GlBackend() override;
    // Sets what both APIs set alike once the context is current.
    void InitCommon();
    // One level of the texture bound on unit 0, made (`create`) or replaced.
    virtual void UploadLevel(const TextureFormatInfo& format, UINT level, UINT width, UINT height,
                             const uint8_t* bits, bool create) = 0;
    virtual void ClearDepth(float z) = 0;
    // Forgets the names of the GL objects the backend made beyond the shared ones.
    virtual void DropGlObjects() {}

    GlContext* m_context;
    D3DState* m_state;
    GlStateCache& m_cache;
    int m_width = 0, m_height = 0;
    bool m_hasDepth = false;

private:
    D3DFORMAT m_depthFormat = D3DFMT_UNKNOWN;
    GLuint m_fbo = 0, m_colorBuffer = 0, m_depthBuffer = 0;
    GLuint m_streamBuffer = 0;
    size_t m_streamCapacity = 0;
};

}  // namespace vxplat
