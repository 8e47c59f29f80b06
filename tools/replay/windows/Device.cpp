// Direct3D 9 for the replay: Direct3DCreate9, defined here, hands the game the real
// Direct3D (from d3d9.dll) behind thin wrappers. The device wrapper passes every
// call through; it adds the seam's callback after each Present, prepares the device
// as the Linux layer does for a host (below), plays the script's device losses and
// watches the resources the game makes. Screenshots are read back through the real
// device.
#include <windows.h>
#include <d3d9.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "Seam.h"
#include "vxhost.h"

namespace {

IDirect3DDevice9* g_liveDevice = nullptr;  // the real device behind the game's, for read-back

// The script's losses, by frame: as that frame begins the device is lost, and
// TestCooperativeLevel then answers D3DERR_DEVICELOST `checks` times.
struct Loss {
    int frame;
    int checks;
};
std::vector<Loss> g_losses;

// The textures and vertex and index buffers the game made and has not released yet.
// Each carries a Watch in its private data (D3DSPD_IUNKNOWN): Direct3D releases it
// as the resource goes, and the Watch leaves the set. Only with --resources.
class Watch;
bool g_watching = false;
std::set<Watch*> g_watches;
bool g_deviceGone = false;
vxhost::DeviceResources g_leftByDevice{};  // what the device left alive as it went
// {6c1e35a2-9f04-4b8e-a7d3-52b0e1c94f17}
const GUID kWatchId = {0x6c1e35a2, 0x9f04, 0x4b8e, {0xa7, 0xd3, 0x52, 0xb0, 0xe1, 0xc9, 0x4f, 0x17}};

class Watch final : public seam::Counted<IUnknown> {
public:
    Watch(IDirect3DResource9* resource, D3DPOOL pool) : Counted(IID_IUnknown), resource(resource), pool(pool) {
        g_watches.insert(this);
    }
    ~Watch() override { g_watches.erase(this); }

