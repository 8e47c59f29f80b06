// The device's first backend: Direct3D's fixed-function pipeline on OpenGL's own
// (a 2.1 compatibility context): D3D state pushed to GL through the state cache
// before each draw, then the draw itself.
#include "d3d9/ffbackend.h"

#include "d3d9/glenums.h"
#include "d3d9/texture.h"

#include <algorithm>
#include <cstring>

namespace vxplat {

namespace {

// Texture stage argument -> GL combiner source and operand.
GLint ArgSource(DWORD arg, int unit) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: case D3DTA_SPECULAR: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return unit == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;  // CURRENT: the diffuse colour at stage 0
    }
}

GLint ArgOperand(DWORD arg, bool alpha) {
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One half (colour or alpha) of a stage as a GL_COMBINE setting: v[0] function,
// v[1..3] sources, v[4..6] operands, v[7] scale.
void CombineOf(DWORD op, DWORD arg1, DWORD arg2, bool alpha, int unit, GLint v[8]) {
    const GLint srcOp = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    GLint fn = GL_MODULATE, scale = 1;
    v[1] = ArgSource(arg1, unit); v[4] = ArgOperand(arg1, alpha);
    v[2] = ArgSource(arg2, unit); v[5] = ArgOperand(arg2, alpha);
    v[3] = GL_CONSTANT; v[6] = srcOp;
    switch (op) {
    case D3DTOP_SELECTARG1: fn = GL_REPLACE; break;
    case D3DTOP_SELECTARG2: fn = GL_REPLACE; v[1] = v[2]; v[4] = v[5]; break;
    case D3DTOP_MODULATE2X: scale = 2; break;
    case D3DTOP_MODULATE4X: scale = 4; break;
    case D3DTOP_ADD: fn = GL_ADD; break;
    case D3DTOP_ADDSIGNED: fn = GL_ADD_SIGNED; break;
    case D3DTOP_ADDSIGNED2X: fn = GL_ADD_SIGNED; scale = 2; break;
    case D3DTOP_SUBTRACT: fn = GL_SUBTRACT; break;
    case D3DTOP_ADDSMOOTH: fn = GL_ADD; break;  // nearest the fixed combiner offers
    case D3DTOP_BLENDDIFFUSEALPHA: fn = GL_INTERPOLATE; v[3] = GL_PRIMARY_COLOR; v[6] = GL_SRC_ALPHA; break;
    case D3DTOP_BLENDTEXTUREALPHA: fn = GL_INTERPOLATE; v[3] = GL_TEXTURE; v[6] = GL_SRC_ALPHA; break;
    case D3DTOP_BLENDFACTORALPHA: fn = GL_INTERPOLATE; v[3] = GL_CONSTANT; v[6] = GL_SRC_ALPHA; break;
    case D3DTOP_DISABLE:  // alpha disabled under an enabled colour: pass the current alpha on
        fn = GL_REPLACE; v[1] = unit == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS; v[4] = srcOp; break;
    default: break;  // MODULATE and anything this device does not know
    }
    if (fn == GL_REPLACE) { v[2] = GL_PREVIOUS; v[5] = srcOp; }
    v[0] = fn;
    v[7] = scale;
}

}  // namespace

FixedFunctionBackend::FixedFunctionBackend(GlContext* context, D3DState* state)
    : GlBackend(context, state, m_gl) {}

// Made current first, since glDeleteTextures acts on the current context.
FixedFunctionBackend::~FixedFunctionBackend() {
    MakeGlContextCurrent(m_context);
    glDeleteTextures(1, &m_whiteTexture);
}

