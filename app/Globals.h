// The application's global pointers and counters: the graphics device and the
// Direct3D object, and the frame-rate counters. The game objects they drive live
// in state/GameState.h.
#pragma once

#include <d3d9.h>

extern IDirect3D9* g_direct3d;
extern IDirect3DDevice9* g_device;

// Frame-rate counters kept by RenderFrame, zeroed by WinMain before the loop.
extern float g_fpsFrames;  // frames counted in the current measuring window
extern float g_fpsShown;   // frame count of the last completed window
extern float g_fpsTime;    // seconds accumulated in the current window
