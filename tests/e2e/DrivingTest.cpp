// The car driven through the whole game on an open field (no buildings).
#include <gtest/gtest.h>

#include <cmath>

#include "ReplayRun.h"

namespace {

TEST(DrivingE2E, FullThrottleSpinsUpThenSettlesNearTerminalSpeed) {
    ReplayRun run = RunReplay("drive_full_throttle.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.rows.size(), 720u);

    // Frame 0: nothing pressed, the car stands at its start position.
    EXPECT_EQ(run.At(0, "car_speed"), 0);
    EXPECT_FLOAT_EQ(run.At(0, "car_z"), 2);
    // Frame 1: throttle 0.2; the wheels spin up by 3500 dt with no tyre force yet.
    EXPECT_FLOAT_EQ(run.At(1, "car_throttle"), 0.2f);
    EXPECT_NEAR(run.At(1, "car_spin0"), 3500 * 0.0166666675, 1e-3);
    EXPECT_EQ(run.At(1, "car_speed"), 0);
    // From then on the slip ratio is pinned at 10 and the car runs along -z.
    EXPECT_FLOAT_EQ(run.At(100, "car_slip_ratio0"), 10);
    EXPECT_NEAR(run.Last("car_speed"), 40.1, 0.3);
    EXPECT_LT(run.Last("car_z"), -300);
    EXPECT_NEAR(run.Last("car_x"), 0, 1e-3);
    EXPECT_NEAR(run.Last("car_yaw"), 0, 1e-6);
}

TEST(DrivingE2E, LowThrottleSettlesNearItsOwnTerminalSpeed) {
    ReplayRun run = RunReplay("drive_low_throttle.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_FLOAT_EQ(run.Last("car_throttle"), 0.05f);
    EXPECT_NEAR(run.Last("car_speed"), 40.5, 0.5);
    EXPECT_NEAR(run.Last("car_slip_ratio2"), 1.7, 0.2);
}

TEST(DrivingE2E, SteeringTurnsTheHeadingTheWayOfTheKey) {
    const struct { const char* script; float steering; int sign; } cases[] = {
        {"steer_left.txt", -10, -1},   // Left: nose towards L, heading decreases
        {"steer_right.txt", 10, +1},   // Right: heading increases
    };
    for (const auto& c : cases) {
        ReplayRun run = RunReplay(c.script, "open");
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.At(119, "car_steering"), 0) << c.script;
        EXPECT_EQ(run.Last("car_steering"), c.steering) << c.script;
        EXPECT_NEAR(run.At(119, "car_yaw"), 0, 1e-6) << c.script;
        EXPECT_GT(c.sign * run.Last("car_yaw"), 0.2) << c.script;
        EXPECT_GT(c.sign * run.Last("car_yaw_rate"), 0) << c.script;
    }
}

TEST(DrivingE2E, CoastsToRestInsideTheRestBand) {
    ReplayRun run = RunReplay("coast.txt", "open");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.At(181, "car_throttle"), 0);
    const size_t last = run.rows.size() - 1;
    // At rest: nothing moves any more over the last second...
    for (const char* column : {"car_x", "car_z", "car_yaw", "car_vz"})
        EXPECT_EQ(run.At(last, column), run.At(last - 60, column)) << column;
    // ...and the velocity it keeps lies in the band (-0.99999, 0.0001).
    EXPECT_GT(run.Last("car_vz"), -0.99999);
    EXPECT_LT(run.Last("car_vz"), 0.0001);
    EXPECT_LT(run.Last("car_z"), -100);
}

}  // namespace
