#include "scene/SkyDomeNode.h"

#include <cmath>
#include <d3dx9.h>

#include "scene/Camera.h"
#include "scene/SceneManager.h"

namespace {

// Position, normal, colour, texture coordinates: 36 bytes.
struct SkyVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(SkyVertex) == 36, "sky vertex layout");

}  // namespace

const float SkyDomeNode::kRadius = 400.0f;

SkyDomeNode::SkyDomeNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position,
                         uint16_t rings, uint16_t segments)
    : SceneNode(parent, scene, id, position, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f)),
      m_vertexBuffer(nullptr),
      m_indexBuffer(nullptr),
      m_vertexCount((rings + 1u) * (segments + 1u)),
      m_indexCount(2u * rings * (segments + 1u)),
      m_rings(rings),
      m_segments(segments) {
    // A dome needs at least one ring and one segment, and 16-bit indices reach
    // 65536 vertices at most; any other size leaves it empty (it draws nothing).
    const uint64_t vertices = (rings + 1ull) * (segments + 1ull);
    if (rings == 0 || segments == 0 || vertices > 65536u) {
        m_vertexCount = 0;
        m_indexCount = 0;
        return;
    }
    IDirect3DDevice9* device = scene ? scene->GetDevice() : nullptr;
    if (device) Build(device, rings, segments);
}

void SkyDomeNode::Build(IDirect3DDevice9* device, uint16_t rings, uint16_t segments) {
    if (FAILED(device->CreateVertexBuffer(m_vertexCount * sizeof(SkyVertex), D3DUSAGE_WRITEONLY, kFvf,
                                          D3DPOOL_DEFAULT, &m_vertexBuffer, NULL)))
        m_vertexBuffer = nullptr;
    if (FAILED(device->CreateIndexBuffer(m_indexCount * sizeof(WORD), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &m_indexBuffer, NULL)))
        m_indexBuffer = nullptr;
    if (!m_vertexBuffer || !m_indexBuffer) {
        ReleaseBuffers();  // a dome without both buffers draws nothing
        return;
    }
    void* vertexData = nullptr;
    void* indexData = nullptr;
    const bool vertexLocked = SUCCEEDED(m_vertexBuffer->Lock(0, 0, &vertexData, 0)) && vertexData;
    const bool indexLocked = SUCCEEDED(m_indexBuffer->Lock(0, 0, &indexData, 0)) && indexData;
    if (!vertexLocked || !indexLocked) {
        if (indexLocked) m_indexBuffer->Unlock();
        if (vertexLocked) m_vertexBuffer->Unlock();
        ReleaseBuffers();
        return;
    }

    SkyVertex* vertex = static_cast<SkyVertex*>(vertexData);
    WORD* index = static_cast<WORD*>(indexData);
    const float ringStep = kPi / static_cast<float>(2u * rings);        // rad, zenith to horizon
    const float segmentStep = kTwoPi / static_cast<float>(segments);   // rad, around y
    uint16_t k = 0;  // counts the index pairs: k = i x (S + 1) + j
    for (uint32_t i = 0; i <= rings; ++i) {
        const float theta = static_cast<float>(i) * ringStep;
        const float ringRadius = std::sin(theta) * kRadius;
        const float y = std::cos(theta) * kRadius;
        // Pure blue at the zenith, red and green rising by 6 per ring (mod 256); alpha 1.
        const DWORD c = (6u * i) % 256u;
        const D3DCOLOR colour = 0x01000000u + c * 0x10000u + c * 0x100u + 0xFFu;
        for (uint32_t j = 0; j <= segments; ++j) {
            const float phi = static_cast<float>(j) * segmentStep;
            SkyVertex& out = *vertex++;
            out.x = std::sin(phi) * ringRadius;
            out.y = y;
            out.z = std::cos(phi) * ringRadius;
            out.nx = out.x;  // not normalised
            out.ny = out.y;
            out.nz = out.z;
            out.colour = colour;
            out.u = static_cast<float>(j) / static_cast<float>(segments);
            out.v = static_cast<float>(i) / static_cast<float>(rings);
            if (i < rings) {
                // Next ring first, then this ring: one strip across the band.
                *index++ = static_cast<WORD>(k + segments + 1u);
                *index++ = k;
                ++k;
            }
        }
    }
    m_indexBuffer->Unlock();
    m_vertexBuffer->Unlock();
}

void SkyDomeNode::ReleaseBuffers() {
    if (m_vertexBuffer) {
        m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
    }
    if (m_indexBuffer) {
        m_indexBuffer->Release();
        m_indexBuffer = nullptr;
    }
}

SkyDomeNode::~SkyDomeNode() { ReleaseBuffers(); }

void SkyDomeNode::OnResetDevice() {
    IDirect3DDevice9* device = m_scene ? m_scene->GetDevice() : nullptr;
    if (device && m_vertexCount && !m_vertexBuffer) Build(device, m_rings, m_segments);
}

void SkyDomeNode::Update() {
    if (m_enabled) m_scene->AddToRenderList(this, 1);
    SceneNode::Update();
}

void SkyDomeNode::Draw() {
    IDirect3DDevice9* device = m_scene->GetDevice();
    Camera* camera = m_scene->GetActiveCamera();
    if (!device || !camera || !m_vertexBuffer || !m_indexBuffer) return;

    // Centred on the eye, whatever the node's own transform.
    const Vector3 eye = camera->GetWorldPosition();
    Matrix4 world;
    D3DXMatrixTranslation(&world, eye.x, eye.y, eye.z);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(SkyVertex));
    device->SetFVF(kFvf);
    device->SetIndices(m_indexBuffer);
    // No texture or stage state of its own: drawn with whatever is bound.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, m_vertexCount, 0, m_indexCount - 2);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}
