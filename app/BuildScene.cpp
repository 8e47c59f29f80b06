#include "app/BuildScene.h"

#include "app/Globals.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "scene/Camera.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "world/CityMap.h"

void BuildScene() {
    // The scene root lives until the process ends.
    g_sceneRoot = new SceneRoot(g_device);

    // The car: collision radius and footprint (length along the heading, width across).
    g_car.Load(g_device, "objets/cars/mycar.x");
    g_car.SetPosition(Vector3(0.0f, 2.0f, 2.0f));
    g_car.SetRadius(6.5f);
    g_car.SetLength(11.4f);
    g_car.SetWidth(4.8f);

    // The man.
    g_pedestrian.Load(g_device, "objets/personnages/myman.x");
    g_pedestrian.SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    g_pedestrian.SetRadius(3.5f);
    g_pedestrian.SetLength(3.5f);
    g_pedestrian.SetWidth(3.5f);

    g_cityMap.Load(g_device);
    if (g_settings.solidCity) g_cityMap.MakeSolid();

    // The camera becomes the active camera; place it once above the car's start
    // (view mode 1) so the first picture already frames the car. The factories'
    // pointers are borrowed: the scene graph owns the nodes.
    g_sceneRoot->CreateCamera(NULL, Vector3(30.0f, 4.0f, 0.0f), Vector3(0.0f, 10.0f, -10.0f), -1);
    g_sceneRoot->GetActiveCamera()->Follow(1, static_cast<const MeshObject&>(g_car));

    // One billboard tree and the sky dome, both under the root node.
    g_sceneRoot->CreateBillboard(NULL, Vector2(20.0f, 30.0f), Vector3(-10.0f, 15.0f, -12.0f), 0,
                                 "textures/tree01S.dds");
    g_sceneRoot->CreateSkyDome(NULL, Vector3(0.0f, 10.0f, -10.0f), 0, 40, 40);
}
