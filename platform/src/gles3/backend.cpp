// The shader backend: state to programs, uniforms, vertex arrays and samplers.
#include "gles3/backend.h"

#include "d3d9/glenums.h"
#include "d3d9/texture.h"
#include "image/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE  // EXT_texture_filter_anisotropic
#endif

namespace vxplat {

namespace {

// out = a x b, row-vector matrices as Direct3D keeps them.
void Multiply(const float* a, const float* b, float* out) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = a[r * 4] * b[c] + a[r * 4 + 1] * b[4 + c] + a[r * 4 + 2] * b[8 + c] + a[r * 4 + 3] * b[12 + c];
}

// The inverse transpose of the upper 3 x 3 of `m`, which takes normals as `m` takes
// positions, as a 4 x 4 matrix.
void NormalMatrix(const float* m, float* out) {
    auto at = [m](int r, int c) { return m[r * 4 + c]; };
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
        }
    const float det = at(0, 0) * cof[0][0] + at(0, 1) * cof[0][1] + at(0, 2) * cof[0][2];
    const float inv = det != 0.0f ? 1.0f / det : 0.0f;
    std::fill(out, out + 16, 0.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 4 + c] = cof[r][c] * inv;
    out[15] = 1.0f;
}

// A row vector times the upper 3 x 3 of `m` (w = 0), or times all of it (w = 1).
void Transform(const float* v, const float* m, float w, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + w * m[12 + c];
}

void Normalize(float* v) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0.0f)
        for (int i = 0; i < 3; ++i) v[i] /= len;
}

void Put(float* at, const D3DCOLORVALUE& c) {
    at[0] = c.r;
    at[1] = c.g;
    at[2] = c.b;
    at[3] = c.a;
}

uint8_t Byte(DWORD v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }

uint8_t MaterialSource(DWORD source, bool colorVertex, const FvfLayout& l) {
    if (colorVertex && source == D3DMCS_COLOR1 && l.diffuse >= 0) return ProgramKey::kColor1;
    if (colorVertex && source == D3DMCS_COLOR2 && l.specular >= 0) return ProgramKey::kColor2;
    return ProgramKey::kMaterial;
}

GLint WrapMode(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: case D3DTADDRESS_BORDER: case D3DTADDRESS_MIRRORONCE: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// 16-bit pixels to bytes R, G, B, A: `shift` and `bits` of red, green, blue and
// alpha (no alpha bits: opaque).
void Expand16(const uint8_t* in, size_t pixels, const int shift[4], const int bits[4], uint8_t* out) {
    for (size_t i = 0; i < pixels; ++i) {
        const unsigned v = in[2 * i] | (in[2 * i + 1] << 8);
        for (int c = 0; c < 4; ++c) {
            if (!bits[c]) {
                out[4 * i + c] = 255;
                continue;
            }
            const unsigned max = (1u << bits[c]) - 1, x = (v >> shift[c]) & max;
            out[4 * i + c] = static_cast<uint8_t>((x * 255 + max / 2) / max);
        }
    }
}

// Bytes B, G, R, A (D3D's 0xAARRGGBB) to R, G, B, A; `opaque` sets every alpha to 255.
void SwapToRgba(const uint8_t* in, size_t pixels, bool opaque, uint8_t* out) {
    for (size_t i = 0; i < pixels; ++i) {
        out[4 * i] = in[4 * i + 2];
        out[4 * i + 1] = in[4 * i + 1];
        out[4 * i + 2] = in[4 * i];
        out[4 * i + 3] = opaque ? 255 : in[4 * i + 3];
    }
}

}  // namespace

EsBackend::EsBackend(GlContext* context, D3DState* state) : GlBackend(context, state, m_gl) {
    memset(&m_key, 0, sizeof(m_key));
}

EsBackend::~EsBackend() {
    MakeGlContextCurrent(m_context);
    for (auto& p : m_programs) glDeleteProgram(p.second.name);
    for (auto& v : m_vertexArrays) glDeleteVertexArrays(1, &v.second);
    for (auto& s : m_samplers) glDeleteSamplers(1, &s.second);
}