    IDirect3DResource9* const resource;
    const D3DPOOL pool;
};

template <class Resource>
HRESULT Watched(HRESULT created, Resource** resource, D3DPOOL pool) {
    if (g_watching && SUCCEEDED(created) && resource && *resource) {
        // The interface itself is the data; Direct3D holds its own reference.
        IUnknown* watch = new Watch(*resource, pool);
        (*resource)->SetPrivateData(kWatchId, watch, sizeof(watch), D3DSPD_IUNKNOWN);
        watch->Release();
    }
    return created;
}

// A reference count read without changing it.
template <class Object>
int References(Object* object) {
    object->AddRef();
    return static_cast<int>(object->Release());
}

vxhost::DeviceResources CountResources(IDirect3DDevice9* device) {
    vxhost::DeviceResources count{References(device), 0, 0, 0};
    for (Watch* watch : g_watches) {
        ++count.resources;
        count.references += References(watch->resource);
        if (watch->pool == D3DPOOL_DEFAULT) ++count.defaultPool;
    }
    return count;
}

// As the Linux layer does for a host: the size the game gave its window is the
// client area (the frame comes on top), so that pictures are the same size on
// both; a fixed clock runs as fast as it can rather than at the display's rate;
// and the back buffer is kept by Present (a copy, not a flip), so that the
// picture can be read back after it.
void PrepareForReplay(HWND window, D3DPRESENT_PARAMETERS* params) {
    RECT frame;
    if (params->Windowed && window && GetWindowRect(window, &frame)) {
        RECT outer = {0, 0, frame.right - frame.left, frame.bottom - frame.top};
        AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (seam::Seam().fixedStep > 0.0) params->PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (params->SwapEffect == D3DSWAPEFFECT_DISCARD) params->SwapEffect = D3DSWAPEFFECT_COPY;
}

class ReplayDirect3D;

class ReplayDevice final : public IDirect3DDevice9 {
public:
    ReplayDevice(IDirect3DDevice9* real, ReplayDirect3D* d3d) : m_real(real), m_d3d(d3d) { g_liveDevice = real; }

    // ---- What the seam adds
    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirect3DDevice9)) {
            AddRef();
            *object = this;
            return S_OK;
        }
        return m_real->QueryInterface(riid, object);
    }
    ULONG WINAPI AddRef() override { return m_real->AddRef(); }
    ULONG WINAPI Release() override {
        vxhost::DeviceResources left{};
        if (g_watching) left = CountResources(m_real);  // kept if this is the last reference
        const ULONG refs = m_real->Release();
        if (refs == 0) {
            if (g_liveDevice == m_real) g_liveDevice = nullptr;
            left.deviceReferences = 0;
            g_leftByDevice = left;
            g_deviceGone = true;
            delete this;
        }
        return refs;
    }
    HRESULT WINAPI GetDirect3D(IDirect3D9** d3d) override;

    // The script's loss: refused while TestCooperativeLevel still owes a
    // D3DERR_DEVICELOST, else the real device's Reset, which enforces the
    // default-pool rule itself; the device stays lost until one succeeds.
    HRESULT WINAPI Reset(D3DPRESENT_PARAMETERS* params) override {
        if (IsLost() && m_lostChecks > 0) return D3DERR_DEVICELOST;
        if (params) PrepareForReplay(nullptr, params);
        const HRESULT result = m_real->Reset(params);
        if (SUCCEEDED(result)) m_lost = false;
        return result;
    }
    HRESULT WINAPI TestCooperativeLevel() override {
        if (!IsLost()) return m_real->TestCooperativeLevel();
        if (m_lostChecks > 0) {
            --m_lostChecks;
            return D3DERR_DEVICELOST;
        }
        return D3DERR_DEVICENOTRESET;
    }
    // A lost device shows nothing; the frame still counts for the seam.
    HRESULT WINAPI Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override {
        const HRESULT result = IsLost() ? D3DERR_DEVICELOST : m_real->Present(source, dest, window, dirty);
        seam::NotifyPresent();
        return result;
    }
    // Drawing on a lost device succeeds and draws nothing. A draw from user memory
    // still unbinds stream 0 (and the indices) as it would have.
    HRESULT WINAPI Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                         DWORD stencil) override {
        return IsLost() ? D3D_OK : m_real->Clear(count, rects, flags, color, z, stencil);
    }
    HRESULT WINAPI DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override {
        return IsLost() ? D3D_OK : m_real->DrawPrimitive(type, start, count);
    }
    HRESULT WINAPI DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertices,
                                        UINT startIndex, UINT count) override {
        return IsLost() ? D3D_OK : m_real->DrawIndexedPrimitive(type, baseVertex, minIndex, vertices, startIndex, count);
    }
    HRESULT WINAPI DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override {
        if (!IsLost()) return m_real->DrawPrimitiveUP(type, count, data, stride);
        return m_real->SetStreamSource(0, nullptr, 0, 0);
    }
    HRESULT WINAPI DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertices, UINT count,
                                          const void* indices, D3DFORMAT indexFormat, const void* data,
                                          UINT stride) override {
        if (!IsLost())
            return m_real->DrawIndexedPrimitiveUP(type, minIndex, vertices, count, indices, indexFormat, data, stride);
        m_real->SetIndices(nullptr);
        return m_real->SetStreamSource(0, nullptr, 0, 0);
    }
    HRESULT WINAPI ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override {
        return IsLost() ? D3D_OK : m_real->ColorFill(surface, rect, color);
    }
    HRESULT WINAPI StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                               const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override {
        return IsLost() ? D3D_OK : m_real->StretchRect(source, sourceRect, dest, destRect, filter);
    }

    // Watched as they are made (see Watch).
    HRESULT WINAPI CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                 IDirect3DTexture9** texture, HANDLE* shared) override {
        return Watched(m_real->CreateTexture(width, height, levels, usage, format, pool, texture, shared), texture,
                       pool);
    }
    HRESULT WINAPI CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                       D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                       HANDLE* shared) override {
        return Watched(
            m_real->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture, shared), texture,
            pool);
    }
    HRESULT WINAPI CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DCubeTexture9** texture, HANDLE* shared) override {
        return Watched(m_real->CreateCubeTexture(edge, levels, usage, format, pool, texture, shared), texture, pool);
    }
    HRESULT WINAPI CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                      IDirect3DVertexBuffer9** buffer, HANDLE* shared) override {
        return Watched(m_real->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared), buffer, pool);
    }
    HRESULT WINAPI CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DIndexBuffer9** buffer, HANDLE* shared) override {
        return Watched(m_real->CreateIndexBuffer(length, usage, format, pool, buffer, shared), buffer, pool);
    }

    // ---- Passed through
    UINT WINAPI GetAvailableTextureMem() override { return m_real->GetAvailableTextureMem(); }
    HRESULT WINAPI EvictManagedResources() override { return m_real->EvictManagedResources(); }
    HRESULT WINAPI GetDeviceCaps(D3DCAPS9* caps) override { return m_real->GetDeviceCaps(caps); }
    HRESULT WINAPI GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override {
        return m_real->GetDisplayMode(swapChain, mode);
    }
    HRESULT WINAPI GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params) override {
        return m_real->GetCreationParameters(params);
    }
    HRESULT WINAPI SetCursorProperties(UINT x, UINT y, IDirect3DSurface9* bitmap) override {
        return m_real->SetCursorProperties(x, y, bitmap);
    }
    void WINAPI SetCursorPosition(int x, int y, DWORD flags) override { m_real->SetCursorPosition(x, y, flags); }
    BOOL WINAPI ShowCursor(BOOL show) override { return m_real->ShowCursor(show); }
    HRESULT WINAPI CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain) override {
        return m_real->CreateAdditionalSwapChain(params, swapChain);
    }
    HRESULT WINAPI GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override {
        return m_real->GetSwapChain(index, swapChain);
    }
    UINT WINAPI GetNumberOfSwapChains() override { return m_real->GetNumberOfSwapChains(); }
    HRESULT WINAPI GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                 IDirect3DSurface9** surface) override {
        return m_real->GetBackBuffer(swapChain, index, type, surface);
    }
    HRESULT WINAPI GetRasterStatus(UINT swapChain, D3DRASTER_STATUS* status) override {
        return m_real->GetRasterStatus(swapChain, status);
    }
    HRESULT WINAPI SetDialogBoxMode(BOOL enable) override { return m_real->SetDialogBoxMode(enable); }
    void WINAPI SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override {
        m_real->SetGammaRamp(swapChain, flags, ramp);
    }
    void WINAPI GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override { m_real->GetGammaRamp(swapChain, ramp); }
    HRESULT WINAPI CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                      DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                                      HANDLE* shared) override {
        return m_real->CreateRenderTarget(width, height, format, samples, quality, lockable, surface, shared);
    }
    HRESULT WINAPI CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                             DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                             HANDLE* shared) override {
        return m_real->CreateDepthStencilSurface(width, height, format, samples, quality, discard, surface, shared);
    }
    HRESULT WINAPI UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                 const POINT* destPoint) override {
        return m_real->UpdateSurface(source, sourceRect, dest, destPoint);
    }
    HRESULT WINAPI UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override {
        return m_real->UpdateTexture(source, dest);
    }
    HRESULT WINAPI GetRenderTargetData(IDirect3DSurface9* target, IDirect3DSurface9* dest) override {
        return m_real->GetRenderTargetData(target, dest);
    }
    HRESULT WINAPI GetFrontBufferData(UINT swapChain, IDirect3DSurface9* dest) override {
        return m_real->GetFrontBufferData(swapChain, dest);
    }
    HRESULT WINAPI CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                               IDirect3DSurface9** surface, HANDLE* shared) override {
        return m_real->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared);
    }
    HRESULT WINAPI SetRenderTarget(DWORD index, IDirect3DSurface9* target) override {
        return m_real->SetRenderTarget(index, target);
    }
    HRESULT WINAPI GetRenderTarget(DWORD index, IDirect3DSurface9** target) override {
        return m_real->GetRenderTarget(index, target);
    }
    HRESULT WINAPI SetDepthStencilSurface(IDirect3DSurface9* surface) override {
        return m_real->SetDepthStencilSurface(surface);
    }
    HRESULT WINAPI GetDepthStencilSurface(IDirect3DSurface9** surface) override {
        return m_real->GetDepthStencilSurface(surface);
    }
    HRESULT WINAPI BeginScene() override { return m_real->BeginScene(); }
    HRESULT WINAPI EndScene() override { return m_real->EndScene(); }
    HRESULT WINAPI SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        return m_real->SetTransform(state, matrix);
    }
    HRESULT WINAPI GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        return m_real->GetTransform(state, matrix);
    }
    HRESULT WINAPI MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        return m_real->MultiplyTransform(state, matrix);
    }
    HRESULT WINAPI SetViewport(const D3DVIEWPORT9* viewport) override { return m_real->SetViewport(viewport); }
    HRESULT WINAPI GetViewport(D3DVIEWPORT9* viewport) override { return m_real->GetViewport(viewport); }
    HRESULT WINAPI SetMaterial(const D3DMATERIAL9* material) override { return m_real->SetMaterial(material); }
    HRESULT WINAPI GetMaterial(D3DMATERIAL9* material) override { return m_real->GetMaterial(material); }
    HRESULT WINAPI SetLight(DWORD index, const D3DLIGHT9* light) override { return m_real->SetLight(index, light); }
    HRESULT WINAPI GetLight(DWORD index, D3DLIGHT9* light) override { return m_real->GetLight(index, light); }
    HRESULT WINAPI LightEnable(DWORD index, BOOL enable) override { return m_real->LightEnable(index, enable); }
    HRESULT WINAPI GetLightEnable(DWORD index, BOOL* enable) override { return m_real->GetLightEnable(index, enable); }
    HRESULT WINAPI SetClipPlane(DWORD index, const float* plane) override { return m_real->SetClipPlane(index, plane); }
    HRESULT WINAPI GetClipPlane(DWORD index, float* plane) override { return m_real->GetClipPlane(index, plane); }
    HRESULT WINAPI SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return m_real->SetRenderState(state, value);
    }
    HRESULT WINAPI GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        return m_real->GetRenderState(state, value);
    }
    HRESULT WINAPI CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override {
        return m_real->CreateStateBlock(type, block);
    }
    HRESULT WINAPI BeginStateBlock() override { return m_real->BeginStateBlock(); }
    HRESULT WINAPI EndStateBlock(IDirect3DStateBlock9** block) override { return m_real->EndStateBlock(block); }
    HRESULT WINAPI SetClipStatus(const D3DCLIPSTATUS9* status) override { return m_real->SetClipStatus(status); }
    HRESULT WINAPI GetClipStatus(D3DCLIPSTATUS9* status) override { return m_real->GetClipStatus(status); }
    HRESULT WINAPI GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override {
        return m_real->GetTexture(stage, texture);
    }
    HRESULT WINAPI SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
        return m_real->SetTexture(stage, texture);
    }
    HRESULT WINAPI GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override {
        return m_real->GetTextureStageState(stage, type, value);
    }
    HRESULT WINAPI SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        return m_real->SetTextureStageState(stage, type, value);
    }
    HRESULT WINAPI GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
        return m_real->GetSamplerState(sampler, type, value);
    }
    HRESULT WINAPI SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
        return m_real->SetSamplerState(sampler, type, value);
    }
    HRESULT WINAPI ValidateDevice(DWORD* passes) override { return m_real->ValidateDevice(passes); }
    HRESULT WINAPI SetPaletteEntries(UINT palette, const PALETTEENTRY* entries) override {
        return m_real->SetPaletteEntries(palette, entries);
    }
    HRESULT WINAPI GetPaletteEntries(UINT palette, PALETTEENTRY* entries) override {
        return m_real->GetPaletteEntries(palette, entries);
    }
    HRESULT WINAPI SetCurrentTexturePalette(UINT palette) override { return m_real->SetCurrentTexturePalette(palette); }
    HRESULT WINAPI GetCurrentTexturePalette(UINT* palette) override {
        return m_real->GetCurrentTexturePalette(palette);
    }
    HRESULT WINAPI SetScissorRect(const RECT* rect) override { return m_real->SetScissorRect(rect); }
    HRESULT WINAPI GetScissorRect(RECT* rect) override { return m_real->GetScissorRect(rect); }
    HRESULT WINAPI SetSoftwareVertexProcessing(BOOL software) override {
        return m_real->SetSoftwareVertexProcessing(software);
    }
    BOOL WINAPI GetSoftwareVertexProcessing() override { return m_real->GetSoftwareVertexProcessing(); }
    HRESULT WINAPI SetNPatchMode(float segments) override { return m_real->SetNPatchMode(segments); }
    float WINAPI GetNPatchMode() override { return m_real->GetNPatchMode(); }
    HRESULT WINAPI ProcessVertices(UINT sourceStart, UINT destIndex, UINT count, IDirect3DVertexBuffer9* dest,
                                   IDirect3DVertexDeclaration9* declaration, DWORD flags) override {
        return m_real->ProcessVertices(sourceStart, destIndex, count, dest, declaration, flags);
    }
    HRESULT WINAPI CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                           IDirect3DVertexDeclaration9** declaration) override {
        return m_real->CreateVertexDeclaration(elements, declaration);
    }
    HRESULT WINAPI SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override {
        return m_real->SetVertexDeclaration(declaration);
    }
    HRESULT WINAPI GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override {
        return m_real->GetVertexDeclaration(declaration);
    }
    HRESULT WINAPI SetFVF(DWORD fvf) override { return m_real->SetFVF(fvf); }
    HRESULT WINAPI GetFVF(DWORD* fvf) override { return m_real->GetFVF(fvf); }
    HRESULT WINAPI CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override {
        return m_real->CreateVertexShader(function, shader);
    }
    HRESULT WINAPI SetVertexShader(IDirect3DVertexShader9* shader) override { return m_real->SetVertexShader(shader); }
    HRESULT WINAPI GetVertexShader(IDirect3DVertexShader9** shader) override {
        return m_real->GetVertexShader(shader);
    }
    HRESULT WINAPI SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
        return m_real->SetVertexShaderConstantF(start, data, count);
    }
    HRESULT WINAPI GetVertexShaderConstantF(UINT start, float* data, UINT count) override {
        return m_real->GetVertexShaderConstantF(start, data, count);
    }
    HRESULT WINAPI SetVertexShaderConstantI(UINT start, const int* data, UINT count) override {
        return m_real->SetVertexShaderConstantI(start, data, count);
    }
    HRESULT WINAPI GetVertexShaderConstantI(UINT start, int* data, UINT count) override {
        return m_real->GetVertexShaderConstantI(start, data, count);
    }
    HRESULT WINAPI SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override {
        return m_real->SetVertexShaderConstantB(start, data, count);
    }
    HRESULT WINAPI GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override {
        return m_real->GetVertexShaderConstantB(start, data, count);
    }
    HRESULT WINAPI SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override {
        return m_real->SetStreamSource(stream, buffer, offset, stride);
    }
    HRESULT WINAPI GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override {
        return m_real->GetStreamSource(stream, buffer, offset, stride);
    }
    HRESULT WINAPI SetStreamSourceFreq(UINT stream, UINT setting) override {
        return m_real->SetStreamSourceFreq(stream, setting);
    }
    HRESULT WINAPI GetStreamSourceFreq(UINT stream, UINT* setting) override {
        return m_real->GetStreamSourceFreq(stream, setting);
    }
    HRESULT WINAPI SetIndices(IDirect3DIndexBuffer9* indices) override { return m_real->SetIndices(indices); }
    HRESULT WINAPI GetIndices(IDirect3DIndexBuffer9** indices) override { return m_real->GetIndices(indices); }
    HRESULT WINAPI CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override {
        return m_real->CreatePixelShader(function, shader);
    }
    HRESULT WINAPI SetPixelShader(IDirect3DPixelShader9* shader) override { return m_real->SetPixelShader(shader); }
    HRESULT WINAPI GetPixelShader(IDirect3DPixelShader9** shader) override { return m_real->GetPixelShader(shader); }
    HRESULT WINAPI SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
        return m_real->SetPixelShaderConstantF(start, data, count);
    }
    HRESULT WINAPI GetPixelShaderConstantF(UINT start, float* data, UINT count) override {
        return m_real->GetPixelShaderConstantF(start, data, count);
    }
    HRESULT WINAPI SetPixelShaderConstantI(UINT start, const int* data, UINT count) override {
        return m_real->SetPixelShaderConstantI(start, data, count);
    }
    HRESULT WINAPI GetPixelShaderConstantI(UINT start, int* data, UINT count) override {
        return m_real->GetPixelShaderConstantI(start, data, count);
    }
    HRESULT WINAPI SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override {
        return m_real->SetPixelShaderConstantB(start, data, count);
    }
    HRESULT WINAPI GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override {
        return m_real->GetPixelShaderConstantB(start, data, count);
    }
    HRESULT WINAPI DrawRectPatch(UINT handle, const float* segments, const D3DRECTPATCH_INFO* info) override {
        return m_real->DrawRectPatch(handle, segments, info);
    }
    HRESULT WINAPI DrawTriPatch(UINT handle, const float* segments, const D3DTRIPATCH_INFO* info) override {
        return m_real->DrawTriPatch(handle, segments, info);
    }
    HRESULT WINAPI DeletePatch(UINT handle) override { return m_real->DeletePatch(handle); }
    HRESULT WINAPI CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override {
        return m_real->CreateQuery(type, query);
    }

