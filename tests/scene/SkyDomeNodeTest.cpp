// SkyDomeNode: the hemisphere's vertices, colours and strip indices, and its draw
// centred on the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "scene/CameraNode.h"
#include "scene/SceneRoot.h"
#include "scene/SkyDomeNode.h"
#include "support/RecordingDevice.h"

namespace {

// Mirrors one vertex as the dome writes it: six floats, a DWORD colour and two floats, 36 bytes in
// all. That is the stride the tests expect in the buffer and in the draw.
struct SkyVertex {
    float x, y, z, nx, ny, nz;
    DWORD colour;
    float u, v;
};

class SkyDomeNodeTest : public ::testing::Test {
protected:
    // Declared before scene, so it is constructed before the scene's initializer hands its address
    // to SceneRoot.
    vxtest::RecordingDevice device;
    SceneRoot* scene = new SceneRoot(&device);
    // Deletes the scene in the body, before the device member is destroyed, so the dome's buffers
    // are released to a device that still exists.
    ~SkyDomeNodeTest() override { delete scene; }

    SkyDomeNode* MakeDome(uint16_t rings, uint16_t segments) {
        return scene->CreateSkyDome(nullptr, Vector3(0, 10, -10), 0, rings, segments);
    }
    // Copies the i-th 36-byte record out of the raw buffer bytes with memcpy, avoiding an
    // unaligned or type-punned read.
    static SkyVertex VertexAt(const vxtest::RecordingVertexBuffer& vb, size_t i) {
        SkyVertex v;
        std::memcpy(&v, vb.data.data() + i * sizeof(SkyVertex), sizeof(v));
        return v;
    }
    // Reads the i-th 16-bit index the same way, two bytes per index.
    static WORD IndexAt(const vxtest::RecordingIndexBuffer& ib, size_t i) {
        WORD w;
        std::memcpy(&w, ib.data.data() + i * 2, 2);
        return w;
    }
};

TEST_F(SkyDomeNodeTest, FortyByFortyDomeHasItsBuffersAndStripIndices) {
    SkyDomeNode* dome = MakeDome(40, 40);
    // With R rings and S segments there are (R+1)(S+1) vertices, 41 x 41 = 1681, and 2 x R x (S+1)
    // indices, 2 x 40 x 41 = 3280. They form one long strip with no restarts between rings.
    EXPECT_EQ(dome->GetVertexCount(), 1681u);
    EXPECT_EQ(dome->GetIndexCount(), 3280u);
    EXPECT_EQ(dome->GetKind(), -1);
    ASSERT_EQ(device.VertexBuffers().size(), 1u);
    ASSERT_EQ(device.IndexBuffers().size(), 1u);
    const vxtest::RecordingVertexBuffer& vb = *device.VertexBuffers()[0];
    const vxtest::RecordingIndexBuffer& ib = *device.IndexBuffers()[0];
    EXPECT_EQ(vb.data.size(), 1681u * 36u);
    EXPECT_EQ(vb.fvf, 0x152u);
    EXPECT_EQ(vb.usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
    EXPECT_EQ(vb.pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(ib.data.size(), 3280u * 2u);
    EXPECT_EQ(ib.format, D3DFMT_INDEX16);
    EXPECT_EQ(ib.usage, static_cast<DWORD>(D3DUSAGE_WRITEONLY));
    EXPECT_FALSE(vb.locked);
    EXPECT_FALSE(ib.locked);

    // Vertex (ring r, segment j) sits at r x 41 + j. So the strip opens on vertex 41 (ring 1) then
    // 0, and ends on 1639 + 41 = 1680 and 1639.
    EXPECT_EQ(IndexAt(ib, 0), 41);
    EXPECT_EQ(IndexAt(ib, 1), 0);
    EXPECT_EQ(IndexAt(ib, 3278), 1680);
    EXPECT_EQ(IndexAt(ib, 3279), 1639);
    // Every pair is (next ring, this ring), and the pairs count up one by one.
    for (size_t k = 0; k < 1640; ++k) {
        ASSERT_EQ(IndexAt(ib, 2 * k), k + 41) << k;
        ASSERT_EQ(IndexAt(ib, 2 * k + 1), k) << k;
    }
}

TEST_F(SkyDomeNodeTest, VerticesFormAHemisphereOfRadius400) {
    MakeDome(40, 40);
    const vxtest::RecordingVertexBuffer& vb = *device.VertexBuffers()[0];
    for (size_t j = 0; j <= 40; ++j) {
        const SkyVertex zenith = VertexAt(vb, j);
        EXPECT_NEAR(zenith.x, 0, 1e-4f);
        EXPECT_EQ(zenith.y, 400.0f);
        EXPECT_NEAR(zenith.z, 0, 1e-4f);
        // Ring 40 is the horizon and starts at 40 x 41 = 1640; each ring holds S + 1 = 41
        // vertices.
        const SkyVertex horizon = VertexAt(vb, 40 * 41 + j);
        EXPECT_NEAR(horizon.y, 0, 1e-3f);
        EXPECT_NEAR(std::hypot(horizon.x, horizon.z), 400.0f, 1e-3f);
    }
    const SkyVertex front = VertexAt(vb, 20 * 41 + 0);  // segment 0: +z
    EXPECT_NEAR(front.x, 0, 1e-3f);
    EXPECT_GT(front.z, 0);
    // Ring 20 of 40 and segment 10 of 40 give the texture coordinates checked below: u = 10 / 40 =
    // 0.25 and v = 20 / 40 = 0.5.
    const SkyVertex side = VertexAt(vb, 20 * 41 + 10);  // segment S/4: +x
    EXPECT_GT(side.x, 0);
    EXPECT_NEAR(side.z, 0, 1e-3f);
    EXPECT_NEAR(std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z), 400.0f, 1e-3f);
    EXPECT_EQ(side.nx, side.x);  // normal = position, not normalised
    EXPECT_EQ(side.ny, side.y);
    EXPECT_EQ(side.nz, side.z);
    EXPECT_FLOAT_EQ(side.u, 0.25f);
    EXPECT_FLOAT_EQ(side.v, 0.5f);
}

TEST_F(SkyDomeNodeTest, RingColoursRunFromBlueToNearWhiteAndWrapAbove42Rings) {
    struct Case {
        uint16_t rings;
        size_t ring;
        DWORD colour;
    };
    // Red and green both step by 6 per ring, whatever the ring count. Ring 1 gives 6, ring 40
    // gives 240 and ring 42 gives 252, while ring 43 would be 258, of which only the low byte is
    // kept.
    const Case cases[] = {
        {40, 0, 0x010000FF},   // zenith: pure blue, alpha 1
        {40, 1, 0x010606FF},
        {40, 40, 0x01F0F0FF},  // horizon: red = green = 240
        {50, 42, 0x01FCFCFF},  // 252, the last before the wrap
        {50, 43, 0x010202FF},  // 258 mod 256
    };
    for (const Case& t : cases) {
        // Clearing the scene releases the previous dome, but the device still lists its buffers,
        // so the new dome's buffer is the one at index before.
        scene->ClearScene();
        const size_t before = device.VertexBuffers().size();
        MakeDome(t.rings, 4);
        const vxtest::RecordingVertexBuffer& vb = *device.VertexBuffers()[before];
        // Four segments give five vertices per ring, so ring r starts at r x 5.
        for (size_t j = 0; j <= 4; ++j)
            EXPECT_EQ(VertexAt(vb, t.ring * 5 + j).colour, t.colour) << t.rings << " rings, ring " << t.ring;
    }
}

TEST_F(SkyDomeNodeTest, DrawIsCentredOnTheCameraAndLeavesLightingOn) {
    SkyDomeNode* dome = MakeDome(40, 40);
    CameraNode* camera = scene->CreateCamera(nullptr, Vector3(30, 4, 0), Vector3(0, 10, -10), -1);
    dome->SetPosition(Vector3(100, 100, 100));  // plays no part
    dome->UpdateWorldMatrix();
    device.ClearLog();

    scene->UpdateAndDraw();

    ASSERT_EQ(device.Draws().size(), 1u);
    const vxtest::DrawRecord& d = device.Draws()[0];
    EXPECT_EQ(d.call, "DrawIndexedPrimitive");
    EXPECT_EQ(d.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(d.baseVertex, 0);
    EXPECT_EQ(d.minIndex, 0u);
    EXPECT_EQ(d.numVertices, 1681u);
    EXPECT_EQ(d.startIndex, 0u);
    // A strip of 3280 indices draws 3280 - 2 = 3278 triangles, across every ring in one call.
    EXPECT_EQ(d.primitiveCount, 3278u);
    EXPECT_EQ(d.fvf, 0x152u);
    EXPECT_EQ(d.streamStride, 36u);
    EXPECT_EQ(d.stream0, dome->GetVertexBuffer());
    EXPECT_EQ(d.indices, dome->GetIndexBuffer());
    // The draw ran with lighting off, and the current state checked below shows it was set back on
    // afterwards.
    EXPECT_EQ(d.renderStates.at(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
    // The world translation is the camera position, not the dome's own position set above.
    EXPECT_EQ(d.world._41, 30.0f);
    EXPECT_EQ(d.world._42, 4.0f);
    EXPECT_EQ(d.world._43, 0.0f);
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
    EXPECT_EQ(device.Count("SetTexture"), 0);  // drawn with whatever is bound
    EXPECT_EQ(device.Count("SetTextureStageState"), 0);

    // Moving the camera moves the next frame's dome with it.
    camera->SetPosition(Vector3(-5, 6, 7));
    scene->UpdateAndDraw();
    EXPECT_EQ(device.Draws()[1].world._41, -5.0f);
    EXPECT_EQ(device.Draws()[1].world._43, 7.0f);
}

TEST_F(SkyDomeNodeTest, UnusableSizesAndRefusedBuffersGiveAnEmptyDome) {
    scene->CreateCamera(nullptr, Vector3(0, 0, 0), Vector3(0, 0, 1), -1);
    MakeDome(0, 40);
    MakeDome(40, 0);
    // 301 x 301 = 90601 vertices exceed the 65536 a 16-bit index can address. So, as with zero
    // rings or zero segments, no buffer is made.
    MakeDome(300, 300);  // more vertices than 16-bit indices reach
    EXPECT_TRUE(device.VertexBuffers().empty());

    device.failCreateIndexBuffer = D3DERR_OUTOFVIDEOMEMORY;
    // The vertex buffer is created first and the index buffer is then refused, so the dome must
    // release the vertex buffer and keep none.
    SkyDomeNode* refused = MakeDome(4, 4);
    EXPECT_EQ(refused->GetVertexBuffer(), nullptr);
    ASSERT_EQ(device.VertexBuffers().size(), 1u);
    EXPECT_EQ(device.VertexBuffers()[0]->RefCount(), 0u);  // the half-made dome let it go

    // A camera exists, so the empty draw list shows that a dome without buffers draws nothing.
    scene->UpdateAndDraw();
    EXPECT_TRUE(device.Draws().empty());
}

TEST_F(SkyDomeNodeTest, DestroyingTheDomeReleasesBothBuffers) {
    MakeDome(8, 8);
    // Clearing the scene destroys the dome, which must bring both buffers' reference counts to
    // zero.
    scene->ClearScene();
    EXPECT_EQ(device.VertexBuffers()[0]->RefCount(), 0u);
    EXPECT_EQ(device.IndexBuffers()[0]->RefCount(), 0u);
}

}  // namespace
