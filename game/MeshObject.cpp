#include "game/MeshObject.h"

#include <windows.h>

#include <cmath>
#include <new>
#include <vector>

namespace {
// Owns the material and texture arrays of every load: mesh objects are copied bit
// for bit and none of them may free what the copies share, so the arrays stay
// alive until the process ends and are freed here, at exit.
class LoadedArrays {
public:
    ~LoadedArrays() {
        for (D3DMATERIAL9* materials : m_materials) delete[] materials;
        for (IDirect3DTexture9** textures : m_textures) delete[] textures;
    }
    void Keep(D3DMATERIAL9* materials, IDirect3DTexture9** textures) {
        m_materials.push_back(materials);
        m_textures.push_back(textures);
    }

private:
    std::vector<D3DMATERIAL9*> m_materials;
    std::vector<IDirect3DTexture9**> m_textures;
};

LoadedArrays& Arrays() {
    static LoadedArrays arrays;
    return arrays;
}
}  // namespace

MeshObject::MeshObject()
    : m_device(nullptr),
      m_mesh(nullptr),
      m_materials(nullptr),
      m_textures(nullptr),
      m_materialCount(0),
      m_position(0.0f, 0.0f, 0.0f),
      m_rotation(0.0f, 0.0f, 0.0f),
      m_velocity(0.0f, 0.0f, 0.0f),
      m_speed(0.0f),
      m_scale(1.0f, 1.0f, 1.0f),
      m_radius(0.0f),
      m_length(0.0f),
      m_width(0.0f),
      m_faceStart(0.0f, 0.0f, 0.0f),
      m_faceEnd(0.0f, 0.0f, 0.0f),
      m_faceNormal(0.0f, 0.0f, 0.0f),
      m_pushDistance(0.0f) {
    for (Vector3& corner : m_corners) corner = Vector3(0.0f, 0.0f, 0.0f);
}

HRESULT MeshObject::Load(IDirect3DDevice9* device, const char* fileName) {
    m_device = device;
    m_materialCount = 0;

    ID3DXBuffer* materialBuffer = nullptr;
    if (FAILED(D3DXLoadMeshFromXA(fileName, D3DXMESH_SYSTEMMEM, device, nullptr, &materialBuffer, nullptr,
                                  &m_materialCount, &m_mesh))) {
        // Whatever an earlier load left stays alive (nothing is ever released) but is
        // no longer drawn.
        m_mesh = nullptr;
        m_materials = nullptr;
        m_textures = nullptr;
        m_materialCount = 0;
        MessageBoxA(nullptr, "Impossible de trouver l'Objet", "Erreur", MB_OK);
        return E_FAIL;
    }

    const D3DXMATERIAL* source =
        materialBuffer ? static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer()) : nullptr;
    if (!source) m_materialCount = 0;
    m_materials = nullptr;
    m_textures = nullptr;
    if (m_materialCount > 0) {
        m_materials = new (std::nothrow) D3DMATERIAL9[m_materialCount];
        m_textures = new (std::nothrow) IDirect3DTexture9*[m_materialCount];
        Arrays().Keep(m_materials, m_textures);
        if (!m_materials || !m_textures) m_materialCount = 0;
    }

    for (DWORD i = 0; i < m_materialCount; ++i) {
        m_materials[i] = source[i].MatD3D;
        // Meshes exported without an ambient colour would light black under the
        // scene's ambient level: take the diffuse colour for both.
        m_materials[i].Ambient = m_materials[i].Diffuse;
        m_textures[i] = nullptr;
        const char* textureName = source[i].pTextureFilename;
        if (textureName && lstrlenA(textureName) > 0) {
            // The name is used as the .x file gives it: relative to the working
            // directory, not to the model's folder.
            if (FAILED(D3DXCreateTextureFromFileA(device, textureName, &m_textures[i]))) {
                m_textures[i] = nullptr;
                MessageBoxA(nullptr, "Impossible de trouver le fichier de texture.", "Erreur", MB_OK);
            }
        }
    }

    if (materialBuffer) materialBuffer->Release();
    return S_OK;
}

void MeshObject::Draw() {
    if (!m_device) return;  // never loaded: nothing to draw on

    D3DXMATRIX scaling, translation, rotation, rotated, world;
    D3DXMatrixScaling(&scaling, m_scale.x, m_scale.y, m_scale.z);
    D3DXMatrixTranslation(&translation, m_position.x, m_position.y, m_position.z);
    D3DXMatrixRotationYawPitchRoll(&rotation, m_rotation.y, m_rotation.x, m_rotation.z);
    // Row vectors: scale first, then rotate, then move.
    D3DXMatrixMultiply(&rotated, &rotation, &translation);
    D3DXMatrixMultiply(&world, &scaling, &rotated);
    m_device->SetTransform(D3DTS_WORLD, &world);

    for (DWORD i = 0; i < m_materialCount; ++i) {
        m_device->SetMaterial(&m_materials[i]);
        m_device->SetTexture(0, m_textures[i]);
        m_mesh->DrawSubset(i);
    }
}

void MeshObject::UpdateCorners() {
    const float h = m_rotation.y;
    // -cos h and -sin h, as the heading's components are formed elsewhere.
    const float negCos = std::sin(h - kHalfPi);
    const float negSin = std::cos(h + kHalfPi);
    const float sinH = -negSin;
    const float cosH = -negCos;
    // Signed (length, width) pairs of c0..c3: front-left, front-right, rear-right, rear-left.
    const float signs[4][2] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        const float x = signs[i][0] * m_length;
        const float z = signs[i][1] * m_width;
        m_corners[i].x = m_position.x + (x * negSin + z * cosH) / 2.0f;
        m_corners[i].y = m_position.y;
        m_corners[i].z = m_position.z + (x * negCos - z * sinH) / 2.0f;
    }
}
