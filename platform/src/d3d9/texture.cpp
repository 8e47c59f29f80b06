// Textures.
#include "d3d9/texture.h"

#include "d3d9/device.h"

#include <algorithm>
#include <new>

namespace vxplat {

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, const TextureFormatInfo& format,
                 D3DPOOL pool)
    : m_device(device), m_width(width), m_height(height), m_levels(levels), m_usage(usage), m_format(format),
      m_pool(pool) {
    UINT full = 1;
    for (UINT w = width, h = height; (w > 1 || h > 1) && full < kMaxLevels; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    if (m_levels == 0 || m_levels > full) m_levels = full;  // 0 = the whole chain down to 1 x 1
    m_device->AddChild(this);
}

Texture::~Texture() {
    if (!m_device) return;
    m_device->RemoveChild(this);
    if (m_name) m_device->Draws().DeleteTexture(m_name);
}

UINT Texture::LevelWidth(UINT level) const { return std::max(1u, m_width >> level); }
UINT Texture::LevelHeight(UINT level) const { return std::max(1u, m_height >> level); }

bool Texture::Create() {
    size_t total = 0;
    for (UINT l = 0; l < m_levels; ++l) {
        m_offset[l] = total;
        total += static_cast<size_t>(LevelPitch(m_format, LevelWidth(l))) * LevelRows(m_format, LevelHeight(l));
    }
    try {
        m_data.assign(total, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_name = MakeGl();
    return m_name != 0 || m_device->ContextLost();  // made when the context comes back
}

GLuint Texture::MakeGl() {
    return m_device->Draws().CreateTexture(m_format, m_width, m_height, m_levels, m_data.data(), m_offset);
}

HRESULT Texture::QueryInterface(REFIID, void** ppv) {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** ppDevice) {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    *ppDevice = m_device;
    if (!m_device) return D3DERR_INVALIDCALL;
    m_device->AddRef();
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) {
    if (!pDesc || Level >= m_levels) return D3DERR_INVALIDCALL;
    pDesc->Format = m_format.format;
    pDesc->Type = D3DRTYPE_SURFACE;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->MultiSampleType = D3DMULTISAMPLE_NONE;
    pDesc->MultiSampleQuality = 0;
    pDesc->Width = LevelWidth(Level);
    pDesc->Height = LevelHeight(Level);
    return D3D_OK;
}

// A rectangle locks from its top-left pixel (its 4 x 4 block for DXT formats); the
// whole level is uploaded again on unlock.
HRESULT Texture::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) {
    if (!pLockedRect || Level >= m_levels || m_locked[Level]) return D3DERR_INVALIDCALL;
    const UINT pitch = LevelPitch(m_format, LevelWidth(Level));
    size_t offset = m_offset[Level];
    if (pRect) {
        if (pRect->left < 0 || pRect->top < 0 || pRect->right > static_cast<LONG>(LevelWidth(Level)) ||
            pRect->bottom > static_cast<LONG>(LevelHeight(Level)) || pRect->left >= pRect->right ||
            pRect->top >= pRect->bottom)
            return D3DERR_INVALIDCALL;
        const UINT div = m_format.compressed ? 4 : 1;
        offset += static_cast<size_t>(pRect->top / div) * pitch + static_cast<size_t>(pRect->left / div) * m_format.bytesPerUnit;
    }
    m_locked[Level] = true;
    m_lockReadOnly[Level] = (Flags & D3DLOCK_READONLY) != 0;
    pLockedRect->Pitch = static_cast<INT>(pitch);
    pLockedRect->pBits = m_data.data() + offset;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT Level) {
    if (Level >= m_levels || !m_locked[Level]) return D3DERR_INVALIDCALL;
    m_locked[Level] = false;
    if (!m_lockReadOnly[Level] && m_name)
        m_device->Draws().UploadTexture(m_name, m_format, Level, LevelWidth(Level), LevelHeight(Level),
                                        m_data.data() + m_offset[Level]);
    return D3D_OK;
}

// The old name belonged to the context that is gone, and so did what was set on it.
void Texture::OnContextRestored() {
    m_params = TextureParams();
    m_name = MakeGl();
}

void Texture::OnDeviceDestroyed() {
    m_name = 0;
    m_device = nullptr;
}

}  // namespace vxplat
