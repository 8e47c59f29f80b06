// Fuzzes the model list reader: any bytes as maps/city.ldo. Mesh loading is
// replaced by a stand-in that succeeds with an empty mesh, so no path from the
// input is ever opened and the reader itself is what runs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/vxhost.h"
#include "world/CityMap.h"

__attribute__((weak)) HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR, DWORD, LPDIRECT3DDEVICE9, LPD3DXBUFFER*,
                                                       LPD3DXBUFFER* materials, LPD3DXBUFFER*, DWORD* count,
                                                       LPD3DXMESH* mesh) {
    *materials = nullptr;
    *count = 0;
    *mesh = nullptr;
    return S_OK;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vxhost::UseNonBlockingMessageBoxes(true);  // should the real loaders answer
    static std::unique_ptr<CityMap> city;
    city = std::make_unique<CityMap>();
    std::FILE* file = fmemopen(const_cast<uint8_t*>(size ? data : reinterpret_cast<const uint8_t*>("")), size, "r");
    if (!file) return 0;
    city->LoadModelsFrom(file, "fuzz.ldo", nullptr);
    std::fclose(file);
    for (int i = 0; i < CityMap::kModelSlots; ++i) {
        if (!city->IsModelLoaded(i)) continue;
        MeshObject& model = city->Model(i);
        model.UpdateCorners();
    }
    return 0;
}