bool EsBackend::Init() {
    if (GlIsDesktop() || GlVersion() < 30) return false;
    m_s3tc = HasGlExtension("GL_EXT_texture_compression_s3tc") ||
             HasGlExtension("GL_WEBGL_compressed_texture_s3tc");
    m_anisotropy = HasGlExtension("GL_EXT_texture_filter_anisotropic");
    if (getenv("VARNEX_NO_S3TC")) m_s3tc = false;  // as on a driver without it, to test the decoding
    InitCommon();
    m_gl.UseVertexArrays();
    return true;
}

void EsBackend::ForgetGlState() {
    GlBackend::ForgetGlState();
    m_usedProgram = 0;
    m_keyValid = false;
    m_matricesPretransformed = -1;
    m_depthRange[0] = m_depthRange[1] = -1.0f;
    for (int i = 0; i < ProgramKey::kStages; ++i) m_samplerKnown[i] = false;
    for (auto& p : m_programs) {
        p.second.matricesKnown = false;
        p.second.stateKnown = 0;
    }
}

// Programs, vertex arrays and samplers are made again as draws need them.
void EsBackend::DropGlObjects() {
    m_programs.clear();
    m_program = nullptr;
    m_keyValid = false;
    m_vertexArrays.clear();
    m_samplers.clear();
}

void EsBackend::ForgetBuffer(GLuint buffer) {
    GlBackend::ForgetBuffer(buffer);
    for (auto it = m_vertexArrays.begin(); it != m_vertexArrays.end();) {
        if (it->first.vertexBuffer == buffer || it->first.indexBuffer == buffer) {
            m_gl.BindVertexArray(0, 0);  // a deleted array that is bound leaves the binding undefined to the cache
            glDeleteVertexArrays(1, &it->second);
            it = m_vertexArrays.erase(it);
        } else {
            ++it;
        }
    }
}

bool EsBackend::Refuse(const char* what) {
    if (std::find(m_reported.begin(), m_reported.end(), what) == m_reported.end()) {
        m_reported.push_back(what);
        fprintf(stderr, "varnex: the OpenGL ES renderer does not draw %s; such draws are refused\n", what);
    }
    return false;
}

// ---- Render states, matrices, lights --------------------------------------------------

void EsBackend::ApplyRenderStates(const D3DState& s) {
    const DWORD* rs = s.rs;
    m_gl.Enable(GlStateCache::kDepthTest, m_hasDepth && rs[D3DRS_ZENABLE] != D3DZB_FALSE);
    m_gl.DepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
    m_gl.DepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    // Front faces are clockwise on screen; the back buffer is not flipped.
    const DWORD cull = rs[D3DRS_CULLMODE];
    m_gl.Enable(GlStateCache::kCullFace, cull == D3DCULL_CW || cull == D3DCULL_CCW);
    m_gl.FrontFace(cull == D3DCULL_CW ? GL_CCW : GL_CW);
    m_gl.Enable(GlStateCache::kBlend, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
    m_gl.BlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
    m_gl.BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
    m_gl.ColorMask(rs[D3DRS_COLORWRITEENABLE] & 0xF);
    m_gl.Enable(GlStateCache::kScissor, false);
    m_renderRefusal = rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? "the point fill mode"
                      : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? "the wireframe fill mode"
                                                                : nullptr;
}

// World-view, its normal matrix and the projection with the fix-up after it: half
// a pixel right and up, so that pixel centres sit on integer coordinates as in D3D,
// and depth 0..1 into GL's -1..1. Pretransformed vertices go from screen pixels
// straight to clip space.
void EsBackend::ComputeMatrices(const D3DState& s, bool pretransformed) {
    const D3DVIEWPORT9& vp = s.viewport;
    const float w = static_cast<float>(vp.Width), h = static_cast<float>(vp.Height);
    m_gl.Viewport(static_cast<int>(vp.X), m_height - static_cast<int>(vp.Y + vp.Height), static_cast<int>(vp.Width),
                  static_cast<int>(vp.Height));
    if (m_depthRange[0] != vp.MinZ || m_depthRange[1] != vp.MaxZ) {
        m_depthRange[0] = vp.MinZ;
        m_depthRange[1] = vp.MaxZ;
        glDepthRangef(vp.MinZ, vp.MaxZ);
    }
    float* worldView = m_matrices;
    float* normal = m_matrices + 16;
    float* projection = m_matrices + 32;
    m_matricesPretransformed = pretransformed;
    if (pretransformed) {
        std::fill(m_matrices, m_matrices + 48, 0.0f);
        worldView[0] = worldView[5] = worldView[10] = worldView[15] = 1.0f;
        normal[0] = normal[5] = normal[10] = normal[15] = 1.0f;
        projection[0] = 2.0f / w;
        projection[5] = -2.0f / h;
        projection[10] = 2.0f;
        projection[12] = (1.0f - 2.0f * vp.X) / w - 1.0f;
        projection[13] = 1.0f + (2.0f * vp.Y - 1.0f) / h;
        projection[14] = -1.0f;
        projection[15] = 1.0f;
        return;
    }
    Multiply(&s.world._11, &s.view._11, worldView);
    NormalMatrix(worldView, normal);
    float fix[16] = {};
    fix[0] = fix[5] = fix[15] = 1.0f;
    fix[10] = 2.0f;
    fix[12] = 1.0f / w;
    fix[13] = -1.0f / h;
    fix[14] = -1.0f;
    Multiply(&s.projection._11, fix, projection);
}

// The lights in camera space: toward a directional light, a light's position, and
// the direction a spot light shines.
void EsBackend::ComputeLights(const D3DState& s) {
    for (DWORD i = 0; i < D3DState::kLights; ++i) {
        float* v = m_lighting + 4 * (6 + i * UniformLayout::kLightVectors);
        std::fill(v, v + 4 * UniformLayout::kLightVectors, 0.0f);
        if (!s.lightOn[i]) continue;
        const D3DLIGHT9& l = s.lights[i];
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
            Transform(&l.Direction.x, &s.view._11, 0.0f, v);
            Normalize(v);
            for (int c = 0; c < 3; ++c) v[c] = -v[c];
        } else {
            Transform(&l.Position.x, &s.view._11, 1.0f, v);
        }
        Put(v + 4, l.Diffuse);
        Put(v + 8, l.Specular);
        Put(v + 12, l.Ambient);
        v[16] = l.Attenuation0;
        v[17] = l.Attenuation1;
        v[18] = l.Attenuation2;
        v[19] = l.Range;
        Transform(&l.Direction.x, &s.view._11, 0.0f, v + 20);
        Normalize(v + 20);
        v[23] = l.Falloff;
        v[24] = std::cos(l.Theta * 0.5f);
        v[25] = std::cos(l.Phi * 0.5f);
    }
}

