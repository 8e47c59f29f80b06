// IDirect3DIndexBuffer9 on a GL element array buffer, 16- or 32-bit indices.
#pragma once

#include "com.h"
#include "d3d9/child.h"
#include "d3d9/glbuffer.h"

namespace vxplat {

class IndexBuffer final : public Counted<IDirect3DIndexBuffer9>, public DeviceChild {
public:
    IndexBuffer(Device* device, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    bool Create(UINT length);

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    void OnDeviceDestroyed() override;
    void OnContextRestored() override { m_storage.MakeGl(); }
    D3DPOOL Pool() const override { return m_pool; }
    ULONG References() const override { return m_refs; }
    const GlBuffer& Storage() const { return m_storage; }
    UINT IndexSize() const { return m_format == D3DFMT_INDEX32 ? 4 : 2; }
    // Largest index of the whole buffer (kept up to date by Unlock) and of a range.
    DWORD MaxIndex() const { return m_maxIndex; }
    DWORD MaxIndex(UINT first, UINT count) const;

private:
    ~IndexBuffer();

    Device* m_device;
    DWORD m_usage;
    D3DFORMAT m_format;
    DWORD m_maxIndex = 0;
    D3DPOOL m_pool;
    GlBuffer m_storage;
};

}  // namespace vxplat
