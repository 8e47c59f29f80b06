/*
 * Stands in for a Direct3D 9 device by recording instead of rendering. Setters, draws and
 * creations append a DeviceCall (name, integer arguments, object pointer) to a log that Count and
 * CallNames search, and they store their values in maps that the Get methods and query helpers
 * read back. Each draw, including a mesh's DrawSubset, saves a DrawRecord snapshot of the
 * transforms, material, texture 0, stream 0, indices, all render states and the stage-0 stage
 * states at that moment. Buffers, textures and meshes it creates stay in the device's own lists.
 * Fields such as failLock, failCreateVertexBuffer, beginSceneResult, lost and resettable make
 * creation, locking, BeginScene, Present or Reset fail.
 */
#include "support/RecordingDevice.h"

#include <cstring>

namespace vxtest {

namespace {

// Widens a pointer to the log's 64-bit argument type; null gives 0.
uint64_t Ptr(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// The matrix Transform returns for a state that was never set.
D3DMATRIX Identity() {
    D3DMATRIX m;
    std::memset(&m, 0, sizeof(m));
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Packs (stage or sampler, state type) into one map key with the stage in the high 32 bits, e.g.
// Key(1, t) = 2^32 + t. Snapshot picks out stage 0 by testing those high bits.
uint64_t Key(DWORD a, DWORD b) { return (static_cast<uint64_t>(a) << 32) | b; }

}  // namespace

// Puts a float's bit pattern into the log's integer arguments, so a Clear depth of 1.0f is logged
// as 0x3F800000.
uint64_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// ---- Buffers: Lock and Unlock of their bytes, logged ------------------------------------

namespace {
// Logs first, so a refused lock is still in the log. A nonzero failLock is returned with a null
// pointer. The range check lets size 0 mean from offset to the end. On a 100-byte buffer, offset
// 90 with size 20 is refused (110 > 100), but offset 90 with size 0 locks the last 10 bytes. Only
// a granted lock counts in locks and sets locked.
template <class Buffer>
HRESULT LockBytes(Buffer& buffer, RecordingDevice* device, const char* call, UINT offset, UINT size, void** out,
                  DWORD flags) {
    device->Log(call, {offset, size, flags}, &buffer);
    if (!out) return D3DERR_INVALIDCALL;
    if (device->failLock) {
        *out = nullptr;
        return device->failLock;
    }
    if (offset > buffer.data.size() || (size && offset + size > buffer.data.size())) return D3DERR_INVALIDCALL;
    ++buffer.locks;
    buffer.locked = true;
    *out = buffer.data.data() + offset;
    return D3D_OK;
}

// Always succeeds, whether the buffer is locked or not; unlocks counts the calls so a test can
// compare it with locks.
template <class Buffer>
HRESULT UnlockBytes(Buffer& buffer, RecordingDevice* device, const char* call) {
    device->Log(call, {}, &buffer);
    ++buffer.unlocks;
    buffer.locked = false;
    return D3D_OK;
}
}  // namespace

// ---- Vertex buffer ------------------------------------------------------------------

RecordingVertexBuffer::RecordingVertexBuffer(RecordingDevice* device, UINT length, DWORD usage_, DWORD fvf_,
                                             D3DPOOL pool_)
    : data(length, 0), usage(usage_), fvf(fvf_), pool(pool_), m_device(device) {}

// Hands out the owning device with a reference added, as a COM getter does.
HRESULT RecordingVertexBuffer::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT RecordingVertexBuffer::Lock(UINT offset, UINT size, void** out, DWORD flags) {
    return LockBytes(*this, m_device, "VertexBuffer::Lock", offset, size, out, flags);
}

HRESULT RecordingVertexBuffer::Unlock() { return UnlockBytes(*this, m_device, "VertexBuffer::Unlock"); }

// Size is the byte count given at creation, and FVF is whatever the creator passed.
HRESULT RecordingVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->Size = static_cast<UINT>(data.size());
    desc->FVF = fvf;
    return D3D_OK;
}

// ---- Index buffer -------------------------------------------------------------------

RecordingIndexBuffer::RecordingIndexBuffer(RecordingDevice* device, UINT length, DWORD usage_, D3DFORMAT format_,
                                           D3DPOOL pool_)
    : data(length, 0), usage(usage_), format(format_), pool(pool_), m_device(device) {}

HRESULT RecordingIndexBuffer::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT RecordingIndexBuffer::Lock(UINT offset, UINT size, void** out, DWORD flags) {
    return LockBytes(*this, m_device, "IndexBuffer::Lock", offset, size, out, flags);
}

HRESULT RecordingIndexBuffer::Unlock() { return UnlockBytes(*this, m_device, "IndexBuffer::Unlock"); }

HRESULT RecordingIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    desc->Format = format;
    desc->Type = D3DRTYPE_INDEXBUFFER;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->Size = static_cast<UINT>(data.size());
    return D3D_OK;
}

// ---- Texture ------------------------------------------------------------------------

RecordingTexture::RecordingTexture(RecordingDevice* device, UINT w, UINT h, D3DFORMAT f)
    : width(w), height(h), format(f), pixels(static_cast<size_t>(w) * h * 4, 0), m_device(device) {}

HRESULT RecordingTexture::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

// Only level 0 exists. The pool is always reported as managed, since none is taken at creation.
HRESULT RecordingTexture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level != 0) return D3DERR_INVALIDCALL;
    std::memset(desc, 0, sizeof(*desc));
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Pool = D3DPOOL_MANAGED;
    desc->Width = width;
    desc->Height = height;
    return D3D_OK;
}