// ---- Programs ---------------------------------------------------------------------------

void EsBackend::MakeKey(const D3DState& s, const FvfLayout& l, ProgramKey* key) const {
    const DWORD* rs = s.rs;
    memset(key, 0, sizeof(*key));
    key->pretransformed = l.pretransformed;
    key->normal = l.normal >= 0;
    key->diffuse = l.diffuse >= 0;
    key->specular = l.specular >= 0;
    key->lit = !l.pretransformed && rs[D3DRS_LIGHTING] != FALSE;
    key->specularEnable = rs[D3DRS_SPECULARENABLE] != FALSE;
    if (key->lit) {
        key->normalize = rs[D3DRS_NORMALIZENORMALS] != FALSE;
        key->localViewer = rs[D3DRS_LOCALVIEWER] != FALSE;
        const bool colorVertex = rs[D3DRS_COLORVERTEX] != FALSE;
        key->diffuseSource = MaterialSource(rs[D3DRS_DIFFUSEMATERIALSOURCE], colorVertex, l);
        key->ambientSource = MaterialSource(rs[D3DRS_AMBIENTMATERIALSOURCE], colorVertex, l);
        key->specularSource = MaterialSource(rs[D3DRS_SPECULARMATERIALSOURCE], colorVertex, l);
        key->emissiveSource = MaterialSource(rs[D3DRS_EMISSIVEMATERIALSOURCE], colorVertex, l);
        for (DWORD i = 0; i < D3DState::kLights; ++i)
            if (s.lightOn[i])
                key->lights[i] = s.lights[i].Type == D3DLIGHT_DIRECTIONAL ? ProgramKey::kDirectional
                                 : s.lights[i].Type == D3DLIGHT_SPOT      ? ProgramKey::kSpot
                                                                          : ProgramKey::kPoint;
    }
    while (key->stages < ProgramKey::kStages && s.tss[key->stages][D3DTSS_COLOROP] != D3DTOP_DISABLE) ++key->stages;
    for (int i = 0; i < key->stages; ++i) {
        const DWORD* tss = s.tss[i];
        ProgramKey::Stage& st = key->stage[i];
        st.colorOp = Byte(tss[D3DTSS_COLOROP]);
        st.colorArg1 = Byte(tss[D3DTSS_COLORARG1]);
        st.colorArg2 = Byte(tss[D3DTSS_COLORARG2]);
        st.alphaOp = Byte(tss[D3DTSS_ALPHAOP]);
        st.alphaArg1 = Byte(tss[D3DTSS_ALPHAARG1]);
        st.alphaArg2 = Byte(tss[D3DTSS_ALPHAARG2]);
        st.texture = StageReadsTexture(tss);
        st.texCoords = (tss[D3DTSS_TEXCOORDINDEX] & 0xFFFF) < l.texSets;
        st.borderU = s.samp[i][D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER;
        st.borderV = s.samp[i][D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER;
    }
    const DWORD func = rs[D3DRS_ALPHAFUNC];
    if (rs[D3DRS_ALPHATESTENABLE] && func >= D3DCMP_NEVER && func < D3DCMP_ALWAYS) key->alphaFunc = Byte(func);
    key->flat = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
}

Program* EsBackend::FindProgram(const ProgramKey& key) {
    auto found = m_programs.find(key);
    if (found != m_programs.end()) return found->second.name ? &found->second : nullptr;
    Program& p = m_programs[key];
    ++m_programsBuilt;
    BuildProgram(key, &p);  // a failure stays recorded: the key is not tried again
    m_usedProgram = p.name;
    return p.name ? &p : nullptr;
}

// Each uniform array is sent when its values differ from what the program has.
void EsBackend::SetUniforms(Program& p, const D3DState& s, const ProgramKey& key) {
    if (p.matrices >= 0 && (!p.matricesKnown || memcmp(p.matrixValues, m_matrices, sizeof(m_matrices)) != 0)) {
        memcpy(p.matrixValues, m_matrices, sizeof(m_matrices));
        p.matricesKnown = true;
        glUniformMatrix4fv(p.matrices, UniformLayout::kMatrices, GL_FALSE, m_matrices);
    }
    if (p.state < 0) return;
    // The fragment program's part always, the lighting part when the program lights.
    int used = UniformLayout::kFragment;
    if (key.lit) {
        const D3DMATERIAL9& m = s.material;
        ColorToFloats(s.rs[D3DRS_AMBIENT], m_lighting);
        Put(m_lighting + 4, m.Diffuse);
        Put(m_lighting + 8, m.Ambient);
        Put(m_lighting + 12, m.Specular);
        Put(m_lighting + 16, m.Emissive);
        m_lighting[20] = m.Power < 0.0f ? 0.0f : m.Power;
        m_lighting[21] = m_lighting[22] = m_lighting[23] = 0.0f;
        used += 6;  // and the vectors of the lights the program has
        for (int i = 0; i < ProgramKey::kLights; ++i)
            if (key.lights[i]) used = UniformLayout::kFragment + 6 + (i + 1) * UniformLayout::kLightVectors;
    }
    if (p.stateKnown < used || memcmp(p.stateValues, m_state, sizeof(float) * 4 * used) != 0) {
        memcpy(p.stateValues, m_state, sizeof(float) * 4 * used);
        p.stateKnown = used;
        glUniform4fv(p.state, used, m_state);
    }
}

// ---- Textures and samplers --------------------------------------------------------------

GLuint EsBackend::Sampler(const DWORD* s) {
    const DWORD min = s[D3DSAMP_MINFILTER], mag = s[D3DSAMP_MAGFILTER], mip = s[D3DSAMP_MIPFILTER];
    const DWORD aniso = (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC) && m_anisotropy
                            ? std::max<DWORD>(1, std::min<DWORD>(s[D3DSAMP_MAXANISOTROPY], 255))
                            : 1;
    const GLint wrapS = WrapMode(s[D3DSAMP_ADDRESSU]), wrapT = WrapMode(s[D3DSAMP_ADDRESSV]);
    const GLint minFilter = MinFilter(min, mip), magFilter = MagFilter(mag);
    const SamplerKey key = {minFilter, magFilter, wrapS, wrapT, static_cast<GLint>(aniso)};
    auto found = m_samplers.find(key);
    if (found != m_samplers.end()) return found->second;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapS);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapT);
    if (aniso > 1) glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<float>(aniso));
    m_samplers[key] = sampler;
    return sampler;
}

