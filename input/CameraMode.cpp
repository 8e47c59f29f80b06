// The key table's way to the camera: the scene root's active camera.
#include "input/KeyTable.h"

#include "scene/Camera.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"

void SetCameraMode(int32_t mode) {
    // Before the scene exists (or without a camera) there is no view to change.
    if (!g_sceneRoot) return;
    Camera* camera = g_sceneRoot->GetActiveCamera();
    if (camera) camera->SetViewMode(mode);
}

int32_t GetCameraMode() {
    Camera* camera = g_sceneRoot ? g_sceneRoot->GetActiveCamera() : nullptr;
    return camera ? camera->GetViewMode() : -1;
}
