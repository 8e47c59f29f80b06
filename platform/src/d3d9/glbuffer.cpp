// Vertex and index buffer storage.
#include "d3d9/glbuffer.h"

#include "d3d9/backend.h"
#include "d3d9/glstate.h"

#include <algorithm>
#include <new>

namespace vxplat {

GlBuffer::~GlBuffer() {
    if (m_name) {
        m_backend->ForgetBuffer(m_name);
        glDeleteBuffers(1, &m_name);
    }
}

bool GlBuffer::Allocate(Backend* backend, GLenum target, UINT length, DWORD usage) {
    m_backend = backend;
    m_target = target;
    m_glUsage = (usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    try {
        m_data.assign(length, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool GlBuffer::MakeGl() {
    m_name = 0;
    glGenBuffers(1, &m_name);
    if (!m_name) return false;
    Bind();
    while (glGetError() != GL_NO_ERROR) {
    }
    glBufferData(m_target, Length(), m_data.data(), m_glUsage);
    return glGetError() == GL_NO_ERROR;
}

void GlBuffer::DropGl() {
    m_name = 0;
    m_backend = nullptr;
}

void GlBuffer::Bind() {
    if (m_target == GL_ARRAY_BUFFER) m_backend->Gl().BindArrayBuffer(m_name);
    else m_backend->Gl().BindElementBufferForUpload(m_name);
}

// Size 0 with offset 0 locks the whole buffer. Locks nest; the upload happens
// when the last one is released.
HRESULT GlBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    const UINT length = Length();
    if (size == 0) size = offset < length ? length - offset : 0;
    if (offset > length || size > length - offset) {
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    if (m_lockCount == 0) {
        m_dirtyBegin = offset;
        m_dirtyEnd = offset + size;
        m_readOnly = true;
        m_discard = false;
    } else {
        m_dirtyBegin = std::min(m_dirtyBegin, offset);
        m_dirtyEnd = std::max(m_dirtyEnd, offset + size);
    }
    if (!(flags & D3DLOCK_READONLY)) m_readOnly = false;
    if (flags & D3DLOCK_DISCARD) m_discard = true;
    ++m_lockCount;
    *data = m_data.data() + offset;
    return D3D_OK;
}

HRESULT GlBuffer::Unlock() {
    if (m_lockCount == 0) return D3DERR_INVALIDCALL;
    if (--m_lockCount > 0 || m_readOnly || !m_name) return D3D_OK;
    Bind();
    if (m_discard) {
        // Fresh storage: a draw still reading the old contents is not waited for.
        glBufferData(m_target, Length(), m_data.data(), m_glUsage);
    } else if (m_dirtyEnd > m_dirtyBegin) {
        glBufferSubData(m_target, m_dirtyBegin, m_dirtyEnd - m_dirtyBegin, m_data.data() + m_dirtyBegin);
    }
    return D3D_OK;
}

}  // namespace vxplat
