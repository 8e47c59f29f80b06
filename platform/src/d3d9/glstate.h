// A shadow of the GL context state that every GL backend of the device changes, so
// that setting a value GL already has costs no GL call: switches, functions,
// bindings, masks and rectangles. The fixed-function backend extends it with the
// rest of its state (ffstate.h).
//
// The shadow starts unknown: the first call of each setter always reaches GL.
// Reset() returns it to that state, which brings it back in line with the context
// after something outside it changed GL (or the context was made anew).
#pragma once

#include "glapi.h"

#include <cstddef>

namespace vxplat {

class GlStateCache {
public:
    static const int kUnits = 2;   // texture units driven by the stages

    enum Cap { kDepthTest, kCullFace, kBlend, kScissor, kCapCount };

    GlStateCache();
    virtual ~GlStateCache() = default;
    virtual void Reset();

    void Enable(Cap cap, bool on);
    void ActiveTexture(int unit);
    void BindTexture(int unit, GLuint texture);
    void BindArrayBuffer(GLuint buffer);
    // The element array binding belongs to the bound vertex array object (if any).
    void BindElementBuffer(GLuint buffer);
    // Vertex array objects (OpenGL ES 3.0): binding one brings its own element buffer.
    void BindVertexArray(GLuint vao, GLuint elementBuffer);
    // For an upload into an element buffer: no vertex array object may take it.
    void BindElementBufferForUpload(GLuint buffer);
    // The backend draws through vertex array objects.
    void UseVertexArrays() { m_usesVertexArrays = true; }
    void DepthFunc(GLenum func);
    void DepthMask(bool on);
    void ColorMask(unsigned rgbaBits);  // bit 0 red .. bit 3 alpha
    void BlendFunc(GLenum src, GLenum dst);
    void BlendEquation(GLenum eq);
    void FrontFace(GLenum face);
    void Viewport(int x, int y, int w, int h);
    void Scissor(int x, int y, int w, int h);

    // Forget a deleted object so that a new one with the same name gets bound again.
    virtual void Forget(GLuint texture, GLuint buffer);

protected:
    static const GLenum kUnknown = 0xFFFFFFFFu;

private:
    signed char m_caps[kCapCount];
    GLuint m_boundTexture[kUnits];
    bool m_textureKnown[kUnits];
    GLuint m_arrayBuffer, m_elementBuffer, m_vertexArray;
    bool m_arrayBufferKnown, m_elementBufferKnown, m_vertexArrayKnown;
    GLenum m_depthFunc, m_blendSrc, m_blendDst, m_blendEq, m_frontFace;
    int m_depthMask;
    unsigned m_colorMask;
    int m_viewport[4], m_scissor[4];
    int m_activeTexture;
    bool m_usesVertexArrays = false;
};

}  // namespace vxplat
