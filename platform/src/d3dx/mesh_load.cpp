// D3DXLoadMeshFromXA: our .x reader, then the mesh and its material buffer.
#include <d3dx9.h>

#include <cstdio>
#include <cstring>

#include "d3dx/mesh.h"
#include "paths.h"
#include "text.h"
#include "xfile/xfile.h"

namespace {

// One line on stderr about the file: why it was refused, or a fault let through.
void Report(LPCSTR file, const std::string& what) {
    // A null file name prints as "(null)", because the argument check in D3DXLoadMeshFromXA
    // reports even when pFilename is missing.
    std::fprintf(stderr, "D3DXLoadMeshFromXA: %s: %s\n", file ? vxplat::Printable(file).c_str() : "(null)",
                 vxplat::Printable(what).c_str());
}

// Logs and passes `hr` through, so each failure path in the loader is a single return statement.
HRESULT LoadFailed(LPCSTR file, const std::string& why, HRESULT hr) {
    Report(file, why);
    return hr;
}

// D3DXMATERIAL array followed by the texture names it points to.
HRESULT MaterialBuffer(const vxplat::XMeshData& data, ID3DXBuffer** buffer) {
    // Room for the struct array plus each texture name and its terminator. For example, two
    // materials where only one has the texture "a.bmp" need 2 * sizeof(D3DXMATERIAL) + 6 bytes.
    size_t bytes = data.materials.size() * sizeof(D3DXMATERIAL);
    for (const vxplat::XMaterial& m : data.materials)
        if (m.hasTexture) bytes += m.textureName.size() + 1;
    // D3DXCreateBuffer takes a DWORD, so larger totals are refused before the cast can truncate
    // them.
    if (bytes > 0x7FFFFFFF) return E_OUTOFMEMORY;
    HRESULT hr = D3DXCreateBuffer(static_cast<DWORD>(bytes), buffer);
    if (FAILED(hr)) return hr;
    char* base = static_cast<char*>((*buffer)->GetBufferPointer());
    D3DXMATERIAL* out = reinterpret_cast<D3DXMATERIAL*>(base);
    // The names start right after the array, and pTextureFilename points into the same buffer, so
    // the pointers stay valid for as long as the caller keeps the buffer.
    char* names = base + data.materials.size() * sizeof(D3DXMATERIAL);
    for (size_t i = 0; i < data.materials.size(); ++i) {
        const vxplat::XMaterial& m = data.materials[i];
        out[i].MatD3D = m.material;
        // A material without a texture gets a null name and uses no bytes in the name area.
        out[i].pTextureFilename = nullptr;
        if (m.hasTexture) {
            std::memcpy(names, m.textureName.c_str(), m.textureName.size() + 1);
            out[i].pTextureFilename = names;
            names += m.textureName.size() + 1;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT WINAPI D3DXLoadMeshFromXA(LPCSTR pFilename, DWORD Options, LPDIRECT3DDEVICE9 pD3DDevice,
                                  LPD3DXBUFFER* ppAdjacency, LPD3DXBUFFER* ppMaterials,
                                  LPD3DXBUFFER* ppEffectInstances, DWORD* pNumMaterials, LPD3DXMESH* ppMesh) {
    // Every output is cleared first, so every failure return leaves the caller with null pointers.
    if (ppAdjacency) *ppAdjacency = nullptr;
    if (ppMaterials) *ppMaterials = nullptr;
    if (ppEffectInstances) *ppEffectInstances = nullptr;
    if (ppMesh) *ppMesh = nullptr;
    // Only the file, the device and ppMesh are required; every other output is optional.
    if (!pFilename || !pD3DDevice || !ppMesh) return LoadFailed(pFilename, "invalid arguments", D3DERR_INVALIDCALL);

    std::vector<uint8_t> bytes;
    std::string error;
    if (!vxplat::LoadWindowsFile(pFilename, bytes, error)) return LoadFailed(pFilename, error, E_FAIL);
    vxplat::XMeshData data;
    if (!vxplat::ReadXFile(bytes.data(), bytes.size(), data, error))
        return LoadFailed(pFilename, error, D3DXERR_INVALIDDATA);

    // Warnings are logged, but they do not stop the load.
    for (const std::string& warning : data.warnings) Report(pFilename, warning);

    ID3DXMesh* mesh = nullptr;
    HRESULT hr = vxplat::XMesh::Create(pD3DDevice, Options, data, &mesh, error);
    if (FAILED(hr)) return LoadFailed(pFilename, error, hr);

    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* effects = nullptr;
    // If ppMaterials is null, hr still holds Create's success, so the chain of steps below goes
    // on.
    if (ppMaterials) hr = MaterialBuffer(data, &materials);
    // No adjacency is computed: every edge reads as open (0xFFFFFFFF).
    if (SUCCEEDED(hr) && ppAdjacency && SUCCEEDED(hr = D3DXCreateBuffer(mesh->GetNumFaces() * 3 * 4, &adjacency)))
        std::memset(adjacency->GetBufferPointer(), 0xFF, adjacency->GetBufferSize());
    // The effect-instance buffer is created empty, with zero bytes.
    if (SUCCEEDED(hr) && ppEffectInstances) hr = D3DXCreateBuffer(0, &effects);
    // The mesh and any buffer made so far are released, so a failed load returns nothing and keeps
    // no references.
    if (FAILED(hr)) {
        mesh->Release();
        if (materials) materials->Release();
        if (adjacency) adjacency->Release();
        return LoadFailed(pFilename, "out of memory", hr);
    }
    // Outputs are written only after every buffer has been created.
    if (ppMaterials) *ppMaterials = materials;
    if (ppAdjacency) *ppAdjacency = adjacency;
    if (ppEffectInstances) *ppEffectInstances = effects;
    // Counts every material, including those without a texture.
    if (pNumMaterials) *pNumMaterials = static_cast<DWORD>(data.materials.size());
    *ppMesh = mesh;
    return S_OK;
}
