// Program entry: the window, the start-up sequence and the release at exit.
#pragma once

#include <windows.h>

// Registers the window class "Varnex", opens the 800 x 600 window, then has the
// graphics device (with the scene, light and font), the input devices and the
// sound created.
void InitWindow(HINSTANCE hInstance);

// Releases the device, then the Direct3D object, then the sound.
void Cleanup();
