// SceneNode: the base of every node of the scene graph. A node has a local
// transform (position, rotation, scale), the world matrix derived from it, an
// enabled flag, an id, a parent (not referenced) and an ordered list of children,
// each held by one reference. The virtual operations are declared in a fixed
// slot order that derived classes keep; they add theirs after SetParent.
#pragma once

#include <list>
#include <string>

#include "game/MathTypes.h"
#include "scene/RefCounted.h"

class SceneManager;

class SceneNode : public RefCounted {
public:
    SceneNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position,
              const Vector3& rotation, const Vector3& scale);
    ~SceneNode() override;

    // Visits the children (head to tail) when enabled. Drawing nodes override it
    // to queue themselves on the scene's pass lists first.
    virtual void Update();
    // Refreshes the world matrices of this subtree when enabled; flags are only passed down.
    virtual void UpdateTransforms(int32_t flags);
    virtual void Draw() = 0;
    virtual bool IsEnabled() { return m_enabled; }
    virtual void SetEnabled(bool enabled) { m_enabled = enabled; }
    virtual int32_t GetId() { return m_id; }
    virtual void SetId(int32_t id) { m_id = id; }
    // Takes a reference on the child, moves it from its old parent and appends it.
    virtual void AddChild(SceneNode* child);
    // Drops the list's reference on the child; false when it is not a child.
    virtual bool RemoveChild(SceneNode* child);
    virtual void RemoveAllChildren();
    virtual void Detach();
    virtual int32_t GetKind() { return 0; }
    virtual Vector3 GetScale() { return m_scale; }
    virtual void SetScale(const Vector3& scale) { m_scale = scale; }
    virtual Vector3 GetRotation() { return m_rotation; }
    virtual void SetRotation(const Vector3& rotation) { m_rotation = rotation; }
    virtual Vector3 GetPosition() { return m_position; }
    virtual void SetPosition(const Vector3& position) { m_position = position; }
    // Origin of the node transformed by its world matrix of the last refresh.
    virtual Vector3 GetWorldPosition();
    // S x R x T of the local fields (S only when the scale is not exactly 1, 1, 1).
    virtual Matrix4 ComputeLocalMatrix();
    // local x the parent's stored world matrix, or local alone without a parent.
    virtual void UpdateWorldMatrix();
    virtual void SetParent(SceneNode* parent);

    // Read access for tools and tests.
    SceneNode* GetParent() const { return m_parent; }
    const std::list<SceneNode*>& GetChildren() const { return m_children; }
    const Matrix4& GetWorldMatrix() const { return m_world; }
    SceneManager* GetScene() const { return m_scene; }

protected:
    Matrix4 m_world;
    Vector3 m_position;
    Vector3 m_rotation;  // radians: x pitch, y yaw, z roll
    Vector3 m_scale;
    std::string m_name;  // kept empty
    SceneNode* m_parent;                // not referenced
    std::list<SceneNode*> m_children;   // one reference each, insertion order
    int32_t m_id;
    SceneManager* m_scene;              // not owned; null only for the root node
    bool m_enabled;
};
