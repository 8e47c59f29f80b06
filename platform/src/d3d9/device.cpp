// The device front end: creation and Reset, loss, presentation and clearing as D3D
// checks them, resources, the state setters and getters, and the draws' checks.
#include "d3d9/device.h"

#include "d3d9/direct3d.h"
#include "d3d9/format.h"
#include "d3d9/indexbuffer.h"
#include "d3d9/texture.h"
#include "d3d9/vertexbuffer.h"
#include "internal.h"

#include <cstdio>
#include <cstring>

namespace vxplat {

namespace {

void Identity(D3DMATRIX* m) {
    memset(m, 0, sizeof(*m));
    m->_11 = m->_22 = m->_33 = m->_44 = 1.0f;
}

// Vertices (or indices) read by `count` primitives; 0 for an unknown type or a count too large.
UINT VertexCount(D3DPRIMITIVETYPE type, UINT count) {
    if (count == 0 || count > 0x3FFFFFFF) return 0;
    switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return 2 * count;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return 3 * count;
    case D3DPT_TRIANGLESTRIP: case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
    }
}

// The device whose back buffer and resources the automation seam reads.
Device* g_readerDevice = nullptr;

}  // namespace

Device* Device::Create(Direct3D9* d3d, HWND window, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                       HRESULT* result) {
    Device* device = new Device(d3d, window);
    *result = device->Init(behaviour, params);
    if (FAILED(*result)) {
        device->Release();
        return nullptr;
    }
    return device;
}

Device::Device(Direct3D9* d3d, HWND window) : m_d3d(d3d), m_window(window) {
    m_d3d->AddRef();
    for (Texture*& t : m_s.textures) t = nullptr;
}

HRESULT Device::Init(DWORD, D3DPRESENT_PARAMETERS* pp) {
    if (!OsWindow(m_window)) return D3DERR_INVALIDCALL;
    if (!pp->Windowed) return D3DERR_NOTAVAILABLE;  // this platform draws in a window only
    const MadeBackend made = MakeBackend(m_window, &m_s);
    if (!made.backend) return D3DERR_NOTAVAILABLE;
    m_context = made.context;
    m_backend = made.backend;
    m_contextRestores = GlContextRestores(m_context);
    const HRESULT result = MakeBackBuffer(pp);
    if (FAILED(result)) return result;

    SetDefaults();
    g_readerDevice = this;
    SetBackBufferReader([](std::vector<uint8_t>& rgba, int& w, int& h) {
        return g_readerDevice && g_readerDevice->ReadBackBuffer(rgba, w, h);
    });
    SetResourceCounter([] { return g_readerDevice ? g_readerDevice->CountResources() : ResourceCount(); });
    return D3D_OK;
}

// Back buffer: the client area as it is now when no size is given; it keeps that size
// until the next Reset.
HRESULT Device::MakeBackBuffer(D3DPRESENT_PARAMETERS* pp) {
    if (pp->BackBufferWidth == 0 || pp->BackBufferHeight == 0) {
        int w = 0, h = 0;
        ClientSize(m_window, &w, &h);
        if (pp->BackBufferWidth == 0) pp->BackBufferWidth = static_cast<UINT>(w > 0 ? w : 1);
        if (pp->BackBufferHeight == 0) pp->BackBufferHeight = static_cast<UINT>(h > 0 ? h : 1);
    }
    if (pp->BackBufferWidth > 16384 || pp->BackBufferHeight > 16384) return D3DERR_INVALIDCALL;
    if (pp->BackBufferFormat == D3DFMT_UNKNOWN) pp->BackBufferFormat = D3DFMT_X8R8G8B8;
    if (pp->BackBufferCount == 0) pp->BackBufferCount = 1;
    m_width = static_cast<int>(pp->BackBufferWidth);
    m_height = static_cast<int>(pp->BackBufferHeight);
    m_hasDepth = pp->EnableAutoDepthStencil != FALSE;

    D3DFORMAT depth = D3DFMT_UNKNOWN;
    if (m_hasDepth) depth = pp->AutoDepthStencilFormat != D3DFMT_UNKNOWN ? pp->AutoDepthStencilFormat : D3DFMT_D24X8;
    if (!m_backend->MakeBackBuffer(m_width, m_height, depth))
        return D3DERR_NOTAVAILABLE;

    // Waiting for the vertical retrace paces the game; a host's offscreen surface or
    // fixed clock runs as fast as it can.
    const bool vsync = pp->PresentationInterval != static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE) &&
                       !Host().offscreen && Host().fixedStep <= 0.0;
    SetGlSwapInterval(m_context, vsync);
    return D3D_OK;
}

