#include "scene/MeshNode.h"

#include "scene/MeshResource.h"
#include "scene/SceneManager.h"

MeshNode::MeshNode(MeshResource* mesh, SceneNode* parent, SceneManager* scene, int32_t id,
                   const Vector3& position, const Vector3& rotation, const Vector3& scale)
    : SceneNode(parent, scene, id, position, rotation, scale), m_mesh(mesh) {
    if (m_mesh) m_mesh->AddRef();
}

MeshNode::~MeshNode() {
    if (m_mesh) m_mesh->Release();
}

void MeshNode::Update() {
    if (m_enabled) m_scene->AddToRenderList(this, 2);
    SceneNode::Update();
}

void MeshNode::Draw() {
    IDirect3DDevice9* device = m_scene->GetDevice();
    if (!m_mesh || !device) return;
    device->SetTransform(D3DTS_WORLD, &m_world);
    ID3DXMesh* mesh = m_mesh->GetMesh();
    const D3DMATERIAL9* materials = m_mesh->GetMaterials();
    IDirect3DTexture9* const* textures = m_mesh->GetTextures();
    for (DWORD i = 0; i < m_mesh->GetMaterialCount(); ++i) {
        device->SetMaterial(&materials[i]);
        device->SetTexture(0, textures[i]);  // null unbinds
        if (mesh) mesh->DrawSubset(i);
    }
}
