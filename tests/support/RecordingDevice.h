// RecordingDevice: a fake IDirect3DDevice9 for unit tests. It needs no GL context.
// Every call is appended to a log with its arguments, and the device keeps the
// state a real device would (render, sampler and texture-stage states with the
// Direct3D defaults, transforms, material, lights, texture bindings, stream
// source, FVF, indices). Each draw also takes a snapshot of that state, so a
// test can check both what was drawn and what was left behind.
//
// Resources made by the device (vertex and index buffers, textures) and the fake
// meshes belong to the device: Release only counts down, the objects stay
// readable until the device is destroyed, so a test can check that a node
// released what it owned (RefCount() == 0) without touching freed memory.
//
//   RecordingDevice dev;
//   ... code under test draws on &dev ...
//   EXPECT_EQ(dev.RenderState(D3DRS_LIGHTING), TRUE);
//   ASSERT_EQ(dev.Draws().size(), 1u);
//   EXPECT_EQ(dev.Draws()[0].fvf, 0x142u);
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

class RecordingDevice;

// One call on the device (or on a resource or mesh it made).
struct DeviceCall {
    std::string name;              // method name, e.g. "SetRenderState"
    std::vector<uint64_t> args;    // integer arguments in order; floats as their bits
    const void* object = nullptr;  // the pointer argument (texture, buffer, mesh), if any
};

// What a draw call saw.
struct DrawRecord {
    std::string call;                  // "DrawPrimitive", "DrawIndexedPrimitive", "DrawPrimitiveUP", "DrawSubset"
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT startVertex = 0;              // DrawPrimitive
    INT baseVertex = 0;                // DrawIndexedPrimitive
    UINT minIndex = 0, numVertices = 0, startIndex = 0;
    UINT primitiveCount = 0;
    DWORD subset = 0;                  // DrawSubset
    const void* mesh = nullptr;        // DrawSubset
    D3DMATRIX world, view, projection;
    D3DMATERIAL9 material;
    IDirect3DBaseTexture9* texture0 = nullptr;
    IDirect3DVertexBuffer9* stream0 = nullptr;
    UINT streamOffset = 0, streamStride = 0;
    DWORD fvf = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
    std::map<DWORD, DWORD> renderStates;  // every render state as it stood
    std::map<DWORD, DWORD> stage0;        // texture-stage states of stage 0
};

// Reference counting shared by the fake resources: counts only, never deletes.
template <class Interface>
class RecordingUnknown : public Interface {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return m_refs > 0 ? --m_refs : 0; }
    ULONG RefCount() const { return m_refs; }

protected:
    ULONG m_refs = 1;
};

class RecordingVertexBuffer : public RecordingUnknown<IDirect3DVertexBuffer9> {
public:
    RecordingVertexBuffer(RecordingDevice* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    std::vector<uint8_t> data;  // the buffer's bytes
    DWORD usage, fvf;
    D3DPOOL pool;
    int locks = 0, unlocks = 0;
    bool locked = false;

private:
    RecordingDevice* m_device;
};

class RecordingIndexBuffer : public RecordingUnknown<IDirect3DIndexBuffer9> {
public:
    RecordingIndexBuffer(RecordingDevice* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    std::vector<uint8_t> data;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
    int locks = 0, unlocks = 0;
    bool locked = false;

private:
    RecordingDevice* m_device;
};

class RecordingTexture : public RecordingUnknown<IDirect3DTexture9> {
public:
    RecordingTexture(RecordingDevice* device, UINT width, UINT height, D3DFORMAT format);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* rect, const RECT* area, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    UINT width, height;
    D3DFORMAT format;
    std::vector<uint8_t> pixels;  // 4 bytes per texel

private:
    RecordingDevice* m_device;
};

// A fake ID3DXMesh: DrawSubset is logged on its device and snapshots the state.
class RecordingMesh : public RecordingUnknown<ID3DXMesh> {
public:
    explicit RecordingMesh(RecordingDevice* device) : m_device(device) {}
    HRESULT DrawSubset(DWORD attribId) override;
    DWORD GetNumFaces() override { return 0; }
    DWORD GetNumVertices() override { return 0; }
    DWORD GetFVF() override { return D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1; }
    DWORD GetNumBytesPerVertex() override { return 32; }
    DWORD GetOptions() override { return D3DXMESH_SYSTEMMEM; }
    HRESULT GetDevice(LPDIRECT3DDEVICE9* device) override;
    HRESULT GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* vb) override;
    HRESULT GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ib) override;
    HRESULT LockVertexBuffer(DWORD, LPVOID*) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockVertexBuffer() override { return D3DERR_INVALIDCALL; }
    HRESULT LockIndexBuffer(DWORD, LPVOID*) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockIndexBuffer() override { return D3DERR_INVALIDCALL; }
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE*, DWORD* size) override;
    HRESULT LockAttributeBuffer(DWORD, DWORD**) override { return D3DERR_INVALIDCALL; }
    HRESULT UnlockAttributeBuffer() override { return D3DERR_INVALIDCALL; }

