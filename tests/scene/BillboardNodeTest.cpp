// BillboardNode: its rectangle, the yaw that faces the camera's view direction,
// and the device state around its draw.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/BillboardNode.h"
#include "scene/CameraNode.h"
#include "scene/SceneRoot.h"
#include "support/RecordingDevice.h"
#include "vxhost.h"

namespace {

// The layout is three floats of position, a DWORD colour and two floats of texture coordinates, 24
// bytes in all. That matches the stride asserted at draw time and the D3DFVF_XYZ | DIFFUSE | TEX1
// code 0x142.
struct Vertex {
    float x, y, z;
    DWORD colour;
    float u, v;
};

// The device is declared before scene, so it is constructed first and still exists when the
// destructor deletes the scene, which lets the scene release its buffers through it.
class BillboardNodeTest : public ::testing::Test {
protected:
    vxtest::RecordingDevice device;
    SceneRoot* scene = new SceneRoot(&device);
    // A failed texture load then reports without waiting for a user, and its text reaches stderr,
    // which the last test captures.
    static void SetUpTestSuite() { vxhost::UseNonBlockingMessageBoxes(true); }
    ~BillboardNodeTest() override { delete scene; }
    // The tree is 20 wide and 30 high at (-10, 15, -12) with no texture file, so its vertices lie
    // at ±10 and ±15.
    BillboardNode* MakeTree() {
        return scene->CreateBillboard(nullptr, Vector2(20, 30), Vector3(-10, 15, -12), 0, nullptr);
    }
};

TEST_F(BillboardNodeTest, BuildsAWhiteRectangleCentredOnItsPosition) {
    BillboardNode* tree = MakeTree();
    ASSERT_EQ(device.VertexBuffers().size(), 1u);
    const vxtest::RecordingVertexBuffer& vb = *device.VertexBuffers()[0];
    EXPECT_EQ(tree->GetVertexBuffer(), &vb);
    // Four vertices at 24 bytes each make 96 bytes.
    EXPECT_EQ(vb.data.size(), 96u);
    EXPECT_EQ(vb.usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
    EXPECT_EQ(vb.fvf, 0x142u);
    EXPECT_EQ(vb.pool, D3DPOOL_DEFAULT);
    EXPECT_FALSE(vb.locked);

    Vertex v[4];
    std::memcpy(v, vb.data.data(), sizeof(v));
    // The vertices are in triangle strip order: bottom-left, top-left, bottom-right, top-right,
    // with v = 1 at the bottom. They are centred on the local origin; the position comes only from
    // the world matrix.
    const Vertex expected[4] = {{-10, -15, 0, 0xFFFFFFFF, 0, 1},
                                {-10, 15, 0, 0xFFFFFFFF, 0, 0},
                                {10, -15, 0, 0xFFFFFFFF, 1, 1},
                                {10, 15, 0, 0xFFFFFFFF, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, expected[i].x) << i;
        EXPECT_EQ(v[i].y, expected[i].y) << i;
        EXPECT_EQ(v[i].z, expected[i].z) << i;
        EXPECT_EQ(v[i].colour, expected[i].colour) << i;
        EXPECT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_EQ(v[i].v, expected[i].v) << i;
    }

    // Stage 0 filtering set once at construction.
    EXPECT_EQ(device.SamplerState(0, D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(device.SamplerState(0, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(device.SamplerState(0, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_POINT));

    // SetSize is only stored.
    tree->SetSize(Vector2(4, 4));
    EXPECT_EQ(*tree->GetSize(), Vector2(4, 4));
    // The vertex data is read again: it is unchanged, so the top-right x is still 10 rather than
    // 2.
    std::memcpy(v, vb.data.data(), sizeof(v));
    EXPECT_EQ(v[3].x, 10.0f);
    EXPECT_EQ(tree->GetKind(), 1);
}

// The yaw depends only on d.x and d.z. For example, (1, 0, -1) gives 3π/4. When d.z > 0, a +0 and
// a -0 in d.x give opposite answers, -π and 0.
TEST_F(BillboardNodeTest, YawTurnsTheFrontFaceToTheViewDirection) {
    struct Case {
        const char* what;
        Vector3 d;
        float yaw;
    };
    const Case cases[] = {
        {"along +x", {1, 0, 0}, kHalfPi},
        {"along -x", {-1, 0, 0}, -kHalfPi},
        {"along (-1, 0, 1)", {-1, 0, 1}, -kPi / 4},
        {"along (1, 0, 1)", {1, 0, 1}, kPi / 4},
        {"along (1, 5, -1): the vertical part plays no part", {1, 5, -1}, 3 * kPi / 4},
        {"along (-1, 0, -1)", {-1, 0, -1}, -3 * kPi / 4},
        {"d.x = +0, d.z > 0 (view 3 from above): +inf quotient, back turned", {+0.0f, -90, 1}, -kPi},
        {"d.x = -0, d.z > 0: -inf quotient", {-0.0f, 0, 1}, 0},
        {"d.x = +0, d.z < 0", {0, 0, -1}, 0},
    };
    for (const Case& t : cases) {
        const float yaw = BillboardNode::FacingYaw(t.d);
        // Same orientation: compare as directions, so pi and -pi agree.
        EXPECT_NEAR(std::cos(yaw), std::cos(t.yaw), 1e-5f) << t.what;
        EXPECT_NEAR(std::sin(yaw), std::sin(t.yaw), 1e-5f) << t.what;
    }
    // The sign is pinned down exactly here, since the cosine and sine comparison above cannot tell
    // π from -π.
    EXPECT_FLOAT_EQ(BillboardNode::FacingYaw(Vector3(+0.0f, -90, 1)), -kPi);
}

TEST_F(BillboardNodeTest, DrawTurnsTheRectangleToFaceTheActiveCamera) {
    BillboardNode* tree = MakeTree();
    // The direction from the camera to its target is (1-1, 5-95, 2-1) = (+0, -90, 1), which is the
    // FacingYaw case that gives -π.
    CameraNode* camera = scene->CreateCamera(nullptr, Vector3(1, 95, 1), Vector3(1, 5, 2), -1);  // view mode 3
    scene->UpdateAndDraw();
    ASSERT_EQ(device.Draws().size(), 1u);
    // The fixed view from high above has d.x = +0: the yaw is -pi, so the local
    // +z axis (third row of the world matrix) points along -z, away from the view.
    const D3DMATRIX& w = device.Draws()[0].world;
    EXPECT_NEAR(w._31, 0.0f, 1e-5f);
    EXPECT_NEAR(w._33, -1.0f, 1e-5f);
    EXPECT_NEAR(w._41, -10.0f, 1e-5f);
    EXPECT_NEAR(w._42, 15.0f, 1e-5f);
    EXPECT_NEAR(w._43, -12.0f, 1e-5f);

    // The new direction is (30, 0, 0), so the yaw becomes π/2 and _31, which is sin(yaw), becomes
    // 1.
    camera->SetPosition(Vector3(-30, 0, 0));
    camera->SetLookAt(Vector3(0, 0, 0));
    scene->UpdateAndDraw();
    EXPECT_NEAR(tree->GetRotation().y, kHalfPi, 1e-6f);
    EXPECT_NEAR(device.Draws()[1].world._31, 1.0f, 1e-5f);
}

TEST_F(BillboardNodeTest, DrawsAlphaTestedAndLeavesLightingOnAndBlendingOff) {
    MakeTree();
    scene->CreateCamera(nullptr, Vector3(30, 4, 0), Vector3(0, 10, -10), -1);
    // DESTBLEND is set before the draw so the test can check afterwards that the value is left as
    // it was found.
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);  // left as it is found
    // A texture is bound before the draw, so the nullptr recorded at draw time shows that the node
    // cleared the binding.
    vxtest::RecordingTexture* bound = device.MakeTexture();
    device.SetTexture(0, bound);

    scene->UpdateAndDraw();

    ASSERT_EQ(device.Draws().size(), 1u);
    const vxtest::DrawRecord& d = device.Draws()[0];
    EXPECT_EQ(d.call, "DrawPrimitive");
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(d.startVertex, 0u);
    // The strip's four vertices give two triangles.
    EXPECT_EQ(d.primitiveCount, 2u);
    EXPECT_EQ(d.fvf, 0x142u);
    EXPECT_EQ(d.stream0, device.VertexBuffers()[0].get());
    EXPECT_EQ(d.streamOffset, 0u);
    EXPECT_EQ(d.streamStride, 24u);
    EXPECT_EQ(d.texture0, nullptr);  // no texture file: the binding is cleared
    const std::pair<D3DRENDERSTATETYPE, DWORD> during[] = {
        {D3DRS_LIGHTING, FALSE},         {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_ALPHATESTENABLE, TRUE},   {D3DRS_ALPHAREF, 8},
        {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL}};
    for (const auto& rs : during) EXPECT_EQ(d.renderStates.at(rs.first), rs.second) << "state " << rs.first;
    const std::pair<D3DTEXTURESTAGESTATETYPE, DWORD> stage[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}};
    for (const auto& ts : stage) EXPECT_EQ(d.stage0.at(ts.first), ts.second) << "stage state " << ts.first;

    // Afterwards: lighting on, blending and testing off; stage settings stay.
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(device.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(device.RenderState(D3DRS_ALPHATESTENABLE), static_cast<DWORD>(FALSE));
    EXPECT_EQ(device.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(device.StageState(0, D3DTSS_COLORARG2), static_cast<DWORD>(D3DTA_DIFFUSE));
}

TEST_F(BillboardNodeTest, DrawsNothingWithoutACameraOrABuffer) {
    BillboardNode* tree = MakeTree();
    scene->UpdateAndDraw();  // no camera yet
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_EQ(tree->GetRotation(), Vector3(0, 0, 0));

    // From here on, vertex buffer creation fails, so the next node has no buffer. The first tree
    // is also disabled, so neither node should draw.
    device.failCreateVertexBuffer = D3DERR_OUTOFVIDEOMEMORY;
    BillboardNode* refused = MakeTree();
    EXPECT_EQ(refused->GetVertexBuffer(), nullptr);
    tree->SetEnabled(false);
    scene->CreateCamera(nullptr, Vector3(30, 4, 0), Vector3(0, 10, -10), -1);
    // The count of SetRenderState calls is taken before the draw; an equal count afterwards shows
    // that the nodes that do not draw set no render state either.
    const size_t states = device.Count("SetRenderState");
    scene->UpdateAndDraw();
    EXPECT_TRUE(device.Draws().empty());
    EXPECT_EQ(device.Count("SetRenderState"), static_cast<int>(states));
}

TEST_F(BillboardNodeTest, MissingTextureIsReportedAndTheBufferIsReleasedWithTheNode) {
    ::testing::internal::CaptureStderr();
    BillboardNode* tree =
        scene->CreateBillboard(nullptr, Vector2(20, 30), Vector3(-10, 15, -12), 0, "textures/no_such_tree.dds");
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("MessageBox: Erreur: Impossible de charger la texture"), std::string::npos) << messages;
    EXPECT_EQ(tree->GetTexture(), nullptr);

    const vxtest::RecordingVertexBuffer* vb = device.VertexBuffers()[0].get();
    // The node holds the buffer's only reference, and ClearScene drops it to zero. The device
    // still owns the object, so vb stays valid for the second check.
    EXPECT_EQ(vb->RefCount(), 1u);
    scene->ClearScene();
    EXPECT_EQ(vb->RefCount(), 0u);
}

}  // namespace
