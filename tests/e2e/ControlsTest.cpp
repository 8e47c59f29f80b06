// Keys and mouse through the whole game: the man, the camera views, the pages, Escape.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "ReplayRun.h"

namespace {

TEST(ControlsE2E, TheManWalksStrafesAndLooksAround) {
    ReplayRun run = RunReplay("walk.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.At(0, "car_mode"), 1);
    EXPECT_EQ(run.At(1, "car_mode"), 0);
    EXPECT_EQ(run.At(1, "view_mode"), 8);
    // Walking forwards for 60 frames at 30 units/s along -z.
    EXPECT_NEAR(run.At(62, "man_z"), -30, 1e-3);
    EXPECT_NEAR(run.At(69, "man_z"), -30, 1e-3);
    // 500 mouse counts turn the heading by 1 radian.
    EXPECT_FLOAT_EQ(run.At(70, "man_yaw"), 1.0f);
    // Left steps along +L = (cos h, 0, -sin h) at 15 units/s for one second.
    EXPECT_NEAR(run.At(140, "man_x") - run.At(79, "man_x"), 15 * std::cos(1.0), 1e-3);
    EXPECT_NEAR(run.At(140, "man_z") - run.At(79, "man_z"), -15 * std::sin(1.0), 1e-3);
    // Moving the mouse up by 300 counts tilts the view by -0.6 rad.
    EXPECT_FLOAT_EQ(run.At(145, "man_pitch"), -0.6f);
    // The first-person camera stands on the man.
    EXPECT_FLOAT_EQ(run.Last("cam_x"), run.Last("man_x"));
    EXPECT_FLOAT_EQ(run.Last("cam_z"), run.Last("man_z"));
    // The car stays where it was.
    EXPECT_EQ(run.Last("car_speed"), 0);
}

TEST(ControlsE2E, FunctionKeysChooseTheViews) {
    ReplayRun run = RunReplay("views.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    const struct { int frame; int mode; } cases[] = {
        {0, 1},                        // the start-up view: from above
        {10, 0}, {20, 1}, {30, 2}, {40, 3}, {50, 4}, {60, 5}, {70, 6}, {80, 7}, {90, 3},
        {95, 8},                       // P: the man's view
        {100, 8},                      // F4 does nothing on foot
        {105, 8},                      // F2 on foot: first person
        {110, 4},                      // P: back in the car, from above
    };
    for (const auto& c : cases) EXPECT_EQ(run.At(c.frame, "view_mode"), c.mode) << "frame " << c.frame;

    // Where the camera stands, for the car at rest at (0, 2, 2).
    EXPECT_FLOAT_EQ(run.At(10, "cam_y"), 25);                // fixed camera above the origin
    EXPECT_FLOAT_EQ(run.At(20, "cam_x"), 1);                 // 35 above the car
    EXPECT_FLOAT_EQ(run.At(20, "cam_y"), 37);
    EXPECT_NEAR(run.At(30, "cam_z"), 32, 1e-4);              // chase: 30 behind, 10 up
    EXPECT_FLOAT_EQ(run.At(40, "cam_y"), 95);                // fixed, high above
    EXPECT_FLOAT_EQ(run.At(40, "look_z"), 2);
    EXPECT_FLOAT_EQ(run.At(50, "cam_y"), 57);                // 55 above the car at rest
    EXPECT_NEAR(run.At(60, "cam_x"), 30, 1e-4);              // right side
    EXPECT_NEAR(run.At(70, "cam_x"), -30, 1e-4);             // left side
}

TEST(ControlsE2E, HelpPagesAndTheFrameRateWindow) {
    ReplayRun run = RunReplay("pages.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    const struct { int frame; int page; } cases[] = {
        {0, 0}, {5, 1}, {10, 0}, {15, 2}, {20, 0}, {25, 3}, {30, 0}, {35, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(run.At(c.frame, "page"), c.page) << "frame " << c.frame;
    // Half a second at 60 frames per second: 30 frames, shown twice over.
    EXPECT_EQ(run.At(28, "fps_shown"), 0);
    EXPECT_EQ(run.At(29, "fps_shown"), 60);
}

TEST(ControlsE2E, EscapeEndsTheRunWithStatusZero) {
    ReplayRun run = RunReplay("escape.txt", "open");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.rows.size(), 11u);
}

TEST(ControlsE2E, TimedemoReportsWholeFramesOfTheGameAndOfAnEmptyScene) {
    const struct { const char* extra; const char* frames; } cases[] = {
        {"--timedemo", "10"},                  // Escape ends the game at frame 10
        {"--timedemo --empty-scene", "99"},    // no game, no keys: the script's 100 frames
    };
    for (const auto& c : cases) {
        ReplayRun run = RunReplay("escape.txt", "open", c.extra);
        EXPECT_EQ(run.status, 0) << run.errors;
        // Frames after the first, which also carries start-up.
        EXPECT_TRUE(std::regex_match(run.timedemo, std::regex(std::string("timedemo: ") + c.frames +
                                                              " frames, [0-9.]+ s, [0-9.]+ fps, "
                                                              "frame ms p50 [0-9.]+ p99 [0-9.]+")))
            << c.extra << ": " << run.timedemo;
    }
}

TEST(ControlsE2E, BadScriptsAreRefusedWithStatusTwo) {
    const struct { const char* script; const char* named; } cases[] = {
        {"no-such-script.txt", "no-such-script.txt: "},
        {"bad_directive.txt", "bad_directive.txt:3: "},  // the line, as the parser names it
    };
    for (const auto& c : cases) {
        ReplayRun run = RunReplay(c.script, "open");
        EXPECT_EQ(run.status, 2) << c.script;
        EXPECT_NE(run.errors.find(c.named), std::string::npos) << run.errors;
        EXPECT_TRUE(run.rows.empty()) << c.script;  // refused before the first frame
    }
}

}  // namespace
