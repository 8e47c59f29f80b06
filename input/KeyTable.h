// The key table: what one buffered keyboard item or action does, in the car or on foot.
#pragma once

#include <windows.h>

#include <cstdint>

#include "state/Settings.h"

// Applies the item of key `key` (a DIK code), pressed when `down`, through the
// action it is bound to. `carMode` is the player's vehicle (true in the car);
// get_in_out (P) toggles it.
void DispatchKey(DWORD key, bool down, bool& carMode);
// Applies one action, pressed or released, as its key would.
void DispatchAction(Action action, bool down, bool& carMode);

// Sets view mode `mode` on the scene root's active camera (CameraMode.cpp).
void SetCameraMode(int32_t mode);
// The active camera's view mode, -1 without a camera.
int32_t GetCameraMode();
