// Frame-rate count over windows of half a second.
#pragma once

const float kFpsWindow = 0.5f;  // seconds per measuring window

// Counts one frame of `elapsed` seconds. When the window's time reaches kFpsWindow,
// its frame count moves to `shown` and a new window starts; `shown` holds until then.
void CountFrame(float elapsed, float& frames, float& shown, float& windowTime);
