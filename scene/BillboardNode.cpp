#include "scene/BillboardNode.h"

#include <cmath>
#include <d3dx9.h>
#include <windows.h>

#include "scene/Camera.h"
#include "scene/SceneManager.h"

namespace {

// Position, colour, texture coordinates: 24 bytes.
struct BillboardVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(BillboardVertex) == 24, "billboard vertex layout");

const D3DCOLOR kWhite = 0xFFFFFFFF;

}  // namespace

BillboardNode::BillboardNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position,
                             const Vector2& size, const char* textureFile)
    : Billboard(parent, scene, id, position, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f)),
      m_size(size),
      m_builtSize(size),
      m_vertexBuffer(nullptr),
      m_texture(nullptr) {
    IDirect3DDevice9* device = scene ? scene->GetDevice() : nullptr;
    if (!device) return;
    BuildVertices(device);
    if (textureFile && FAILED(D3DXCreateTextureFromFileA(device, textureFile, &m_texture))) {
        m_texture = nullptr;
        MessageBoxA(NULL, "Impossible de charger la texture", "Erreur", MB_OK);
    }
    SetFiltering(device);
}

// Stage 0 filtering, left in force for everything drawn afterwards.
void BillboardNode::SetFiltering(IDirect3DDevice9* device) {
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
}

void BillboardNode::OnLostDevice() {
    if (m_vertexBuffer) {
        m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
    }
}

void BillboardNode::OnResetDevice() {
    IDirect3DDevice9* device = m_scene ? m_scene->GetDevice() : nullptr;
    if (!device) return;
    if (!m_vertexBuffer) BuildVertices(device);
    SetFiltering(device);
}

void BillboardNode::BuildVertices(IDirect3DDevice9* device) {
    if (FAILED(device->CreateVertexBuffer(4 * sizeof(BillboardVertex), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT,
                                          &m_vertexBuffer, NULL))) {
        m_vertexBuffer = nullptr;  // the billboard then draws nothing
        return;
    }
    void* data = nullptr;
    if (FAILED(m_vertexBuffer->Lock(0, 0, &data, 0)) || !data) {
        m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
        return;
    }
    // A rectangle in the local x-y plane centred on the node, as a strip whose
    // front face is seen looking along local +z.
    const float w = m_builtSize.x / 2.0f;
    const float h = m_builtSize.y / 2.0f;
    const BillboardVertex corners[4] = {
        {-w, -h, 0.0f, kWhite, 0.0f, 1.0f},
        {-w, h, 0.0f, kWhite, 0.0f, 0.0f},
        {w, -h, 0.0f, kWhite, 1.0f, 1.0f},
        {w, h, 0.0f, kWhite, 1.0f, 0.0f},
    };
    BillboardVertex* out = static_cast<BillboardVertex*>(data);
    for (int i = 0; i < 4; ++i) out[i] = corners[i];
    m_vertexBuffer->Unlock();
}

BillboardNode::~BillboardNode() {
    if (m_texture) {
        m_texture->Release();
        m_texture = nullptr;
    }
    if (m_vertexBuffer) {
        m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
    }
}

void BillboardNode::Update() {
    if (!m_enabled) return;
    m_scene->AddToRenderList(this, 2);
    SceneNode::Update();
}

float BillboardNode::FacingYaw(const Vector3& d) {
    if (d.x > 0.0f) return kHalfPi - std::atan(d.z / d.x);
    // A zero d.x takes this branch with an infinite quotient: for d.x = +0 and
    // d.z > 0 (the fixed view from high above) the yaw is -pi and the rectangle
    // shows its back, which culling hides; seen from above it is edge-on anyway.
    return -std::atan(d.z / d.x) - kHalfPi;
}

void BillboardNode::Draw() {
    IDirect3DDevice9* device = m_scene->GetDevice();
    Camera* camera = m_scene->GetActiveCamera();
    if (!device || !camera || !m_vertexBuffer) return;

    // Turn to the camera's view direction of this frame.
    const Vector3 d = camera->GetLookAt() - camera->GetWorldPosition();
    SetRotation(Vector3(0.0f, FacingYaw(d), 0.0f));
    UpdateWorldMatrix();

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);  // DESTBLEND stays as the device has it
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 8);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetTransform(D3DTS_WORLD, &m_world);
    device->SetStreamSource(0, m_vertexBuffer, 0, sizeof(BillboardVertex));
    device->SetTexture(0, m_texture);
    // Texture colour times vertex colour, alpha from the texture.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetFVF(kFvf);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Back to the states the rest of the frame expects; texture binding and
    // stage settings stay.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}
