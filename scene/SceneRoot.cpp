#include "scene/SceneRoot.h"

#include <d3dx9.h>
#include <windows.h>

#include "scene/BillboardNode.h"
#include "scene/Camera.h"
#include "scene/CameraNode.h"
#include "scene/MeshNode.h"
#include "scene/MeshResource.h"
#include "scene/SkyDomeNode.h"

namespace {

const Vector3 kZero(0.0f, 0.0f, 0.0f);
const Vector3 kOne(1.0f, 1.0f, 1.0f);

// Appends to a list whose capacity, when full, becomes 2 x count + 1 (1, 3, 7, 15, ...).
template <class T>
void Append(std::vector<T>& list, const T& entry) {
    if (list.size() == list.capacity()) list.reserve(2 * list.size() + 1);
    list.push_back(entry);
}

// Empties a list and frees its storage.
template <class T>
void Free(std::vector<T>& list) {
    std::vector<T>().swap(list);
}

}  // namespace

SceneRoot::SceneRoot(IDirect3DDevice9* device)
    : SceneNode(nullptr, nullptr, -1, kZero, kZero, kOne), m_device(device), m_activeCamera(nullptr) {}

SceneRoot::~SceneRoot() {
    RemovePending();
    for (CacheEntry& entry : m_meshCache) entry.resource->Release();
    Free(m_meshCache);
    for (std::vector<SceneNode*>& list : m_renderLists) Free(list);
    m_activeCamera = nullptr;
    // The SceneNode part then releases the children of the root node.
}

SceneNode* SceneRoot::FindNode(int32_t id, SceneNode* start) {
    SceneNode* node = start ? start : GetRootNode();
    return node->GetId() == id ? node : nullptr;
}

void SceneRoot::AddToRenderList(SceneNode* node, int32_t pass) {
    if (pass < 0 || pass > 2) return;
    Append(m_renderLists[pass], node);
}

void SceneRoot::UpdateAndDraw() {
    if (!m_device) return;
    SceneNode::Update();  // depth first; drawing nodes queue themselves
    for (int pass = 0; pass < 3; ++pass) DrawPass(pass);
    RemovePending();
}

void SceneRoot::DrawPass(int pass) {
    std::vector<SceneNode*>& list = m_renderLists[pass];
    // The count is read at every step: a node queued during its own pass is drawn in it.
    for (size_t i = 0; i < list.size(); ++i) list[i]->Draw();
    // Emptied but not freed: the next frame queues the same nodes without
    // allocating. The storage goes with ClearScene and the root.
    list.clear();
}

void SceneRoot::ScheduleRemoval(SceneNode* node) {
    if (!node) return;
    node->AddRef();
    Append(m_pendingRemoval, node);
}

void SceneRoot::RemovePending() {
    if (m_pendingRemoval.empty()) return;
    for (size_t i = 0; i < m_pendingRemoval.size(); ++i) {
        SceneNode* node = m_pendingRemoval[i];
        node->Detach();
        // A camera that leaves the tree, alone or with an ancestor, stops being
        // the active camera rather than leaving a link to a node that may die.
        // Only the removed nodes are looked at: the list keeps them alive, while
        // the active camera may be gone already (removed directly, not scheduled).
        if (m_activeCamera && HoldsCamera(node, m_activeCamera)) m_activeCamera = nullptr;
        node->Release();
    }
    Free(m_pendingRemoval);
}

bool SceneRoot::HoldsCamera(SceneNode* node, const Camera* camera) {
    if (dynamic_cast<Camera*>(node) == camera) return true;
    for (SceneNode* child : node->GetChildren())
        if (HoldsCamera(child, camera)) return true;
    return false;
}

namespace {

// Every node of the subtree, depth first, to `visit`.
template <class Visit>
void ForEachNode(SceneNode* node, Visit visit) {
    visit(node);
    for (SceneNode* child : node->GetChildren()) ForEachNode(child, visit);
}

}  // namespace

