#include "scene/CameraNode.h"

#include <cmath>

#include "scene/SceneManager.h"

CameraNode::CameraNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position,
                       const Vector3& lookAt)
    : Camera(parent, scene, id, position, Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 1.0f)),
      m_lookAt(lookAt),
      m_up(0.0f, 1.0f, 0.0f),
      m_fieldOfView(kPi / 4.0f),
      m_aspect(4.0f / 3.0f),
      m_nearPlane(1.0f),
      m_farPlane(400.0f),
      // Start in mode 1, so that until a view key is pressed the
      // camera keeps following the car from above, as the start-up placed it.
      m_viewMode(1) {
    D3DXMatrixIdentity(&m_view);  // replaced by the first Update as active camera
    UpdateProjection();
}

void CameraNode::UpdateProjection() {
    D3DXMatrixPerspectiveFovLH(&m_projection, m_fieldOfView, m_aspect, m_nearPlane, m_farPlane);
}

void CameraNode::SetNearPlane(float nearPlane) {
    m_nearPlane = nearPlane;
    UpdateProjection();
}

void CameraNode::SetFarPlane(float farPlane) {
    m_farPlane = farPlane;
    UpdateProjection();
}

void CameraNode::SetAspect(float aspect) {
    m_aspect = aspect;
    UpdateProjection();
}

void CameraNode::SetFieldOfView(float fieldOfView) {
    m_fieldOfView = fieldOfView;
    UpdateProjection();
}

void CameraNode::Update() {
    if (!m_scene) return;
    IDirect3DDevice9* device = m_scene->GetDevice();
    if (!device) return;
    if (m_scene->GetActiveCamera() == this) {
        device->SetTransform(D3DTS_PROJECTION, &m_projection);
        UpdateWorldMatrix();
        const Vector3 eye = GetWorldPosition();
        D3DXMatrixLookAtLH(&m_view, &eye, &m_lookAt, &m_up);
        m_scene->AddToRenderList(this, 0);
    }
    SceneNode::Update();
}

void CameraNode::Draw() {
    IDirect3DDevice9* device = m_scene ? m_scene->GetDevice() : nullptr;
    if (device) device->SetTransform(D3DTS_VIEW, &m_view);
}

void CameraNode::Follow(int32_t mode, MeshObject target) {
    const Vector3 p = target.GetPosition();
    const Vector3 rotation = target.GetRotation();
    const float h = rotation.y;  // heading, rad
    const float pitch = rotation.x;  // rad
    const Vector3 v = target.GetVelocity();

    Vector3 lookAt = p;
    Vector3 position;
    switch (static_cast<uint32_t>(mode)) {
        case 0:  // fixed camera above the origin, watching the target
            position = Vector3(1.0f, 25.0f, 0.0f);
            break;
        case 1:  // straight above the target
            position = p + Vector3(1.0f, 35.0f, 0.0f);
            break;
        case 2:  // chase: behind the facing direction
            position = p + Vector3(-30.0f * std::cos(h + kHalfPi), 10.0f, -30.0f * std::sin(h - kHalfPi));
            break;
        case 3:  // fixed view from high above the origin
            lookAt = Vector3(1.0f, 5.0f, 2.0f);
            position = Vector3(1.0f, 95.0f, 1.0f);
            break;
        case 4: {  // above the target, higher with speed
            const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            position = p + Vector3(1.0f, speed + 55.0f, 0.0f);
            break;
        }
        case 5:  // side view along the lateral axis
            position = p + Vector3(-30.0f * std::cos(h + kPi), 10.0f, -30.0f * std::sin(h));
            break;
        case 6:  // side view from the other side
            position = p + Vector3(-30.0f * std::cos(h), 10.0f, -30.0f * std::sin(h - kPi));
            break;
        case 7: {  // trailing the direction of travel
            const float c = std::cos(h + kHalfPi);
            const float s = std::sin(h - kHalfPi);
            // Into the target's frame and back: (x', z') is (Vx, Vz) up to rounding.
            const float a = c * v.x + s * v.z;
            const float b = (-s * v.x + c * v.z) * 1.0f;
            const float x = c * a - s * b;
            const float z = s * a + c * b;
            const float length = std::sqrt(x * x + v.y * v.y + z * z);
            // A target at rest has no direction of travel: keep last frame's
            // position and look-at rather than produce not-a-numbers.
            if (!(length > 0.0f)) return;
            const Vector3 n(x / length, v.y / length, z / length);
            lookAt = p + Vector3(0.0f, 7.0f, 0.0f);
            position = p + Vector3(-40.0f * n.x, 8.0f, -40.0f * n.z);
            break;
        }
        case 8:  // first person, tilted by the pitch
            lookAt = p + Vector3(0.4f * std::cos(h + kHalfPi), -std::cos(pitch + kHalfPi),
                                 0.4f * std::sin(h - kHalfPi));
            position = p;
            break;
        default:  // out of range (negative modes included): unchanged
            return;
    }
    m_lookAt = lookAt;
    SetPosition(position);
}