// Ignores the rectangle and flags and always gives the whole level at four bytes per texel,
// whatever the format: a 16-wide texture has a pitch of 64.
HRESULT RecordingTexture::LockRect(UINT level, D3DLOCKED_RECT* rect, const RECT*, DWORD) {
    if (!rect || level != 0) return D3DERR_INVALIDCALL;
    rect->Pitch = static_cast<INT>(width * 4);
    rect->pBits = pixels.data();
    return D3D_OK;
}

// Nothing to undo; only level 0 is accepted.
HRESULT RecordingTexture::UnlockRect(UINT level) { return level == 0 ? D3D_OK : D3DERR_INVALIDCALL; }

// ---- Mesh ---------------------------------------------------------------------------

HRESULT RecordingMesh::DrawSubset(DWORD attribId) {
    // Logged as a call and also stored as a draw, with the subset and mesh added to the snapshot.
    m_device->Log("DrawSubset", {attribId}, this);
    DrawRecord draw = m_device->Snapshot("DrawSubset");
    draw.subset = attribId;
    draw.mesh = this;
    m_device->AddDraw(draw);
    return D3D_OK;
}

HRESULT RecordingMesh::GetDevice(LPDIRECT3DDEVICE9* device) {
    if (!device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

// The mesh holds no buffers, so callers get null and a failure.
HRESULT RecordingMesh::GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* vb) {
    if (vb) *vb = nullptr;
    return D3DERR_INVALIDCALL;
}

HRESULT RecordingMesh::GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ib) {
    if (ib) *ib = nullptr;
    return D3DERR_INVALIDCALL;
}

// An empty attribute table: size 0 and success.
HRESULT RecordingMesh::GetAttributeTable(D3DXATTRIBUTERANGE*, DWORD* size) {
    if (size) *size = 0;
    return D3D_OK;
}

// ---- Device -------------------------------------------------------------------------

RecordingDevice::RecordingDevice() { SetDefaults(); }

