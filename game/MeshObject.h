// MeshObject: a model loaded from a .x file with its materials and textures, its
// placement in the world, the motion state the car and the man integrate, and the
// footprint the collision test works on. Copies share the loaded resources; no
// MeshObject ever releases them (they live until the process ends).
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include "game/MathTypes.h"

class MeshObject {
public:
    MeshObject();

    // Loads the mesh and its materials and textures; S_OK, or E_FAIL when the mesh
    // file cannot be loaded (reported in a message box).
    HRESULT Load(IDirect3DDevice9* device, const char* fileName);
    // Draws every subset with the world matrix S x R x T.
    void Draw();
    // Recomputes the four footprint corners from position, yaw, length and width.
    void UpdateCorners();

    Vector3 GetPosition() const { return m_position; }
    void SetPosition(Vector3 position) { m_position = position; }
    Vector3 GetRotation() const { return m_rotation; }
    float GetYaw() const { return m_rotation.y; }
    void SetYaw(float yaw) { m_rotation.y = yaw; }
    Vector3 GetVelocity() const { return m_velocity; }
    void SetVelocity(float x, float y, float z) { m_velocity = Vector3(x, y, z); }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    Vector3 GetScale() const { return m_scale; }
    void SetScale(float x, float y, float z) { m_scale = Vector3(x, y, z); }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float GetLength() const { return m_length; }
    void SetLength(float length) { m_length = length; }
    float GetWidth() const { return m_width; }
    void SetWidth(float width) { m_width = width; }
    Vector3 GetCorner0() const { return m_corners[0]; }
    Vector3 GetCorner1() const { return m_corners[1]; }
    Vector3 GetCorner2() const { return m_corners[2]; }
    Vector3 GetCorner3() const { return m_corners[3]; }
    Vector3 GetFaceStart() const { return m_faceStart; }
    void SetFaceStart(float x, float y, float z) { m_faceStart = Vector3(x, y, z); }
    Vector3 GetFaceEnd() const { return m_faceEnd; }
    void SetFaceEnd(float x, float y, float z) { m_faceEnd = Vector3(x, y, z); }
    Vector3 GetFaceNormal() const { return m_faceNormal; }
    void SetFaceNormal(float x, float y, float z) { m_faceNormal = Vector3(x, y, z); }
    float GetPushDistance() const { return m_pushDistance; }
    void SetPushDistance(float distance) { m_pushDistance = distance; }

    // Read access for tools and tests.
    ID3DXMesh* GetMesh() const { return m_mesh; }
    DWORD GetMaterialCount() const { return m_materialCount; }
    const D3DMATERIAL9* GetMaterials() const { return m_materials; }
    IDirect3DTexture9* const* GetTextures() const { return m_textures; }
    IDirect3DDevice9* GetDevice() const { return m_device; }

protected:
    IDirect3DDevice9* m_device;      // not owned
    ID3DXMesh* m_mesh;               // one subset per material
    D3DMATERIAL9* m_materials;       // m_materialCount entries
    IDirect3DTexture9** m_textures;  // m_materialCount entries, null where none
    DWORD m_materialCount;
    Vector3 m_position;              // world position of the model's origin
    Vector3 m_rotation;              // x pitch, y yaw (heading), z roll; radians
    Vector3 m_velocity;              // world units per second
    float m_speed;                   // scalar speed kept by the car
    Vector3 m_scale;
    float m_radius;                  // bounding circle of the broad phase
    Vector3 m_corners[4];            // footprint corners, filled by UpdateCorners
    float m_length;                  // footprint extent along the heading
    float m_width;                   // footprint extent across the heading
    Vector3 m_faceStart;             // contact face, written by the collision test
    Vector3 m_faceEnd;
    Vector3 m_faceNormal;
    float m_pushDistance;            // push-out distance along the heading

    friend class CityMap;            // the collision test reads and writes the contact fields
};
