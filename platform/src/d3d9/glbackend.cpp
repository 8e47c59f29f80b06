// The device's GL backends' shared part.
#include "d3d9/glbackend.h"

#include <cstring>

namespace vxplat {

GlBackend::GlBackend(GlContext* context, D3DState* state, GlStateCache& cache)
    : m_context(context), m_state(state), m_cache(cache) {}

GlBackend::~GlBackend() {
    MakeGlContextCurrent(m_context);
    glDeleteBuffers(1, &m_streamBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteRenderbuffers(1, &m_colorBuffer);
    if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
}

void GlBackend::InitCommon() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glCullFace(GL_BACK);
    glClearStencil(0);
    glGenBuffers(1, &m_streamBuffer);
}

// A colour renderbuffer and, when asked, a depth (and stencil) one, attached to the
// framebuffer object everything is drawn into. Made anew at each call.
bool GlBackend::MakeBackBuffer(int width, int height, D3DFORMAT depthFormat) {
    m_width = width;
    m_height = height;
    m_hasDepth = depthFormat != D3DFMT_UNKNOWN;
    m_depthFormat = depthFormat;
    if (!m_fbo) glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    if (!m_colorBuffer) glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    if (m_depthBuffer) {  // deleting it also takes it off the framebuffer, whichever attachment it had
        glDeleteRenderbuffers(1, &m_depthBuffer);
        m_depthBuffer = 0;
    }
    if (depthFormat != D3DFMT_UNKNOWN) {
        const bool stencil = depthFormat == D3DFMT_D24S8;
        const GLenum glFormat = depthFormat == D3DFMT_D16 ? GL_DEPTH_COMPONENT16
                                : stencil                 ? GL_DEPTH24_STENCIL8
                                                          : GL_DEPTH_COMPONENT24;
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, glFormat, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_depthBuffer);
    }
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// A clear ignores the write masks, so they are opened here and the render states
// reapplied at the next draw.
void GlBackend::Clear(const RECT& r, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     (color >> 24) / 255.0f);
        m_cache.ColorMask(0xF);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        ClearDepth(z < 0.0f ? 0.0f : z > 1.0f ? 1.0f : z);
        m_cache.DepthMask(true);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_state->dirty |= D3DState::kDirtyRender;
    m_cache.Enable(GlStateCache::kScissor, true);
    m_cache.Scissor(r.left, m_height - r.bottom, r.right - r.left, r.bottom - r.top);  // GL rows count from the bottom
    glClear(mask);
}

// Stretches the back buffer, linearly filtered, over the whole framebuffer of the window.
void GlBackend::Present() {
    int w = 0, h = 0;
    GlDrawableSize(m_context, &w, &h);
    m_cache.Enable(GlStateCache::kScissor, false);
    m_cache.ColorMask(0xF);
    m_state->dirty |= D3DState::kDirtyRender;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (w > 0 && h > 0)
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          w == m_width && h == m_height ? GL_NEAREST : GL_LINEAR);
    SwapGlContext(m_context);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
}

void GlBackend::ReadBack(std::vector<uint8_t>& rgba) {
    const size_t row = static_cast<size_t>(m_width) * 4;
    rgba.resize(row * m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL returns the bottom row first.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < m_height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (m_height - 1 - y);
        memcpy(swap.data(), a, row);
        memcpy(a, b, row);
        memcpy(b, swap.data(), row);
    }
    // The back buffer is X8R8G8B8: what the player sees has no alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

// One streaming buffer, orphaned at each use so that GL never waits for the draw
// that read it before.
GLuint GlBackend::StreamVertices(const void* data, size_t bytes) {
    m_cache.BindArrayBuffer(m_streamBuffer);
    if (bytes > m_streamCapacity) m_streamCapacity = bytes < 65536 ? 65536 : bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    return m_streamBuffer;
}

GLuint GlBackend::CreateTexture(const TextureFormatInfo& format, UINT width, UINT height, UINT levels,
                                const uint8_t* data, const size_t* offsets) {
    GLuint name = 0;
    glGenTextures(1, &name);
    m_cache.BindTexture(0, name);
    m_state->dirty |= D3DState::kDirtyStages;  // the next draw binds its own textures again
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
    for (UINT l = 0; l < levels; ++l)
        UploadLevel(format, l, width >> l ? width >> l : 1, height >> l ? height >> l : 1, data + offsets[l], true);
    if (glGetError() == GL_NO_ERROR) return name;
    DeleteTexture(name);
    return 0;
}

void GlBackend::UploadTexture(GLuint texture, const TextureFormatInfo& format, UINT level, UINT width, UINT height,
                              const uint8_t* bits) {
    m_cache.BindTexture(0, texture);
    m_state->dirty |= D3DState::kDirtyStages;
    UploadLevel(format, level, width, height, bits, false);
}

void GlBackend::DeleteTexture(GLuint texture) {
    m_cache.Forget(texture, 0);
    glDeleteTextures(1, &texture);
}

void GlBackend::ForgetGlState() {
    m_cache.Reset();
    m_state->dirty = D3DState::kDirtyAll;
}

bool GlBackend::Restore() {
    m_fbo = m_colorBuffer = m_depthBuffer = m_streamBuffer = 0;
    m_streamCapacity = 0;
    DropGlObjects();
    ForgetGlState();
    return Init() && MakeBackBuffer(m_width, m_height, m_depthFormat);
}

}  // namespace vxplat
