// ID3DXMesh on the device's vertex and index buffers. Faces are stored sorted by
// attribute, so each subset is one contiguous range drawn with one call.
#pragma once

#include <d3dx9.h>

#include <string>
#include <vector>

#include "com.h"
#include "xfile/xfile.h"

namespace vxplat {

// Construction and destruction are private, so an XMesh exists only through Create, and callers
// cannot delete one directly. Face, vertex, FVF, stride and option values are fixed once Fill has
// run, and the getters below return them unchanged.
class XMesh final : public Counted<ID3DXMesh> {
public:
    // Builds the mesh of `data` on `device`. On failure `error` says why.
    static HRESULT Create(IDirect3DDevice9* device, DWORD options, const XMeshData& data, ID3DXMesh** mesh,
                          std::string& error);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT STDMETHODCALLTYPE DrawSubset(DWORD AttribId) override;
    DWORD STDMETHODCALLTYPE GetNumFaces() override { return m_faces; }
    DWORD STDMETHODCALLTYPE GetNumVertices() override { return m_vertices; }
    DWORD STDMETHODCALLTYPE GetFVF() override { return m_fvf; }
    DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() override { return m_stride; }
    DWORD STDMETHODCALLTYPE GetOptions() override { return m_options; }
    HRESULT STDMETHODCALLTYPE GetDevice(LPDIRECT3DDEVICE9* ppDevice) override;
    HRESULT STDMETHODCALLTYPE GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) override;
    HRESULT STDMETHODCALLTYPE GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) override;
    HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD Flags, LPVOID* ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() override;
    HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD Flags, LPVOID* ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() override;
    HRESULT STDMETHODCALLTYPE GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) override;
    HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD Flags, DWORD** ppData) override;
    HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() override;

#ifdef _WIN32
    // The rest of the SDK's ID3DXMesh (mesh_win32.cpp).
    HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) override;
    // CloneMeshFVF, CloneMesh, Optimize and OptimizeInplace set their output mesh and remap
    // pointers to null and return E_NOTIMPL, so a caller that checks only the pointer still sees
    // no result.
    HRESULT STDMETHODCALLTYPE CloneMeshFVF(DWORD Options, DWORD FVF, LPDIRECT3DDEVICE9 pD3DDevice,
                                           LPD3DXMESH* ppCloneMesh) override;
    HRESULT STDMETHODCALLTYPE CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration,
                                        LPDIRECT3DDEVICE9 pD3DDevice, LPD3DXMESH* ppCloneMesh) override;
    HRESULT STDMETHODCALLTYPE ConvertPointRepsToAdjacency(const DWORD* pPRep, DWORD* pAdjacency) override;
    HRESULT STDMETHODCALLTYPE ConvertAdjacencyToPointReps(const DWORD* pAdjacency, DWORD* pPRep) override;
    HRESULT STDMETHODCALLTYPE GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) override;
    HRESULT STDMETHODCALLTYPE UpdateSemantics(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) override;
    HRESULT STDMETHODCALLTYPE Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                                       LPD3DXBUFFER* ppVertexRemap, LPD3DXMESH* ppOptMesh) override;
    HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                              DWORD* pFaceRemap, LPD3DXBUFFER* ppVertexRemap) override;
    HRESULT STDMETHODCALLTYPE SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable,
                                                DWORD cAttribTableSize) override;
#endif

private:
    // Create is the only caller, so every mesh that is handed out has passed through Fill.
    XMesh() = default;
    ~XMesh();
    // Builds the vertex, index and attribute data from `data`. On failure it returns the HRESULT
    // and writes the reason into `error` for Create to pass on.
    HRESULT Fill(const XMeshData& data, std::string& error);

    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_vb = nullptr;
    IDirect3DIndexBuffer9* m_ib = nullptr;
    // The `options` given to Create, returned as they are by GetOptions.
    DWORD m_options = 0;
    DWORD m_fvf = 0;
    // Bytes per vertex, as GetNumBytesPerVertex reports. GetDeclaration works out its own offsets
    // from m_fvf, for example 12 + 12 + 8 = 32 bytes for a position, a normal and one texture
    // coordinate.
    DWORD m_stride = 0;
    DWORD m_vertices = 0;
    DWORD m_faces = 0;
    // Faces are kept sorted by attribute, so each entry covers one contiguous face range.
    std::vector<D3DXATTRIBUTERANGE> m_table;  // one entry per material, in order
    // Kept in the same order as the faces in the index buffer, so entry i is the attribute of
    // stored face i.
    std::vector<DWORD> m_attributes;          // per face, in stored order
};

}  // namespace vxplat
