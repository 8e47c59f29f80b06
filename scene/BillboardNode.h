// BillboardNode: a textured upright rectangle, turned about y every frame to face
// along the active camera's view direction and drawn with alpha testing (pass 2).
#pragma once

#include <d3d9.h>

#include "scene/Billboard.h"

class BillboardNode : public Billboard {
public:
    // Builds the four corners for `size` (width, height) and loads the texture
    // file if one is named (a message box reports a file that fails).
    BillboardNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position, const Vector2& size,
                  const char* textureFile);
    ~BillboardNode() override;

    void Update() override;
    void Draw() override;
    int32_t GetKind() override { return 1; }

    // The vertex buffer lives in the default pool: released before the device is
    // reset, built again afterwards, with the filtering the constructor set.
    void OnLostDevice();
    void OnResetDevice();

    // Only stored: the rectangle keeps the size it was built with.
    void SetSize(const Vector2& size) override { m_size = size; }
    const Vector2* GetSize() override { return &m_size; }

    // Yaw (rad) that turns the local +z axis onto the horizontal part of d.
    static float FacingYaw(const Vector3& d);

    // Read access for tests.
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DTexture9* GetTexture() const { return m_texture; }

    static const DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x142

private:
    void BuildVertices(IDirect3DDevice9* device);
    static void SetFiltering(IDirect3DDevice9* device);

    Vector2 m_size;                          // width, height; world units
    Vector2 m_builtSize;                     // the size the rectangle was built with
    IDirect3DVertexBuffer9* m_vertexBuffer;  // owned; null if the device refused it
    IDirect3DTexture9* m_texture;            // owned; null without a texture
};
