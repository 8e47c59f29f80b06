// GL state cache shared by the device's GL backends.
#include "d3d9/glstate.h"

namespace vxplat {

namespace {
const GLenum kCapEnums[GlStateCache::kCapCount] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST};
}  // namespace

GlStateCache::GlStateCache() { GlStateCache::Reset(); }

void GlStateCache::Reset() {
    for (signed char& cap : m_caps) cap = -1;
    for (int i = 0; i < kUnits; ++i) {
        m_boundTexture[i] = 0;
        m_textureKnown[i] = false;
    }
    m_arrayBuffer = m_elementBuffer = m_vertexArray = 0;
    m_arrayBufferKnown = m_elementBufferKnown = m_vertexArrayKnown = false;
    m_depthFunc = m_blendSrc = m_blendDst = m_blendEq = m_frontFace = kUnknown;
    m_depthMask = -1;
    m_colorMask = ~0u;
    for (int i = 0; i < 4; ++i) m_viewport[i] = m_scissor[i] = -1;
    m_activeTexture = -1;
}

void GlStateCache::Enable(Cap cap, bool on) {
    if (m_caps[cap] == static_cast<signed char>(on)) return;
    m_caps[cap] = on;
    if (on) glEnable(kCapEnums[cap]); else glDisable(kCapEnums[cap]);
}

void GlStateCache::ActiveTexture(int unit) {
    if (m_activeTexture == unit) return;
    m_activeTexture = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
    if (m_textureKnown[unit] && m_boundTexture[unit] == texture) return;
    m_textureKnown[unit] = true;
    m_boundTexture[unit] = texture;
    ActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
    if (m_arrayBufferKnown && m_arrayBuffer == buffer) return;
    m_arrayBufferKnown = true;
    m_arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindElementBuffer(GLuint buffer) {
    if (m_elementBufferKnown && m_elementBuffer == buffer) return;
    m_elementBufferKnown = true;
    m_elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindVertexArray(GLuint vao, GLuint elementBuffer) {
    if (m_vertexArrayKnown && m_vertexArray == vao) return;
    m_vertexArrayKnown = true;
    m_vertexArray = vao;
    glBindVertexArray(vao);
    m_elementBufferKnown = vao != 0;
    m_elementBuffer = elementBuffer;
}

void GlStateCache::BindElementBufferForUpload(GLuint buffer) {
    if (m_usesVertexArrays && (!m_vertexArrayKnown || m_vertexArray != 0)) BindVertexArray(0, 0);
    BindElementBuffer(buffer);
}

void GlStateCache::Forget(GLuint texture, GLuint buffer) {
    for (int i = 0; i < kUnits; ++i)
        if (texture && m_boundTexture[i] == texture) m_textureKnown[i] = false;
    if (!buffer) return;
    if (m_arrayBuffer == buffer) m_arrayBufferKnown = false;
    if (m_elementBuffer == buffer) m_elementBufferKnown = false;
}

void GlStateCache::DepthFunc(GLenum func) {
    if (m_depthFunc == func) return;
    m_depthFunc = func;
    glDepthFunc(func);
}

void GlStateCache::DepthMask(bool on) {
    if (m_depthMask == static_cast<int>(on)) return;
    m_depthMask = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlStateCache::ColorMask(unsigned bits) {
    if (m_colorMask == bits) return;
    m_colorMask = bits;
    glColorMask((bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0);
}

void GlStateCache::BlendFunc(GLenum src, GLenum dst) {
    if (m_blendSrc == src && m_blendDst == dst) return;
    m_blendSrc = src;
    m_blendDst = dst;
    glBlendFunc(src, dst);
}

void GlStateCache::BlendEquation(GLenum eq) {
    if (m_blendEq == eq) return;
    m_blendEq = eq;
    glBlendEquation(eq);
}

void GlStateCache::FrontFace(GLenum face) {
    if (m_frontFace == face) return;
    m_frontFace = face;
    glFrontFace(face);
}

void GlStateCache::Viewport(int x, int y, int w, int h) {
    if (m_viewport[0] == x && m_viewport[1] == y && m_viewport[2] == w && m_viewport[3] == h) return;
    m_viewport[0] = x; m_viewport[1] = y; m_viewport[2] = w; m_viewport[3] = h;
    glViewport(x, y, w, h);
}

void GlStateCache::Scissor(int x, int y, int w, int h) {
    if (m_scissor[0] == x && m_scissor[1] == y && m_scissor[2] == w && m_scissor[3] == h) return;
    m_scissor[0] = x; m_scissor[1] = y; m_scissor[2] = w; m_scissor[3] = h;
    glScissor(x, y, w, h);
}

}  // namespace vxplat
