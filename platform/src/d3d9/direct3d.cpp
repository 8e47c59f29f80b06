// The Direct3D object.
#include "d3d9/direct3d.h"

#include "d3d9/device.h"

namespace vxplat {

HRESULT Direct3D9::QueryInterface(REFIID, void** ppv) {
    // Every IID gets a null pointer and E_NOINTERFACE.
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT Direct3D9::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                                D3DPRESENT_PARAMETERS* pPresentationParameters,
                                IDirect3DDevice9** ppReturnedDeviceInterface) {
    if (!ppReturnedDeviceInterface) return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = nullptr;
    // Only the default adapter is accepted, and below only the HAL device type.
    if (!pPresentationParameters || Adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    if (DeviceType != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // The presentation window, when set, wins over the focus window.
    HWND window = pPresentationParameters->hDeviceWindow ? pPresentationParameters->hDeviceWindow : hFocusWindow;
    HRESULT hr = D3D_OK;
    *ppReturnedDeviceInterface = Device::Create(this, window, BehaviorFlags, pPresentationParameters, &hr);
    return hr;
}

}  // namespace vxplat

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
    // A caller built against another SDK version gets no object.
    if (SDKVersion != D3D_SDK_VERSION) return nullptr;
    return new vxplat::Direct3D9();
}
