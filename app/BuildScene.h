// The starting world, built once right after the device exists: the scene root,
// the car and the man loaded and placed, the city, the camera above the car, the
// billboard tree and the sky dome.
#pragma once

void BuildScene();