bool FixedFunctionBackend::Init() {
    const int version = GlVersion();
    // Needs desktop GL of at least 2.1, plus the framebuffer-object extension below 3.0, where
    // framebuffer objects become core.
    if (!GlIsDesktop() || version < 21 ||
        (version < 30 && !HasGlExtension("GL_ARB_framebuffer_object")))
        return false;
    // Each feature flag is set when its core GL version or its extension is present: clip control
    // from 4.5, base-vertex draws from 3.2, mirror-clamp wrapping from 4.4.
    m_clipControl = version >= 45 || HasGlExtension("GL_ARB_clip_control");
    m_hasAnisotropy = HasGlExtension("GL_EXT_texture_filter_anisotropic") ||
                      HasGlExtension("GL_ARB_texture_filter_anisotropic");
    m_baseVertex = version >= 32 || HasGlExtension("GL_ARB_draw_elements_base_vertex");
    m_mirrorClamp = version >= 44 || HasGlExtension("GL_ARB_texture_mirror_clamp_to_edge");

    // GL defaults that differ from D3D's, set once.
    InitCommon();
    // GL_ZERO_TO_ONE gives D3D's 0..1 depth range, so ApplyTransforms can pass z through; the
    // origin stays GL's lower left.
    if (m_clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    if (version >= 32 || HasGlExtension("GL_ARB_provoking_vertex"))
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex's colour
    // Separate specular adds the lit specular after texturing instead of before it.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    // Back faces are lit with the front normal rather than a flipped one.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);

    // A 1x1 white texture for stages that draw without a texture of their own.
    const GLubyte white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    m_gl.BindTexture(0, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Nearest filters keep the single-level texture complete; GL's default minifying filter
    // expects mipmaps and would leave it unusable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void FixedFunctionBackend::ForgetGlState() {
    GlBackend::ForgetGlState();
    // -1 matches neither vertex kind, so the next Prepare marks the matrices dirty and reloads
    // them.
    m_lastPretransformed = -1;
}

void FixedFunctionBackend::ClearDepth(float z) { glClearDepth(z); }

// Desktop GL takes every format the device accepts as it is in memory: D3DFORMAT's
// 0xAARRGGBB read as a little-endian word is bytes B, G, R, A.
void FixedFunctionBackend::UploadLevel(const TextureFormatInfo& f, UINT level, UINT width, UINT height,
                                       const uint8_t* bits, bool create) {
    const GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    if (f.compressed) {
        const GLsizei size = static_cast<GLsizei>(LevelPitch(f, width) * LevelRows(f, height));
        // create allocates the level; otherwise the existing level is overwritten in place at the
        // same size.
        if (create) glCompressedTexImage2D(GL_TEXTURE_2D, level, f.compressedFormat, w, h, 0, size, bits);
        else glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, f.compressedFormat, size, bits);
        return;
    }
    GLenum internal = GL_RGBA8, format = GL_BGRA, type = GL_UNSIGNED_INT_8_8_8_8_REV;
    switch (f.format) {
    // X formats get an RGB internal format, so their unused byte is dropped and alpha samples as
    // 1.
    case D3DFMT_X8R8G8B8: internal = GL_RGB8; break;
    // A8B8G8R8 holds bytes R, G, B, A in memory, which plain GL_RGBA reads directly.
    case D3DFMT_A8B8G8R8: format = GL_RGBA; break;
    case D3DFMT_X8B8G8R8: internal = GL_RGB8; format = GL_RGBA; break;
    // GL's 5_6_5 packing puts red in the top five bits of the 16-bit word, as R5G6B5 does.
    case D3DFMT_R5G6B5: internal = GL_RGB565; format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
    // The reversed 1_5_5_5 packing with BGRA places blue in bits 0 to 4, red in 10 to 14 and alpha
    // in bit 15, matching the D3D layout.
    case D3DFMT_X1R5G5B5: internal = GL_RGB5; type = GL_UNSIGNED_SHORT_1_5_5_5_REV; break;
    case D3DFMT_A1R5G5B5: internal = GL_RGB5_A1; type = GL_UNSIGNED_SHORT_1_5_5_5_REV; break;
    // The reversed 4_4_4_4 packing with BGRA puts blue in the low nibble and alpha in the top one,
    // matching A4R4G4B4.
    case D3DFMT_A4R4G4B4: internal = GL_RGBA4; type = GL_UNSIGNED_SHORT_4_4_4_4_REV; break;
    case D3DFMT_X4R4G4B4: internal = GL_RGB4; type = GL_UNSIGNED_SHORT_4_4_4_4_REV; break;
    // Single- and two-channel formats are uploaded as unsigned bytes into luminance and alpha
    // textures.
    case D3DFMT_L8: internal = GL_LUMINANCE8; format = GL_LUMINANCE; type = GL_UNSIGNED_BYTE; break;
    case D3DFMT_A8: internal = GL_ALPHA8; format = GL_ALPHA; type = GL_UNSIGNED_BYTE; break;
    case D3DFMT_A8L8: internal = GL_LUMINANCE8_ALPHA8; format = GL_LUMINANCE_ALPHA; type = GL_UNSIGNED_BYTE; break;
    default: break;  // A8R8G8B8
    }
    if (create) glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, type, bits);
    else glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, type, bits);
}