void EsBackend::BindTextures(const D3DState& s, int stages) {
    for (int unit = 0; unit < stages; ++unit) {
        const Texture* texture = s.textures[unit];
        if (!texture) continue;
        m_gl.BindTexture(unit, texture->Name());
        const GLuint sampler = Sampler(s.samp[unit]);
        if (!m_samplerKnown[unit] || m_boundSampler[unit] != sampler) {
            m_samplerKnown[unit] = true;
            m_boundSampler[unit] = sampler;
            glBindSampler(unit, sampler);
        }
    }
}

// ES takes no B, G, R, A bytes and few 16-bit layouts: those levels are converted to
// R, G, B, A bytes; DXT blocks are decoded when the context has no S3TC.
void EsBackend::UploadLevel(const TextureFormatInfo& f, UINT level, UINT width, UINT height, const uint8_t* bits,
                            bool create) {
    const GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height);
    const size_t pixels = size_t(width) * height;
    GLenum internal = GL_RGBA8, format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    const uint8_t* data = bits;
    auto rgba = [&]() {
        m_converted.resize(pixels * 4);
        return m_converted.data();
    };
    switch (f.format) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8:
        SwapToRgba(bits, pixels, f.format == D3DFMT_X8R8G8B8, rgba());
        data = m_converted.data();
        break;
    case D3DFMT_X8B8G8R8: {
        uint8_t* out = rgba();
        memcpy(out, bits, pixels * 4);
        for (size_t i = 3; i < pixels * 4; i += 4) out[i] = 255;
        data = out;
        break;
    }
    case D3DFMT_A8B8G8R8: break;
    case D3DFMT_R5G6B5: internal = GL_RGB565; format = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
    case D3DFMT_X1R5G5B5: case D3DFMT_A1R5G5B5: {
        const int shift[4] = {10, 5, 0, 15}, size[4] = {5, 5, 5, f.format == D3DFMT_A1R5G5B5 ? 1 : 0};
        Expand16(bits, pixels, shift, size, rgba());
        data = m_converted.data();
        break;
    }
    case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: {
        const int shift[4] = {8, 4, 0, 12}, size[4] = {4, 4, 4, f.format == D3DFMT_A4R4G4B4 ? 4 : 0};
        Expand16(bits, pixels, shift, size, rgba());
        data = m_converted.data();
        break;
    }
    case D3DFMT_L8: internal = format = GL_LUMINANCE; break;
    case D3DFMT_A8: internal = format = GL_ALPHA; break;
    case D3DFMT_A8L8: internal = format = GL_LUMINANCE_ALPHA; break;
    default:  // DXT
        if (m_s3tc) {
            const GLsizei size = static_cast<GLsizei>(LevelPitch(f, width) * LevelRows(f, height));
            if (create) glCompressedTexImage2D(GL_TEXTURE_2D, level, f.compressedFormat, w, h, 0, size, bits);
            else glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, f.compressedFormat, size, bits);
            return;
        }
        {
            std::vector<uint8_t> bgra(pixels * 4);
            DecodeDxt(f.format, bits, width, height, bgra.data(), size_t(width) * 4);
            SwapToRgba(bgra.data(), pixels, false, rgba());
            data = m_converted.data();
        }
        break;
    }
    if (create) glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, type, data);
    else glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, format, type, data);
}