void SceneRoot::OnLostDevice() {
    ForEachNode(this, [](SceneNode* node) {
        if (SkyDomeNode* sky = dynamic_cast<SkyDomeNode*>(node)) sky->OnLostDevice();
        if (BillboardNode* billboard = dynamic_cast<BillboardNode*>(node)) billboard->OnLostDevice();
    });
}

void SceneRoot::OnResetDevice() {
    ForEachNode(this, [](SceneNode* node) {
        if (SkyDomeNode* sky = dynamic_cast<SkyDomeNode*>(node)) sky->OnResetDevice();
        if (BillboardNode* billboard = dynamic_cast<BillboardNode*>(node)) billboard->OnResetDevice();
    });
}

void SceneRoot::ClearScene() {
    RemoveAllChildren();
    for (std::vector<SceneNode*>& list : m_renderLists) Free(list);
}

void SceneRoot::RemoveAllChildren() {
    SceneNode::RemoveAllChildren();
    SetActiveCamera(nullptr);
}

MeshResource* SceneRoot::LoadMesh(const char* file) {
    MeshResource* resource = new MeshResource();
    ID3DXBuffer* materialBuffer = nullptr;
    DWORD materialCount = 0;
    ID3DXMesh* mesh = nullptr;
    if (FAILED(D3DXLoadMeshFromXA(file, D3DXMESH_SYSTEMMEM, m_device, NULL, &materialBuffer, NULL, &materialCount,
                                  &mesh))) {
        MessageBoxA(NULL, "Impossible de trouver l'Objet", "Erreur", MB_OK);
        return resource;  // empty and uncached: the caller holds its only reference
    }
    const D3DXMATERIAL* materials =
        materialBuffer ? static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer()) : nullptr;
    resource->SetSubsets(mesh, materials ? materialCount : 0);
    for (DWORD i = 0; i < resource->GetMaterialCount(); ++i) {
        D3DMATERIAL9 material = materials[i].MatD3D;
        material.Ambient = material.Diffuse;  // .x materials carry no ambient colour
        resource->SetMaterial(i, material);
        const char* textureFile = materials[i].pTextureFilename;
        if (!textureFile || !textureFile[0]) continue;
        IDirect3DTexture9* texture = nullptr;
        if (FAILED(D3DXCreateTextureFromFileA(m_device, textureFile, &texture))) {
            MessageBoxA(NULL, "Impossible de trouver le fichier de texture.", "Erreur", MB_OK);
            continue;
        }
        resource->SetTexture(i, texture);
    }

    // The cache takes over the creator's reference.
    std::string name = file ? file : "";
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    resource->AddRef();
    Append(m_meshCache, CacheEntry{name, resource});
    resource->Release();

    if (materialBuffer) materialBuffer->Release();
    return resource;
}

MeshNode* SceneRoot::CreateMeshNode(MeshResource* mesh, SceneNode* parent, int32_t id, const Vector3& position,
                                    const Vector3& rotation, const Vector3& scale) {
    if (!mesh) return nullptr;
    MeshNode* node = new MeshNode(mesh, parent ? parent : GetRootNode(), this, id, position, rotation, scale);
    node->Release();  // the parent's list keeps the only reference
    return node;
}

CameraNode* SceneRoot::CreateCamera(SceneNode* parent, const Vector3& position, const Vector3& lookAt,
                                    int32_t id) {
    CameraNode* camera = new CameraNode(parent ? parent : GetRootNode(), this, id, position, lookAt);
    camera->Release();
    SetActiveCamera(camera);
    return camera;
}

BillboardNode* SceneRoot::CreateBillboard(SceneNode* parent, const Vector2& size, const Vector3& position,
                                          int32_t id, const char* textureFile) {
    BillboardNode* billboard =
        new BillboardNode(parent ? parent : GetRootNode(), this, id, position, size, textureFile);
    billboard->Release();
    return billboard;
}

SkyDomeNode* SceneRoot::CreateSkyDome(SceneNode* parent, const Vector3& position, int32_t id, uint16_t rings,
                                      uint16_t segments) {
    SkyDomeNode* dome = new SkyDomeNode(parent ? parent : GetRootNode(), this, id, position, rings, segments);
    dome->Release();
    return dome;
}