private:
    // Takes the script's losses due by the frame being run.
    bool IsLost() {
        const int frame = seam::Seam().presentCount;
        for (; m_lossesMade < g_losses.size() && g_losses[m_lossesMade].frame <= frame; ++m_lossesMade) {
            m_lost = true;
            m_lostChecks = g_losses[m_lossesMade].checks;
        }
        return m_lost;
    }

    IDirect3DDevice9* m_real;
    ReplayDirect3D* m_d3d;  // what GetDirect3D answers
    bool m_lost = false;    // by the script, until a Reset succeeds
    int m_lostChecks = 0;   // D3DERR_DEVICELOST answers still owed
    size_t m_lossesMade = 0;
};

class ReplayDirect3D final : public IDirect3D9 {
public:
    explicit ReplayDirect3D(IDirect3D9* real) : m_real(real) {}

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirect3D9)) {
            AddRef();
            *object = this;
            return S_OK;
        }
        return m_real->QueryInterface(riid, object);
    }
    ULONG WINAPI AddRef() override { return m_real->AddRef(); }
    ULONG WINAPI Release() override {
        const ULONG refs = m_real->Release();
        if (refs == 0) delete this;
        return refs;
    }

    HRESULT WINAPI CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                                D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
        if (params) PrepareForReplay(params->hDeviceWindow ? params->hDeviceWindow : focusWindow, params);
        IDirect3DDevice9* real = nullptr;
        const HRESULT result = m_real->CreateDevice(adapter, type, focusWindow, behaviour, params, &real);
        if (device) *device = SUCCEEDED(result) && real ? new ReplayDevice(real, this) : nullptr;
        return result;
    }

    HRESULT WINAPI RegisterSoftwareDevice(void* initialize) override { return m_real->RegisterSoftwareDevice(initialize); }
    UINT WINAPI GetAdapterCount() override { return m_real->GetAdapterCount(); }
    HRESULT WINAPI GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override {
        return m_real->GetAdapterIdentifier(adapter, flags, identifier);
    }
    UINT WINAPI GetAdapterModeCount(UINT adapter, D3DFORMAT format) override {
        return m_real->GetAdapterModeCount(adapter, format);
    }
    HRESULT WINAPI EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* mode) override {
        return m_real->EnumAdapterModes(adapter, format, index, mode);
    }
    HRESULT WINAPI GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
        return m_real->GetAdapterDisplayMode(adapter, mode);
    }
    HRESULT WINAPI CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                   BOOL windowed) override {
        return m_real->CheckDeviceType(adapter, type, displayFormat, backBufferFormat, windowed);
    }
    HRESULT WINAPI CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                     D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
        return m_real->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
    }
    HRESULT WINAPI CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                              D3DMULTISAMPLE_TYPE samples, DWORD* qualityLevels) override {
        return m_real->CheckDeviceMultiSampleType(adapter, type, format, windowed, samples, qualityLevels);
    }
    HRESULT WINAPI CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                          D3DFORMAT targetFormat, D3DFORMAT depthFormat) override {
        return m_real->CheckDepthStencilMatch(adapter, type, adapterFormat, targetFormat, depthFormat);
    }
    HRESULT WINAPI CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT source,
                                               D3DFORMAT target) override {
        return m_real->CheckDeviceFormatConversion(adapter, type, source, target);
    }
    HRESULT WINAPI GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override {
        return m_real->GetDeviceCaps(adapter, type, caps);
    }
    HMONITOR WINAPI GetAdapterMonitor(UINT adapter) override { return m_real->GetAdapterMonitor(adapter); }

