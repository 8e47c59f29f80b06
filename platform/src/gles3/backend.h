// The device's shader backend: the Direct3D 9 fixed-function pipeline drawn by
// generated GLSL ES 3.00 programs on an OpenGL ES 3.0 context, with only what
// WebGL 2 also has (vertex array objects, sampler objects, no BGRA uploads, no
// border clamp, no clip control, no polygon mode).
//
// What the programs do not cover is refused, with one line on stderr the first
// time: texture stage operations past BLENDFACTORALPHA and the TEMP and CONSTANT
// arguments, and the point and wireframe fill modes. Fog stays off, as on the
// fixed-function backend. Flat shading takes the colour of a triangle's last
// vertex (OpenGL ES has no provoking vertex choice; Direct3D takes the first).
// D3DTADDRESS_BORDER is done in the fragment program (outside 0..1 the stage
// reads the border colour; the sampler clamps to the edge, so linear filtering at
// the very edge blends with the edge texels, not with the border); MIRRORONCE
// clamps to the edge.
#pragma once

#include "d3d9/glbackend.h"
#include "d3d9/glstate.h"
#include "gles3/program.h"

#include <cstring>
#include <unordered_map>

namespace vxplat {

class EsBackend final : public GlBackend {
public:
    EsBackend(GlContext* context, D3DState* state);
    ~EsBackend() override;

    bool Init() override;
    bool Draw(D3DState& state, const DrawCall& call) override;
    void ForgetBuffer(GLuint buffer) override;
    void ForgetGlState() override;

    // Programs compiled so far.
    int ProgramsBuilt() const { return m_programsBuilt; }

private:
    void UploadLevel(const TextureFormatInfo& format, UINT level, UINT width, UINT height, const uint8_t* bits,
                     bool create) override;
    void ClearDepth(float z) override { glClearDepthf(z); }
    void DropGlObjects() override;

    // Byte-wise hashing and equality, for keys made of whole, zero-filled structures.
    template <typename T>
    struct Bytes {
        size_t operator()(const T& key) const {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&key);
            uint64_t h = 1469598103934665603ull;
            for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
        bool operator()(const T& a, const T& b) const { return memcmp(&a, &b, sizeof(T)) == 0; }
    };
    // A vertex array object: the buffers and where each attribute is in them.
    struct VertexArrayKey {
        GLuint vertexBuffer, indexBuffer;
        uint32_t offset, stride, pretransformed;
        int32_t normal, diffuse, specular, texOffset[ProgramKey::kStages];
        uint32_t texSize[ProgramKey::kStages];
    };

    void ApplyRenderStates(const D3DState& s);
    void ComputeMatrices(const D3DState& s, bool pretransformed);
    void ComputeLights(const D3DState& s);
    void MakeKey(const D3DState& s, const FvfLayout& layout, ProgramKey* key) const;
    Program* FindProgram(const ProgramKey& key);
    void SetUniforms(Program& program, const D3DState& s, const ProgramKey& key);
    void BindTextures(const D3DState& s, int stages);
    GLuint Sampler(const DWORD* samplerStates);
    void BindVertexArray(const D3DState& s, const DrawCall& call);
    bool Refuse(const char* what);

    GlStateCache m_gl;
    bool m_s3tc = false, m_anisotropy = false;
    float m_depthRange[2] = {-1.0f, -1.0f};

    std::unordered_map<ProgramKey, Program, Bytes<ProgramKey>, Bytes<ProgramKey>> m_programs;
    ProgramKey m_key;
    Program* m_program = nullptr;       // the program of m_key
    bool m_keyValid = false;
    DWORD m_keyFvfParts = 0;           // the vertex layout the key was made for
    GLuint m_usedProgram = 0;
    int m_programsBuilt = 0;

    std::unordered_map<VertexArrayKey, GLuint, Bytes<VertexArrayKey>, Bytes<VertexArrayKey>> m_vertexArrays;
    struct SamplerKey {
        GLint minFilter, magFilter, wrapS, wrapT, anisotropy;
    };
    std::unordered_map<SamplerKey, GLuint, Bytes<SamplerKey>, Bytes<SamplerKey>> m_samplers;
    GLuint m_boundSampler[ProgramKey::kStages] = {};
    bool m_samplerKnown[ProgramKey::kStages] = {};

    // Uniform values as they are for the next draw.
    float m_matrices[UniformLayout::kMatrices * 16];
    int m_matricesPretransformed = -1;
    float m_state[UniformLayout::kState * 4];  // uState
    float* const m_fragment = m_state;
    float* const m_lighting = m_state + UniformLayout::kFragment * 4;

    std::vector<uint8_t> m_converted;   // texture levels in the form ES takes
    std::vector<const char*> m_reported;  // what was refused already
    const char* m_renderRefusal = nullptr;  // why the render states cannot be drawn, if so
};

}  // namespace vxplat
