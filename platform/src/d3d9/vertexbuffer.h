// IDirect3DVertexBuffer9 on a GL array buffer.
#pragma once

#include "com.h"
#include "d3d9/child.h"
#include "d3d9/glbuffer.h"

namespace vxplat {

class VertexBuffer final : public Counted<IDirect3DVertexBuffer9>, public DeviceChild {
public:
    VertexBuffer(Device* device, DWORD usage, DWORD fvf, D3DPOOL pool);
    bool Create(UINT length);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    void OnDeviceDestroyed() override;
    void OnContextRestored() override { m_storage.MakeGl(); }
    D3DPOOL Pool() const override { return m_pool; }
    ULONG References() const override { return m_refs; }
    const GlBuffer& Storage() const { return m_storage; }

private:
    ~VertexBuffer();

    Device* m_device;
    DWORD m_usage, m_fvf;
    D3DPOOL m_pool;
    GlBuffer m_storage;
};

}  // namespace vxplat