// Restores every state this device tracks to its start values, for the constructor and for each
// successful Reset. Logs, draws, created objects and the failure fields are left alone.
void RecordingDevice::SetDefaults() {
    // Direct3D 9 defaults of the states the game touches.
    m_renderStates.clear();
    m_samplerStates.clear();
    m_stageStates.clear();
    const std::pair<DWORD, DWORD> renderDefaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},    {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LIGHTING, TRUE},             {D3DRS_AMBIENT, 0},
        {D3DRS_SPECULARENABLE, FALSE},      {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_ALPHABLENDENABLE, FALSE},    {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},   {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_ALPHAREF, 0},                {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_FOGENABLE, FALSE},
        {D3DRS_NORMALIZENORMALS, FALSE},    {D3DRS_LOCALVIEWER, TRUE},
    };
    for (const auto& rs : renderDefaults) m_renderStates[rs.first] = rs.second;
    // Eight stages, each with colour and alpha arguments and wrap addressing with point sampling;
    // only stage 0 has its operations enabled.
    for (DWORD stage = 0; stage < 8; ++stage) {
        m_stageStates[Key(stage, D3DTSS_COLOROP)] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        m_stageStates[Key(stage, D3DTSS_COLORARG1)] = D3DTA_TEXTURE;
        m_stageStates[Key(stage, D3DTSS_COLORARG2)] = D3DTA_CURRENT;
        m_stageStates[Key(stage, D3DTSS_ALPHAOP)] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        m_stageStates[Key(stage, D3DTSS_ALPHAARG1)] = D3DTA_TEXTURE;
        m_stageStates[Key(stage, D3DTSS_ALPHAARG2)] = D3DTA_CURRENT;
        m_samplerStates[Key(stage, D3DSAMP_ADDRESSU)] = D3DTADDRESS_WRAP;
        m_samplerStates[Key(stage, D3DSAMP_ADDRESSV)] = D3DTADDRESS_WRAP;
        m_samplerStates[Key(stage, D3DSAMP_MAGFILTER)] = D3DTEXF_POINT;
        m_samplerStates[Key(stage, D3DSAMP_MINFILTER)] = D3DTEXF_POINT;
        m_samplerStates[Key(stage, D3DSAMP_MIPFILTER)] = D3DTEXF_NONE;
    }
    std::memset(&m_material, 0, sizeof(m_material));
    std::memset(&m_viewport, 0, sizeof(m_viewport));
    // 800 x 600 until SetViewport, or a Reset with a nonzero back buffer size, changes it.
    m_viewport.Width = 800;
    m_viewport.Height = 600;
    m_viewport.MaxZ = 1.0f;
    m_transforms.clear();
    m_lights.clear();
    m_lightEnabled.clear();
    m_boundTextures.clear();
    m_stream = nullptr;
    m_indices = nullptr;
    m_streamOffset = m_streamStride = 0;
    m_fvf = 0;
}

// True while any default-pool vertex or index buffer still has a reference, which makes Reset
// refuse, as Direct3D 9 does.
bool RecordingDevice::DefaultPoolReferenced() const {
    for (const auto& vb : m_vertexBuffers)
        if (vb->pool == D3DPOOL_DEFAULT && vb->RefCount() > 0) return true;
    for (const auto& ib : m_indexBuffers)
        if (ib->pool == D3DPOOL_DEFAULT && ib->RefCount() > 0) return true;
    return false;
}

RecordingDevice::~RecordingDevice() = default;

std::vector<std::string> RecordingDevice::CallNames() const {
    std::vector<std::string> names;
    for (const DeviceCall& c : m_calls) names.push_back(c.name);
    return names;
}

// Counts exact matches only, so "SetTexture" does not count SetTextureStageState calls.
int RecordingDevice::Count(const std::string& name) const {
    int n = 0;
    for (const DeviceCall& c : m_calls) n += c.name == name;
    return n;
}

// Empties the log and draws only. States, created objects and failure fields stay, so a test can
// drop its setup calls and check one frame.
void RecordingDevice::ClearLog() {
    m_calls.clear();
    m_draws.clear();
}

// A state that was never set and is not among the defaults reads as 0.
DWORD RecordingDevice::RenderState(D3DRENDERSTATETYPE state) const {
    auto it = m_renderStates.find(state);
    return it == m_renderStates.end() ? 0 : it->second;
}

DWORD RecordingDevice::SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) const {
    auto it = m_samplerStates.find(Key(sampler, type));
    return it == m_samplerStates.end() ? 0 : it->second;
}

