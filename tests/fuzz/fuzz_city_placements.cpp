// Fuzzes the placement list reader: any bytes as maps/city.map, read after a model
// list that fills every model slot; then draws the city and runs the collision
// sweep on a mover, so that placements of any shape go through both.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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
    static std::string models;
    if (models.empty()) {
        models = "100\n";
        for (int n = 1; n <= 100; ++n) models += std::to_string(n) + ",m.x," + std::to_string(n % 17) + ",10,8,\n";
    }
    city = std::make_unique<CityMap>();
    std::FILE* list = fmemopen(&models[0], models.size(), "r");
    if (!list) return 0;
    city->LoadModelsFrom(list, "fuzz.ldo", nullptr);
    std::fclose(list);

    std::FILE* file = fmemopen(const_cast<uint8_t*>(size ? data : reinterpret_cast<const uint8_t*>("")), size, "r");
    if (!file) return 0;
    city->LoadPlacementsFrom(file, "fuzz.map");
    std::fclose(file);

    city->Draw();
    MeshObject mover;
    mover.SetRadius(6.5f);
    mover.SetLength(11.4f);
    mover.SetWidth(4.8f);
    mover.SetSpeed(12.0f);
    if (size >= 12) {
        float where[3];
        std::memcpy(where, data + size - 12, sizeof where);
        mover.SetPosition(Vector3(where[0], 2.0f, where[1]));
        mover.SetYaw(where[2]);
    }
    city->Collide(mover);
    return 0;
}
