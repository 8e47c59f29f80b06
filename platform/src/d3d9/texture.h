// IDirect3DTexture9 on a GL 2D texture. Each level has a system-memory copy that
// LockRect hands out; UnlockRect has the device's backend upload the level.
#pragma once

#include "com.h"
#include "d3d9/backend.h"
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
    void OnContextRestored() override;
    D3DPOOL Pool() const override { return m_pool; }
    ULONG References() const override { return m_refs; }
    GLuint Name() const { return m_name; }
    // What a backend set on the GL texture object.
    TextureParams& Params() { return m_params; }

private:
    ~Texture();
    // A GL texture with every level of the system-memory copy; 0 on failure.
    GLuint MakeGl();
    UINT LevelWidth(UINT level) const;
    UINT LevelHeight(UINT level) const;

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
    TextureParams m_params;
};

}  // namespace vxplat
