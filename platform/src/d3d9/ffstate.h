// The fixed-function part of the GL state shadow (see glstate.h): the switches,
// matrices, lights, material, current colour and normal, texture environments and
// client-side vertex arrays that only an OpenGL compatibility context has.
#pragma once

#include "d3d9/glstate.h"

namespace vxplat {

class FixedFunctionCache final : public GlStateCache {
public:
    static const int kLights = 8;  // GL_LIGHT0..7

    enum Cap { kAlphaTest, kLighting, kNormalize, kColorSum, kFog, kLight0, kCapCount = kLight0 + kLights };
    enum Array { kVertexArray, kNormalArray, kColorArray, kSecondaryColorArray, kTexCoord0, kArrayCount = kTexCoord0 + kUnits };
    // Light parameters: colours and the position take 4 floats, the spot direction 3, the rest 1.
    enum LightParam { kLightAmbient, kLightDiffuse, kLightSpecular, kLightPosition, kSpotDirection, kSpotExponent,
                      kSpotCutoff, kConstantAttenuation, kLinearAttenuation, kQuadraticAttenuation, kLightParamCount };

    FixedFunctionCache();
    void Reset() override;
    using GlStateCache::Enable;
    void Enable(Cap cap, bool on);
    void ClientArray(Array array, bool on);
    void Texture2D(int unit, bool on);
    void AlphaFunc(GLenum func, float ref);
    void ShadeModel(GLenum model);
    void PolygonMode(GLenum mode);
    void DepthRange(float zn, float zf);
    void ClientActiveTexture(int unit);

    // ---- Matrices
    // The top of the projection or modelview stack becomes `first` (null: identity)
    // times `second` (null: nothing), in GL's order: glLoadMatrixf then glMultMatrixf.
    // Loading what is already there sends nothing; adding a second matrix to a top
    // that holds just the same first one sends only the multiplication.
    void LoadMatrix(GLenum mode, const GLfloat* first, const GLfloat* second);

    // ---- Lighting
    // GL keeps a light's position and spot direction in eye space, taken through the
    // modelview current when they are set: they are resent when that matrix differs.
    void Light(int light, LightParam param, const GLfloat* values);
    void LightModelAmbient(const GLfloat rgba[4]);
    void LightModelLocalViewer(bool on);
    // The material colour that follows the current colour (GL_DIFFUSE, GL_AMBIENT,
    // GL_AMBIENT_AND_DIFFUSE, GL_EMISSION, GL_SPECULAR), or 0 for none. A followed
    // colour is not the material's any more: Material leaves it alone while it is
    // followed and sends it again afterwards.
    void ColorMaterial(GLenum mode);
    // Front and back material: RGBA ambient, diffuse, specular and emission, and the shininess.
    void Material(const GLfloat* ambient, const GLfloat* diffuse, const GLfloat* specular, const GLfloat* emission,
                  GLfloat shininess);

    // ---- Current attributes, taken by vertices that have no array for them
    void Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void Normal(GLfloat x, GLfloat y, GLfloat z);
    // After a draw, the current value of every attribute read from an array is undefined.
    void AfterDraw();

    // ---- Texture units
    // The GL_COMBINE environment of a unit: v[0..7] colour (function, three sources,
    // three operands, scale), v[8..15] the same for alpha; and the constant colour.
    void TexEnv(int unit, const GLint v[16], const GLfloat constant[4]);

    // ---- Vertex arrays
    // Points an array at `offset` in `buffer` (components, type and stride as for
    // glVertexPointer; the normal array ignores `size`).
    void Pointer(Array array, GLuint buffer, GLint size, GLenum type, GLsizei stride, size_t offset);

    // Also arrays that pointed into a deleted buffer get pointed again.
    void Forget(GLuint texture, GLuint buffer) override;

private:
    void MatrixMode(GLenum mode);

    struct MatrixTop {
        bool known;
        bool identity;     // first is the identity (glLoadIdentity)
        bool multiplied;   // second was applied
        GLfloat first[16], second[16];
    };
    MatrixTop& Top(GLenum mode) { return mode == GL_PROJECTION ? m_projection : m_modelview; }
    static bool SameTop(const MatrixTop& a, const MatrixTop& b);

    struct LightValue {
        bool known;
        GLfloat v[4];
        MatrixTop modelview;  // for the position and the spot direction: the matrix they went through
    };
    struct Pointed {
        bool known;
        GLuint buffer;
        GLint size;
        GLenum type;
        GLsizei stride;
        size_t offset;
    };
    struct UnitEnv {
        bool known;
        GLint v[16];
        GLfloat constant[4];
    };
    enum MaterialColor { kMatAmbient, kMatDiffuse, kMatSpecular, kMatEmission, kMatColors };

    signed char m_caps[kCapCount];
    signed char m_arrays[kArrayCount];
    signed char m_texture2d[kUnits];
    GLenum m_alphaFunc, m_shadeModel, m_polygonMode;
    float m_alphaRef;
    float m_depthRange[2];
    int m_clientActiveTexture;

    GLenum m_matrixMode;
    MatrixTop m_projection, m_modelview;
    LightValue m_light[kLights][kLightParamCount];
    bool m_lightModelKnown;
    GLfloat m_lightModelAmbient[4];
    int m_localViewer;
    GLenum m_colorMaterialMode;   // glColorMaterial's mode
    signed char m_colorMaterialOn;  // GL_COLOR_MATERIAL
    bool m_materialKnown[kMatColors], m_shininessKnown;
    GLfloat m_material[kMatColors][4], m_shininess;
    bool m_colorKnown, m_normalKnown;
    GLfloat m_color[4], m_normal[3];
    UnitEnv m_env[kUnits];
    Pointed m_pointed[kArrayCount];
};

}  // namespace vxplat