// ---- Vertex arrays and the draw ----------------------------------------------------------

void EsBackend::BindVertexArray(const D3DState& s, const DrawCall& c) {
    const FvfLayout& l = *c.layout;
    VertexArrayKey key;
    memset(&key, 0, sizeof(key));
    key.vertexBuffer = c.vertexBuffer;
    key.indexBuffer = c.indexBuffer;
    // No base vertex in ES 3.0: the arrays start at the base instead.
    key.offset = static_cast<uint32_t>(c.offset + size_t(c.baseVertex) * c.stride);
    key.stride = c.stride;
    key.pretransformed = l.pretransformed;
    key.normal = l.normal;
    key.diffuse = l.diffuse;
    key.specular = l.specular;
    for (int unit = 0; unit < ProgramKey::kStages; ++unit) {
        const UINT set = s.tss[unit][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        key.texOffset[unit] = set < l.texSets ? static_cast<int32_t>(l.texOffset[set]) : -1;
        key.texSize[unit] = set < l.texSets ? l.texSize[set] : 0;
    }
    auto found = m_vertexArrays.find(key);
    if (found != m_vertexArrays.end()) {
        m_gl.BindVertexArray(found->second, c.indexBuffer);
        return;
    }
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    m_vertexArrays[key] = vao;
    m_gl.BindVertexArray(vao, 0);
    m_gl.BindArrayBuffer(c.vertexBuffer);
    const GLsizei stride = static_cast<GLsizei>(c.stride);
    auto attribute = [&](GLuint index, GLint size, GLenum type, bool normalized, size_t at) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(key.offset + at));
    };
    attribute(kPosition, 3, GL_FLOAT, false, 0);  // XYZRHW's rhw is not used, as on the fixed-function backend
    if (l.normal >= 0) attribute(kNormal, 3, GL_FLOAT, false, l.normal);
    if (l.diffuse >= 0) attribute(kDiffuse, 4, GL_UNSIGNED_BYTE, true, l.diffuse);
    if (l.specular >= 0) attribute(kSpecular, 4, GL_UNSIGNED_BYTE, true, l.specular);
    for (int unit = 0; unit < ProgramKey::kStages; ++unit)
        if (key.texOffset[unit] >= 0)
            attribute(kTexCoord0 + unit, static_cast<GLint>(key.texSize[unit]), GL_FLOAT, false, key.texOffset[unit]);
    if (c.indexBuffer) m_gl.BindElementBuffer(c.indexBuffer);
}

