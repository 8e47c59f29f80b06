// The game's global objects and pointers. The runtime constructs the objects in the
// order they are defined here (car, man, city, overlay, sound) and destroys them in
// reverse.
#include "app/Globals.h"

#include "audio/GameSound.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "overlay/TextOverlay.h"
#include "world/CityMap.h"

Car g_car;
Pedestrian g_pedestrian;
CityMap g_cityMap;
TextOverlay g_textOverlay;
GameSound g_sound;

IDirect3D9* g_direct3d = NULL;
IDirect3DDevice9* g_device = NULL;
SceneRoot* g_sceneRoot = NULL;
InputDevices* g_input = NULL;

float g_fpsFrames = 0.0f;
float g_fpsShown = 0.0f;
float g_fpsTime = 0.0f;