// D3DTADDRESS_WRAP and any unknown mode repeat; MIRRORONCE falls back to edge clamping when
// mirror-clamp is unavailable.
GLint FixedFunctionBackend::WrapMode(DWORD address) const {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return m_mirrorClamp ? GL_MIRROR_CLAMP_TO_EDGE : GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// A stage's sampler states (D3DSAMP_* values, indexed by state) set on the texture
// bound on the active unit; what the texture already has is skipped.
void FixedFunctionBackend::ApplySampler(TextureParams& t, const DWORD* s) {
    // The texture must already be bound on the active unit, since every glTexParameter call below
    // acts on it.
    const DWORD mag = s[D3DSAMP_MAGFILTER], min = s[D3DSAMP_MINFILTER], mip = s[D3DSAMP_MIPFILTER];
    const GLint minFilter = MinFilter(min, mip), magFilter = MagFilter(mag);
    // Each parameter is compared with the value recorded in TextureParams and sent only on change;
    // the assignment inside the call updates the record.
    if (minFilter != t.minFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter = minFilter);
    if (magFilter != t.magFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter = magFilter);
    const GLint wrapS = WrapMode(s[D3DSAMP_ADDRESSU]), wrapT = WrapMode(s[D3DSAMP_ADDRESSV]);
    if (wrapS != t.wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t.wrapS = wrapS);
    if (wrapT != t.wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t.wrapT = wrapT);
    // The border colour is sent only while a border wrap is in use and it differs from the
    // recorded one.
    if ((wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER) && s[D3DSAMP_BORDERCOLOR] != t.borderColor) {
        GLfloat rgba[4];
        ColorToFloats(t.borderColor = s[D3DSAMP_BORDERCOLOR], rgba);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, rgba);
    }
    // Without the extension the anisotropy parameter is never touched.
    if (m_hasAnisotropy) {
        float aniso = 1.0f;
        // Anisotropy stays 1 unless either filter asks for it; a MAXANISOTROPY of 0 is raised to
        // 1.
        if (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC)
            aniso = static_cast<float>(std::max<DWORD>(1, s[D3DSAMP_MAXANISOTROPY]));
        if (aniso != t.anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, t.anisotropy = aniso);
    }
}

// ---- State pushed to GL ---------------------------------------------------------------

