// IDirect3DTexture9 on a GL 2D texture. Each level has a system-memory copy that
// LockRect hands out; UnlockRect uploads the level.
#pragma once

#include "com.h"
#include "d3d9/child.h"
#include "d3d9/format.h"

#include <cstdint>
#include <vector>

namespace vxplat {

class Texture final : public Counted<IDirect3DTexture9>, public DeviceChild {
public:
    static const UINT kMaxLevels = 16;

    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, const TextureFormatInfo& format,
            D3DPOOL pool);
    bool Create();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return m_levels; }
    HRESULT GetLevelDesc(UINT Level, D3DSURFACE_DESC* pDesc) override;
    HRESULT LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD Flags) override;
    HRESULT UnlockRect(UINT Level) override;

    void OnDeviceDestroyed() override;
    D3DPOOL Pool() const override { return m_pool; }
    ULONG References() const override { return m_refs; }
    GLuint Name() const { return m_name; }
    // Applies a stage's sampler states (D3DSAMP_* values, indexed by state) to this
    // texture, bound on the active unit; skips what the texture already has.
    void ApplySampler(const DWORD* samplerStates);

private:
    ~Texture();
    UINT LevelWidth(UINT level) const;
    UINT LevelHeight(UINT level) const;
    void Upload(UINT level, bool create);

    Device* m_device;
    UINT m_width, m_height, m_levels;
    DWORD m_usage;
    const TextureFormatInfo& m_format;
    D3DPOOL m_pool;
    GLuint m_name = 0;
    std::vector<uint8_t> m_data;     // every level, largest first
    size_t m_offset[kMaxLevels] = {};
    bool m_locked[kMaxLevels] = {};
    bool m_lockReadOnly[kMaxLevels] = {};
    GLint m_minFilter = -1, m_magFilter = -1, m_wrapS = -1, m_wrapT = -1;
    float m_anisotropy = -1.0f;
    DWORD m_borderColor = 0;
};

}  // namespace vxplat
