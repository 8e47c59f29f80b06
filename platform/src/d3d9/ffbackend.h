// The fixed-function backend of the device: Direct3D's pipeline on OpenGL's own
// (lighting, texture environments, alpha test, matrix stacks, client arrays) in a
// compatibility context of at least 2.1.
#pragma once

#include "d3d9/ffstate.h"
#include "d3d9/glbackend.h"

namespace vxplat {

class FixedFunctionBackend final : public GlBackend {
public:
    FixedFunctionBackend(GlContext* context, D3DState* state);
    ~FixedFunctionBackend() override;

    bool Init() override;
    bool Draw(D3DState& state, const DrawCall& call) override;
    void ForgetGlState() override;

private:
    void UploadLevel(const TextureFormatInfo& format, UINT level, UINT width, UINT height, const uint8_t* bits,
                     bool create) override;
    void ClearDepth(float z) override;
    void DropGlObjects() override { m_whiteTexture = 0; }

    // State pushed to GL before a draw of vertices of this layout, for what changed.
    void Prepare(const FvfLayout& layout);
    void ApplyRenderStates();
    void ApplyTransforms(bool pretransformed);
    void ApplyLights();
    void ApplyLighting(const FvfLayout& layout);
    void ApplyStages();
    void ApplyVertexArrays(const FvfLayout& layout, GLuint buffer, size_t offset, UINT stride);
    void ApplySampler(TextureParams& texture, const DWORD* samplerStates);
    GLint WrapMode(DWORD address) const;

    FixedFunctionCache m_gl;
    bool m_clipControl = false, m_hasAnisotropy = false, m_baseVertex = false, m_mirrorClamp = false;
    int m_lastPretransformed = -1;   // kind of the last draw's vertices
    GLuint m_whiteTexture = 0;       // sampled by a stage without texture that does not read it
};

}  // namespace vxplat
