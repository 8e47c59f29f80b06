// The merged .x mesh in device buffers.
#include "d3dx/mesh.h"

#include <cstring>
#include <new>

namespace vxplat {

namespace {

// Pool and usage of a vertex or index buffer from the mesh options, as D3DX picks
// them: system memory or managed when asked, the default pool otherwise.
D3DPOOL BufferPool(DWORD options, DWORD systemMem, DWORD managed) {
    // When both flags are set, system memory takes precedence over managed.
    if (options & systemMem) return D3DPOOL_SYSTEMMEM;
    if (options & managed) return D3DPOOL_MANAGED;
    return D3DPOOL_DEFAULT;
}

DWORD BufferUsage(DWORD options, DWORD writeOnly, DWORD dynamic) {
    return ((options & writeOnly) ? D3DUSAGE_WRITEONLY : 0) | ((options & dynamic) ? D3DUSAGE_DYNAMIC : 0);
}

}  // namespace

// On any failure, *mesh is left null and the half-built mesh is handed back through Release. The
// text in error says why.
HRESULT XMesh::Create(IDirect3DDevice9* device, DWORD options, const XMeshData& data, ID3DXMesh** mesh,
                      std::string& error) {
    *mesh = nullptr;
    // The nothrow new turns an allocation failure into E_OUTOFMEMORY rather than an exception.
    XMesh* m = new (std::nothrow) XMesh();
    if (!m) {
        error = "out of memory";
        return E_OUTOFMEMORY;
    }
    m->m_device = device;
    device->AddRef();
    m->m_options = options;
    HRESULT hr;
    // Fill's vectors can throw std::bad_alloc, which is reported the same way as a failed new.
    try {
        hr = m->Fill(data, error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) {
        m->Release();
        return hr;
    }
    *mesh = m;
    return S_OK;
}

// Each buffer is released only if Fill got as far as creating it.
XMesh::~XMesh() {
    if (m_vb) m_vb->Release();
    if (m_ib) m_ib->Release();
    if (m_device) m_device->Release();
}

HRESULT XMesh::Fill(const XMeshData& data, std::string& error) {
    const size_t vertexCount = data.VertexCount(), faceCount = data.TriangleCount();
    // Both counts must be non-zero and are kept below 0x40000000 so that each fits a DWORD.
    if (vertexCount == 0 || faceCount == 0 || faceCount > 0x3FFFFFFF || vertexCount > 0x3FFFFFFF) {
        error = "mesh size out of range";
        return D3DXERR_INVALIDMESH;
    }
    m_vertices = static_cast<DWORD>(vertexCount);
    m_faces = static_cast<DWORD>(faceCount);
    // 16-bit indices unless asked for 32 or the mesh needs them.
    if (vertexCount > 0xFFFF) m_options |= D3DXMESH_32BIT;
    const bool wide = (m_options & D3DXMESH_32BIT) != 0;

    m_fvf = D3DFVF_XYZ | (data.hasNormals ? D3DFVF_NORMAL : 0) | (data.hasColors ? D3DFVF_DIFFUSE : 0) |
            (data.hasTexcoords ? D3DFVF_TEX1 : 0);
    // The stride follows the FVF's order and the write order below: position 12 bytes, normal 12,
    // colour 4, one texture pair 8. A mesh with normals and texture coordinates has a stride of
    // 32.
    m_stride = 12 + (data.hasNormals ? 12 : 0) + (data.hasColors ? 4 : 0) + (data.hasTexcoords ? 8 : 0);

    // Faces grouped by attribute, keeping file order inside each group.
    const size_t materials = data.materials.size();
    // This is a counting sort. start[a + 1] first counts the faces of attribute a, and the prefix
    // sum turns the counts into each group's first slot. Every attribute must be below the
    // material count.
    std::vector<DWORD> start(materials + 1, 0);
    for (uint32_t a : data.attributes) ++start[a + 1];
    for (size_t i = 0; i < materials; ++i) start[i + 1] += start[i];
    std::vector<DWORD> order(faceCount);
    {
        std::vector<DWORD> next(start.begin(), start.end() - 1);
        // Example: attributes {1, 0, 1} with two materials give start {0, 1, 3}. Face 0 goes to
        // slot 1, face 1 to slot 0 and face 2 to slot 2, so order is {1, 0, 2}.
        for (size_t f = 0; f < faceCount; ++f) order[next[data.attributes[f]]++] = static_cast<DWORD>(f);
    }
    // There is one range per material, including materials no face uses.
    m_table.resize(materials);
    m_attributes.resize(faceCount);
    for (size_t a = 0; a < materials; ++a) {
        D3DXATTRIBUTERANGE& r = m_table[a];
        r.AttribId = static_cast<DWORD>(a);
        r.FaceStart = start[a];
        r.FaceCount = start[a + 1] - start[a];
        // lo and hi track the lowest and highest vertex that the group's faces touch, giving the
        // vertex window that DrawSubset passes on.
        DWORD lo = 0xFFFFFFFFu, hi = 0;
        for (DWORD f = r.FaceStart; f < r.FaceStart + r.FaceCount; ++f) {
            m_attributes[f] = static_cast<DWORD>(a);
            for (int k = 0; k < 3; ++k) {
                DWORD v = data.indices[size_t(order[f]) * 3 + k];
                if (v < lo) lo = v;
                if (v > hi) hi = v;
            }
        }
        // A group with no faces gets an empty window at vertex 0 instead of the unset lo and hi.
        r.VertexStart = r.FaceCount ? lo : 0;
        r.VertexCount = r.FaceCount ? hi - lo + 1 : 0;
    }

    // Vertex buffer: position, normal, diffuse, texture coordinates.
    HRESULT hr = m_device->CreateVertexBuffer(
        m_vertices * m_stride, BufferUsage(m_options, D3DXMESH_VB_WRITEONLY, D3DXMESH_VB_DYNAMIC), m_fvf,
        BufferPool(m_options, D3DXMESH_VB_SYSTEMMEM, D3DXMESH_VB_MANAGED), &m_vb, nullptr);
    void* bytes = nullptr;
    // Offsets and sizes of 0 lock the whole buffer.
    if (FAILED(hr) || !m_vb || FAILED(m_vb->Lock(0, 0, &bytes, 0)) || !bytes) {
        error = "the device cannot create the vertex buffer";
        // A buffer that was created but cannot be locked stays in m_vb and is released by the
        // destructor.
        return FAILED(hr) ? hr : E_FAIL;
    }
    uint8_t* out = static_cast<uint8_t*>(bytes);
    // Vertices are interleaved: three floats of position, three of normal, one packed colour and
    // two floats of texture coordinates, each present only when the FVF has it.
    for (size_t v = 0; v < vertexCount; ++v) {
        std::memcpy(out, &data.positions[v * 3], 12);
        out += 12;
        if (data.hasNormals) {
            std::memcpy(out, &data.normals[v * 3], 12);
            out += 12;
        }
        if (data.hasColors) {
            std::memcpy(out, &data.colors[v], 4);
            out += 4;
        }
        if (data.hasTexcoords) {
            std::memcpy(out, &data.texcoords[v * 2], 8);
            out += 8;
        }
    }
    m_vb->Unlock();

    // Index buffer, faces in attribute order.
    const DWORD indexSize = wide ? 4 : 2;
    // Each face takes three indices of 2 or 4 bytes.
    hr = m_device->CreateIndexBuffer(m_faces * 3 * indexSize,
                                     BufferUsage(m_options, D3DXMESH_IB_WRITEONLY, D3DXMESH_IB_DYNAMIC),
                                     wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                     BufferPool(m_options, D3DXMESH_IB_SYSTEMMEM, D3DXMESH_IB_MANAGED), &m_ib, nullptr);
    bytes = nullptr;
    if (FAILED(hr) || !m_ib || FAILED(m_ib->Lock(0, 0, &bytes, 0)) || !bytes) {
        error = "the device cannot create the index buffer";
        return FAILED(hr) ? hr : E_FAIL;
    }
    for (size_t f = 0; f < faceCount; ++f)
        for (int k = 0; k < 3; ++k) {
            uint32_t v = data.indices[size_t(order[f]) * 3 + k];
            if (wide)
                static_cast<uint32_t*>(bytes)[f * 3 + k] = v;
            else
                static_cast<uint16_t*>(bytes)[f * 3 + k] = static_cast<uint16_t>(v);
        }
    m_ib->Unlock();
    return S_OK;
}

// No interface is handed out, not even IUnknown.
HRESULT STDMETHODCALLTYPE XMesh::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE XMesh::DrawSubset(DWORD AttribId) {
    // An attribute beyond the table has no faces, so nothing is drawn and it counts as success.
    if (AttribId >= m_table.size()) return S_OK;  // no faces carry this attribute
    const D3DXATTRIBUTERANGE& r = m_table[AttribId];
    if (r.FaceCount == 0) return S_OK;
    m_device->SetStreamSource(0, m_vb, 0, m_stride);
    m_device->SetFVF(m_fvf);
    m_device->SetIndices(m_ib);
    // Indices start at FaceStart * 3 because each face occupies three consecutive indices in the
    // attribute-sorted index buffer.
    return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount, r.FaceStart * 3,
                                          r.FaceCount);
}

// The caller gets its own reference and must release it.
HRESULT STDMETHODCALLTYPE XMesh::GetDevice(LPDIRECT3DDEVICE9* ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_device;
    m_device->AddRef();
    return S_OK;
}

// Like GetDevice, this adds a reference that the caller must release; the same goes for
// GetIndexBuffer.
HRESULT STDMETHODCALLTYPE XMesh::GetVertexBuffer(LPDIRECT3DVERTEXBUFFER9* ppVB) {
    if (!ppVB) return D3DERR_INVALIDCALL;
    *ppVB = m_vb;
    m_vb->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE XMesh::GetIndexBuffer(LPDIRECT3DINDEXBUFFER9* ppIB) {
    if (!ppIB) return D3DERR_INVALIDCALL;
    *ppIB = m_ib;
    m_ib->AddRef();
    return S_OK;
}

// The whole buffer is locked, with the caller's flags passed through.
HRESULT STDMETHODCALLTYPE XMesh::LockVertexBuffer(DWORD Flags, LPVOID* ppData) {
    if (!ppData) return D3DERR_INVALIDCALL;
    return m_vb->Lock(0, 0, ppData, Flags);
}

HRESULT STDMETHODCALLTYPE XMesh::UnlockVertexBuffer() { return m_vb->Unlock(); }

HRESULT STDMETHODCALLTYPE XMesh::LockIndexBuffer(DWORD Flags, LPVOID* ppData) {
    if (!ppData) return D3DERR_INVALIDCALL;
    return m_ib->Lock(0, 0, ppData, Flags);
}

HRESULT STDMETHODCALLTYPE XMesh::UnlockIndexBuffer() { return m_ib->Unlock(); }

// Called with a null table, this answers only the size. Otherwise the caller's array must hold
// that many entries.
HRESULT STDMETHODCALLTYPE XMesh::GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) {
    if (!pAttribTableSize) return D3DERR_INVALIDCALL;
    if (pAttribTable) std::memcpy(pAttribTable, m_table.data(), m_table.size() * sizeof(D3DXATTRIBUTERANGE));
    *pAttribTableSize = static_cast<DWORD>(m_table.size());
    return S_OK;
}

// The attribute buffer is a vector in memory, sorted like the index buffer, so the flags are
// ignored and unlocking does nothing.
HRESULT STDMETHODCALLTYPE XMesh::LockAttributeBuffer(DWORD, DWORD** ppData) {
    if (!ppData) return D3DERR_INVALIDCALL;
    *ppData = m_attributes.data();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE XMesh::UnlockAttributeBuffer() { return S_OK; }

}  // namespace vxplat