DWORD RecordingDevice::StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) const {
    auto it = m_stageStates.find(Key(stage, type));
    return it == m_stageStates.end() ? 0 : it->second;
}

D3DMATRIX RecordingDevice::Transform(D3DTRANSFORMSTATETYPE state) const {
    auto it = m_transforms.find(state);
    return it == m_transforms.end() ? Identity() : it->second;
}

IDirect3DBaseTexture9* RecordingDevice::Texture(DWORD stage) const {
    auto it = m_boundTextures.find(stage);
    return it == m_boundTextures.end() ? nullptr : it->second;
}

// Made without a logged CreateTexture call, and always A8R8G8B8.
RecordingTexture* RecordingDevice::MakeTexture(UINT width, UINT height) {
    m_textures.emplace_back(new RecordingTexture(this, width, height, D3DFMT_A8R8G8B8));
    return m_textures.back().get();
}

RecordingMesh* RecordingDevice::MakeMesh() {
    m_meshes.emplace_back(new RecordingMesh(this));
    return m_meshes.back().get();
}

void RecordingDevice::Log(const std::string& name, std::vector<uint64_t> args, const void* object) {
    DeviceCall call;
    call.name = name;
    call.args = std::move(args);
    call.object = object;
    m_calls.push_back(std::move(call));
}

// Copies the whole render-state map but only stage 0's stage states, keyed by state type alone.
DrawRecord RecordingDevice::Snapshot(const std::string& call) const {
    DrawRecord d;
    d.call = call;
    d.world = Transform(D3DTS_WORLD);
    d.view = Transform(D3DTS_VIEW);
    d.projection = Transform(D3DTS_PROJECTION);
    d.material = m_material;
    d.texture0 = Texture(0);
    d.stream0 = m_stream;
    d.streamOffset = m_streamOffset;
    d.streamStride = m_streamStride;
    d.fvf = m_fvf;
    d.indices = m_indices;
    d.renderStates = m_renderStates;
    for (const auto& s : m_stageStates)
        if ((s.first >> 32) == 0) d.stage0[static_cast<DWORD>(s.first)] = s.second;
    return d;
}

// Lost and resettable gives DEVICENOTRESET, lost alone gives DEVICELOST, and otherwise the result
// is OK.
HRESULT RecordingDevice::TestCooperativeLevel() {
    Log("TestCooperativeLevel");
    if (!lost) return D3D_OK;
    return resettable ? D3DERR_DEVICENOTRESET : D3DERR_DEVICELOST;
}

// Logged with the back buffer size and windowed flag asked for.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
    Log("Reset", params ? std::vector<uint64_t>{params->BackBufferWidth, params->BackBufferHeight,
                                               static_cast<uint64_t>(params->Windowed)}
                        : std::vector<uint64_t>{});
    // A lost device that is not yet resettable refuses the reset outright.
    if (lost && !resettable) return D3DERR_DEVICELOST;
    // Null parameters, or a default-pool buffer still held, leave the device lost but resettable.
    // The caller must release its buffers and call Reset again.
    if (!params || DefaultPoolReferenced()) {
        lost = resettable = true;
        return D3DERR_INVALIDCALL;
    }
    // A successful reset wipes all state set before it, so callers must set it again.
    SetDefaults();
    // A zero width or height keeps the 800 x 600 viewport of SetDefaults.
    if (params->BackBufferWidth && params->BackBufferHeight) {
        m_viewport.Width = params->BackBufferWidth;
        m_viewport.Height = params->BackBufferHeight;
    }
    lost = resettable = false;
    return D3D_OK;
}

// No Direct3D object exists here, so the call fails and returns null.
HRESULT RecordingDevice::GetDirect3D(IDirect3D9** d3d) {
    Log("GetDirect3D");
    if (d3d) *d3d = nullptr;
    return D3DERR_INVALIDCALL;
}