private:
    IDirect3D9* m_real;
};

HRESULT ReplayDevice::GetDirect3D(IDirect3D9** d3d) {
    if (!d3d) return D3DERR_INVALIDCALL;
    m_d3d->AddRef();
    *d3d = m_d3d;
    return D3D_OK;
}

}  // namespace

extern "C" IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    using Create = IDirect3D9*(WINAPI*)(UINT);
    const FARPROC address = GetProcAddress(LoadLibraryA("d3d9.dll"), "Direct3DCreate9");
    IDirect3D9* real = address ? reinterpret_cast<Create>(reinterpret_cast<void*>(address))(sdkVersion) : nullptr;
    return real ? new ReplayDirect3D(real) : nullptr;
}

namespace vxhost {

bool ScriptDeviceLoss(int frame, int lostChecks) {
    const Loss loss{frame, lostChecks > 0 ? lostChecks : 0};
    g_losses.insert(std::upper_bound(g_losses.begin(), g_losses.end(), loss,
                                     [](const Loss& a, const Loss& b) { return a.frame < b.frame; }),
                    loss);
    return true;
}

// Direct3D on Windows has no context of its own to lose: the device is lost alone,
// and the runtime keeps the managed resources as it does through any loss.
bool ScriptContextLoss(int frame, int lostChecks) { return ScriptDeviceLoss(frame, lostChecks); }

// The real device's reference count and the resources watched (asked once before
// the game starts, which turns the watching on); once the device is gone, what it
// left alive as it went.
bool CountDeviceResources(DeviceResources& left) {
    g_watching = true;
    if (g_deviceGone) left = g_leftByDevice;
    else left = g_liveDevice ? CountResources(g_liveDevice) : DeviceResources{};
    return true;
}

// The back buffer after Present (kept, see PrepareForReplay), copied to system
// memory by the device: 32-bit formats, blue-green-red-alpha in memory.
bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
    IDirect3DDevice9* device = g_liveDevice;
    if (!device) return false;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    bool read = false;
    if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && SUCCEEDED(back->GetDesc(&desc)) &&
        (desc.Format == D3DFMT_X8R8G8B8 || desc.Format == D3DFMT_A8R8G8B8) &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(back, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        width = static_cast<int>(desc.Width);
        height = static_cast<int>(desc.Height);
        rgba.resize(static_cast<size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x, in += 4, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;  // what the player sees has no alpha
            }
        }
        copy->UnlockRect();
        read = true;
    }
    if (copy) copy->Release();
    if (back) back->Release();
    return read;
}

}  // namespace vxhost
