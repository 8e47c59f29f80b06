/*
 * Counts frames per half-second window and publishes each finished window's count.
 */
#include "app/FrameRate.h"

void CountFrame(float elapsed, float& frames, float& shown, float& windowTime) {
    frames += 1.0f;
    windowTime += elapsed;
    if (windowTime >= kFpsWindow) {
        shown = frames;
        windowTime = 0.0f;
        frames = 0.0f;
    }
}
