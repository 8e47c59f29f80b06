// Storage of a vertex or index buffer: a system-memory copy that Lock hands out
// and a GL buffer object that Unlock updates with the bytes written.
#pragma once

#include "glapi.h"

#include <d3d9.h>

#include <cstdint>
#include <vector>

namespace vxplat {

class Backend;

class GlBuffer {
public:
    GlBuffer() = default;
    ~GlBuffer();
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    // The system-memory copy (zero-filled); false when there is no memory for it.
    bool Allocate(Backend* backend, GLenum target, UINT length, DWORD usage);
    // A new GL buffer object holding the copy (the old name, if any, is forgotten:
    // it belonged to a context that is gone); false when GL has no memory for it.
    bool MakeGl();
    void DropGl();  // the context is going away: forget the GL object

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();

    GLuint Name() const { return m_name; }
    UINT Length() const { return static_cast<UINT>(m_data.size()); }
    const uint8_t* Data() const { return m_data.data(); }
    bool Locked() const { return m_lockCount > 0; }

private:
    void Bind();

    Backend* m_backend = nullptr;
    GLenum m_target = 0;
    GLuint m_name = 0;
    GLenum m_glUsage = GL_STATIC_DRAW;
    std::vector<uint8_t> m_data;
    int m_lockCount = 0;
    bool m_readOnly = true;     // every lock since the last upload was read-only
    bool m_discard = false;     // orphan the GL storage before the upload
    UINT m_dirtyBegin = 0, m_dirtyEnd = 0;
};

}  // namespace vxplat
