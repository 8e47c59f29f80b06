#include "app/Direct3D.h"

#include <d3d9.h>

#include "app/BuildScene.h"
#include "app/Display.h"
#include "app/Globals.h"
#include "overlay/TextOverlay.h"
#include "state/GameState.h"

HRESULT InitDirect3D(HWND hWnd) {
    g_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (g_direct3d == NULL) return E_FAIL;

    // Windowed, back buffer of the client area's size and the display's format, one
    // back buffer, 16-bit depth, presentation on the vertical retrace.
    D3DPRESENT_PARAMETERS params;
    ZeroMemory(&params, sizeof(params));
    params.BackBufferWidth = 0;
    params.BackBufferHeight = 0;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.BackBufferCount = 0;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = NULL;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    const D3DPRESENT_PARAMETERS asked = params;  // CreateDevice may fill in what was left to it
    if (FAILED(g_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &g_device))) {
        g_device = NULL;  // never leave Cleanup a pointer to release that is not ours
        return E_FAIL;
    }
    g_display.Init(hWnd, asked);

    g_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    BuildScene();
    g_display.FitCamera();
    SetupLights();
    g_textOverlay.InitFont(g_device);
    return S_OK;
}

void SetupLights() {
    D3DLIGHT9 light;
    ZeroMemory(&light, sizeof(light));
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse.r = 1.0f;  // slightly warm white
    light.Diffuse.g = 0.85f;
    light.Diffuse.b = 0.85f;
    light.Diffuse.a = 0.0f;
    light.Specular.r = 1.0f;
    light.Specular.g = 1.0f;
    light.Specular.b = 1.0f;
    light.Specular.a = 1.0f;
    light.Direction.x = 1.0f;  // travel direction, world space, not normalised
    light.Direction.y = -4.0f;
    light.Direction.z = 1.0f;

    g_device->SetLight(1, &light);
    g_device->LightEnable(1, TRUE);
    g_device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);  // full white ambient level
}
