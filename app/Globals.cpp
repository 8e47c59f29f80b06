// The application's global pointers and counters.
#include "app/Globals.h"

IDirect3D9* g_direct3d = NULL;
IDirect3DDevice9* g_device = NULL;

float g_fpsFrames = 0.0f;
float g_fpsShown = 0.0f;
float g_fpsTime = 0.0f;