bool EsBackend::Draw(D3DState& s, const DrawCall& c) {
    const FvfLayout& l = *c.layout;
    if (s.dirty & D3DState::kDirtyRender) ApplyRenderStates(s);
    if (m_renderRefusal) return Refuse(m_renderRefusal);
    const bool pretransformed = l.pretransformed;
    if ((s.dirty & D3DState::kDirtyMatrices) || int(pretransformed) != m_matricesPretransformed)
        ComputeMatrices(s, pretransformed);
    if (s.dirty & (D3DState::kDirtyLights | D3DState::kDirtyMatrices)) ComputeLights(s);
    const DWORD parts = (l.pretransformed ? 1u : 0u) | (l.normal >= 0 ? 2u : 0u) | (l.diffuse >= 0 ? 4u : 0u) |
                        (l.specular >= 0 ? 8u : 0u) | (l.texSets << 4);
    if (!m_keyValid || parts != m_keyFvfParts ||
        (s.dirty & (D3DState::kDirtyRender | D3DState::kDirtyLights | D3DState::kDirtyStages))) {
        MakeKey(s, l, &m_key);
        m_keyFvfParts = parts;
        const char* why = nullptr;
        if (!KeySupported(m_key, &why)) {
            m_keyValid = false;
            return Refuse(why);
        }
        m_program = FindProgram(m_key);
        m_keyValid = true;
        ColorToFloats(s.rs[D3DRS_TEXTUREFACTOR], m_fragment);
        for (int i = 0; i < ProgramKey::kStages; ++i) ColorToFloats(s.samp[i][D3DSAMP_BORDERCOLOR], m_fragment + 4 + 4 * i);
        m_fragment[12] = static_cast<float>(s.rs[D3DRS_ALPHAREF] & 0xFF);
        m_fragment[13] = static_cast<float>(DrawnStages(s, ProgramKey::kStages));
        m_fragment[14] = m_fragment[15] = 0.0f;
    }
    if (!m_program) return false;  // the program did not build: reported on stderr
    if (s.dirty & D3DState::kDirtyStages) BindTextures(s, m_key.stages);
    s.dirty = 0;

    if (m_usedProgram != m_program->name) {
        m_usedProgram = m_program->name;
        glUseProgram(m_program->name);
    }
    SetUniforms(*m_program, s, m_key);
    BindVertexArray(s, c);
    const GLenum mode = PrimitiveMode(c.type);
    if (!c.indexBuffer) {
        glDrawArrays(mode, static_cast<GLint>(c.firstVertex), static_cast<GLsizei>(c.count));
    } else {
        const GLenum type = c.indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        glDrawElements(mode, static_cast<GLsizei>(c.count), type,
                       reinterpret_cast<const void*>(size_t(c.firstIndex) * c.indexSize));
    }
    return true;
}

}  // namespace vxplat
