// What only the shader renderer does: programs built the first time a state is
// drawn and kept (through Reset too), and states its programs do not cover refused
// with one line, never drawn wrong.
#include "DeviceFixture.h"
#include "GlCallCounter.h"

#include "d3d9/device.h"
#include "gles3/backend.h"

#include <algorithm>
#include <string>

namespace {

// Fixture for behaviour only the shader renderer has. Every test here is skipped on other
// renderers, and each starts from the unit view that the fixture sets.
class DeviceShaders : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        if (!OnShaderRenderer()) GTEST_SKIP() << "the shader renderer's own behaviour";
        UseUnitView();
    }

    // One frame of the kinds of draws the game makes: a lit mesh, vertex colours,
    // a textured screen rectangle with the font's states, an alpha-tested cut-out.
    void DrawFrame(IDirect3DTexture9* texture) {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        D3DLIGHT9 light = {};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        // The mesh's normals point back along this direction, (0, 0, -1), so the mesh faces the
        // light fully and its lit colour comes from the 0.5 material.
        light.Direction = {0, 0, 1};
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, TRUE);
        D3DMATERIAL9 material = {};
        material.Diffuse = material.Ambient = {0.5f, 0.5f, 0.5f, 1};
        m_device->SetMaterial(&material);
        m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
        struct Lit { float x, y, z, nx, ny, nz; } lit[3] = {{-1, -1, 0.5f, 0, 0, -1}, {0, 1, 0.5f, 0, 0, -1}, {1, -1, 0.5f, 0, 0, -1}};
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, lit, sizeof(Lit)), D3D_OK);
        // Lighting is turned off before the coloured triangle so that its vertex colours reach the
        // screen unlit. The lit mesh and this draw need different programs.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        const ColorVertex colored[3] = {{-1, -1, 0.4f, 0xFFFF0000}, {0, 1, 0.4f, 0xFF00FF00}, {1, -1, 0.4f, 0xFF0000FF}};
        DrawColorTriangle(colored);
        m_device->SetTexture(0, texture);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Font states: the texture's alpha is modulated with the vertex alpha and blended over
        // what lies below.
        DrawScreenRect(2, 2, 10, 10, 0xFFFFFFFF);
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        // Cut-out: texels with alpha below 0x80 are discarded. This is another state that needs
        // its own program.
        m_device->SetRenderState(D3DRS_ALPHAREF, 0x80);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        DrawScreenRect(20, 2, 30, 10, 0xFFFFFFFF);
        // The alpha test, the stage-0 alpha op and the texture go back to their values from before
        // the frame. That way each call of DrawFrame starts from the same states and asks for the
        // same programs.
        m_device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_device->SetTexture(0, nullptr);
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(DeviceShaders, ProgramsAreBuiltOnFirstUseAndKeptThroughReset) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // Draws() gives the renderer behind the device. The cast yields null unless that renderer is
    // the ES backend, whose program count the test reads.
    const auto* shaders = dynamic_cast<vxplat::EsBackend*>(&static_cast<vxplat::Device*>(m_device)->Draws());
    ASSERT_NE(shaders, nullptr);
    // Counted as a difference, because the fixture's SetUp may already have built programs.
    const int before = shaders->ProgramsBuilt();
    DrawFrame(texture);
    EXPECT_GE(shaders->ProgramsBuilt() - before, 4) << "lit, coloured, textured and alpha-tested draws";
    // Counted from here: the counter stands in for GL functions already resolved.
    GlCallCounter counter;
    // Links counted since the counter was made or last cleared. A name never called is absent from
    // the map and is read as 0.
    const auto built = [&] {
        const auto found = counter.Calls().find("glLinkProgram");
        return found == counter.Calls().end() ? 0 : found->second;
    };
    // Same states as the first frame, so every program should come from what was kept.
    DrawFrame(texture);
    EXPECT_EQ(built(), 0) << "the second frame";
    D3DPRESENT_PARAMETERS params = m_params;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    // Reset returns device state to its defaults, so the unit view is set again before drawing.
    UseUnitView();
    // Drops the calls Reset itself made, so only the third frame is measured.
    counter.Clear();
    DrawFrame(texture);
    EXPECT_EQ(built(), 0) << "after Reset";
    texture->Release();
}

TEST_F(DeviceShaders, StatesTheProgramsDoNotCoverAreRefusedWithOneLine) {
    const struct {
        const char* what;
        D3DTEXTURESTAGESTATETYPE stageState;  // set on stage 0, or a render state below
        D3DRENDERSTATETYPE renderState;
        DWORD value;
        const char* line;
    } cases[] = {
        {"an operation past BLENDFACTORALPHA", D3DTSS_COLOROP, D3DRENDERSTATETYPE(0), 15, "texture stage operation"},
        {"the TEMP argument", D3DTSS_COLORARG2, D3DRENDERSTATETYPE(0), D3DTA_TEMP, "TEMP or CONSTANT"},
        {"wireframe", D3DTEXTURESTAGESTATETYPE(0), D3DRS_FILLMODE, D3DFILL_WIREFRAME, "wireframe"},
    };
    // White vertices, so a drawn triangle shows as (255, 255, 255) at the centre against the black
    // clear.
    const ColorVertex v[3] = {{-1, -1, 0.5f, 0xFFFFFFFF}, {0, 1, 0.5f, 0xFFFFFFFF}, {1, -1, 0.5f, 0xFFFFFFFF}};
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Stage 0 reads no texture, so that it draws without one.
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD before = 0;
        // A zero stageState picks the render-state branch. The current value is saved so that the
        // covered state can be put back after the refused draws.
        if (c.stageState) m_device->GetTextureStageState(0, c.stageState, &before);
        else m_device->GetRenderState(c.renderState, &before);
        if (c.stageState) m_device->SetTextureStageState(0, c.stageState, c.value);
        else m_device->SetRenderState(c.renderState, c.value);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        // Both draws run while stderr is captured. The refused state must be reported once, not
        // once per draw, hence exactly one newline in the captured text.
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColorVertex)), D3DERR_INVALIDCALL);
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColorVertex)), D3DERR_INVALIDCALL);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // The centre pixel keeps the black clear colour because the refused draws wrote nothing.
        ExpectPixel(kWidth / 2, kHeight / 2, {0, 0, 0, 255}, 0);  // nothing drawn
        // Back to a covered state: drawn again.
        if (c.stageState) m_device->SetTextureStageState(0, c.stageState, before);
        else m_device->SetRenderState(c.renderState, before);
        // With the saved value restored, the same vertices and stage states must draw normally
        // again and turn the centre white.
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(ColorVertex)), D3D_OK);
        ExpectPixel(kWidth / 2, kHeight / 2, {255, 255, 255, 255});
    }
}

}  // namespace
