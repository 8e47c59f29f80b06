/*
 * Implements the two loader replacements declared in FakeD3DX.h, both working off one shared
 * FakeD3DX record. The mesh loader counts every call, looks the file name up in the models table,
 * and answers with a newly allocated material buffer plus a mesh made by the RecordingDevice. The
 * texture loader records every name it is asked for and answers with a texture made by that
 * device. Both return E_FAIL when the device is not a RecordingDevice. Tests call Fakes().Reset()
 * before filling the table, because the record outlives each test.
 */
#include "FakeD3DX.h"

#include <cstring>
#include <memory>

#include "support/RecordingDevice.h"

namespace vxtest {

// A function-local static, so it is built on first use and there is one record for the whole test
// binary; its state carries over between tests until Reset.
FakeD3DX& Fakes() {
    static FakeD3DX fakes;
    return fakes;
}

// Zeroing first leaves ambient, specular and emissive at 0, so only the diffuse colour (opaque)
// and a specular power of 8 are set.
D3DMATERIAL9 MakeMaterial(float r, float g, float b) {
    D3DMATERIAL9 m;
    std::memset(&m, 0, sizeof m);
    m.Diffuse.r = r;
    m.Diffuse.g = g;
    m.Diffuse.b = b;
    m.Diffuse.a = 1.0f;
    m.Power = 8.0f;
    return m;
}

namespace {
// A material buffer that frees its bytes on the last Release.
class FakeBuffer final : public ID3DXBuffer {
public:
    // Starts with one reference, owned by whoever receives the pointer, so a single Release frees
    // it.
    explicit FakeBuffer(size_t size) : m_bytes(size) {}
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    // The object deletes itself when the count reaches 0, so callers must not touch it after that
    // return.
    ULONG Release() override {
        const ULONG left = --m_refs;
        if (left == 0) delete this;
        return left;
    }
    LPVOID GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<unsigned char> m_bytes;
    ULONG m_refs = 1;
};
}  // namespace

}  // namespace vxtest

__attribute__((weak)) HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR fileName, DWORD, LPDIRECT3DDEVICE9 device,
                                                       LPD3DXBUFFER*, LPD3DXBUFFER* materials, LPD3DXBUFFER*,
                                                       DWORD* count, LPD3DXMESH* mesh) {
    vxtest::FakeD3DX& fakes = vxtest::Fakes();
    ++fakes.loadCalls;
    // A null name is looked up as the empty string, so the map is never asked to build a
    // std::string from null.
    auto found = fakes.models.find(fileName ? fileName : "");
    // An unknown file and a device that is not a RecordingDevice both fail the same way.
    auto* recording = dynamic_cast<vxtest::RecordingDevice*>(device);
    if (found == fakes.models.end() || !recording) return E_FAIL;
    const std::vector<vxtest::FakeMaterial>& list = found->second;
    // The extra byte keeps the allocation non-empty even for a model with no materials.
    auto* buffer = new vxtest::FakeBuffer(list.size() * sizeof(D3DXMATERIAL) + 1);
    auto* out = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
    for (size_t i = 0; i < list.size(); ++i) {
        out[i].MatD3D = list[i].material;
        // The name pointer is passed on as given, not copied, so the string the test supplied must
        // stay alive while the materials are read.
        out[i].pTextureFilename = const_cast<LPSTR>(list[i].texture);
    }
    *materials = buffer;
    *count = static_cast<DWORD>(list.size());
    *mesh = recording->MakeMesh();
    return S_OK;
}

__attribute__((weak)) HRESULT WINAPI D3DXCreateTextureFromFileA(LPDIRECT3DDEVICE9 device, LPCSTR name,
                                                               LPDIRECT3DTEXTURE9* texture) {
    // The name is recorded before any check, so failing loads also show up in textureCalls.
    vxtest::Fakes().textureCalls.push_back(name);
    auto* recording = dynamic_cast<vxtest::RecordingDevice*>(device);
    // This is a prefix match: "missing.dds" fails, and so does any other name beginning with
    // "missing".
    if (!recording || std::strncmp(name, "missing", 7) == 0) return E_FAIL;
    *texture = recording->MakeTexture();
    return S_OK;
}
