#include "scene/MeshResource.h"

#include <cstring>

MeshResource::MeshResource() : m_mesh(nullptr), m_materials(nullptr), m_textures(nullptr), m_materialCount(0) {}

MeshResource::~MeshResource() { Free(); }

void MeshResource::SetSubsets(ID3DXMesh* mesh, DWORD count) {
    Free();
    m_mesh = mesh;
    m_materialCount = count;
    if (count == 0) return;
    m_materials = new D3DMATERIAL9[count];
    m_textures = new IDirect3DTexture9*[count];
    std::memset(m_materials, 0, sizeof(D3DMATERIAL9) * count);
    for (DWORD i = 0; i < count; ++i) m_textures[i] = nullptr;
}

void MeshResource::Free() {
    for (DWORD i = 0; m_textures && i < m_materialCount; ++i)
        if (m_textures[i]) m_textures[i]->Release();
    if (m_mesh) m_mesh->Release();
    delete[] m_materials;
    delete[] m_textures;
    m_mesh = nullptr;
    m_materials = nullptr;
    m_textures = nullptr;
    m_materialCount = 0;
}
