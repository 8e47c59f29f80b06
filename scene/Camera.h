// Camera: the interface of a camera node (slots after SceneNode's): projection
// and view matrices, the look-at point and up vector, the projection parameters,
// the view mode and Follow, which places the camera relative to a game object.
#pragma once

#include "game/MeshObject.h"
#include "scene/SceneNode.h"

class Camera : public SceneNode {
public:
    Camera(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position, const Vector3& rotation,
           const Vector3& scale)
        : SceneNode(parent, scene, id, position, rotation, scale) {}

    virtual void SetProjectionMatrix(const Matrix4& projection) = 0;
    virtual const Matrix4* GetProjectionMatrix() = 0;
    virtual const Matrix4* GetViewMatrix() = 0;
    virtual void SetLookAt(const Vector3& lookAt) = 0;
    virtual Vector3 GetLookAt() = 0;
    virtual void SetUp(const Vector3& up) = 0;
    virtual Vector3 GetUp() = 0;
    virtual float GetNearPlane() = 0;
    virtual void SetNearPlane(float nearPlane) = 0;
    virtual float GetFarPlane() = 0;
    virtual void SetFarPlane(float farPlane) = 0;
    virtual float GetAspect() = 0;
    virtual void SetAspect(float aspect) = 0;
    virtual float GetFieldOfView() = 0;
    virtual void SetFieldOfView(float fieldOfView) = 0;
    virtual void SetViewMode(int32_t mode) = 0;
    virtual void Follow(int32_t mode, MeshObject target) = 0;
    virtual int32_t GetViewMode() = 0;
};