// The documented defaults of every state this device keeps.
void Device::SetDefaults() {
    memset(m_s.rs, 0, sizeof(m_s.rs));
    m_s.rs[D3DRS_ZENABLE] = m_hasDepth ? D3DZB_TRUE : D3DZB_FALSE;
    m_s.rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_s.rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_s.rs[D3DRS_ZWRITEENABLE] = TRUE;
    m_s.rs[D3DRS_LASTPIXEL] = TRUE;
    m_s.rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_s.rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_s.rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_s.rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_s.rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_s.rs[D3DRS_FOGTABLEMODE] = 0;
    const float one = 1.0f;
    memcpy(&m_s.rs[D3DRS_FOGEND], &one, sizeof(one));
    memcpy(&m_s.rs[D3DRS_FOGDENSITY], &one, sizeof(one));
    m_s.rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_s.rs[D3DRS_CLIPPING] = TRUE;
    m_s.rs[D3DRS_LIGHTING] = TRUE;
    m_s.rs[D3DRS_COLORVERTEX] = TRUE;
    m_s.rs[D3DRS_LOCALVIEWER] = TRUE;
    m_s.rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    m_s.rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    m_s.rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    m_s.rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    m_s.rs[D3DRS_COLORWRITEENABLE] = 0xF;
    m_s.rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (DWORD s = 0; s < kStages; ++s) {
        memset(m_s.tss[s], 0, sizeof(m_s.tss[s]));
        m_s.tss[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_s.tss[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_s.tss[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_s.tss[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_s.tss[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_s.tss[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        m_s.tss[s][D3DTSS_TEXCOORDINDEX] = s;
        m_s.tss[s][D3DTSS_COLORARG0] = D3DTA_CURRENT;
        m_s.tss[s][D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        m_s.tss[s][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        memset(m_s.samp[s], 0, sizeof(m_s.samp[s]));
        m_s.samp[s][D3DSAMP_ADDRESSU] = m_s.samp[s][D3DSAMP_ADDRESSV] = m_s.samp[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        m_s.samp[s][D3DSAMP_MAGFILTER] = m_s.samp[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_s.samp[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        m_s.samp[s][D3DSAMP_MAXANISOTROPY] = 1;
        Identity(&m_s.textureMatrix[s]);
    }
    Identity(&m_s.world);
    Identity(&m_s.view);
    Identity(&m_s.projection);
    m_s.viewport = {0, 0, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0.0f, 1.0f};
    memset(&m_s.material, 0, sizeof(m_s.material));
    memset(m_s.lights, 0, sizeof(m_s.lights));
    for (DWORD i = 0; i < kLights; ++i) m_s.lightSet[i] = m_s.lightOn[i] = false;
    m_s.dirty = D3DState::kDirtyAll;
}

void Device::Unbind() {
    for (Texture*& t : m_s.textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    if (m_stream) m_stream->Release();
    if (m_indices) m_indices->Release();
    m_stream = nullptr;
    m_indices = nullptr;
    m_streamOffset = m_streamStride = 0;
    m_fvf = 0;
}

Device::~Device() {
    if (m_backend) {
        MakeCurrent();
        Unbind();
        if (g_readerDevice == this) {
            ResourceCount left = CountResources();
            left.deviceReferences = 0;
            SetResourceCounter([left] { return left; });
        }
        // Resources the game still holds lose their GL objects with the context.
        while (m_children) {
            DeviceChild* child = m_children;
            RemoveChild(child);
            child->OnDeviceDestroyed();
        }
        delete m_backend;
    }
    DestroyGlContext(m_context);
    if (g_readerDevice == this) {
        g_readerDevice = nullptr;
        SetBackBufferReader(nullptr);
    }
    m_d3d->Release();
}

void Device::MakeCurrent() { MakeGlContextCurrent(m_context); }

Backend& Device::Draws() {
    MakeCurrent();
    return *m_backend;
}

void Device::SyncLoss() {
    HostState& host = Host();
    while (host.lossesMade < host.losses.size() && host.losses[host.lossesMade].frame <= host.presentCount) {
        const HostState::DeviceLoss& loss = host.losses[host.lossesMade++];
        m_loss = Loss::Lost;
        m_lostChecks = loss.lostChecks;
        if (loss.context) {
            LoseGlContext(m_context, true);
            m_askBack = true;
            if (m_lostChecks == 0) {
                LoseGlContext(m_context, false);
                m_askBack = false;
            }
        }
    }
    // The context: away as long as the system keeps it, and made good as soon as it
    // is back (it may have come and gone since the last look: the device is lost
    // all the same, its picture is gone).
    if (GlContextLost(m_context)) {
        if (m_loss == Loss::None) m_lostChecks = 0;
        m_loss = Loss::Lost;
        m_contextLost = true;
    } else if (GlContextRestores(m_context) != m_contextRestores) {
        m_contextRestores = GlContextRestores(m_context);
        RestoreGl();
        if (m_loss == Loss::None) {
            m_loss = Loss::Lost;
            m_lostChecks = 0;
        }
    }
}

// The backend first (its state cache, its own objects and the back buffer), then
// every resource from its system-memory copy. A context the backend cannot draw
// with any more keeps the device lost.
void Device::RestoreGl() {
    MakeCurrent();
    m_contextLost = true;
    if (!m_backend->Restore()) {
        fprintf(stderr, "varnex: the GL context came back without what the device needs; it stays lost\n");
        return;
    }
    m_contextLost = false;
    for (DeviceChild* c = m_children; c; c = c->m_nextChild) c->OnContextRestored();
}

bool Device::ContextLost() { return m_contextLost || GlContextLost(m_context); }

bool Device::IsLost() {
    SyncLoss();
    return m_loss != Loss::None;
}

ResourceCount Device::CountResources() const {
    ResourceCount count;
    count.deviceReferences = static_cast<int>(m_refs);
    for (const DeviceChild* c = m_children; c; c = c->m_nextChild) {
        ++count.resources;
        count.references += static_cast<int>(c->References());
        if (c->Pool() == D3DPOOL_DEFAULT) ++count.defaultPool;
    }
    return count;
}

bool Device::DefaultPoolAlive() const {
    for (const DeviceChild* c = m_children; c; c = c->m_nextChild)
        if (c->Pool() == D3DPOOL_DEFAULT) return true;
    return false;
}

// D3DERR_DEVICELOST while the device cannot be reset yet, D3DERR_DEVICENOTRESET once
// Reset may be tried.
HRESULT Device::TestCooperativeLevel() {
    SyncLoss();
    if (m_loss == Loss::None) return D3D_OK;
    if (m_loss == Loss::Lost && m_lostChecks > 0) {
        if (--m_lostChecks == 0 && m_askBack) {
            LoseGlContext(m_context, false);
            m_askBack = false;
        }
        return D3DERR_DEVICELOST;
    }
    if (m_contextLost) return D3DERR_DEVICELOST;
    m_loss = Loss::NotReset;
    return D3DERR_DEVICENOTRESET;
}

// A new back buffer, and every state back to its value at creation with nothing bound;
// the GL context stays, and so do the managed and system-memory resources. Refused
// while anything of the default pool is alive: the device is then lost (or stays "not
// reset") until a Reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp) {
    SyncLoss();
    if ((m_loss == Loss::Lost && m_lostChecks > 0) || m_contextLost) return D3DERR_DEVICELOST;
    HRESULT result = D3DERR_INVALIDCALL;
    if (pp && !pp->Windowed) result = D3DERR_NOTAVAILABLE;  // as at creation: windowed only
    if (pp && pp->Windowed && !DefaultPoolAlive()) {
        MakeCurrent();
        Unbind();
        result = MakeBackBuffer(pp);
    }
    if (FAILED(result)) {
        if (m_loss == Loss::None) {
            m_loss = Loss::Lost;
            m_lostChecks = 1;
        }
        return result;
    }
    SetDefaults();
    ForgetGlState();
    m_inScene = false;
    m_loss = Loss::None;
    return D3D_OK;
}

void Device::ForgetGlState() {
    MakeCurrent();
    m_backend->ForgetGlState();
}

void Device::AddChild(DeviceChild* child) {
    child->m_prevChild = nullptr;
    child->m_nextChild = m_children;
    if (m_children) m_children->m_prevChild = child;
    m_children = child;
}

void Device::RemoveChild(DeviceChild* child) {
    if (child->m_prevChild) child->m_prevChild->m_nextChild = child->m_nextChild;
    else if (m_children == child) m_children = child->m_nextChild;
    if (child->m_nextChild) child->m_nextChild->m_prevChild = child->m_prevChild;
    child->m_prevChild = child->m_nextChild = nullptr;
}

HRESULT Device::QueryInterface(REFIID, void** ppv) {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Device::GetDirect3D(IDirect3D9** ppD3D9) {
    if (!ppD3D9) return D3DERR_INVALIDCALL;
    m_d3d->AddRef();
    *ppD3D9 = m_d3d;
    return D3D_OK;
}

// ---- Resources ----------------------------------------------------------------------

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture9** ppTexture, HANDLE*) {
    if (!ppTexture) return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    const TextureFormatInfo* info = FindTextureFormat(Format);
    if (!info || Width == 0 || Height == 0 || Width > 16384 || Height > 16384) return D3DERR_INVALIDCALL;
    MakeCurrent();
    Texture* texture = new Texture(this, Width, Height, Levels, Usage, *info, Pool);
    if (!texture->Create()) {
        texture->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppTexture = texture;
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*) {
    if (!ppVertexBuffer) return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    if (Length == 0) return D3DERR_INVALIDCALL;
    MakeCurrent();
    VertexBuffer* buffer = new VertexBuffer(this, Usage, FVF, Pool);
    if (!buffer->Create(Length)) {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppVertexBuffer = buffer;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*) {
    if (!ppIndexBuffer) return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    if (Length == 0 || (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    MakeCurrent();
    IndexBuffer* buffer = new IndexBuffer(this, Usage, Format, Pool);
    if (!buffer->Create(Length)) {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppIndexBuffer = buffer;
    return D3D_OK;
}

// ---- Frame --------------------------------------------------------------------------

HRESULT Device::BeginScene() {
    if (m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!m_inScene) return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

// Clears the viewport, or the given rectangles clipped to it. Unlike drawing, a clear
// ignores the write masks, so they are opened here and the render states reapplied
// at the next draw.
HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
    if ((Count != 0) != (pRects != nullptr)) return D3DERR_INVALIDCALL;
    if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_hasDepth) return D3DERR_INVALIDCALL;
    if (IsLost()) return D3D_OK;
    if (!(Flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))) return D3DERR_INVALIDCALL;
    MakeCurrent();
    const LONG vx1 = static_cast<LONG>(m_s.viewport.X), vy1 = static_cast<LONG>(m_s.viewport.Y);
    const LONG vx2 = vx1 + static_cast<LONG>(m_s.viewport.Width), vy2 = vy1 + static_cast<LONG>(m_s.viewport.Height);
    const DWORD n = pRects ? Count : 1;
    for (DWORD i = 0; i < n; ++i) {
        RECT r = {vx1, vy1, vx2, vy2};
        if (pRects) {
            r.left = r.left > pRects[i].x1 ? r.left : pRects[i].x1;
            r.top = r.top > pRects[i].y1 ? r.top : pRects[i].y1;
            r.right = r.right < pRects[i].x2 ? r.right : pRects[i].x2;
            r.bottom = r.bottom < pRects[i].y2 ? r.bottom : pRects[i].y2;
        }
        if (r.right <= r.left || r.bottom <= r.top) continue;
        m_backend->Clear(r, Flags, Color, Z, Stencil);
    }
    return D3D_OK;
}

// Stretches the back buffer, linearly filtered, over the whole client area as it is now.
// A lost device shows nothing; the frame still counts for the host.
HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    if (IsLost()) {
        NotifyPresent();
        return D3DERR_DEVICELOST;
    }
    MakeCurrent();
    m_backend->Present();
    NotifyPresent();
    return D3D_OK;
}

bool Device::ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
    MakeCurrent();
    width = m_width;
    height = m_height;
    m_backend->ReadBack(rgba);
    return true;
}

// ---- State setters and getters ------------------------------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    if (!pMatrix) return D3DERR_INVALIDCALL;
    if (State == D3DTS_WORLD) m_s.world = *pMatrix;
    else if (State == D3DTS_VIEW) {
        m_s.view = *pMatrix;
        m_s.dirty |= D3DState::kDirtyLights;  // GL keeps lights in eye space
    } else if (State == D3DTS_PROJECTION) m_s.projection = *pMatrix;
    else if (State >= D3DTS_TEXTURE0 && State < D3DTS_TEXTURE0 + kStages) m_s.textureMatrix[State - D3DTS_TEXTURE0] = *pMatrix;
    else if (State > D3DTS_WORLD && State <= D3DTS_WORLDMATRIX(255)) return D3D_OK;  // blending matrices: unused
    else return D3DERR_INVALIDCALL;
    m_s.dirty |= D3DState::kDirtyMatrices;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    if (!pMatrix) return D3DERR_INVALIDCALL;
    if (State == D3DTS_WORLD) *pMatrix = m_s.world;
    else if (State == D3DTS_VIEW) *pMatrix = m_s.view;
    else if (State == D3DTS_PROJECTION) *pMatrix = m_s.projection;
    else if (State >= D3DTS_TEXTURE0 && State < D3DTS_TEXTURE0 + kStages) *pMatrix = m_s.textureMatrix[State - D3DTS_TEXTURE0];
    else if (State > D3DTS_WORLD && State <= D3DTS_WORLDMATRIX(255)) Identity(pMatrix);
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (!pViewport || pViewport->Width == 0 || pViewport->Height == 0 ||
        static_cast<uint64_t>(pViewport->X) + pViewport->Width > static_cast<uint64_t>(m_width) ||
        static_cast<uint64_t>(pViewport->Y) + pViewport->Height > static_cast<uint64_t>(m_height))
        return D3DERR_INVALIDCALL;
    m_s.viewport = *pViewport;
    m_s.dirty |= D3DState::kDirtyMatrices;  // the pixel-centre offset depends on the viewport size
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
    if (!pViewport) return D3DERR_INVALIDCALL;
    *pViewport = m_s.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* pMaterial) {
    if (!pMaterial) return D3DERR_INVALIDCALL;
    m_s.material = *pMaterial;  // the next lit draw sends what GL does not have yet
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* pMaterial) {
    if (!pMaterial) return D3DERR_INVALIDCALL;
    *pMaterial = m_s.material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
    if (!pLight || Index >= kLights) return D3DERR_INVALIDCALL;
    if (pLight->Type < D3DLIGHT_POINT || pLight->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    m_s.lights[Index] = *pLight;
    m_s.lightSet[Index] = true;
    m_s.dirty |= D3DState::kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD Index, D3DLIGHT9* pLight) {
    if (!pLight || Index >= kLights || !m_s.lightSet[Index]) return D3DERR_INVALIDCALL;
    *pLight = m_s.lights[Index];
    return D3D_OK;
}

// Enabling a light never set gives it the default light: white, directional, along +z.
HRESULT Device::LightEnable(DWORD Index, BOOL Enable) {
    if (Index >= kLights) return D3DERR_INVALIDCALL;
    if (!m_s.lightSet[Index]) {
        D3DLIGHT9& l = m_s.lights[Index];
        memset(&l, 0, sizeof(l));
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
        m_s.lightSet[Index] = true;
    }
    m_s.lightOn[Index] = Enable != FALSE;
    m_s.dirty |= D3DState::kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD Index, BOOL* pEnable) {
    if (!pEnable || Index >= kLights || !m_s.lightSet[Index]) return D3DERR_INVALIDCALL;
    *pEnable = m_s.lightOn[Index] ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (static_cast<DWORD>(State) >= D3DState::kRenderStates) return D3DERR_INVALIDCALL;
    if (m_s.rs[State] == Value) return D3D_OK;
    m_s.rs[State] = Value;
    m_s.dirty |= State == D3DRS_TEXTUREFACTOR ? D3DState::kDirtyStages : D3DState::kDirtyRender;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (!pValue || static_cast<DWORD>(State) >= D3DState::kRenderStates) return D3DERR_INVALIDCALL;
    *pValue = m_s.rs[State];
    return D3D_OK;
}

// The device holds a reference on every bound texture and buffer, as D3D does.
HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    if (Stage >= kStages) return D3DERR_INVALIDCALL;
    Texture* texture = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(pTexture));
    if (texture == m_s.textures[Stage]) return D3D_OK;
    if (texture) texture->AddRef();
    if (m_s.textures[Stage]) m_s.textures[Stage]->Release();
    m_s.textures[Stage] = texture;
    m_s.dirty |= D3DState::kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (!ppTexture || Stage >= kStages) return D3DERR_INVALIDCALL;
    *ppTexture = m_s.textures[Stage];
    if (m_s.textures[Stage]) m_s.textures[Stage]->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    if (Stage >= kStages || static_cast<DWORD>(Type) >= D3DState::kStageStates) return D3DERR_INVALIDCALL;
    if (m_s.tss[Stage][Type] == Value) return D3D_OK;
    m_s.tss[Stage][Type] = Value;
    m_s.dirty |= D3DState::kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
    if (!pValue || Stage >= kStages || static_cast<DWORD>(Type) >= D3DState::kStageStates) return D3DERR_INVALIDCALL;
    *pValue = m_s.tss[Stage][Type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    if (Sampler >= kStages || static_cast<DWORD>(Type) >= D3DState::kSamplerStates) return D3DERR_INVALIDCALL;
    if (m_s.samp[Sampler][Type] == Value) return D3D_OK;
    m_s.samp[Sampler][Type] = Value;
    m_s.dirty |= D3DState::kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    if (!pValue || Sampler >= kStages || static_cast<DWORD>(Type) >= D3DState::kSamplerStates) return D3DERR_INVALIDCALL;
    *pValue = m_s.samp[Sampler][Type];
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD FVF) {
    m_fvf = FVF;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* pFVF) {
    if (!pFVF) return D3DERR_INVALIDCALL;
    *pFVF = m_fvf;
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride) {
    if (StreamNumber != 0) return D3DERR_INVALIDCALL;  // one stream: vertices are described by an FVF
    VertexBuffer* buffer = static_cast<VertexBuffer*>(pStreamData);
    if (buffer) buffer->AddRef();
    if (m_stream) m_stream->Release();
    m_stream = buffer;
    m_streamOffset = OffsetInBytes;
    m_streamStride = Stride;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                UINT* pStride) {
    if (!ppStreamData || !pOffsetInBytes || !pStride || StreamNumber != 0) return D3DERR_INVALIDCALL;
    *ppStreamData = m_stream;
    if (m_stream) m_stream->AddRef();
    *pOffsetInBytes = m_streamOffset;
    *pStride = m_streamStride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData) {
    IndexBuffer* buffer = static_cast<IndexBuffer*>(pIndexData);
    if (buffer) buffer->AddRef();
    if (m_indices) m_indices->Release();
    m_indices = buffer;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData) {
    if (!ppIndexData) return D3DERR_INVALIDCALL;
    *ppIndexData = m_indices;
    if (m_indices) m_indices->AddRef();
    return D3D_OK;
}

// ---- Draws --------------------------------------------------------------------------

const FvfLayout* Device::PrepareDraw() {
    if (m_fvf != m_layoutFvf || !m_layout.valid) {
        m_layout = LayoutOf(m_fvf);
        m_layoutFvf = m_fvf;
    }
    if (!m_layout.valid) return nullptr;
    MakeCurrent();
    return &m_layout;
}

HRESULT Device::Draw(const DrawCall& call) {
    return m_backend->Draw(m_s, call) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    if (!m_stream || !count) return D3DERR_INVALIDCALL;
    if (IsLost()) return D3D_OK;  // a lost device draws nothing
    const FvfLayout* l = PrepareDraw();
    if (!l) return D3DERR_INVALIDCALL;
    const UINT stride = m_streamStride ? m_streamStride : l->size;
    const uint64_t end = m_streamOffset + (uint64_t(StartVertex) + count - 1) * stride + l->size;
    if (end > m_stream->Storage().Length()) return D3DERR_INVALIDCALL;
    return Draw({PrimitiveType, count, l, m_stream->Storage().Name(), m_streamOffset, stride, StartVertex});
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primCount) {
    const UINT count = VertexCount(PrimitiveType, primCount);
    if (!m_stream || !m_indices || !count) return D3DERR_INVALIDCALL;
    if (IsLost()) return D3D_OK;
    const FvfLayout* l = PrepareDraw();
    if (!l) return D3DERR_INVALIDCALL;
    const UINT stride = m_streamStride ? m_streamStride : l->size;
    const UINT indexSize = m_indices->IndexSize();
    if (uint64_t(startIndex) + count > m_indices->Storage().Length() / indexSize) return D3DERR_INVALIDCALL;
    // Every index read, offset by the base, must name a vertex of the buffer.
    const UINT vbLength = m_stream->Storage().Length();
    if (m_streamOffset + l->size > vbLength) return D3DERR_INVALIDCALL;
    const int64_t vertices = (vbLength - m_streamOffset - l->size) / stride + 1;
    if (BaseVertexIndex < 0 || BaseVertexIndex + int64_t(m_indices->MaxIndex()) >= vertices) {
        if (BaseVertexIndex + int64_t(m_indices->MaxIndex(startIndex, count)) >= vertices)
            return D3DERR_INVALIDCALL;
        if (BaseVertexIndex < 0) return D3DERR_INVALIDCALL;  // negative bases are not supported
    }
    DrawCall call = {PrimitiveType, count, l, m_stream->Storage().Name(), m_streamOffset, stride, 0};
    call.indexBuffer = m_indices->Storage().Name();
    call.indexSize = indexSize;
    call.firstIndex = startIndex;
    call.baseVertex = BaseVertexIndex;
    return Draw(call);
}

// Stream 0 is unset afterwards, as in D3D.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
    const UINT count = VertexCount(PrimitiveType, PrimitiveCount);
    if (!pVertexStreamZeroData || !count || VertexStreamZeroStride == 0) return D3DERR_INVALIDCALL;
    if (IsLost()) return SetStreamSource(0, nullptr, 0, 0);
    const FvfLayout* l = PrepareDraw();
    if (!l) return D3DERR_INVALIDCALL;
    if (VertexStreamZeroStride < l->size) return D3DERR_INVALIDCALL;
    const uint64_t bytes = uint64_t(count) * VertexStreamZeroStride;
    if (bytes > 0x7FFFFFFF) return D3DERR_INVALIDCALL;
    const GLuint buffer = m_backend->StreamVertices(pVertexStreamZeroData, static_cast<size_t>(bytes));
    const HRESULT result = Draw({PrimitiveType, count, l, buffer, 0, VertexStreamZeroStride, 0});
    SetStreamSource(0, nullptr, 0, 0);
    return result;
}

}  // namespace vxplat
