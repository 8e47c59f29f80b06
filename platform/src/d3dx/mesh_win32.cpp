// The SDK's ID3DXMesh declares more than the game calls: the vertex declaration is
// answered; cloning, optimising, adjacency and a new attribute table are not part
// of our D3DX and answer E_NOTIMPL.
#include "d3dx/mesh.h"

namespace vxplat {

// Builds the declaration in FVF order on stream 0. The position always comes first, then an
// optional normal, diffuse colour and one texture coordinate, with offsets that add up. For
// example, NORMAL | TEX1 gives the position at 0, the normal at 12 and the texture coordinate at
// 24, followed by the end marker.
HRESULT STDMETHODCALLTYPE XMesh::GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) {
    if (!Declaration) return D3DERR_INVALIDCALL;
    WORD offset = 0;
    int count = 0;
    // Each element uses the default method and usage index 0, and the offset grows by the size of
    // the element just added.
    auto add = [&](BYTE type, BYTE usage, WORD size) {
        Declaration[count++] = D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, 0};
        offset = static_cast<WORD>(offset + size);
    };
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 12);
    if (m_fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 12);
    if (m_fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 4);
    if (m_fvf & D3DFVF_TEX1) add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 8);
    const D3DVERTEXELEMENT9 end = D3DDECL_END();
    // At most four elements come before the terminator, which stays within MAX_FVF_DECL_SIZE.
    Declaration[count] = end;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE XMesh::CloneMeshFVF(DWORD, DWORD, LPDIRECT3DDEVICE9, LPD3DXMESH* ppCloneMesh) {
    if (ppCloneMesh) *ppCloneMesh = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE XMesh::CloneMesh(DWORD, const D3DVERTEXELEMENT9*, LPDIRECT3DDEVICE9,
                                           LPD3DXMESH* ppCloneMesh) {
    if (ppCloneMesh) *ppCloneMesh = nullptr;
    return E_NOTIMPL;
}

// These return E_NOTIMPL without writing to their output arrays.
HRESULT STDMETHODCALLTYPE XMesh::ConvertPointRepsToAdjacency(const DWORD*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE XMesh::ConvertAdjacencyToPointReps(const DWORD*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE XMesh::GenerateAdjacency(FLOAT, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE XMesh::UpdateSemantics(D3DVERTEXELEMENT9*) { return E_NOTIMPL; }

// Face-remap and adjacency output arrays are not written; only the two pointer outputs are set to
// null.
HRESULT STDMETHODCALLTYPE XMesh::Optimize(DWORD, const DWORD*, DWORD*, DWORD*, LPD3DXBUFFER* ppVertexRemap,
                                          LPD3DXMESH* ppOptMesh) {
    if (ppVertexRemap) *ppVertexRemap = nullptr;
    if (ppOptMesh) *ppOptMesh = nullptr;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE XMesh::OptimizeInplace(DWORD, const DWORD*, DWORD*, DWORD*, LPD3DXBUFFER* ppVertexRemap) {
    if (ppVertexRemap) *ppVertexRemap = nullptr;
    return E_NOTIMPL;
}

// The attribute table stays as Fill built it.
HRESULT STDMETHODCALLTYPE XMesh::SetAttributeTable(const D3DXATTRIBUTERANGE*, DWORD) { return E_NOTIMPL; }

}  // namespace vxplat
