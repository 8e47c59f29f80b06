// The game's global objects and pointers. The objects are defined in Globals.cpp,
// in the order the runtime must construct them.
#pragma once

#include <d3d9.h>

class Car;
class Pedestrian;
class CityMap;
class TextOverlay;
class SceneRoot;
class InputDevices;
class GameSound;

extern Car g_car;
extern Pedestrian g_pedestrian;
extern CityMap g_cityMap;
extern TextOverlay g_textOverlay;
extern GameSound g_sound;

extern IDirect3D9* g_direct3d;
extern IDirect3DDevice9* g_device;
extern SceneRoot* g_sceneRoot;
extern InputDevices* g_input;

// Frame-rate counters kept by RenderFrame, zeroed by WinMain before the loop.
extern float g_fpsFrames;  // frames counted in the current measuring window
extern float g_fpsShown;   // frame count of the last completed window
extern float g_fpsTime;    // seconds accumulated in the current window
