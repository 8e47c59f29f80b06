// One frame, in a fixed order: input, collisions, stepping, camera, drawing,
// overlay and frame-rate count, presentation.
#pragma once

// Runs one frame of `elapsed` seconds (the time since the previous frame).
void RenderFrame(float elapsed);
