// SkyDomeNode: a hemisphere of radius 400 made of rings and segments, blue at the
// zenith fading to near white at the horizon through its vertex colours, drawn
// in pass 1 centred on the active camera as one indexed triangle strip.
#pragma once

#include <d3d9.h>

#include "scene/SceneNode.h"

class SkyDomeNode : public SceneNode {
public:
    SkyDomeNode(SceneNode* parent, SceneManager* scene, int32_t id, const Vector3& position, uint16_t rings,
                uint16_t segments);
    ~SkyDomeNode() override;

    void Update() override;
    void Draw() override;
    int32_t GetKind() override { return -1; }

    // The buffers live in the default pool: released before the device is reset,
    // built again afterwards.
    void OnLostDevice() { ReleaseBuffers(); }
    void OnResetDevice();

    // Read access for tests.
    DWORD GetVertexCount() const { return m_vertexCount; }
    DWORD GetIndexCount() const { return m_indexCount; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_vertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return m_indexBuffer; }

    static const DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;  // 0x152
    static const float kRadius;  // world units

private:
    void Build(IDirect3DDevice9* device, uint16_t rings, uint16_t segments);
    void ReleaseBuffers();

    IDirect3DVertexBuffer9* m_vertexBuffer;  // owned
    IDirect3DIndexBuffer9* m_indexBuffer;    // owned; 16-bit strip indices
    DWORD m_vertexCount;                     // (rings + 1) x (segments + 1)
    DWORD m_indexCount;                      // 2 x rings x (segments + 1)
    uint16_t m_rings, m_segments;
};
