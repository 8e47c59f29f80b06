// MeshResource: a mesh loaded from a .x file with one material and one texture per
// subset, shared by the mesh nodes that draw it (each holds a reference).
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include "scene/RefCounted.h"

class MeshResource : public RefCounted {
public:
    MeshResource();
    // Releases the mesh and the textures and frees the arrays.
    ~MeshResource() override;

    // Takes the mesh (and its reference) and makes room for `count` subsets, each
    // with a zeroed material and no texture.
    void SetSubsets(ID3DXMesh* mesh, DWORD count);
    void SetMaterial(DWORD subset, const D3DMATERIAL9& material) {
        if (subset < m_materialCount) m_materials[subset] = material;
    }
    // Takes the texture's reference; null for none.
    void SetTexture(DWORD subset, IDirect3DTexture9* texture) {
        if (subset < m_materialCount) m_textures[subset] = texture;
    }

    ID3DXMesh* GetMesh() const { return m_mesh; }
    const D3DMATERIAL9* GetMaterials() const { return m_materials; }
    IDirect3DTexture9* const* GetTextures() const { return m_textures; }
    DWORD GetMaterialCount() const { return m_materialCount; }

private:
    void Free();

    ID3DXMesh* m_mesh;               // null until loaded
    D3DMATERIAL9* m_materials;       // m_materialCount entries
    IDirect3DTexture9** m_textures;  // m_materialCount entries, null where none
    DWORD m_materialCount;
};
