// The Direct3D object and the device for the main window, with the state that
// stays fixed for the whole run (depth test, light 1, white ambient level).
#pragma once

#include <windows.h>

// Creates g_direct3d and g_device, then builds the scene, sets the light and makes
// the screen font. S_OK, or E_FAIL when the Direct3D object or the device cannot
// be created (g_direct3d may then be set, g_device is null).
HRESULT InitDirect3D(HWND hWnd);

// Sets light 1 (directional) and the ambient level on g_device.
void SetupLights();
