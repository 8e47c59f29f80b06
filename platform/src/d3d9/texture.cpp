// Textures.
#include "d3d9/texture.h"

#include "d3d9/device.h"

#include <algorithm>
#include <new>

namespace vxplat {

namespace {

GLint WrapMode(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge")
                   ? GL_MIRROR_CLAMP_TO_EDGE
                   : GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

}  // namespace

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
    m_device->Gl().Forget(m_name, 0);
    glDeleteTextures(1, &m_name);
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
    glGenTextures(1, &m_name);
    m_device->BindTextureForUpload(m_name);
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levels) - 1);
    for (UINT l = 0; l < m_levels; ++l) Upload(l, true);
    return glGetError() == GL_NO_ERROR;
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
    if (!m_lockReadOnly[Level] && m_name) {
        m_device->BindTextureForUpload(m_name);
        Upload(Level, false);
    }
    return D3D_OK;
}

// The texture is bound on unit 0.
void Texture::Upload(UINT level, bool create) {
    const GLsizei w = static_cast<GLsizei>(LevelWidth(level)), h = static_cast<GLsizei>(LevelHeight(level));
    const uint8_t* bits = m_data.data() + m_offset[level];
    if (m_format.compressed) {
        const GLsizei size = static_cast<GLsizei>(LevelPitch(m_format, w) * LevelRows(m_format, h));
        if (create) glCompressedTexImage2D(GL_TEXTURE_2D, level, m_format.internalFormat, w, h, 0, size, bits);
        else glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, m_format.internalFormat, size, bits);
    } else if (create) {
        glTexImage2D(GL_TEXTURE_2D, level, m_format.internalFormat, w, h, 0, m_format.uploadFormat,
                     m_format.uploadType, bits);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, w, h, m_format.uploadFormat, m_format.uploadType, bits);
    }
}

void Texture::ApplySampler(const DWORD* s) {
    const DWORD mag = s[D3DSAMP_MAGFILTER], min = s[D3DSAMP_MINFILTER], mip = s[D3DSAMP_MIPFILTER];
    const bool magLinear = mag >= D3DTEXF_LINEAR, minLinear = min >= D3DTEXF_LINEAR;
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR) minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    const GLint magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
    if (minFilter != m_minFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_minFilter = minFilter);
    if (magFilter != m_magFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_magFilter = magFilter);
    const GLint wrapS = WrapMode(s[D3DSAMP_ADDRESSU]), wrapT = WrapMode(s[D3DSAMP_ADDRESSV]);
    if (wrapS != m_wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, m_wrapS = wrapS);
    if (wrapT != m_wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, m_wrapT = wrapT);
    if ((wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER) && s[D3DSAMP_BORDERCOLOR] != m_borderColor) {
        const DWORD c = m_borderColor = s[D3DSAMP_BORDERCOLOR];
        const GLfloat rgba[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                                 (c >> 24) / 255.0f};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, rgba);
    }
    if (m_device && m_device->HasAnisotropy()) {
        float aniso = 1.0f;
        if (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC)
            aniso = static_cast<float>(std::max<DWORD>(1, s[D3DSAMP_MAXANISOTROPY]));
        if (aniso != m_anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, m_anisotropy = aniso);
    }
}

void Texture::OnDeviceDestroyed() {
    m_name = 0;
    m_device = nullptr;
}

}  // namespace vxplat
