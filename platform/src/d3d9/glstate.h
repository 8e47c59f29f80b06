// A cache of the GL state the device changes, so that setting a value GL already
// has costs no GL call. Starts unknown: the first call of each setter always reaches GL.
#pragma once

#include <epoxy/gl.h>

namespace vxplat {

class GlStateCache {
public:
    static const int kUnits = 2;  // texture units driven by the stages

    enum Cap { kDepthTest, kCullFace, kBlend, kAlphaTest, kLighting, kNormalize, kColorMaterial, kColorSum,
               kScissor, kFog, kLight0, kCapCount = kLight0 + 8 };
    enum Array { kVertexArray, kNormalArray, kColorArray, kSecondaryColorArray, kTexCoord0, kArrayCount = kTexCoord0 + kUnits };

    GlStateCache();
    void Reset();  // forget everything (after outside code touched GL)

    void Enable(Cap cap, bool on);
    void ClientArray(Array array, bool on);
    void Texture2D(int unit, bool on);
    void BindTexture(int unit, GLuint texture);
    void BindArrayBuffer(GLuint buffer);
    void BindElementBuffer(GLuint buffer);
    void DepthFunc(GLenum func);
    void DepthMask(bool on);
    void ColorMask(unsigned rgbaBits);  // bit 0 red .. bit 3 alpha
    void BlendFunc(GLenum src, GLenum dst);
    void BlendEquation(GLenum eq);
    void AlphaFunc(GLenum func, float ref);
    void FrontFace(GLenum face);
    void ShadeModel(GLenum model);
    void PolygonMode(GLenum mode);
    void Viewport(int x, int y, int w, int h);
    void Scissor(int x, int y, int w, int h);
    void DepthRange(float zn, float zf);
    void ActiveTexture(int unit);
    void ClientActiveTexture(int unit);

    GLuint ArrayBuffer() const { return m_arrayBuffer; }
    GLuint ElementBuffer() const { return m_elementBuffer; }
    // Forget a deleted object so that a new one with the same name gets bound again.
    void Forget(GLuint texture, GLuint buffer);
    // Number of buffers forgotten so far: vertex arrays pointed before a deletion may
    // name a buffer that no longer exists.
    unsigned BufferDeletions() const { return m_bufferDeletions; }

private:
    signed char m_caps[kCapCount];
    signed char m_arrays[kArrayCount];
    signed char m_texture2d[kUnits];
    GLuint m_boundTexture[kUnits];
    bool m_textureKnown[kUnits];
    GLuint m_arrayBuffer, m_elementBuffer;
    bool m_buffersKnown;
    unsigned m_bufferDeletions = 0;
    GLenum m_depthFunc, m_blendSrc, m_blendDst, m_blendEq, m_alphaFunc, m_frontFace, m_shadeModel, m_polygonMode;
    float m_alphaRef;
    int m_depthMask;
    unsigned m_colorMask;
    int m_viewport[4], m_scissor[4];
    float m_depthRange[2];
    int m_activeTexture, m_clientActiveTexture;
};

}  // namespace vxplat