private:
    RecordingDevice* m_device;
};

class RecordingDevice : public RecordingUnknown<IDirect3DDevice9> {
public:
    RecordingDevice();
    ~RecordingDevice();

    // ---- What tests read -------------------------------------------------------
    const std::vector<DeviceCall>& Calls() const { return m_calls; }
    const std::vector<DrawRecord>& Draws() const { return m_draws; }
    // Names of the logged calls, in order.
    std::vector<std::string> CallNames() const;
    // Number of logged calls with this name.
    int Count(const std::string& name) const;
    // Forgets the log and the draws (the state stays).
    void ClearLog();

    DWORD RenderState(D3DRENDERSTATETYPE state) const;
    DWORD SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const;
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const;
    // The last matrix set for this transform (identity if never set).
    D3DMATRIX Transform(D3DTRANSFORMSTATETYPE state) const;
    bool TransformWasSet(D3DTRANSFORMSTATETYPE state) const { return m_transforms.count(state) != 0; }
    const D3DMATERIAL9& Material() const { return m_material; }
    IDirect3DBaseTexture9* Texture(DWORD stage) const;
    IDirect3DVertexBuffer9* StreamSource() const { return m_stream; }
    UINT StreamOffset() const { return m_streamOffset; }
    UINT StreamStride() const { return m_streamStride; }
    DWORD Fvf() const { return m_fvf; }
    IDirect3DIndexBuffer9* Indices() const { return m_indices; }

    // Resources created through the device, in creation order.
    const std::vector<std::unique_ptr<RecordingVertexBuffer>>& VertexBuffers() const { return m_vertexBuffers; }
    const std::vector<std::unique_ptr<RecordingIndexBuffer>>& IndexBuffers() const { return m_indexBuffers; }
    const std::vector<std::unique_ptr<RecordingTexture>>& Textures() const { return m_textures; }

    // Makes a texture or a mesh owned by the device, without logging a call.
    RecordingTexture* MakeTexture(UINT width = 1, UINT height = 1);
    RecordingMesh* MakeMesh();

    // Failure injection: the next creations or locks answer this error (0 = succeed).
    HRESULT failCreateVertexBuffer = 0;
    HRESULT failCreateIndexBuffer = 0;
    HRESULT failLock = 0;
    HRESULT beginSceneResult = D3D_OK;

    // Device loss: while `lost`, Present answers D3DERR_DEVICELOST and so does
    // TestCooperativeLevel until `resettable`, then D3DERR_DEVICENOTRESET. Reset is
    // refused while a default-pool buffer is referenced; once it succeeds the device
    // is back, every state at its default.
    bool lost = false;
    bool resettable = false;

    // ---- IDirect3DDevice9 --------------------------------------------------------
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** d3d) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* params) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** vb,
                               HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** ib, HANDLE* shared) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT Present(const RECT* src, const RECT* dst, HWND window, const RGNDATA* dirty) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data, UINT stride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vb, UINT* offset, UINT* stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ib) override;

    // Used by the fake resources and meshes to log their own calls.
    void Log(const std::string& name, std::vector<uint64_t> args = {}, const void* object = nullptr);
    DrawRecord Snapshot(const std::string& call) const;
    void AddDraw(const DrawRecord& draw) { m_draws.push_back(draw); }

private:
    void SetDefaults();
    bool DefaultPoolReferenced() const;

    std::vector<DeviceCall> m_calls;
    std::vector<DrawRecord> m_draws;
    std::map<DWORD, DWORD> m_renderStates;
    std::map<uint64_t, DWORD> m_samplerStates;  // key: sampler << 32 | type
    std::map<uint64_t, DWORD> m_stageStates;    // key: stage << 32 | type
    std::map<DWORD, D3DMATRIX> m_transforms;
    std::map<DWORD, D3DLIGHT9> m_lights;
    std::map<DWORD, BOOL> m_lightEnabled;
    std::map<DWORD, IDirect3DBaseTexture9*> m_boundTextures;
    D3DMATERIAL9 m_material;
    D3DVIEWPORT9 m_viewport;
    IDirect3DVertexBuffer9* m_stream = nullptr;
    UINT m_streamOffset = 0, m_streamStride = 0;
    DWORD m_fvf = 0;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    std::vector<std::unique_ptr<RecordingVertexBuffer>> m_vertexBuffers;
    std::vector<std::unique_ptr<RecordingIndexBuffer>> m_indexBuffers;
    std::vector<std::unique_ptr<RecordingTexture>> m_textures;
    std::vector<std::unique_ptr<RecordingMesh>> m_meshes;
};

// Float argument as logged in DeviceCall::args.
uint64_t FloatBits(float f);

}  // namespace vxtest
