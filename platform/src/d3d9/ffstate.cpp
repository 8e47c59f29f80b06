// Fixed-function part of the device's GL state cache.
#include "d3d9/ffstate.h"

#include <cstring>

namespace vxplat {

namespace {
const GLenum kCapEnums[FixedFunctionCache::kLight0] = {GL_ALPHA_TEST, GL_LIGHTING, GL_NORMALIZE, GL_COLOR_SUM, GL_FOG};
const GLenum kLightParamEnums[FixedFunctionCache::kLightParamCount] = {
    GL_AMBIENT,     GL_DIFFUSE,    GL_SPECULAR,             GL_POSITION,           GL_SPOT_DIRECTION,
    GL_SPOT_EXPONENT, GL_SPOT_CUTOFF, GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION, GL_QUADRATIC_ATTENUATION};

int LightParamSize(FixedFunctionCache::LightParam p) {
    if (p <= FixedFunctionCache::kLightPosition) return 4;
    return p == FixedFunctionCache::kSpotDirection ? 3 : 1;
}

bool SameFloats(const GLfloat* a, const GLfloat* b, int n) { return memcmp(a, b, sizeof(GLfloat) * n) == 0; }

// Material colours (ambient, diffuse, specular, emission) that a glColorMaterial mode follows, as bits.
unsigned FollowedColors(GLenum mode) {
    switch (mode) {
    case GL_AMBIENT: return 1;
    case GL_DIFFUSE: return 2;
    case GL_AMBIENT_AND_DIFFUSE: return 3;
    case GL_SPECULAR: return 4;
    case GL_EMISSION: return 8;
    default: return 15;  // unknown: any of them
    }
}
}  // namespace

FixedFunctionCache::FixedFunctionCache() { FixedFunctionCache::Reset(); }

void FixedFunctionCache::Reset() {
    GlStateCache::Reset();
    memset(m_caps, -1, sizeof(m_caps));
    memset(m_arrays, -1, sizeof(m_arrays));
    memset(m_texture2d, -1, sizeof(m_texture2d));
    m_alphaFunc = m_shadeModel = m_polygonMode = kUnknown;
    m_alphaRef = -1.0f;
    m_depthRange[0] = m_depthRange[1] = -1.0f;
    m_clientActiveTexture = -1;

    m_matrixMode = kUnknown;
    m_projection.known = m_modelview.known = false;
    for (auto& light : m_light)
        for (LightValue& value : light) value.known = false;
    m_lightModelKnown = false;
    m_localViewer = -1;
    m_colorMaterialMode = kUnknown;
    m_colorMaterialOn = -1;
    for (bool& known : m_materialKnown) known = false;
    m_shininessKnown = false;
    m_colorKnown = m_normalKnown = false;
    for (UnitEnv& env : m_env) env.known = false;
    for (Pointed& p : m_pointed) p.known = false;
}

// ---- Switches -------------------------------------------------------------------------

void FixedFunctionCache::Enable(Cap cap, bool on) {
    if (m_caps[cap] == static_cast<signed char>(on)) return;
    m_caps[cap] = on;
    const GLenum e = cap >= kLight0 ? GLenum(GL_LIGHT0 + (cap - kLight0)) : kCapEnums[cap];
    if (on) glEnable(e); else glDisable(e);
}

void FixedFunctionCache::ClientActiveTexture(int unit) {
    if (m_clientActiveTexture == unit) return;
    m_clientActiveTexture = unit;
    glClientActiveTexture(GL_TEXTURE0 + unit);
}

void FixedFunctionCache::ClientArray(Array array, bool on) {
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

void FixedFunctionCache::Texture2D(int unit, bool on) {
    if (m_texture2d[unit] == static_cast<signed char>(on)) return;
    m_texture2d[unit] = on;
    ActiveTexture(unit);
    if (on) glEnable(GL_TEXTURE_2D); else glDisable(GL_TEXTURE_2D);
}

void FixedFunctionCache::Forget(GLuint texture, GLuint buffer) {
    GlStateCache::Forget(texture, buffer);
    if (!buffer) return;
    for (Pointed& p : m_pointed)
        if (p.buffer == buffer) p.known = false;
}

void FixedFunctionCache::AlphaFunc(GLenum func, float ref) {
    if (m_alphaFunc == func && m_alphaRef == ref) return;
    m_alphaFunc = func;
    m_alphaRef = ref;
    glAlphaFunc(func, ref);
}

void FixedFunctionCache::ShadeModel(GLenum model) {
    if (m_shadeModel == model) return;
    m_shadeModel = model;
    glShadeModel(model);
}

void FixedFunctionCache::PolygonMode(GLenum mode) {
    if (m_polygonMode == mode) return;
    m_polygonMode = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void FixedFunctionCache::DepthRange(float zn, float zf) {
    if (m_depthRange[0] == zn && m_depthRange[1] == zf) return;
    m_depthRange[0] = zn;
    m_depthRange[1] = zf;
    glDepthRange(zn, zf);
}

// ---- Matrices ------------------------------------------------------------------------
// Compared bit for bit: GL is handed exactly the floats it already multiplied.

void FixedFunctionCache::MatrixMode(GLenum mode) {
    if (m_matrixMode == mode) return;
    m_matrixMode = mode;
    glMatrixMode(mode);
}

void FixedFunctionCache::LoadMatrix(GLenum mode, const GLfloat* first, const GLfloat* second) {
    MatrixTop& top = Top(mode);
    const bool identity = first == nullptr;
    if (top.known && top.identity == identity && (identity || SameFloats(top.first, first, 16))) {
        if (!second && !top.multiplied) return;
        if (second && top.multiplied && SameFloats(top.second, second, 16)) return;
        if (second && !top.multiplied) {
            MatrixMode(mode);
            glMultMatrixf(second);
            top.multiplied = true;
            memcpy(top.second, second, sizeof(top.second));
            return;
        }
    }
    MatrixMode(mode);
    if (identity) glLoadIdentity();
    else glLoadMatrixf(first);
    if (second) glMultMatrixf(second);
    top.known = true;
    top.identity = identity;
    top.multiplied = second != nullptr;
    if (!identity) memcpy(top.first, first, sizeof(top.first));
    if (second) memcpy(top.second, second, sizeof(top.second));
}

// ---- Lighting ------------------------------------------------------------------------

bool FixedFunctionCache::SameTop(const MatrixTop& a, const MatrixTop& b) {
    return a.known && b.known && a.identity == b.identity && a.multiplied == b.multiplied &&
           (a.identity || SameFloats(a.first, b.first, 16)) && (!a.multiplied || SameFloats(a.second, b.second, 16));
}

void FixedFunctionCache::Light(int light, LightParam param, const GLfloat* values) {
    LightValue& known = m_light[light][param];
    const int n = LightParamSize(param);
    const bool eyeSpace = param == kLightPosition || param == kSpotDirection;
    const MatrixTop& mv = m_modelview;
    if (known.known && SameFloats(known.v, values, n) && (!eyeSpace || SameTop(known.modelview, mv))) return;
    const GLenum id = GL_LIGHT0 + light;
    if (n == 1) glLightf(id, kLightParamEnums[param], values[0]);
    else glLightfv(id, kLightParamEnums[param], values);
    // Through an unknown modelview the eye-space value is unknown too.
    known.known = !eyeSpace || mv.known;
    memcpy(known.v, values, sizeof(GLfloat) * n);
    if (eyeSpace) known.modelview = mv;
}

void FixedFunctionCache::LightModelAmbient(const GLfloat rgba[4]) {
    if (m_lightModelKnown && SameFloats(m_lightModelAmbient, rgba, 4)) return;
    m_lightModelKnown = true;
    memcpy(m_lightModelAmbient, rgba, sizeof(m_lightModelAmbient));
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, rgba);
}

void FixedFunctionCache::LightModelLocalViewer(bool on) {
    if (m_localViewer == static_cast<int>(on)) return;
    m_localViewer = on;
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, on ? 1 : 0);
}

void FixedFunctionCache::ColorMaterial(GLenum mode) {
    if (!mode) {
        if (m_colorMaterialOn != 0) glDisable(GL_COLOR_MATERIAL);
        m_colorMaterialOn = 0;
        return;
    }
    if (m_colorMaterialMode != mode) {
        m_colorMaterialMode = mode;
        glColorMaterial(GL_FRONT_AND_BACK, mode);
    }
    if (m_colorMaterialOn != 1) glEnable(GL_COLOR_MATERIAL);
    m_colorMaterialOn = 1;
    // Followed colours hold whatever colour came last, until Material sends them again.
    const unsigned followed = FollowedColors(mode);
    for (int c = 0; c < kMatColors; ++c)
        if (followed & (1u << c)) m_materialKnown[c] = false;
}

void FixedFunctionCache::Material(const GLfloat* ambient, const GLfloat* diffuse, const GLfloat* specular,
                            const GLfloat* emission, GLfloat shininess) {
    static const GLenum kNames[kMatColors] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION};
    const GLfloat* want[kMatColors] = {ambient, diffuse, specular, emission};
    // Colours GL takes from the current colour now, or may be (state unknown).
    const unsigned followed = m_colorMaterialOn == 0 ? 0 : FollowedColors(m_colorMaterialOn == 1 ? m_colorMaterialMode : 0);
    bool send[kMatColors];
    for (int c = 0; c < kMatColors; ++c) {
        const bool isFollowed = (followed & (1u << c)) != 0;
        send[c] = !(isFollowed && m_colorMaterialOn == 1) &&
                  !(m_materialKnown[c] && SameFloats(m_material[c], want[c], 4));
        if (!send[c]) continue;
        memcpy(m_material[c], want[c], sizeof(m_material[c]));
        m_materialKnown[c] = !isFollowed;
    }
    // Ambient and diffuse alike (how the game sets its materials) go in one call.
    if (send[kMatAmbient] && send[kMatDiffuse] && SameFloats(ambient, diffuse, 4)) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, ambient);
        send[kMatAmbient] = send[kMatDiffuse] = false;
    }
    for (int c = 0; c < kMatColors; ++c)
        if (send[c]) glMaterialfv(GL_FRONT_AND_BACK, kNames[c], want[c]);
    if (!m_shininessKnown || m_shininess != shininess) {
        m_shininessKnown = true;
        m_shininess = shininess;
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
    }
}