// Levels, usage and pool are logged but not kept. A zero size or a null out pointer fails.
HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture9** texture, HANDLE*) {
    Log("CreateTexture", {width, height, levels, usage, static_cast<uint64_t>(format), static_cast<uint64_t>(pool)});
    if (!texture || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    m_textures.emplace_back(new RecordingTexture(this, width, height, format));
    *texture = m_textures.back().get();
    return D3D_OK;
}

// Logged even when refused. The out pointer is nulled before failCreateVertexBuffer is checked,
// and a refused buffer is never added to the list, so VertexBuffers() holds only granted ones.
HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer9** vb, HANDLE*) {
    Log("CreateVertexBuffer", {length, usage, fvf, static_cast<uint64_t>(pool)});
    if (!vb) return D3DERR_INVALIDCALL;
    *vb = nullptr;
    if (failCreateVertexBuffer) return failCreateVertexBuffer;
    m_vertexBuffers.emplace_back(new RecordingVertexBuffer(this, length, usage, fvf, pool));
    *vb = m_vertexBuffers.back().get();
    return D3D_OK;
}

// Works as for vertex buffers, refused by failCreateIndexBuffer.
HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer9** ib, HANDLE*) {
    Log("CreateIndexBuffer", {length, usage, static_cast<uint64_t>(format), static_cast<uint64_t>(pool)});
    if (!ib) return D3DERR_INVALIDCALL;
    *ib = nullptr;
    if (failCreateIndexBuffer) return failCreateIndexBuffer;
    m_indexBuffers.emplace_back(new RecordingIndexBuffer(this, length, usage, format, pool));
    *ib = m_indexBuffers.back().get();
    return D3D_OK;
}

// Returns beginSceneResult so a test can make the frame fail to start.
HRESULT RecordingDevice::BeginScene() {
    Log("BeginScene");
    return beginSceneResult;
}

HRESULT RecordingDevice::EndScene() {
    Log("EndScene");
    return D3D_OK;
}

// The rectangles pointer is logged as the object and the depth as its bit pattern.
HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
    Log("Clear", {count, flags, color, FloatBits(z), stencil}, rects);
    return D3D_OK;
}

// Fails while the device is lost, even if it is resettable.
HRESULT RecordingDevice::Present(const RECT* src, const RECT* dst, HWND window, const RGNDATA* dirty) {
    Log("Present", {Ptr(src), Ptr(dst), Ptr(window), Ptr(dirty)});
    return lost ? D3DERR_DEVICELOST : D3D_OK;
}

// Logged before the null check, so a null matrix still shows in the log.
HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    Log("SetTransform", {static_cast<uint64_t>(state)}, matrix);
    if (!matrix) return D3DERR_INVALIDCALL;
    m_transforms[state] = *matrix;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (!matrix) return D3DERR_INVALIDCALL;
    *matrix = Transform(state);
    return D3D_OK;
}

HRESULT RecordingDevice::SetViewport(const D3DVIEWPORT9* viewport) {
    Log("SetViewport", {}, viewport);
    if (!viewport) return D3DERR_INVALIDCALL;
    m_viewport = *viewport;
    return D3D_OK;
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT9* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return D3D_OK;
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL9* material) {
    Log("SetMaterial", {}, material);
    if (!material) return D3DERR_INVALIDCALL;
    m_material = *material;
    return D3D_OK;
}

HRESULT RecordingDevice::GetMaterial(D3DMATERIAL9* material) {
    if (!material) return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT9* light) {
    Log("SetLight", {index}, light);
    if (!light) return D3DERR_INVALIDCALL;
    m_lights[index] = *light;
    return D3D_OK;
}

HRESULT RecordingDevice::GetLight(DWORD index, D3DLIGHT9* light) {
    auto it = m_lights.find(index);
    if (!light || it == m_lights.end()) return D3DERR_INVALIDCALL;
    *light = it->second;
    return D3D_OK;
}

// Any index is accepted. GetLightEnable fails for an index never passed here.
HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    Log("LightEnable", {index, static_cast<uint64_t>(enable)});
    m_lightEnabled[index] = enable;
    return D3D_OK;
}

