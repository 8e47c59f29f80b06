// The frame-rate window: half a second, the count held until the next window closes.
#include <gtest/gtest.h>

#include "app/FrameRate.h"

namespace {

struct FpsCounters {
    float frames = 0.0f, shown = 0.0f, time = 0.0f;
    void Count(float elapsed) { CountFrame(elapsed, frames, shown, time); }
};

TEST(FrameRate, ShowsZeroUntilTheFirstWindowCloses) {
    FpsCounters c;
    for (int i = 0; i < 3; ++i) {
        c.Count(0.125f);
        EXPECT_EQ(c.shown, 0.0f) << "frame " << i;
    }
    c.Count(0.125f);  // 4 x 0.125 = 0.5 exactly: the window closes at equality
    EXPECT_EQ(c.shown, 4.0f);
    EXPECT_EQ(c.frames, 0.0f);
    EXPECT_EQ(c.time, 0.0f);
}

TEST(FrameRate, HoldsTheValueThroughTheNextWindow) {
    FpsCounters c;
    for (int i = 0; i < 4; ++i) c.Count(0.125f);
    for (int i = 0; i < 9; ++i) {
        c.Count(0.05f);  // a faster window: ten frames of 0.05 s
        EXPECT_EQ(c.shown, 4.0f) << "frame " << i;
    }
    c.Count(0.05f);
    EXPECT_EQ(c.shown, 10.0f);
}

TEST(FrameRate, CountsFramesOfZeroTimeAndClosesOnOneLongFrame) {
    FpsCounters c;
    c.Count(0.0f);  // two frames on one timer tick
    c.Count(0.0f);
    EXPECT_EQ(c.frames, 2.0f);
    EXPECT_EQ(c.time, 0.0f);
    c.Count(2.0f);  // a stall: the window closes with every frame counted so far
    EXPECT_EQ(c.shown, 3.0f);
    c.Count(0.6f);  // a long frame alone makes a window of one
    EXPECT_EQ(c.shown, 1.0f);
}

}  // namespace
