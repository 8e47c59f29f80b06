// A Direct3D 9 device that keeps textures and buffers in memory and records draw
// calls, so the D3DX loaders can be checked without a GL context.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace fake {

// A minimal COM base: no interface can be queried, and the reference count starts at 1 for the
// creator.
template <typename Base>
class Unknown : public Base {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    // Returns the count after decrementing and deletes the object at 0; tests compare this result
    // with 0 to see that nobody else still holds it.
    ULONG Release() override {
        ULONG r = --refs;
        if (r == 0) delete this;
        return r;
    }
    ULONG refs = 1;

protected:
    // Protected and virtual, so objects end only through Release, and delete this runs the derived
    // destructor.
    virtual ~Unknown() = default;
};

class Texture : public Unknown<IDirect3DTexture9> {
public:
    // One mip level: bytes holds its rows at pitch, which CreateTexture makes wider than the data,
    // so writes past a row land in padding.
    struct Level {
        UINT width, height, pitch;
        std::vector<uint8_t> bytes;
    };
    D3DFORMAT format;
    // Filled by Device::CreateTexture together with locked, which must have one entry per level
    // for LockRect and UnlockRect.
    std::vector<Level> levels;
    int unlocks = 0;  // of levels locked for writing
    std::vector<int> locked;  // per level: 0 free, 1 locked for writing, 2 read-only

    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* rect, const RECT*, DWORD) override;
    HRESULT UnlockRect(UINT level) override;
};

// The shared body of vertex and index buffers: their bytes plus the desc recorded at creation.
template <typename Base, typename Desc>
class Buffer : public Unknown<Base> {
public:
    std::vector<uint8_t> bytes;
    Desc desc{};
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    // The size argument and flags are ignored; the caller must keep offset inside bytes.
    HRESULT Lock(UINT offset, UINT, void** data, DWORD) override {
        *data = bytes.data() + offset;
        return D3D_OK;
    }
    // Nothing to write back, since Lock exposes bytes directly.
    HRESULT Unlock() override { return D3D_OK; }
    HRESULT GetDesc(Desc* out) override {
        *out = desc;
        return D3D_OK;
    }
};
using VertexBuffer = Buffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

// One recorded DrawIndexedPrimitive: the stream, stride, FVF and index state at call time,
// followed by the call's own arguments.
struct Draw {
    IDirect3DVertexBuffer9* stream;
    UINT stride;
    DWORD fvf;
    IDirect3DIndexBuffer9* indices;
    INT baseVertex;
    UINT minIndex, numVertices, startIndex, primitives;
};

class Device : public Unknown<IDirect3DDevice9> {
public:
    std::vector<Texture*> textures;  // every texture created, in order (borrowed)
    // Appended to by each accepted DrawIndexedPrimitive and never cleared by the device; tests
    // clear it between checks.
    std::vector<Draw> draws;
    bool rejectFormatsOtherThan32 = false;  // CreateTexture fails for anything but A8R8G8B8/X8R8G8B8

    HRESULT TestCooperativeLevel() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9**) override { return E_NOTIMPL; }
    HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return E_NOTIMPL; }
    HRESULT CreateTexture(UINT w, UINT h, UINT levels, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DTexture9** out,
                          HANDLE*) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                               HANDLE*) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                              HANDLE*) override;
    // Scene, transform, light, material and texture-state setters accept and drop their values;
    // their getters report E_NOTIMPL.
    HRESULT BeginScene() override { return D3D_OK; }
    HRESULT EndScene() override { return D3D_OK; }
    HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return D3D_OK; }
    HRESULT Present(const RECT*, const RECT*, HWND, const RGNDATA*) override { return D3D_OK; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return E_NOTIMPL; }
    HRESULT SetViewport(const D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT GetViewport(D3DVIEWPORT9*) override { return E_NOTIMPL; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT GetMaterial(D3DMATERIAL9*) override { return E_NOTIMPL; }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return D3D_OK; }
    HRESULT GetLight(DWORD, D3DLIGHT9*) override { return E_NOTIMPL; }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    HRESULT GetLightEnable(DWORD, BOOL*) override { return E_NOTIMPL; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return E_NOTIMPL; }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT numVertices, UINT start,
                                 UINT count) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return E_NOTIMPL; }
    // The value is kept for the next recorded draw.
    HRESULT SetFVF(DWORD f) override {
        fvf = f;
        return D3D_OK;
    }
    HRESULT GetFVF(DWORD*) override { return E_NOTIMPL; }
    // The stream number and offset are ignored, so only one stream and its stride are tracked.
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9* vb, UINT, UINT s) override {
        stream = vb;
        stride = s;
        return D3D_OK;
    }
    HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return E_NOTIMPL; }
    // Kept for the next recorded draw, like the stream and FVF.
    HRESULT SetIndices(IDirect3DIndexBuffer9* ib) override {
        indices = ib;
        return D3D_OK;
    }
    HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return E_NOTIMPL; }

private:
    // Zero until set, so a draw before the setters records null buffers and stride 0.
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT stride = 0;
    DWORD fvf = 0;
    IDirect3DIndexBuffer9* indices = nullptr;
};

}  // namespace fake
