#include "scene/SceneNode.h"

SceneNode::SceneNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position,
                     const Vector3& rotation, const Vector3& scale)
    : m_position(position),
      m_rotation(rotation),
      m_scale(scale),
      m_parent(parent),
      m_id(id),
      m_scene(scene),
      m_enabled(true) {
    if (parent) parent->AddChild(this);  // the parent's reference: the count becomes 2
    UpdateWorldMatrix();
}

SceneNode::~SceneNode() {
    // Children are released head to tail; a child left alive by another holder
    // loses its link to this node, which is going away.
    for (SceneNode* child : m_children) {
        if (child->m_parent == this) child->m_parent = nullptr;
        child->Release();
    }
    m_children.clear();
}

void SceneNode::Update() {
    if (!m_enabled) return;
    for (SceneNode* child : m_children) child->Update();
}

void SceneNode::UpdateTransforms(int32_t flags) {
    if (!m_enabled) return;
    UpdateWorldMatrix();
    for (SceneNode* child : m_children) child->UpdateTransforms(flags);
}

void SceneNode::AddChild(SceneNode* child) {
    if (!child) return;
    child->AddRef();   // first, so that leaving the old parent cannot destroy it
    child->Detach();
    m_children.push_back(child);
    child->m_parent = this;
}

bool SceneNode::RemoveChild(SceneNode* child) {
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (*it != child) continue;
        m_children.erase(it);
        // The removed node no longer names this parent, so a later Detach on a
        // node that survived cannot reach a parent that may be gone.
        child->m_parent = nullptr;
        child->Release();
        return true;
    }
    return false;
}

void SceneNode::RemoveAllChildren() {
    std::list<SceneNode*> children;
    children.swap(m_children);
    for (SceneNode* child : children) {
        if (child->m_parent == this) child->m_parent = nullptr;
        child->Release();
    }
}

void SceneNode::Detach() {
    if (m_parent) m_parent->RemoveChild(this);
}

Vector3 SceneNode::GetWorldPosition() {
    const Vector3 origin(0.0f, 0.0f, 0.0f);
    Vector3 world;
    D3DXVec3TransformCoord(&world, &origin, &m_world);
    return world;
}

Matrix4 SceneNode::ComputeLocalMatrix() {
    Matrix4 translation, rotation, local;
    D3DXMatrixTranslation(&translation, m_position.x, m_position.y, m_position.z);
    D3DXMatrixRotationYawPitchRoll(&rotation, m_rotation.y, m_rotation.x, m_rotation.z);
    D3DXMatrixMultiply(&local, &rotation, &translation);
    if (m_scale.x != 1.0f || m_scale.y != 1.0f || m_scale.z != 1.0f) {
        Matrix4 scaling, scaled;
        D3DXMatrixScaling(&scaling, m_scale.x, m_scale.y, m_scale.z);
        D3DXMatrixMultiply(&scaled, &scaling, &local);
        return scaled;
    }
    return local;
}

void SceneNode::UpdateWorldMatrix() {
    if (m_parent) {
        // Row vectors: the node's own transform first, then its parent's stored
        // one (not recomputed here).
        const Matrix4 local = ComputeLocalMatrix();
        D3DXMatrixMultiply(&m_world, &local, &m_parent->m_world);
    } else {
        m_world = ComputeLocalMatrix();
    }
}

void SceneNode::SetParent(SceneNode* parent) {
    AddRef();  // so that leaving the old parent cannot destroy this node
    Detach();
    m_parent = parent;
    if (parent) parent->AddChild(this);
    Release();
}
