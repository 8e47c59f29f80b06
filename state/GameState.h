// The game state that the input and the application share: the game's global
// objects (defined in GameState.cpp, in the order the runtime must construct them)
// and the scene root. The key table and the pad act on these; the frame reads them.
#pragma once

class Car;
class Pedestrian;
class CityMap;
class TextOverlay;
class SceneRoot;
class GameSound;

extern Car g_car;
extern Pedestrian g_pedestrian;
extern CityMap g_cityMap;
extern TextOverlay g_textOverlay;
extern GameSound g_sound;

extern SceneRoot* g_sceneRoot;
