// Index buffers.
#include "d3d9/indexbuffer.h"

#include "d3d9/device.h"

#include <cstring>

namespace vxplat {

IndexBuffer::IndexBuffer(Device* device, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_device(device), m_usage(usage), m_format(format), m_pool(pool) {
    m_device->AddChild(this);
}

IndexBuffer::~IndexBuffer() {
    if (m_device) m_device->RemoveChild(this);
}

// As a vertex buffer: with the context lost, the GL object comes with its return.
bool IndexBuffer::Create(UINT length) {
    return m_storage.Allocate(&m_device->Draws(), GL_ELEMENT_ARRAY_BUFFER, length, m_usage) &&
           (m_storage.MakeGl() || m_device->ContextLost());
}

HRESULT IndexBuffer::QueryInterface(REFIID, void** ppv) {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT IndexBuffer::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_device;
    if (!m_device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    return D3D_OK;
}

HRESULT IndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
    return m_storage.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT IndexBuffer::Unlock() {
    const HRESULT hr = m_storage.Unlock();
    if (SUCCEEDED(hr) && !m_storage.Locked()) m_maxIndex = MaxIndex(0, m_storage.Length() / IndexSize());
    return hr;
}

DWORD IndexBuffer::MaxIndex(UINT first, UINT count) const {
    const uint8_t* p = m_storage.Data() + static_cast<size_t>(first) * IndexSize();
    DWORD top = 0;
    if (m_format == D3DFMT_INDEX32) {
        for (UINT i = 0; i < count; ++i) {
            uint32_t v;
            memcpy(&v, p + 4 * i, 4);
            if (v > top) top = v;
        }
    } else {
        for (UINT i = 0; i < count; ++i) {
            uint16_t v;
            memcpy(&v, p + 2 * i, 2);
            if (v > top) top = v;
        }
    }
    return top;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
    if (!pDesc) return D3DERR_INVALIDCALL;
    pDesc->Format = m_format;
    pDesc->Type = D3DRTYPE_INDEXBUFFER;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->Size = m_storage.Length();
    return D3D_OK;
}

void IndexBuffer::OnDeviceDestroyed() {
    m_storage.DropGl();
    m_device = nullptr;
}

}  // namespace vxplat
