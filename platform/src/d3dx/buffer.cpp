// ID3DXBuffer: a reference-counted block of bytes.
#include <d3dx9.h>

#include <cstdlib>
#include <new>

#include "com.h"

namespace {

class Buffer final : public vxplat::Counted<ID3DXBuffer> {
public:
    explicit Buffer(void* bytes, DWORD size) : m_bytes(bytes), m_size(size) {}
    ~Buffer() { std::free(m_bytes); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return m_bytes; }
    DWORD STDMETHODCALLTYPE GetBufferSize() override { return m_size; }

private:
    void* m_bytes;
    DWORD m_size;
};

}  // namespace

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, LPD3DXBUFFER* ppBuffer) {
    if (!ppBuffer) return D3DERR_INVALIDCALL;
    *ppBuffer = nullptr;
    void* bytes = std::calloc(NumBytes ? NumBytes : 1, 1);  // zeroed, 8-byte aligned
    if (!bytes) return E_OUTOFMEMORY;
    Buffer* buffer = new (std::nothrow) Buffer(bytes, NumBytes);
    if (!buffer) {
        std::free(bytes);
        return E_OUTOFMEMORY;
    }
    *ppBuffer = buffer;
    return S_OK;
}
