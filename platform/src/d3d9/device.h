// IDirect3DDevice9: the front end that keeps the D3D state as set, checks every
// call, keeps the list of resources and handles loss and Reset. Drawing, clearing,
// presenting and uploads are a backend's (backend.h), which turns the state into GL
// at the next draw.
//
// The device can be lost: when the automation host says so (nothing on Linux takes
// a window's screen away), and while the system holds its GL context (a browser
// takes WebGL contexts away). It then draws nothing, Present answers
// D3DERR_DEVICELOST, and it comes back only through Reset, which Direct3D's rules
// guard: refused while anything of the default pool is alive, and while the context
// is away. A context comes back empty: the backend and every resource make their GL
// objects again from what the device keeps as soon as it is back.
#pragma once

#include "com.h"
#include "d3d9/backend.h"
#include "d3d9/child.h"
#include "d3d9/fvf.h"
#include "d3d9/state.h"
#include "internal.h"

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace vxplat {

class Direct3D9;
class Texture;
class VertexBuffer;
class IndexBuffer;

class Device final : public Counted<IDirect3DDevice9> {
public:
    static const DWORD kStages = D3DState::kStages;
    static const DWORD kLights = D3DState::kLights;

    // Creates the context and the back buffer; null with *result set on failure.
    static Device* Create(Direct3D9* d3d, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                          HRESULT* result);

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppv) override;

    // IDirect3DDevice9
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
    HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT startIndex, UINT primCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount, const void* pVertexStreamZeroData,
                            UINT VertexStreamZeroStride) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;

    // For the resources: the backend, with the device's context current.
    Backend& Draws();
    // GL was changed outside the device, or the context was made anew: the next draw
    // sends every state it needs again.
    void ForgetGlState();
    void AddChild(DeviceChild* child);
    // Whether the GL context is away now: GL calls do nothing (a browser's) or reach
    // a context whose objects will not survive (a scripted loss).
    bool ContextLost();
    void RemoveChild(DeviceChild* child);

    // References on the device, and its live resources with theirs.
    ResourceCount CountResources() const;

    // The back buffer as it is now: RGBA, top row first.
    bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    Device(Direct3D9* d3d, HWND window);
    ~Device();
    HRESULT Init(DWORD behaviour, D3DPRESENT_PARAMETERS* params);
    // The back buffer and its depth buffer as `params` ask (filling in what they leave
    // to the device), and the presentation interval. Made anew at each call.
    HRESULT MakeBackBuffer(D3DPRESENT_PARAMETERS* params);
    void SetDefaults();
    // Drops the device's references on bound textures, stream and indices.
    void Unbind();
    void MakeCurrent();

    // Loss: the host's scheduled losses, the context's own, and whether the device is
    // lost now.
    void SyncLoss();
    // The context came back empty: everything is made again in it.
    void RestoreGl();
    bool IsLost();
    bool DefaultPoolAlive() const;

    // The layout of the current FVF, or null when it cannot be drawn; makes the context current.
    const FvfLayout* PrepareDraw();
    HRESULT Draw(const DrawCall& call);

    Direct3D9* m_d3d;
    HWND m_window;
    GlContext* m_context = nullptr;
    Backend* m_backend = nullptr;
    DeviceChild* m_children = nullptr;

    // Back buffer.
    int m_width = 0, m_height = 0;
    bool m_hasDepth = false;
    bool m_inScene = false;
    enum class Loss { None, Lost, NotReset } m_loss = Loss::None;
    int m_lostChecks = 0;            // TestCooperativeLevel answers left before "not reset"
    bool m_contextLost = false;      // the GL context is away
    bool m_askBack = false;          // a scripted loss of the context: asked back after the checks
    int m_contextRestores = 0;       // the context's restores made good

    // D3D state as set.
    D3DState m_s;
    VertexBuffer* m_stream = nullptr;
    UINT m_streamOffset = 0, m_streamStride = 0;
    IndexBuffer* m_indices = nullptr;
    DWORD m_fvf = 0;

    DWORD m_layoutFvf = 0;           // the FVF last decoded, and its layout
    FvfLayout m_layout;
};

}  // namespace vxplat
