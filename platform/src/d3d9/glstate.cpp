// GL state cache of the device.
#include "d3d9/glstate.h"

#include <cstring>

namespace vxplat {

namespace {
const GLenum kCapEnums[GlStateCache::kLight0] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST,
                                                  GL_LIGHTING, GL_NORMALIZE, GL_COLOR_MATERIAL, GL_COLOR_SUM,
                                                  GL_SCISSOR_TEST, GL_FOG};
const GLenum kUnknown = 0xFFFFFFFFu;
}  // namespace

GlStateCache::GlStateCache() { Reset(); }

void GlStateCache::Reset() {
    memset(m_caps, -1, sizeof(m_caps));
    memset(m_arrays, -1, sizeof(m_arrays));
    memset(m_texture2d, -1, sizeof(m_texture2d));
    for (int i = 0; i < kUnits; ++i) {
        m_boundTexture[i] = 0;
        m_textureKnown[i] = false;
    }
    m_arrayBuffer = m_elementBuffer = 0;
    m_buffersKnown = false;
    m_depthFunc = m_blendSrc = m_blendDst = m_blendEq = m_alphaFunc = m_frontFace = m_shadeModel = m_polygonMode =
        kUnknown;
    m_alphaRef = -1.0f;
    m_depthMask = -1;
    m_colorMask = ~0u;
    for (int i = 0; i < 4; ++i) m_viewport[i] = m_scissor[i] = -1;
    m_depthRange[0] = m_depthRange[1] = -1.0f;
    m_activeTexture = m_clientActiveTexture = -1;
}

void GlStateCache::Enable(Cap cap, bool on) {
    if (m_caps[cap] == static_cast<signed char>(on)) return;
    m_caps[cap] = on;
    const GLenum e = cap >= kLight0 ? GLenum(GL_LIGHT0 + (cap - kLight0)) : kCapEnums[cap];
    if (on) glEnable(e); else glDisable(e);
}

void GlStateCache::ClientActiveTexture(int unit) {
    if (m_clientActiveTexture == unit) return;
    m_clientActiveTexture = unit;
    glClientActiveTexture(GL_TEXTURE0 + unit);
}

void GlStateCache::ClientArray(Array array, bool on) {
    if (m_arrays[array] == static_cast<signed char>(on)) return;
    m_arrays[array] = on;
    GLenum e;
    switch (array) {
    case kVertexArray: e = GL_VERTEX_ARRAY; break;
    case kNormalArray: e = GL_NORMAL_ARRAY; break;
    case kColorArray: e = GL_COLOR_ARRAY; break;
    case kSecondaryColorArray: e = GL_SECONDARY_COLOR_ARRAY; break;
    default:
        ClientActiveTexture(array - kTexCoord0);
        e = GL_TEXTURE_COORD_ARRAY;
        break;
    }
    if (on) glEnableClientState(e); else glDisableClientState(e);
}

void GlStateCache::ActiveTexture(int unit) {
    if (m_activeTexture == unit) return;
    m_activeTexture = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GlStateCache::Texture2D(int unit, bool on) {
    if (m_texture2d[unit] == static_cast<signed char>(on)) return;
    m_texture2d[unit] = on;
    ActiveTexture(unit);
    if (on) glEnable(GL_TEXTURE_2D); else glDisable(GL_TEXTURE_2D);
}

void GlStateCache::BindTexture(int unit, GLuint texture) {
    if (m_textureKnown[unit] && m_boundTexture[unit] == texture) return;
    m_textureKnown[unit] = true;
    m_boundTexture[unit] = texture;
    ActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlStateCache::BindArrayBuffer(GLuint buffer) {
    if (m_buffersKnown && m_arrayBuffer == buffer) return;
    if (!m_buffersKnown) {
        m_buffersKnown = true;
        m_elementBuffer = 0;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    m_arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GlStateCache::BindElementBuffer(GLuint buffer) {
    if (!m_buffersKnown) BindArrayBuffer(0);
    if (m_elementBuffer == buffer) return;
    m_elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GlStateCache::Forget(GLuint texture, GLuint buffer) {
    for (int i = 0; i < kUnits; ++i)
        if (texture && m_boundTexture[i] == texture) m_textureKnown[i] = false;
    if (buffer) ++m_bufferDeletions;
    if (buffer && (m_arrayBuffer == buffer || m_elementBuffer == buffer)) m_buffersKnown = false;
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

void GlStateCache::AlphaFunc(GLenum func, float ref) {
    if (m_alphaFunc == func && m_alphaRef == ref) return;
    m_alphaFunc = func;
    m_alphaRef = ref;
    glAlphaFunc(func, ref);
}

void GlStateCache::FrontFace(GLenum face) {
    if (m_frontFace == face) return;
    m_frontFace = face;
    glFrontFace(face);
}

void GlStateCache::ShadeModel(GLenum model) {
    if (m_shadeModel == model) return;
    m_shadeModel = model;
    glShadeModel(model);
}

void GlStateCache::PolygonMode(GLenum mode) {
    if (m_polygonMode == mode) return;
    m_polygonMode = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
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

void GlStateCache::DepthRange(float zn, float zf) {
    if (m_depthRange[0] == zn && m_depthRange[1] == zf) return;
    m_depthRange[0] = zn;
    m_depthRange[1] = zf;
    glDepthRange(zn, zf);
}

}  // namespace vxplat
