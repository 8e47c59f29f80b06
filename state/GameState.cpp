// The game's global objects. The runtime constructs them in the order they are
// defined here (car, man, city, overlay, sound) and destroys them in reverse.
#include "state/GameState.h"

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

SceneRoot* g_sceneRoot = nullptr;