HRESULT RecordingDevice::GetLightEnable(DWORD index, BOOL* enable) {
    auto it = m_lightEnabled.find(index);
    if (!enable || it == m_lightEnabled.end()) return D3DERR_INVALIDCALL;
    *enable = it->second;
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    Log("SetRenderState", {static_cast<uint64_t>(state), value});
    m_renderStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value) return D3DERR_INVALIDCALL;
    *value = RenderState(state);
    return D3D_OK;
}

// Adds a reference to the returned texture, as the COM getter does; null stays null.
HRESULT RecordingDevice::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = Texture(stage);
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
}

// A null texture unbinds the stage, so Texture and later snapshots report null.
HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
    Log("SetTexture", {stage}, texture);
    m_boundTextures[stage] = texture;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value) return D3DERR_INVALIDCALL;
    *value = StageState(stage, type);
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    Log("SetTextureStageState", {stage, static_cast<uint64_t>(type), value});
    m_stageStates[Key(stage, type)] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value) return D3DERR_INVALIDCALL;
    *value = SamplerState(sampler, type);
    return D3D_OK;
}

HRESULT RecordingDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    Log("SetSamplerState", {sampler, static_cast<uint64_t>(type), value});
    m_samplerStates[Key(sampler, type)] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Log("DrawPrimitive", {static_cast<uint64_t>(type), startVertex, primitiveCount});
    DrawRecord d = Snapshot("DrawPrimitive");
    d.type = type;
    d.startVertex = startVertex;
    d.primitiveCount = primitiveCount;
    m_draws.push_back(d);
    return D3D_OK;
}

// The signed base vertex is sign-extended before widening, so -1 is logged as all ones rather than
// as 4294967295.
HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex,
                                              UINT numVertices, UINT startIndex, UINT primitiveCount) {
    Log("DrawIndexedPrimitive", {static_cast<uint64_t>(type), static_cast<uint64_t>(static_cast<int64_t>(baseVertex)),
                                 minIndex, numVertices, startIndex, primitiveCount});
    DrawRecord d = Snapshot("DrawIndexedPrimitive");
    d.type = type;
    d.baseVertex = baseVertex;
    d.minIndex = minIndex;
    d.numVertices = numVertices;
    d.startIndex = startIndex;
    d.primitiveCount = primitiveCount;
    m_draws.push_back(d);
    return D3D_OK;
}

// The data pointer goes only to the log. The record takes this call's stride but keeps whatever
// stream 0 was set to.
HRESULT RecordingDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* data,
                                         UINT stride) {
    Log("DrawPrimitiveUP", {static_cast<uint64_t>(type), primitiveCount, stride}, data);
    DrawRecord d = Snapshot("DrawPrimitiveUP");
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.streamStride = stride;
    m_draws.push_back(d);
    return D3D_OK;
}

HRESULT RecordingDevice::SetFVF(DWORD fvf) {
    Log("SetFVF", {fvf});
    m_fvf = fvf;
    return D3D_OK;
}

HRESULT RecordingDevice::GetFVF(DWORD* fvf) {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = m_fvf;
    return D3D_OK;
}

// Other streams are still logged.
HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* vb, UINT offset, UINT stride) {
    Log("SetStreamSource", {stream, offset, stride}, vb);
    if (stream != 0) return D3D_OK;  // only stream 0 is kept
    m_stream = vb;
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
}

// Only stream 0 can be read back, with a reference added.
HRESULT RecordingDevice::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** vb, UINT* offset, UINT* stride) {
    if (!vb || !offset || !stride || stream != 0) return D3DERR_INVALIDCALL;
    *vb = m_stream;
    if (m_stream) m_stream->AddRef();
    *offset = m_streamOffset;
    *stride = m_streamStride;
    return D3D_OK;
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer9* ib) {
    Log("SetIndices", {}, ib);
    m_indices = ib;
    return D3D_OK;
}

// Adds a reference to the returned buffer, like the other getters.
HRESULT RecordingDevice::GetIndices(IDirect3DIndexBuffer9** ib) {
    if (!ib) return D3DERR_INVALIDCALL;
    *ib = m_indices;
    if (m_indices) m_indices->AddRef();
    return D3D_OK;
}

}  // namespace vxtest
