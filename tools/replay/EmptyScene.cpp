#include "EmptyScene.h"

#include <d3d9.h>
#include <windows.h>

#include <cstdio>

namespace {
LRESULT CALLBACK EmptyWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
}  // namespace

int RunEmptyScene(int frames) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EmptyWindowProc;
    wc.lpszClassName = "VarnexEmptyScene";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowExA(0, "VarnexEmptyScene", "Varnex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                NULL, NULL, NULL, NULL);

    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = NULL;
    D3DPRESENT_PARAMETERS params = {};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = D3DFMT_UNKNOWN;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    if (!d3d || FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hWnd,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device))) {
        std::fprintf(stderr, "varnex-replay: cannot create the device\n");
        if (d3d) d3d->Release();
        return 1;
    }
    MSG msg = {};
    for (int frame = 0; frame < frames && msg.message != WM_QUIT; ++frame) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        device->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC8C8C8, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(NULL, NULL, NULL, NULL);
    }
    device->Release();
    d3d->Release();
    DestroyWindow(hWnd);
    return 0;
}
