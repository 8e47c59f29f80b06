// The device's drawing: D3D state pushed to GL fixed function before each draw,
// then the draw itself.
#include "d3d9/device.h"

#include "d3d9/indexbuffer.h"
#include "d3d9/texture.h"
#include "d3d9/vertexbuffer.h"

#include <epoxy/gl.h>

#include <cstring>

namespace vxplat {

namespace {

// Maps a D3DCMP_* value to the GL depth or alpha test function; D3DCMP_ALWAYS and any value
// without a case both give GL_ALWAYS, so an unknown state never rejects fragments.
GLenum CompareFunc(DWORD cmp) {
    switch (cmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// D3DBLEND_ONE and every factor without a case here come out as GL_ONE.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unknown operation both blend with GL_FUNC_ADD.
GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// D3DPT_TRIANGLELIST has no case of its own and lands on the default, as does any unknown type;
// the draws reject unknown types through VertexCount before this runs.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Vertices (or indices) read by `count` primitives; 0 for an unknown type or a count too large.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT count) {
    // The cap keeps 3 * count within 32 bits (0x3FFFFFFF * 3 = 0xBFFFFFFD), and a zero result is
    // how callers detect a bad call; for example 4 triangles read 12 vertices as a list but 6 as a
    // strip or fan.
    if (count == 0 || count > 0x3FFFFFFF) return 0;
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return 2 * count;
    // Consecutive lines of a strip share end points, so n lines need n + 1 vertices.
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return 3 * count;
    case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
    }
}

// Unpacks a D3DCOLOR (0xAARRGGBB) into GL's r, g, b, a order in 0..1: 0x80FF0000 gives (1, 0, 0,
// 128/255, about 0.502).
void ColorToFloats(DWORD c, GLfloat out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = (c >> 24) / 255.0f;
}

// Texture stage argument -> GL combiner source and operand.
GLint ArgSource(DWORD arg, int unit) {
    // Only the selector bits choose the source; the modifier bits are left to ArgOperand. Diffuse
    // and specular arguments both read GL's primary colour.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: case D3DTA_SPECULAR: return GL_PRIMARY_COLOR;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return unit == 0 ? GL_PRIMARY_COLOR : GL_PREVIOUS;  // CURRENT: the diffuse colour at stage 0
    }
}

// The alpha half always reads alpha; the colour half reads alpha only with D3DTA_ALPHAREPLICATE,
// and D3DTA_COMPLEMENT turns either into 1 - value.
GLint ArgOperand(DWORD arg, bool alpha) {
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// Decides whether a stage without a texture can still run: BLENDTEXTUREALPHA weighs by texture
// alpha whatever its arguments are, SELECTARG1 and SELECTARG2 read only the argument they select,
// and every other enabled op reads both.
bool OpReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
    if (op == D3DTOP_DISABLE) return false;
    if (op == D3DTOP_BLENDTEXTUREALPHA) return true;
    const bool one = (arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE, two = (arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
    if (op == D3DTOP_SELECTARG1) return one;
    if (op == D3DTOP_SELECTARG2) return two;
    return one || two;
}

// One half (colour or alpha) of a stage as a GL_COMBINE setting: v[0] function,
// v[1..3] sources, v[4..6] operands, v[7] scale.
void CombineOf(DWORD op, DWORD arg1, DWORD arg2, bool alpha, int unit, GLint v[8]) {
    const GLint srcOp = alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
    GLint fn = GL_MODULATE, scale = 1;
    v[1] = ArgSource(arg1, unit); v[4] = ArgOperand(arg1, alpha);
    v[2] = ArgSource(arg2, unit); v[5] = ArgOperand(arg2, alpha);
    // The third source and operand matter only to GL_INTERPOLATE, whose result is src0 * src2 +
    // src1 * (1 - src2); the blend cases below replace this default.
    v[3] = GL_CONSTANT; v[6] = srcOp;
    switch (op) {
    case D3DTOP_SELECTARG1: fn = GL_REPLACE; break;
    // GL_REPLACE outputs source 0, so the second argument and its operand are moved into that
    // slot.
    case D3DTOP_SELECTARG2: fn = GL_REPLACE; v[1] = v[2]; v[4] = v[5]; break;
    // MODULATE2X keeps GL_MODULATE and doubles the product through the scale, so 0.5 * 0.6 becomes
    // 0.6.
    case D3DTOP_MODULATE2X: scale = 2; break;
    case D3DTOP_MODULATE4X: scale = 4; break;
    case D3DTOP_ADD: fn = GL_ADD; break;
    case D3DTOP_ADDSIGNED: fn = GL_ADD_SIGNED; break;
    // ADD_SIGNED computes a + b - 0.5, here doubled: 0.5 + 0.5 gives (1.0 - 0.5) * 2 = 1.0.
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
    // GL_REPLACE ignores source 1, so every replace is given the previous result as its unused
    // second source.
    if (fn == GL_REPLACE) { v[2] = GL_PREVIOUS; v[5] = srcOp; }
    v[0] = fn;
    v[7] = scale;
}

}  // namespace

// ---- State pushed to GL -------------------------------------------------------------

void Device::ApplyRenderStates() {
    // Depth testing also needs a depth buffer on the device; without one D3DRS_ZENABLE has no
    // effect.
    m_gl.Enable(GlStateCache::kDepthTest, m_hasDepth && m_rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    m_gl.DepthMask(m_rs[D3DRS_ZWRITEENABLE] != FALSE);
    m_gl.DepthFunc(CompareFunc(m_rs[D3DRS_ZFUNC]));
    // Front faces are clockwise on screen; the back buffer is not flipped, so GL sees
    // the same winding.
    const DWORD cull = m_rs[D3DRS_CULLMODE];
    // Culling is on only for D3DCULL_CW and D3DCULL_CCW, so D3DCULL_NONE or any other value draws
    // both windings.
    m_gl.Enable(GlStateCache::kCullFace, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    // D3DCULL_CW discards clockwise triangles, so counter-clockwise is named GL's front winding;
    // D3DCULL_CCW the reverse.
    m_gl.FrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);
    m_gl.Enable(GlStateCache::kBlend, m_rs[D3DRS_ALPHABLENDENABLE] != FALSE);
    m_gl.BlendFunc(BlendFactor(m_rs[D3DRS_SRCBLEND]), BlendFactor(m_rs[D3DRS_DESTBLEND]));
    m_gl.BlendEquation(BlendEquation(m_rs[D3DRS_BLENDOP]));
    m_gl.Enable(GlStateCache::kAlphaTest, m_rs[D3DRS_ALPHATESTENABLE] != FALSE);
    // The reference is an 8-bit alpha; GL compares at the colour buffer's precision.
    m_gl.AlphaFunc(CompareFunc(m_rs[D3DRS_ALPHAFUNC]), static_cast<float>(m_rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    m_gl.ShadeModel(m_rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    const DWORD fill = m_rs[D3DRS_FILLMODE];
    m_gl.PolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
    // D3DCOLORWRITEENABLE keeps red, green, blue and alpha in bits 0 to 3, so only those four bits
    // are passed; 0xF writes every channel.
    m_gl.ColorMask(m_rs[D3DRS_COLORWRITEENABLE] & 0xF);
    m_gl.Enable(GlStateCache::kNormalize, m_rs[D3DRS_NORMALIZENORMALS] != FALSE);
    // Scissor and fog are switched off on every render-state push, whatever the D3D states hold.
    m_gl.Enable(GlStateCache::kScissor, false);
    m_gl.Enable(GlStateCache::kFog, false);
}

// Row-vector D3D matrices loaded as they are in memory give GL the same transform:
// projection = P x fix-up, modelview = World x View.
void Device::ApplyTransforms(bool pretransformed) {
    const D3DVIEWPORT9& vp = m_viewport;
    const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
    // GL counts window rows from the bottom and D3D from the top, so y is flipped against
    // m_height: with m_height 600, Y 100 and Height 200, GL's viewport starts at y 300.
    m_gl.Viewport(static_cast<int>(vp.X), m_height - static_cast<int>(vp.Y + vp.Height), static_cast<int>(vp.Width),
                  static_cast<int>(vp.Height));
    m_gl.DepthRange(vp.MinZ, vp.MaxZ);
    // Depth 0..1 becomes GL's -1..1 when the clip range could not be changed.
    const float zScale = m_clipControl ? 1.0f : 2.0f, zOffset = m_clipControl ? 0.0f : -1.0f;

    if (pretransformed) {
        // Screen pixels (pixel centres on integers, y down) straight to clip space.
        D3DMATRIX screen = {};
        // x_clip = (2 * (x - X) + 1) / w - 1: with X 0 and w 640, pixel 0's centre at x 0 maps to
        // -1 + 1/640, the middle of the first column, each column being 2/640 wide.
        screen._11 = 2.0f / w;
        screen._22 = -2.0f / h;
        // z_clip = z * zScale + zOffset: without clip control z 0 goes to -1 and z 1 to 1; with it
        // z passes through unchanged.
        screen._33 = zScale;
        screen._41 = (1.0f - 2.0f * vp.X) / w - 1.0f;
        // y_clip = 1 - (2 * (y - Y) + 1) / h, the same mapping with y running downward, so row Y's
        // centre lands at 1 - 1/h.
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
    // In row-vector order this matrix follows P, so its translation row is scaled by the clip w
    // and becomes exactly 1/w after the divide, half of the 2/w one pixel spans; with w 800 that
    // is 0.00125.
    fix._41 = 1.0f / w;
    fix._42 = -1.0f / h;
    fix._43 = zOffset;
    m_gl.LoadMatrix(GL_PROJECTION, &fix._11, &m_projection._11);
    // Lights are pushed only on this path: a pretransformed draw leaves kDirtyLights set, and the
    // lights wait for the next untransformed draw. With the view alone loaded, the positions are
    // taken as world-space, as D3D's are.
    if (m_dirty & kDirtyLights) {
        m_gl.LoadMatrix(GL_MODELVIEW, &m_view._11, nullptr);  // GL takes light positions through the modelview
        ApplyLights();
        m_dirty &= ~kDirtyLights;
    }
    // Loaded after the lights, so the world matrix does not move the positions GL has already
    // transformed.
    m_gl.LoadMatrix(GL_MODELVIEW, &m_view._11, &m_world._11);
}

void Device::ApplyLights() {
    using L = GlStateCache;
    // Every slot is switched on or off on each call, so lights turned off since the last push are
    // disabled too.
    for (DWORD i = 0; i < kLights; ++i) {
        m_gl.Enable(static_cast<L::Cap>(L::kLight0 + i), m_lightOn[i]);
        if (!m_lightOn[i]) continue;
        const D3DLIGHT9& l = m_lights[i];
        const int id = static_cast<int>(i);
        m_gl.Light(id, L::kLightAmbient, &l.Ambient.r);
        m_gl.Light(id, L::kLightDiffuse, &l.Diffuse.r);
        m_gl.Light(id, L::kLightSpecular, &l.Specular.r);
        const GLfloat one = 1.0f, zero = 0.0f, noCone = 180.0f;
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            // D3D gives the direction the light travels; a GL directional light (w 0) is given as
            // the direction toward the light, hence the negation.
            const GLfloat towardLight[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
            m_gl.Light(id, L::kLightPosition, towardLight);
            // Directional lights get no cone and no attenuation, reset here because the slot may
            // have held a point or spot light before.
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
            // Phi is the full outer cone in radians and 57.29578 is degrees per radian: Phi 1.0
            // gives a cutoff of about 28.65 degrees.
            const float halfAngle = l.Phi * 0.5f * 57.29578f;  // outer cone half-angle, degrees
            // GL accepts cutoffs of 0 to 90 or exactly 180, so a cone wider than 180 degrees in
            // total is held at 90.
            const GLfloat cutoff = halfAngle > 90.0f ? 90.0f : halfAngle;
            // The spot exponent is held to GL's range of 0 to 128.
            const GLfloat exponent = l.Falloff < 0.0f ? 0.0f : l.Falloff > 128.0f ? 128.0f : l.Falloff;
            m_gl.Light(id, L::kSpotCutoff, &cutoff);
            m_gl.Light(id, L::kSpotExponent, &exponent);
        } else {
            // 180 is GL's value for no cone, so a point light shines in every direction.
            m_gl.Light(id, L::kSpotCutoff, &noCone);
        }
    }
}

void Device::ApplyLighting(const FvfLayout& layout) {
    // Pretransformed vertices are never lit, whatever D3DRS_LIGHTING says.
    const bool lit = !layout.pretransformed && m_rs[D3DRS_LIGHTING] != FALSE;
    m_gl.Enable(GlStateCache::kLighting, lit);
    // Without lighting, the vertex specular colour is added when specular is on.
    m_gl.Enable(GlStateCache::kColorSum, !lit && m_rs[D3DRS_SPECULARENABLE] && layout.specular >= 0);
    // Unlit draws skip the light model and material setup below.
    if (!lit) return;

    GLfloat ambient[4];
    ColorToFloats(m_rs[D3DRS_AMBIENT], ambient);
    m_gl.LightModelAmbient(ambient);
    m_gl.LightModelLocalViewer(m_rs[D3DRS_LOCALVIEWER] != FALSE);

    // The one material colour that follows the vertex diffuse colour, if any.
    GLenum mode = 0;
    // GL lets only one material colour follow the vertex colour, so when several D3D sources use
    // COLOR1 the first match wins in this order: ambient with diffuse, diffuse, ambient, emissive,
    // then specular. A layout without diffuse leaves the mode 0.
    if (m_rs[D3DRS_COLORVERTEX] && layout.diffuse >= 0) {
        const bool d = m_rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        const bool a = m_rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
        if (d && a) mode = GL_AMBIENT_AND_DIFFUSE;
        else if (d) mode = GL_DIFFUSE;
        else if (a) mode = GL_AMBIENT;
        else if (m_rs[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1) mode = GL_EMISSION;
        else if (m_rs[D3DRS_SPECULARMATERIALSOURCE] == D3DMCS_COLOR1 && m_rs[D3DRS_SPECULARENABLE]) mode = GL_SPECULAR;
    }
    m_gl.ColorMaterial(mode);
    const D3DMATERIAL9& m = m_material;
    const GLfloat none[4] = {0, 0, 0, 0};
    // With specular off the material specular is zeroed so lighting adds no highlight; the power
    // is held to GL's shininess range of 0 to 128.
    m_gl.Material(&m.Ambient.r, &m.Diffuse.r, m_rs[D3DRS_SPECULARENABLE] ? &m.Specular.r : none, &m.Emissive.r,
                  m.Power < 0.0f ? 0.0f : m.Power > 128.0f ? 128.0f : m.Power);
}

void Device::ApplyStages() {
    // Once a stage is off every later stage stays off: the first disabled stage ends the cascade,
    // as in D3D.
    bool previousOn = true;
    for (int unit = 0; unit < GlStateCache::kUnits; ++unit) {
        const DWORD* tss = m_tss[unit];
        Texture* texture = m_textures[unit];
        bool on = previousOn && tss[D3DTSS_COLOROP] != D3DTOP_DISABLE;
        // A stage without texture that reads it behaves as disabled.
        if (on && !texture &&
            (OpReadsTexture(tss[D3DTSS_COLOROP], tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2]) ||
             OpReadsTexture(tss[D3DTSS_ALPHAOP], tss[D3DTSS_ALPHAARG1], tss[D3DTSS_ALPHAARG2])))
            on = false;
        previousOn = on;
        if (!on) {
            m_gl.Texture2D(unit, false);
            continue;
        }
        // A stage that reads no texture still needs its unit enabled for the combiner to run, so
        // m_whiteTexture is bound there.
        m_gl.BindTexture(unit, texture ? texture->Name() : m_whiteTexture);
        m_gl.Texture2D(unit, true);
        if (texture) {
            m_gl.ActiveTexture(unit);  // sampler states belong to the texture bound there
            texture->ApplySampler(m_samp[unit]);
        }

        // env holds the colour half in 0..7 and the alpha half in 8..15, each in CombineOf's
        // layout.
        GLint env[16];
        GLfloat factor[4];
        CombineOf(tss[D3DTSS_COLOROP], tss[D3DTSS_COLORARG1], tss[D3DTSS_COLORARG2], false, unit, env);
        CombineOf(tss[D3DTSS_ALPHAOP], tss[D3DTSS_ALPHAARG1], tss[D3DTSS_ALPHAARG2], true, unit, env + 8);
        // TEXTUREFACTOR is a render state, so every stage gets the same constant colour for its
        // TFACTOR arguments.
        ColorToFloats(m_rs[D3DRS_TEXTUREFACTOR], factor);
        m_gl.TexEnv(unit, env, factor);
    }
}

// Points the GL vertex arrays at `buffer` for vertices of this layout.
void Device::ApplyVertexArrays(const FvfLayout& l, GLuint buffer, size_t offset, UINT stride) {
    using L = GlStateCache;
    const GLsizei s = static_cast<GLsizei>(stride);
    // Position is always three floats at the start of each vertex; the other arrays are switched
    // on only when the layout has the attribute.
    m_gl.ClientArray(L::kVertexArray, true);
    m_gl.Pointer(L::kVertexArray, buffer, 3, GL_FLOAT, s, offset);
    m_gl.ClientArray(L::kNormalArray, l.normal >= 0);
    if (l.normal >= 0) m_gl.Pointer(L::kNormalArray, buffer, 3, GL_FLOAT, s, offset + l.normal);
    m_gl.ClientArray(L::kColorArray, l.diffuse >= 0);
    // Passing GL_BGRA as the size reads a D3DCOLOR's bytes B, G, R, A in memory order into GL's
    // RGBA.
    if (l.diffuse >= 0) m_gl.Pointer(L::kColorArray, buffer, GL_BGRA, GL_UNSIGNED_BYTE, s, offset + l.diffuse);
    m_gl.ClientArray(L::kSecondaryColorArray, l.specular >= 0);
    if (l.specular >= 0)
        m_gl.Pointer(L::kSecondaryColorArray, buffer, GL_BGRA, GL_UNSIGNED_BYTE, s, offset + l.specular);
    for (int unit = 0; unit < L::kUnits; ++unit) {
        // Only the low 16 bits pick the coordinate set; a stage asking for a set the layout lacks,
        // say set 1 of a one-set layout, gets no array.
        const UINT set = m_tss[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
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

bool Device::PrepareDraw(DWORD fvf, FvfLayout* layout) {
    // The layout is recomputed only when the FVF changes or the cached one is invalid, so repeated
    // draws with one FVF reuse it.
    if (fvf != m_layoutFvf || !m_layout.valid) {
        m_layout = LayoutOf(fvf);
        m_layoutFvf = fvf;
    }
    // An FVF this device cannot lay out fails the draw before any GL work.
    if (!m_layout.valid) return false;
    *layout = m_layout;
    // Made current before any state is pushed, since every GL call below acts on the current
    // context.
    MakeCurrent();
    const int pretransformed = m_layout.pretransformed;
    // Switching between pretransformed and untransformed vertices needs the other projection and
    // modelview, so the matrices are marked dirty.
    if (pretransformed != m_lastPretransformed) {
        m_lastPretransformed = pretransformed;
        m_dirty |= kDirtyMatrices;
    }
    if (m_dirty & kDirtyRender) {
        ApplyRenderStates();
        m_dirty &= ~kDirtyRender;
    }
    // Dirty lights also go through ApplyTransforms because they must be pushed with the view
    // loaded; kDirtyLights is cleared there, not here.
    if (m_dirty & (kDirtyMatrices | kDirtyLights)) {
        ApplyTransforms(m_layout.pretransformed);
        m_dirty &= ~kDirtyMatrices;
    }
    // Lighting depends on the layout's diffuse and specular slots as well as on render states, so
    // it is pushed on every draw rather than behind a dirty bit.
    ApplyLighting(m_layout);
    if (m_dirty & kDirtyStages) {
        ApplyStages();
        m_dirty &= ~kDirtyStages;
    }
    return true;
}

// ---- Draws --------------------------------------------------------------------------

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    // These checks come before the lost-device test, so a bad call still fails on a lost device.
    if (!m_stream || !count) return D3DERR_INVALIDCALL;
    if (IsLost()) return D3D_OK;  // a lost device draws nothing
    FvfLayout l;
    if (!PrepareDraw(m_fvf, &l)) return D3DERR_INVALIDCALL;
    // A stream stride of 0 means tightly packed vertices of the layout's own size.
    const UINT stride = m_streamStride ? m_streamStride : l.size;
    // The byte just past the last vertex read, worked in 64 bits: offset 0, StartVertex 10, one
    // triangle (3 vertices), stride 32 and size 32 give 0 + 12 * 32 + 32 = 416 bytes.
    const uint64_t end = m_streamOffset + (uint64_t(StartVertex) + count - 1) * stride + l.size;
    if (end > m_stream->Storage().Length()) return D3DERR_INVALIDCALL;
    ApplyVertexArrays(l, m_stream->Storage().Name(), m_streamOffset, stride);
    // The arrays start at the stream offset, so StartVertex counts whole vertices from there.
    glDrawArrays(PrimitiveMode(PrimitiveType), static_cast<GLint>(StartVertex), static_cast<GLsizei>(count));
    m_gl.AfterDraw();
    return D3D_OK;
}

// The minimum-index and vertex-count arguments are not used; the bounds come from the buffers
// themselves.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primCount) {
    const UINT count = VertexCount(PrimitiveType, primCount);
    if (!m_stream || !m_indices || !count) return D3DERR_INVALIDCALL;
    if (IsLost()) return D3D_OK;
    FvfLayout l;
    if (!PrepareDraw(m_fvf, &l)) return D3DERR_INVALIDCALL;
    const UINT stride = m_streamStride ? m_streamStride : l.size;
    const UINT indexSize = m_indices->IndexSize();
    // The indices read must lie inside the index buffer, counted in whole indices of indexSize
    // bytes.
    if (uint64_t(startIndex) + count > m_indices->Storage().Length() / indexSize) return D3DERR_INVALIDCALL;
    // Every index read, offset by the base, must name a vertex of the buffer.
    const UINT vbLength = m_stream->Storage().Length();
    if (m_streamOffset + l.size > vbLength) return D3DERR_INVALIDCALL;
    // Whole vertices that fit after the offset: length 1000, offset 0, size and stride 24 give 976
    // / 24 + 1 = 41, the last ending at byte 984.
    const int64_t vertices = (vbLength - m_streamOffset - l.size) / stride + 1;
    // The buffer-wide maximum index settles most calls cheaply; only when it fails is the maximum
    // over the drawn range looked up. A negative base is rejected either way.
    if (BaseVertexIndex < 0 || BaseVertexIndex + int64_t(m_indices->MaxIndex()) >= vertices) {
        if (BaseVertexIndex + int64_t(m_indices->MaxIndex(startIndex, count)) >= vertices)
            return D3DERR_INVALIDCALL;
        if (BaseVertexIndex < 0) return D3DERR_INVALIDCALL;  // negative bases are not supported
    }
    size_t offset = m_streamOffset;
    GLint base = BaseVertexIndex;
    // Without base-vertex draws the base is folded into the array offset: base 100 with stride 32
    // starts the arrays 3200 bytes further on.
    if (!m_baseVertex) {
        offset += size_t(BaseVertexIndex) * stride;
        base = 0;
    }
    ApplyVertexArrays(l, m_stream->Storage().Name(), offset, stride);
    m_gl.BindElementBuffer(m_indices->Storage().Name());
    const GLenum type = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // With an element buffer bound, the pointer argument is a byte offset into it.
    const void* first = reinterpret_cast<const void*>(size_t(startIndex) * indexSize);
    // The base-vertex call is used only when a non-zero base remains.
    if (base) glDrawElementsBaseVertex(PrimitiveMode(PrimitiveType), static_cast<GLsizei>(count), type, first, base);
    else glDrawElements(PrimitiveMode(PrimitiveType), static_cast<GLsizei>(count), type, first);
    m_gl.AfterDraw();
    return D3D_OK;
}

// The vertices go through one streaming buffer, orphaned at each draw so that GL
// never waits for the previous draw. Stream 0 is unset afterwards, as in D3D.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    // A zero stride is rejected here; there is no fallback to the layout size as for a set stream.
    if (!pVertexStreamZeroData || !count || VertexStreamZeroStride == 0) return D3DERR_INVALIDCALL;
    // A lost device draws nothing but still unsets stream 0 and returns that call's result.
    if (IsLost()) return SetStreamSource(0, nullptr, 0, 0);
    FvfLayout l;
    if (!PrepareDraw(m_fvf, &l)) return D3DERR_INVALIDCALL;
    // Each vertex must fit inside its stride.
    if (VertexStreamZeroStride < l.size) return D3DERR_INVALIDCALL;
    const uint64_t bytes = uint64_t(count) * VertexStreamZeroStride;
    // The cap keeps the byte count valid for the UINT capacity and the GLsizeiptr cast below.
    if (bytes > 0x7FFFFFFF) return D3DERR_INVALIDCALL;
    m_gl.BindArrayBuffer(m_upBuffer);
    // The capacity only grows and never falls below 64 KiB: when it must grow, a 1000-byte draw
    // reserves 65536 bytes.
    if (bytes > m_upCapacity) m_upCapacity = static_cast<UINT>(bytes < 65536 ? 65536 : bytes);
    // Re-specifying the store with null data gives GL fresh storage to write into while earlier
    // draws may still read the old one.
    glBufferData(GL_ARRAY_BUFFER, m_upCapacity, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), pVertexStreamZeroData);
    ApplyVertexArrays(l, m_upBuffer, 0, VertexStreamZeroStride);
    glDrawArrays(PrimitiveMode(PrimitiveType), 0, static_cast<GLsizei>(count));
    m_gl.AfterDraw();
    // Its result is not checked; the draw reports D3D_OK.
    SetStreamSource(0, nullptr, 0, 0);
    return D3D_OK;
}

}  // namespace vxplat
