// Vertex buffers.
#include "d3d9/vertexbuffer.h"

#include "d3d9/device.h"

namespace vxplat {

VertexBuffer::VertexBuffer(Device* device, DWORD usage, DWORD fvf, D3DPOOL pool)
    : m_device(device), m_usage(usage), m_fvf(fvf), m_pool(pool) {
    m_device->AddChild(this);
}

VertexBuffer::~VertexBuffer() {
    if (m_device) m_device->RemoveChild(this);
}

// While the context is lost only the system-memory copy is made; the GL object
// follows when the context comes back.
bool VertexBuffer::Create(UINT length) {
    return m_storage.Allocate(&m_device->Draws(), GL_ARRAY_BUFFER, length, m_usage) &&
           (m_storage.MakeGl() || m_device->ContextLost());
}

HRESULT VertexBuffer::QueryInterface(REFIID, void** ppv) {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT VertexBuffer::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_device;
    if (!m_device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    return D3D_OK;
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    return m_storage.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT VertexBuffer::Unlock() { return m_storage.Unlock(); }

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    pDesc->Format = D3DFMT_VERTEXDATA;
    pDesc->Type = D3DRTYPE_VERTEXBUFFER;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->Size = m_storage.Length();
    pDesc->FVF = m_fvf;
    return D3D_OK;
}

void VertexBuffer::OnDeviceDestroyed() {
    m_storage.DropGl();
    m_device = nullptr;
}

}  // namespace vxplat
