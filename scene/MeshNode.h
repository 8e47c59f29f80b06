// MeshNode: places a loaded MeshResource in the scene graph and draws it subset
// by subset with its materials and textures under the node's world matrix (pass 2).
#pragma once

#include "scene/SceneNode.h"

class MeshResource;

class MeshNode : public SceneNode {
public:
    // Takes a reference on the mesh (which may be null).
    MeshNode(MeshResource* mesh, SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position,
             const Vector3& rotation, const Vector3& scale);
    ~MeshNode() override;

    void Update() override;
    // Lit by the device's lights with the render states in force; changes none.
    void Draw() override;

    MeshResource* GetMesh() const { return m_mesh; }

private:
    MeshResource* m_mesh;  // one reference held
};
