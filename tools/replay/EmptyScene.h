// A frame loop with nothing in it: the window and the device the game would make,
// then Clear, BeginScene, EndScene and Present for every frame. The timedemo of
// this loop is the floor under the game's own frame time.
#pragma once

// Runs `frames` frames; returns 0, or 1 when the device cannot be made.
int RunEmptyScene(int frames);
