// CameraNode: turns its position and look-at point into the view transform, keeps
// the projection, and follows the controlled object in one of nine view modes.
// Only the scene's active camera sets transforms and is queued (pass 0).
#pragma once

#include "scene/Camera.h"

class CameraNode : public Camera {
public:
    CameraNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position, const Vector3& lookAt);

    // Active camera: sets the projection, refreshes the world and view matrices
    // and queues itself for pass 0, enabled or not; then visits the children.
    void Update() override;
    // Sets the view transform.
    void Draw() override;

    void SetProjectionMatrix(const Matrix4& projection) override { m_projection = projection; }
    const Matrix4* GetProjectionMatrix() override { return &m_projection; }
    const Matrix4* GetViewMatrix() override { return &m_view; }
    void SetLookAt(const Vector3& lookAt) override { m_lookAt = lookAt; }
    Vector3 GetLookAt() override { return m_lookAt; }
    void SetUp(const Vector3& up) override { m_up = up; }
    Vector3 GetUp() override { return m_up; }
    float GetNearPlane() override { return m_nearPlane; }
    void SetNearPlane(float nearPlane) override;
    float GetFarPlane() override { return m_farPlane; }
    void SetFarPlane(float farPlane) override;
    float GetAspect() override { return m_aspect; }
    void SetAspect(float aspect) override;
    float GetFieldOfView() override { return m_fieldOfView; }
    void SetFieldOfView(float fieldOfView) override;
    void SetViewMode(int32_t mode) override { m_viewMode = mode; }
    // Places the camera for view mode 0..8 relative to the target; other modes
    // leave it where it is.
    void Follow(int32_t mode, MeshObject target) override;
    int32_t GetViewMode() override { return m_viewMode; }

    // Recomputes m_projection from the four parameters.
    void UpdateProjection();

private:
    Vector3 m_lookAt;
    Vector3 m_up;
    Matrix4 m_projection;
    Matrix4 m_view;
    float m_fieldOfView;  // vertical, radians
    float m_aspect;       // width / height
    float m_nearPlane;    // world units
    float m_farPlane;     // world units
    int32_t m_viewMode;   // passed to Follow by the frame sequence
};