void FixedFunctionBackend::ApplyRenderStates() {
    // A device without a depth buffer never tests depth, whatever ZENABLE holds.
    m_gl.Enable(GlStateCache::kDepthTest, m_hasDepth && m_state->rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    m_gl.DepthMask(m_state->rs[D3DRS_ZWRITEENABLE] != FALSE);
    m_gl.DepthFunc(CompareFunc(m_state->rs[D3DRS_ZFUNC]));
    // Front faces are clockwise on screen; the back buffer is not flipped, so GL sees
    // the same winding.
    const DWORD cull = m_state->rs[D3DRS_CULLMODE];
    m_gl.Enable(GlStateCache::kCullFace, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    m_gl.FrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);
    m_gl.Enable(GlStateCache::kBlend, m_state->rs[D3DRS_ALPHABLENDENABLE] != FALSE);
    m_gl.BlendFunc(BlendFactor(m_state->rs[D3DRS_SRCBLEND]), BlendFactor(m_state->rs[D3DRS_DESTBLEND]));
    m_gl.BlendEquation(BlendEquation(m_state->rs[D3DRS_BLENDOP]));
    m_gl.Enable(FixedFunctionCache::kAlphaTest, m_state->rs[D3DRS_ALPHATESTENABLE] != FALSE);
    // The reference is an 8-bit alpha; GL compares at the colour buffer's precision.
    m_gl.AlphaFunc(CompareFunc(m_state->rs[D3DRS_ALPHAFUNC]), static_cast<float>(m_state->rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    m_gl.ShadeModel(m_state->rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    const DWORD fill = m_state->rs[D3DRS_FILLMODE];
    m_gl.PolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    // Only bits 0 to 3 (red, green, blue, alpha) of the write-enable mask are used.
    m_gl.ColorMask(m_state->rs[D3DRS_COLORWRITEENABLE] & 0xF);
    m_gl.Enable(FixedFunctionCache::kNormalize, m_state->rs[D3DRS_NORMALIZENORMALS] != FALSE);
    m_gl.Enable(GlStateCache::kScissor, false);
    m_gl.Enable(FixedFunctionCache::kFog, false);
}

// Row-vector D3D matrices loaded as they are in memory give GL the same transform:
// projection = P x fix-up, modelview = World x View.
void FixedFunctionBackend::ApplyTransforms(bool pretransformed) {
    const D3DVIEWPORT9& vp = m_state->viewport;
    const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
    // y is flipped against the target height because GL counts rows from the bottom.
    m_gl.Viewport(static_cast<int>(vp.X), m_height - static_cast<int>(vp.Y + vp.Height), static_cast<int>(vp.Width),
                  static_cast<int>(vp.Height));
    m_gl.DepthRange(vp.MinZ, vp.MaxZ);
    // Depth 0..1 becomes GL's -1..1 when the clip range could not be changed.
    const float zScale = m_clipControl ? 1.0f : 2.0f, zOffset = m_clipControl ? 0.0f : -1.0f;

    if (pretransformed) {
        // Screen pixels (pixel centres on integers, y down) straight to clip space.
        D3DMATRIX screen = {};
        // Pixel x maps to (2 * (x - X) + 1) / w - 1 and y to 1 - (2 * (y - Y) + 1) / h, so pixel
        // X's centre sits half a pixel inside the left edge.
        screen._11 = 2.0f / w;
        screen._22 = -2.0f / h;
        screen._33 = zScale;
        screen._41 = (1.0f - 2.0f * vp.X) / w - 1.0f;
        screen._42 = 1.0f + (2.0f * vp.Y - 1.0f) / h;
        screen._43 = zOffset;
        screen._44 = 1.0f;
        m_gl.LoadMatrix(GL_PROJECTION, &screen._11, nullptr);
        m_gl.LoadMatrix(GL_MODELVIEW, nullptr, nullptr);
        return;
    }
    // Fix-up applied after the projection: half a pixel right and up, so that pixel
    // centres sit on integer coordinates as in D3D, and z into GL's range.
    D3DMATRIX fix = {};
    fix._11 = fix._22 = fix._44 = 1.0f;
    fix._33 = zScale;
    // After the perspective divide this translation is 1/w, half of the 2/w one pixel covers.
    fix._41 = 1.0f / w;
    fix._42 = -1.0f / h;
    fix._43 = zOffset;
    m_gl.LoadMatrix(GL_PROJECTION, &fix._11, &m_state->projection._11);
    // Pretransformed draws leave kDirtyLights set, so the lights wait for the next untransformed
    // draw.
    if (m_state->dirty & D3DState::kDirtyLights) {
        m_gl.LoadMatrix(GL_MODELVIEW, &m_state->view._11, nullptr);  // GL takes light positions through the modelview
        ApplyLights();
        m_state->dirty &= ~D3DState::kDirtyLights;
    }
    m_gl.LoadMatrix(GL_MODELVIEW, &m_state->view._11, &m_state->world._11);
}

void FixedFunctionBackend::ApplyLights() {
    using L = FixedFunctionCache;
    // Every slot is switched on each call, so lights turned off since the last push are disabled
    // too.
    for (DWORD i = 0; i < D3DState::kLights; ++i) {
        m_gl.Enable(static_cast<L::Cap>(L::kLight0 + i), m_state->lightOn[i]);
        if (!m_state->lightOn[i]) continue;
        const D3DLIGHT9& l = m_state->lights[i];
        const int id = static_cast<int>(i);
        m_gl.Light(id, L::kLightAmbient, &l.Ambient.r);
        m_gl.Light(id, L::kLightDiffuse, &l.Diffuse.r);
        m_gl.Light(id, L::kLightSpecular, &l.Specular.r);
        const GLfloat one = 1.0f, zero = 0.0f, noCone = 180.0f;
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // GL wants the direction toward a directional light, the opposite of D3D's travel
            // direction.
            const GLfloat towardLight[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            m_gl.Light(id, L::kLightPosition, towardLight);
            m_gl.Light(id, L::kSpotCutoff, &noCone);
            m_gl.Light(id, L::kConstantAttenuation, &one);
            m_gl.Light(id, L::kLinearAttenuation, &zero);
            m_gl.Light(id, L::kQuadraticAttenuation, &zero);
            continue;
        }
        const GLfloat position[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
        m_gl.Light(id, L::kLightPosition, position);
        m_gl.Light(id, L::kConstantAttenuation, &l.Attenuation0);
        m_gl.Light(id, L::kLinearAttenuation, &l.Attenuation1);
        m_gl.Light(id, L::kQuadraticAttenuation, &l.Attenuation2);
        if (l.Type == D3DLIGHT_SPOT) {
            m_gl.Light(id, L::kSpotDirection, &l.Direction.x);
            // Phi 2.0 radians gives a cutoff of about 57.3 degrees.
            const float halfAngle = l.Phi * 0.5f * 57.29578f;  // outer cone half-angle, degrees
            // Cones wider than GL's 90-degree limit are held at 90.
            const GLfloat cutoff = halfAngle > 90.0f ? 90.0f : halfAngle;
            const GLfloat exponent = l.Falloff < 0.0f ? 0.0f : l.Falloff > 128.0f ? 128.0f : l.Falloff;
            m_gl.Light(id, L::kSpotCutoff, &cutoff);
            m_gl.Light(id, L::kSpotExponent, &exponent);
        } else {
            m_gl.Light(id, L::kSpotCutoff, &noCone);
        }
    }
}

void FixedFunctionBackend::ApplyLighting(const FvfLayout& layout) {
    // Lighting is always off for pretransformed vertices.
    const bool lit = !layout.pretransformed && m_state->rs[D3DRS_LIGHTING] != FALSE;
    m_gl.Enable(FixedFunctionCache::kLighting, lit);
    // Without lighting, the vertex specular colour is added when specular is on.
    m_gl.Enable(FixedFunctionCache::kColorSum, !lit && m_state->rs[D3DRS_SPECULARENABLE] && layout.specular >= 0);
    if (!lit) return;

    GLfloat ambient[4];
    ColorToFloats(m_state->rs[D3DRS_AMBIENT], ambient);
    m_gl.LightModelAmbient(ambient);
    m_gl.LightModelLocalViewer(m_state->rs[D3DRS_LOCALVIEWER] != FALSE);

    // The one material colour that follows the vertex diffuse colour, if any.
    GLenum mode = 0;
    // When several sources are COLOR1 the priority is ambient with diffuse, diffuse, ambient,
    // emissive, then specular, the last only with specular on.
    if (m_state->rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
        const bool d = m_state->rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool a = m_state->rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        if (d && a) mode = GL_AMBIENT_AND_DIFFUSE;
        else if (d) mode = GL_DIFFUSE;
        else if (a) mode = GL_AMBIENT;
        else if (m_state->rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1) mode = GL_EMISSION;
        else if (m_state->rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1 && m_state->rs[D3DRS_SPECULARENABLE]) mode = GL_SPECULAR;
    }
    m_gl.ColorMaterial(mode);
    const D3DMATERIAL9& m = m_state->material;
    const GLfloat none[4] = {0, 0, 0, 0};
    // Specular material is zeroed when specular is off; shininess is held to 0..128.
    m_gl.Material(&m.Ambient.r, &m.Diffuse.r, m_state->rs[D3DRS_SPECULARENABLE] ? &m.Specular.r : none, &m.Emissive.r,
                  m.Power < 0.0f ? 0.0f : m.Power > 128.0f ? 128.0f : m.Power);
}

void FixedFunctionBackend::ApplyStages() {
    const D3DState& s = *m_state;
    // Units from the count DrawnStages returns onward have texturing disabled; every unit below it
    // is set up.
    const int drawn = DrawnStages(s, GlStateCache::kUnits);
    for (int unit = 0; unit < GlStateCache::kUnits; ++unit) {
        if (unit >= drawn) {
            m_gl.Texture2D(unit, false);
            continue;
        }
        const DWORD* tss = s.tss[unit];
        Texture* texture = s.textures[unit];
        // A stage without its own texture gets m_whiteTexture, so the unit can be enabled for its
        // combiner.
        m_gl.BindTexture(unit, texture ? texture->Name() : m_whiteTexture);
        m_gl.Texture2D(unit, true);
        if (texture) {
            m_gl.ActiveTexture(unit);  // sampler states belong to the texture bound there
            // ApplySampler records what it sets in the texture's params, so later draws send only
            // changes.
            ApplySampler(texture->Params(), s.samp[unit]);
        }

        GLint env[16];
        GLfloat factor[4];
        CombineOf(tss[D3DTSS_COLOROP], tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2], false, unit, env);
        CombineOf(tss[D3DTSS_ALPHAOP], tss[D3DTSS_ALPHAARG1], tss[D3DTSS_ALPHAARG2], true, unit, env + 8);
        // The texture factor is shared by every stage as its combiner constant.
        ColorToFloats(s.rs[D3DRS_TEXTUREFACTOR], factor);
        m_gl.TexEnv(unit, env, factor);
    }
}

// Points the GL vertex arrays at `buffer` for vertices of this layout.
void FixedFunctionBackend::ApplyVertexArrays(const FvfLayout& l, GLuint buffer, size_t offset, UINT stride) {
    using L = FixedFunctionCache;
    const GLsizei s = static_cast<GLsizei>(stride);
    // Position is always enabled; the other arrays follow the layout's offsets, a negative offset
    // meaning the attribute is absent.
    m_gl.ClientArray(L::kVertexArray, true);
    m_gl.Pointer(L::kVertexArray, buffer, 3, GL_FLOAT, s, offset);
    m_gl.ClientArray(L::kNormalArray, l.normal >= 0);
    if (l.normal >= 0) m_gl.Pointer(L::kNormalArray, buffer, 3, GL_FLOAT, s, offset + l.normal);
    m_gl.ClientArray(L::kColorArray, l.diffuse >= 0);
    // GL_BGRA as the size reads the D3DCOLOR bytes in memory order.
    if (l.diffuse >= 0) m_gl.Pointer(L::kColorArray, buffer, GL_BGRA, GL_UNSIGNED_BYTE, s, offset + l.diffuse);
    m_gl.ClientArray(L::kSecondaryColorArray, l.specular >= 0);
    if (l.specular >= 0)
        m_gl.Pointer(L::kSecondaryColorArray, buffer, GL_BGRA, GL_UNSIGNED_BYTE, s, offset + l.specular);
    for (int unit = 0; unit < L::kUnits; ++unit) {
        // The low 16 bits of TEXCOORDINDEX pick the coordinate set; a set the layout lacks leaves
        // that unit's array off.
        const UINT set = m_state->tss[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        const bool has = set < l.texSets;
        const L::Array array = static_cast<L::Array>(L::kTexCoord0 + unit);
        m_gl.ClientArray(array, has);
        if (has)
            m_gl.Pointer(array, buffer, static_cast<GLint>(l.texSize[set]), GL_FLOAT, s, offset + l.texOffset[set]);
    }
    // Attributes without an array take GL's current value.
    if (l.diffuse < 0) m_gl.Color(1.0f, 1.0f, 1.0f, 1.0f);  // no diffuse colour: white
    if (l.normal < 0) m_gl.Normal(0.0f, 0.0f, 0.0f);         // no normal: N.L = 0
}

// Order matters: a change of vertex kind marks the matrices dirty before they are checked,
// transforms also carry the lights, lighting runs on every draw, then stages.
void FixedFunctionBackend::Prepare(const FvfLayout& layout) {
    const int pretransformed = layout.pretransformed;
    if (pretransformed != m_lastPretransformed) {
        m_lastPretransformed = pretransformed;
        m_state->dirty |= D3DState::kDirtyMatrices;
    }
    if (m_state->dirty & D3DState::kDirtyRender) {
        ApplyRenderStates();
        m_state->dirty &= ~D3DState::kDirtyRender;
    }
    if (m_state->dirty & (D3DState::kDirtyMatrices | D3DState::kDirtyLights)) {
        ApplyTransforms(layout.pretransformed);
        m_state->dirty &= ~D3DState::kDirtyMatrices;
    }
    // Lighting reads the layout as well as state, so it runs on every draw.
    ApplyLighting(layout);
    if (m_state->dirty & D3DState::kDirtyStages) {
        ApplyStages();
        m_state->dirty &= ~D3DState::kDirtyStages;
    }
}

// The vertex and index data come from the DrawCall, and every branch reports success.
bool FixedFunctionBackend::Draw(D3DState&, const DrawCall& c) {
    const FvfLayout& l = *c.layout;
    Prepare(l);
    const GLenum mode = PrimitiveMode(c.type);
    // Without an index buffer the vertices are drawn in order from firstVertex.
    if (!c.indexBuffer) {
        ApplyVertexArrays(l, c.vertexBuffer, c.offset, c.stride);
        glDrawArrays(mode, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.count));
        m_gl.AfterDraw();
        return true;
    }
    size_t offset = c.offset;
    GLint base = c.baseVertex;
    // Without base-vertex draws the base is folded into the array offset: base 50 with stride 28
    // adds 1400 bytes.
    if (!m_baseVertex) {
        offset += size_t(base) * c.stride;
        base = 0;
    }
    ApplyVertexArrays(l, c.vertexBuffer, offset, c.stride);
    m_gl.BindElementBuffer(c.indexBuffer);
    const GLenum type = c.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // The index offset is a byte offset into the bound element buffer.
    const void* first = reinterpret_cast<const void*>(size_t(c.firstIndex) * c.indexSize);
    // glDrawElementsBaseVertex is used only when a non-zero base remains.
    if (base) glDrawElementsBaseVertex(mode, static_cast<GLsizei>(c.count), type, first, base);
    else glDrawElements(mode, static_cast<GLsizei>(c.count), type, first);
    m_gl.AfterDraw();
    return true;
}

}  // namespace vxplat
