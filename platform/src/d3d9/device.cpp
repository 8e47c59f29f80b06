// The device: context and back buffer, presentation, clearing, resources and the
// state setters and getters. Drawing is in device_draw.cpp.
#include "d3d9/device.h"

#include "d3d9/direct3d.h"
#include "d3d9/format.h"
#include "d3d9/indexbuffer.h"
#include "d3d9/texture.h"
#include "d3d9/vertexbuffer.h"
#include "internal.h"

#include <epoxy/gl.h>

#include <cstring>

namespace vxplat {

namespace {

void Identity(D3DMATRIX* m) {
    memset(m, 0, sizeof(*m));
    m->_11 = m->_22 = m->_33 = m->_44 = 1.0f;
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
    for (Texture*& t : m_textures) t = nullptr;
}

HRESULT Device::Init(DWORD, D3DPRESENT_PARAMETERS* pp) {
    m_sdlWindow = WindowFromHwnd(m_window);
    if (!m_sdlWindow) return D3DERR_INVALIDCALL;
    if (!pp->Windowed) return D3DERR_NOTAVAILABLE;  // this platform draws in a window only

    // A compatibility context of at least 2.1: fixed-function lighting and texture combiners.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    m_context = SDL_GL_CreateContext(m_sdlWindow);
    if (!m_context) return D3DERR_NOTAVAILABLE;
    MakeCurrent();
    const int version = epoxy_gl_version();
    if (version < 21 || (version < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object")))
        return D3DERR_NOTAVAILABLE;
    m_clipControl = version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    m_hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                      epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    m_baseVertex = version >= 32 || epoxy_has_gl_extension("GL_ARB_draw_elements_base_vertex");

    const HRESULT made = MakeBackBuffer(pp);
    if (FAILED(made)) return made;

    // GL defaults that differ from D3D's, set once.
    if (m_clipControl) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    if (version >= 32 || epoxy_has_gl_extension("GL_ARB_provoking_vertex"))
        glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex's colour
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glCullFace(GL_BACK);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glClearStencil(0);

    const GLubyte white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_whiteTexture);
    m_gl.BindTexture(0, m_whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &m_upBuffer);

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

    if (!m_fbo) glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    if (!m_colorBuffer) glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    if (m_depthBuffer) {  // deleting it also takes it off the framebuffer, whichever attachment it had
        glDeleteRenderbuffers(1, &m_depthBuffer);
        m_depthBuffer = 0;
    }
    if (m_hasDepth) {
        const bool stencil = pp->AutoDepthStencilFormat == D3DFMT_D24S8;
        const GLenum depthFormat = pp->AutoDepthStencilFormat == D3DFMT_D16 ? GL_DEPTH_COMPONENT16
                                   : stencil                                ? GL_DEPTH24_STENCIL8
                                                                            : GL_DEPTH_COMPONENT24;
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                  GL_RENDERBUFFER, m_depthBuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return D3DERR_NOTAVAILABLE;

    // Waiting for the vertical retrace paces the game; a host's offscreen surface or
    // fixed clock runs as fast as it can.
    const bool vsync = pp->PresentationInterval != static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE) &&
                       !Host().offscreen && Host().fixedStep <= 0.0;
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return D3D_OK;
}

// The documented defaults of every state this device keeps.
void Device::SetDefaults() {
    memset(m_rs, 0, sizeof(m_rs));
    m_rs[D3DRS_ZENABLE] = m_hasDepth ? D3DZB_TRUE : D3DZB_FALSE;
    m_rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    m_rs[D3DRS_ZWRITEENABLE] = TRUE;
    m_rs[D3DRS_LASTPIXEL] = TRUE;
    m_rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    m_rs[D3DRS_FOGTABLEMODE] = 0;
    const float one = 1.0f;
    memcpy(&m_rs[D3DRS_FOGEND], &one, sizeof(one));
    memcpy(&m_rs[D3DRS_FOGDENSITY], &one, sizeof(one));
    m_rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_rs[D3DRS_CLIPPING] = TRUE;
    m_rs[D3DRS_LIGHTING] = TRUE;
    m_rs[D3DRS_COLORVERTEX] = TRUE;
    m_rs[D3DRS_LOCALVIEWER] = TRUE;
    m_rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    m_rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    m_rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    m_rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    m_rs[D3DRS_COLORWRITEENABLE] = 0xF;
    m_rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (DWORD s = 0; s < kStages; ++s) {
        memset(m_tss[s], 0, sizeof(m_tss[s]));
        m_tss[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_tss[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        m_tss[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        m_tss[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_tss[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        m_tss[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        m_tss[s][D3DTSS_TEXCOORDINDEX] = s;
        m_tss[s][D3DTSS_COLORARG0] = D3DTA_CURRENT;
        m_tss[s][D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        m_tss[s][D3DTSS_RESULTARG] = D3DTA_CURRENT;
        memset(m_samp[s], 0, sizeof(m_samp[s]));
        m_samp[s][D3DSAMP_ADDRESSU] = m_samp[s][D3DSAMP_ADDRESSV] = m_samp[s][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        m_samp[s][D3DSAMP_MAGFILTER] = m_samp[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        m_samp[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        m_samp[s][D3DSAMP_MAXANISOTROPY] = 1;
        Identity(&m_textureMatrix[s]);
    }
    Identity(&m_world);
    Identity(&m_view);
    Identity(&m_projection);
    m_viewport = {0, 0, static_cast<DWORD>(m_width), static_cast<DWORD>(m_height), 0.0f, 1.0f};
    memset(&m_material, 0, sizeof(m_material));
    memset(m_lights, 0, sizeof(m_lights));
    for (DWORD i = 0; i < kLights; ++i) m_lightSet[i] = m_lightOn[i] = false;
    m_dirty = kDirtyAll;
}

void Device::Unbind() {
    for (Texture*& t : m_textures)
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
    if (m_context) {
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
        glDeleteTextures(1, &m_whiteTexture);
        glDeleteBuffers(1, &m_upBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_colorBuffer);
        if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
        SDL_GL_MakeCurrent(m_sdlWindow, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    if (g_readerDevice == this) {
        g_readerDevice = nullptr;
        SetBackBufferReader(nullptr);
    }
    m_d3d->Release();
}

void Device::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != m_context) SDL_GL_MakeCurrent(m_sdlWindow, m_context);
}

void Device::SyncLoss() {
    HostState& host = Host();
    while (host.lossesMade < host.losses.size() && host.losses[host.lossesMade].frame <= host.presentCount) {
        m_loss = Loss::Lost;
        m_lostChecks = host.losses[host.lossesMade++].lostChecks;
    }
}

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
        --m_lostChecks;
        return D3DERR_DEVICELOST;
    }
    m_loss = Loss::NotReset;
    return D3DERR_DEVICENOTRESET;
}

// A new back buffer, and every state back to its value at creation with nothing bound;
// the GL context stays, and so do the managed and system-memory resources. Refused
// while anything of the default pool is alive: the device is then lost (or stays "not
// reset") until a Reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp) {
    SyncLoss();
    if (m_loss == Loss::Lost && m_lostChecks > 0) return D3DERR_DEVICELOST;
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
    m_gl.Reset();
    m_dirty = kDirtyAll;
    m_lastPretransformed = -1;
}

void Device::BindTextureForUpload(GLuint texture) {
    MakeCurrent();
    m_gl.BindTexture(0, texture);
    m_dirty |= kDirtyStages;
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
    MakeCurrent();
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET) {
        glClearColor(((Color >> 16) & 0xFF) / 255.0f, ((Color >> 8) & 0xFF) / 255.0f, (Color & 0xFF) / 255.0f,
                     (Color >> 24) / 255.0f);
        m_gl.ColorMask(0xF);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (Flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(Z < 0.0f ? 0.0f : Z > 1.0f ? 1.0f : Z);
        m_gl.DepthMask(true);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (Flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(Stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (!mask) return D3DERR_INVALIDCALL;
    m_dirty |= kDirtyRender;
    m_gl.Enable(GlStateCache::kScissor, true);
    const LONG vx1 = static_cast<LONG>(m_viewport.X), vy1 = static_cast<LONG>(m_viewport.Y);
    const LONG vx2 = vx1 + static_cast<LONG>(m_viewport.Width), vy2 = vy1 + static_cast<LONG>(m_viewport.Height);
    const DWORD n = pRects ? Count : 1;
    for (DWORD i = 0; i < n; ++i) {
        LONG x1 = vx1, y1 = vy1, x2 = vx2, y2 = vy2;
        if (pRects) {
            x1 = x1 > pRects[i].x1 ? x1 : pRects[i].x1;
            y1 = y1 > pRects[i].y1 ? y1 : pRects[i].y1;
            x2 = x2 < pRects[i].x2 ? x2 : pRects[i].x2;
            y2 = y2 < pRects[i].y2 ? y2 : pRects[i].y2;
        }
        if (x2 <= x1 || y2 <= y1) continue;
        m_gl.Scissor(x1, m_height - y2, x2 - x1, y2 - y1);  // GL rows count from the bottom
        glClear(mask);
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
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_sdlWindow, &w, &h);
    m_gl.Enable(GlStateCache::kScissor, false);
    m_gl.ColorMask(0xF);
    m_dirty |= kDirtyRender;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (w > 0 && h > 0)
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          w == m_width && h == m_height ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_sdlWindow);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    NotifyPresent();
    return D3D_OK;
}

bool Device::ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
    MakeCurrent();
    width = m_width;
    height = m_height;
    const size_t row = static_cast<size_t>(m_width) * 4;
    rgba.resize(row * m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL returns the bottom row first.
    std::vector<uint8_t> swap(row);
    for (int y = 0; y < m_height / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (m_height - 1 - y);
        memcpy(swap.data(), a, row);
        memcpy(a, b, row);
        memcpy(b, swap.data(), row);
    }
    // The back buffer is X8R8G8B8: what the player sees has no alpha.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

// ---- State setters and getters ------------------------------------------------------

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) {
    if (!pMatrix) return D3DERR_INVALIDCALL;
    if (State == D3DTS_WORLD) m_world = *pMatrix;
    else if (State == D3DTS_VIEW) {
        m_view = *pMatrix;
        m_dirty |= kDirtyLights;  // GL keeps lights in eye space
    } else if (State == D3DTS_PROJECTION) m_projection = *pMatrix;
    else if (State >= D3DTS_TEXTURE0 && State < D3DTS_TEXTURE0 + kStages) m_textureMatrix[State - D3DTS_TEXTURE0] = *pMatrix;
    else if (State > D3DTS_WORLD && State <= D3DTS_WORLDMATRIX(255)) return D3D_OK;  // blending matrices: unused
    else return D3DERR_INVALIDCALL;
    m_dirty |= kDirtyMatrices;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) {
    if (!pMatrix) return D3DERR_INVALIDCALL;
    if (State == D3DTS_WORLD) *pMatrix = m_world;
    else if (State == D3DTS_VIEW) *pMatrix = m_view;
    else if (State == D3DTS_PROJECTION) *pMatrix = m_projection;
    else if (State >= D3DTS_TEXTURE0 && State < D3DTS_TEXTURE0 + kStages) *pMatrix = m_textureMatrix[State - D3DTS_TEXTURE0];
    else if (State > D3DTS_WORLD && State <= D3DTS_WORLDMATRIX(255)) Identity(pMatrix);
    else return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport) {
    if (!pViewport || pViewport->Width == 0 || pViewport->Height == 0 ||
        static_cast<uint64_t>(pViewport->X) + pViewport->Width > static_cast<uint64_t>(m_width) ||
        static_cast<uint64_t>(pViewport->Y) + pViewport->Height > static_cast<uint64_t>(m_height))
        return D3DERR_INVALIDCALL;
    m_viewport = *pViewport;
    m_dirty |= kDirtyMatrices;  // the pixel-centre offset depends on the viewport size
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport) {
    if (!pViewport) return D3DERR_INVALIDCALL;
    *pViewport = m_viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* pMaterial) {
    if (!pMaterial) return D3DERR_INVALIDCALL;
    m_material = *pMaterial;  // the next lit draw sends what GL does not have yet
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* pMaterial) {
    if (!pMaterial) return D3DERR_INVALIDCALL;
    *pMaterial = m_material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD Index, const D3DLIGHT9* pLight) {
    if (!pLight || Index >= kLights) return D3DERR_INVALIDCALL;
    if (pLight->Type < D3DLIGHT_POINT || pLight->Type > D3DLIGHT_DIRECTIONAL) return D3DERR_INVALIDCALL;
    m_lights[Index] = *pLight;
    m_lightSet[Index] = true;
    m_dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD Index, D3DLIGHT9* pLight) {
    if (!pLight || Index >= kLights || !m_lightSet[Index]) return D3DERR_INVALIDCALL;
    *pLight = m_lights[Index];
    return D3D_OK;
}

// Enabling a light never set gives it the default light: white, directional, along +z.
HRESULT Device::LightEnable(DWORD Index, BOOL Enable) {
    if (Index >= kLights) return D3DERR_INVALIDCALL;
    if (!m_lightSet[Index]) {
        D3DLIGHT9& l = m_lights[Index];
        memset(&l, 0, sizeof(l));
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
        m_lightSet[Index] = true;
    }
    m_lightOn[Index] = Enable != FALSE;
    m_dirty |= kDirtyLights;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD Index, BOOL* pEnable) {
    if (!pEnable || Index >= kLights || !m_lightSet[Index]) return D3DERR_INVALIDCALL;
    *pEnable = m_lightOn[Index] ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) {
    if (static_cast<DWORD>(State) >= kRenderStates) return D3DERR_INVALIDCALL;
    if (m_rs[State] == Value) return D3D_OK;
    m_rs[State] = Value;
    m_dirty |= State == D3DRS_TEXTUREFACTOR ? kDirtyStages : kDirtyRender;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) {
    if (!pValue || static_cast<DWORD>(State) >= kRenderStates) return D3DERR_INVALIDCALL;
    *pValue = m_rs[State];
    return D3D_OK;
}

// The device holds a reference on every bound texture and buffer, as D3D does.
HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) {
    if (Stage >= kStages) return D3DERR_INVALIDCALL;
    Texture* texture = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(pTexture));
    if (texture == m_textures[Stage]) return D3D_OK;
    if (texture) texture->AddRef();
    if (m_textures[Stage]) m_textures[Stage]->Release();
    m_textures[Stage] = texture;
    m_dirty |= kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) {
    if (!ppTexture || Stage >= kStages) return D3DERR_INVALIDCALL;
    *ppTexture = m_textures[Stage];
    if (m_textures[Stage]) m_textures[Stage]->AddRef();
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) {
    if (Stage >= kStages || static_cast<DWORD>(Type) >= kStageStates) return D3DERR_INVALIDCALL;
    if (m_tss[Stage][Type] == Value) return D3D_OK;
    m_tss[Stage][Type] = Value;
    m_dirty |= kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) {
    if (!pValue || Stage >= kStages || static_cast<DWORD>(Type) >= kStageStates) return D3DERR_INVALIDCALL;
    *pValue = m_tss[Stage][Type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) {
    if (Sampler >= kStages || static_cast<DWORD>(Type) >= kSamplerStates) return D3DERR_INVALIDCALL;
    if (m_samp[Sampler][Type] == Value) return D3D_OK;
    m_samp[Sampler][Type] = Value;
    m_dirty |= kDirtyStages;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) {
    if (!pValue || Sampler >= kStages || static_cast<DWORD>(Type) >= kSamplerStates) return D3DERR_INVALIDCALL;
    *pValue = m_samp[Sampler][Type];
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

}  // namespace vxplat
