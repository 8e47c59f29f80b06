// The game driven with a game controller (the replay's scripted pad) on the open field.
#include <gtest/gtest.h>

#include <cmath>

#include "ReplayRun.h"

namespace {

// The stick and trigger positions as the game reads them: 15% dead zone, then in proportion.
double PastDeadZone(double position) { return std::round((position - 0.15) / 0.85 * 1000) / 1000; }

TEST(PadE2E, TheTriggerDrivesAndTheStickTurnsTheCar) {
    ReplayRun run = RunReplay("pad_drive.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.At(1, "car_throttle"), 1);
    EXPECT_NEAR(run.At(119, "car_speed"), 39, 0.5);  // as with the keys: the same terminal speed
    EXPECT_LT(run.At(119, "car_z"), -50);
    EXPECT_NEAR(run.At(119, "car_yaw"), 0, 1e-6);
    // Half left on the stick: a proportional angle, held, and the heading turns the Left key's way.
    EXPECT_FLOAT_EQ(run.At(120, "car_steering"), -45 * PastDeadZone(0.5));
    EXPECT_FLOAT_EQ(run.Last("car_steering"), -45 * PastDeadZone(0.5));
    EXPECT_LT(run.Last("car_yaw"), -1);
    EXPECT_LT(run.Last("car_yaw_rate"), 0);
    EXPECT_EQ(run.errors, "");
}

TEST(PadE2E, OnFootTheSticksWalkAndLook) {
    ReplayRun run = RunReplay("pad_walk.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.At(1, "car_mode"), 0);  // A: out of the car
    EXPECT_EQ(run.At(1, "view_mode"), 8);
    // Full forward for 60 frames at 30 units/s along -z.
    EXPECT_NEAR(run.At(62, "man_z"), -30, 1e-3);
    EXPECT_NEAR(run.At(69, "man_z"), -30, 1e-3);  // the stick back at rest: standing
    // The right stick turns the view at 2.5 rad/s for half a second.
    EXPECT_NEAR(run.At(100, "man_yaw"), 1.25, 0.005);
    EXPECT_EQ(run.At(100, "man_pitch"), 0);
    // Left on the stick steps along +L = (cos h, 0, -sin h) at 15 units/s for a second.
    const double h = run.At(100, "man_yaw");
    EXPECT_NEAR(run.At(169, "man_x") - run.At(109, "man_x"), 15 * std::cos(h), 1e-3);
    EXPECT_NEAR(run.At(169, "man_z") - run.At(109, "man_z"), -15 * std::sin(h), 1e-3);
    EXPECT_EQ(run.Last("man_x"), run.At(170, "man_x"));
    EXPECT_EQ(run.Last("car_speed"), 0);
}

TEST(PadE2E, UnpluggedMidDriveThePadLetsGoAndPluggedAgainItDrives) {
    ReplayRun run = RunReplay("pad_unplug.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.At(10, "car_throttle"), 0);  // plugged in at 10, the trigger pressed at 11
    EXPECT_EQ(run.At(11, "car_throttle"), 1);
    EXPECT_EQ(run.At(60, "car_steering"), 45);
    // Pulled out: throttle and steering at rest at once, and nothing said about it.
    EXPECT_EQ(run.At(120, "car_throttle"), 0);
    EXPECT_EQ(run.At(120, "car_steering"), 0);
    EXPECT_EQ(run.At(179, "car_throttle"), 0);
    EXPECT_EQ(run.errors, "");
    // Plugged in again, with trigger and stick still held: it drives again.
    EXPECT_EQ(run.At(180, "car_throttle"), 1);
    EXPECT_EQ(run.At(180, "car_steering"), 45);
}

TEST(PadE2E, KeysAndPadTakeTurns) {
    ReplayRun run = RunReplay("pad_keys.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    const double half = PastDeadZone(0.5);
    const struct { int frame; double throttle; double steering; } cases[] = {
        {1, half, 0},           // the trigger half pressed
        {30, half + 0.2, 0},    // Up goes on from the trigger's throttle ...
        {40, half + 0.05, 0},   // ... and its release eases off
        {59, half + 0.05, 0},   // the trigger held still leaves the keys' value
        {60, 1, 0},             // moved, it takes over again
        {80, 1, 45},            // the stick steers
        {90, 1, 35},            // Left takes over from the stick's angle
        {100, 1, 15},           // and its release brings the wheel back
        {110, 1, 45 * PastDeadZone(0.6)},  // the stick moved: the stick's angle
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(run.At(c.frame, "car_throttle"), c.throttle, 1e-6) << "frame " << c.frame;
        EXPECT_NEAR(run.At(c.frame, "car_steering"), c.steering, 1e-4) << "frame " << c.frame;
    }
}

TEST(PadE2E, ABadPadLineIsAScriptError) {
    ReplayRun run = RunReplay("pad_bad.txt", "open");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("pad_bad.txt:3:"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.rows.empty());
}

}  // namespace
