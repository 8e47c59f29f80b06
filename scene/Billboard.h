// Billboard: the interface of a billboard node (slots after SceneNode's).
#pragma once

#include "scene/SceneNode.h"

class Billboard : public SceneNode {
public:
    Billboard(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position, const Vector3& rotation,
              const Vector3& scale)
        : SceneNode(parent, scene, id, position, rotation, scale) {}

    virtual void SetSize(const Vector2& size) = 0;
    virtual const Vector2* GetSize() = 0;
};
