// IDirect3D9: one adapter, whose HAL device is the OpenGL device.
#pragma once

#include <d3d9.h>

#include "com.h"

namespace vxplat {

class Direct3D9 final : public Counted<IDirect3D9> {
public:
    Direct3D9() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    UINT GetAdapterCount() override { return 1; }
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

private:
    ~Direct3D9() = default;
};

}  // namespace vxplat