// ---- Current attributes --------------------------------------------------------------

void FixedFunctionCache::Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    const GLfloat c[4] = {r, g, b, a};
    if (m_colorKnown && SameFloats(m_color, c, 4)) return;
    m_colorKnown = true;
    memcpy(m_color, c, sizeof(m_color));
    glColor4f(r, g, b, a);
}

void FixedFunctionCache::Normal(GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat n[3] = {x, y, z};
    if (m_normalKnown && SameFloats(m_normal, n, 3)) return;
    m_normalKnown = true;
    memcpy(m_normal, n, sizeof(m_normal));
    glNormal3f(x, y, z);
}

void FixedFunctionCache::AfterDraw() {
    if (m_arrays[kColorArray] != 0) m_colorKnown = false;
    if (m_arrays[kNormalArray] != 0) m_normalKnown = false;
}

// ---- Texture units -------------------------------------------------------------------

void FixedFunctionCache::TexEnv(int unit, const GLint v[16], const GLfloat constant[4]) {
    static const GLenum kNames[16] = {GL_COMBINE_RGB,     GL_SRC0_RGB,        GL_SRC1_RGB,       GL_SRC2_RGB,
                                      GL_OPERAND0_RGB,    GL_OPERAND1_RGB,    GL_OPERAND2_RGB,   GL_RGB_SCALE,
                                      GL_COMBINE_ALPHA,   GL_SRC0_ALPHA,      GL_SRC1_ALPHA,     GL_SRC2_ALPHA,
                                      GL_OPERAND0_ALPHA,  GL_OPERAND1_ALPHA,  GL_OPERAND2_ALPHA, GL_ALPHA_SCALE};
    UnitEnv& env = m_env[unit];
    const bool sameConstant = env.known && SameFloats(env.constant, constant, 4);
    if (env.known && sameConstant && memcmp(env.v, v, sizeof(env.v)) == 0) return;
    ActiveTexture(unit);
    if (!env.known) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    for (int i = 0; i < 16; ++i) {
        if (env.known && env.v[i] == v[i]) continue;
        if (kNames[i] == GL_RGB_SCALE || kNames[i] == GL_ALPHA_SCALE)
            glTexEnvf(GL_TEXTURE_ENV, kNames[i], static_cast<GLfloat>(v[i]));
        else
            glTexEnvi(GL_TEXTURE_ENV, kNames[i], v[i]);
    }
    if (!sameConstant) glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, constant);
    env.known = true;
    memcpy(env.v, v, sizeof(env.v));
    memcpy(env.constant, constant, sizeof(env.constant));
}

// ---- Vertex arrays -------------------------------------------------------------------

void FixedFunctionCache::Pointer(Array array, GLuint buffer, GLint size, GLenum type, GLsizei stride, size_t offset) {
    Pointed& p = m_pointed[array];
    if (p.known && p.buffer == buffer && p.size == size && p.type == type && p.stride == stride && p.offset == offset)
        return;
    BindArrayBuffer(buffer);  // a pointer takes the buffer bound when it is set
    const void* at = reinterpret_cast<const void*>(offset);
    switch (array) {
    case kVertexArray: glVertexPointer(size, type, stride, at); break;
    case kNormalArray: glNormalPointer(type, stride, at); break;
    case kColorArray: glColorPointer(size, type, stride, at); break;
    case kSecondaryColorArray: glSecondaryColorPointer(size, type, stride, at); break;
    default:
        ClientActiveTexture(array - kTexCoord0);
        glTexCoordPointer(size, type, stride, at);
        break;
    }
    p = {true, buffer, size, type, stride, offset};
}

}  // namespace vxplat
