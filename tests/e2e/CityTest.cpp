// The shipped city: its five obstacle buildings stop the car and the man, and every
// camera view shows the sky, the ground and the car.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "Picture.h"
#include "ReplayRun.h"

namespace {

// Footprints of the five colliding placements of assets/maps (data lines 98, 99, 100,
// 102, 103), from their positions, yaws and the model list's lengths and widths.
struct Footprint {
    const char* what;
    float x0, x1, z0, z1;
    bool Contains(double x, double z) const { return x > x0 && x < x1 && z > z0 && z < z1; }
    bool Near(double x, double z, double margin) const {
        return x > x0 - margin && x < x1 + margin && z > z0 - margin && z < z1 + margin;
    }
};
const Footprint kYellowLeft = {"yellow brick, left of the start", 15, 39, -25, -7};
const Footprint kYellowBehind = {"yellow brick, behind right", -39, -15, 7, 25};
const Footprint kOffice = {"office, right past the crossing", -45, -15, -85, -55};
const Footprint kGlass = {"glass block, left past the crossing", 15, 39, -79, -55};
const Footprint kRedBehind = {"red brick, behind left", 15, 33, 55, 79};
const Footprint kObstacles[] = {kYellowLeft, kYellowBehind, kOffice, kGlass, kRedBehind};

TEST(CityE2E, EachObstacleStopsTheCar) {
    const struct { const char* script; Footprint building; } cases[] = {
        {"hit_left_near.txt", kYellowLeft},    // at an angle, turning
        {"hit_left_far.txt", kGlass},          // at an angle, its corner
        {"hit_right_far.txt", kOffice},        // the mirror image
        {"hit_right_loop.txt", kYellowBehind}, // from the far side
        {"hit_straight.txt", kRedBehind},      // wheel centred, at 40 units/s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ReplayRun run = RunReplay(c.script);
        ASSERT_EQ(run.status, 0) << run.errors;
        const int hit = FirstCarHit(run);
        ASSERT_GT(hit, 0) << "no collision";
        // The hit happens at this building: the car's centre is within its
        // half-length (5.7) and a little of the face.
        EXPECT_TRUE(c.building.Near(run.At(hit, "car_x"), run.At(hit, "car_z"), 8)) << c.building.what;
        // ...and never gets inside any building's footprint.
        for (size_t f = 0; f < run.rows.size(); ++f)
            for (const Footprint& b : kObstacles)
                ASSERT_FALSE(b.Contains(run.At(f, "car_x"), run.At(f, "car_z"))) << b.what << ", frame " << f;
    }
}

TEST(CityE2E, AStraightHitLeavesTheCarPressedAgainstTheFace) {
    ReplayRun run = RunReplay("hit_straight.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    // Still pushing with a little throttle, the car stays at the south face (z = 55)
    // with its leading front corner on it: 5.7 ahead and 2.4 aside of the centre.
    EXPECT_LT(run.Last("car_speed"), 2);
    const double h = run.Last("car_yaw");
    EXPECT_NEAR(run.Last("car_z"), 55 - (5.7 * std::fabs(std::cos(h)) + 2.4 * std::fabs(std::sin(h))), 0.6);
}

TEST(CityE2E, TheManIsStoppedByAWallWalkingForwardsAndBackwards) {
    for (const char* script : {"man_hit.txt", "man_back.txt"}) {
        SCOPED_TRACE(script);
        ReplayRun run = RunReplay(script);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_NEAR(run.At(35, "man_z"), -16, 1e-3);
        // Pushed back until his footprint (3.5 across) touches the wall at x = 15;
        // the step after the push moves him half a unit on.
        for (size_t f = 0; f < run.rows.size(); ++f) ASSERT_LT(run.At(f, "man_x"), 15) << "frame " << f;
        EXPECT_NEAR(run.Last("man_x"), 15 - 1.75 + 0.5, 0.05);
    }
}

bool IsSky(int r, int g, int b) { return b >= 250 && r == g && r >= 150 && r <= 245; }
bool IsCarBody(int r, int g, int b) { return r > 150 && g < 90 && b < 90; }
bool IsAsphalt(int r, int g, int b) { return r < 140 && r > 50 && std::abs(r - g) < 12 && std::abs(g - b) < 12; }

TEST(CityE2E, EveryViewShowsTheCarTheGroundAndWhereItLooksUpTheSky) {
    std::string dir = testing::TempDir() + "varnex-views-XXXXXX";  // its own: the test also runs as gles.*
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    ReplayRun run = RunReplay("every_view.txt", "", "", dir);
    ASSERT_EQ(run.status, 0) << run.errors;
    // The shipped game starts without a message box, a missing file or a skipped map line.
    EXPECT_EQ(run.errors, "");
    const struct { int mode; bool sky; int minCar; } views[] = {
        {0, false, 2000}, {1, false, 5000}, {2, true, 2000}, {3, false, 100}, {4, false, 200},
        {5, true, 5000},  {6, true, 5000},  {7, true, 1000}, {8, true, 500},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message() << "view " << v.mode);
        Picture picture;
        ASSERT_TRUE(picture.Load(dir + "/view" + std::to_string(v.mode) + ".png"));
        EXPECT_EQ(picture.width, 800);
        EXPECT_EQ(picture.height, 600);
        EXPECT_GT(picture.Count(IsCarBody), v.minCar);
        EXPECT_GT(picture.Count(IsAsphalt), 20000);
        if (v.sky) {
            EXPECT_GT(picture.Count(IsSky, 150), 500);
        }
        std::remove((dir + "/view" + std::to_string(v.mode) + ".png").c_str());
    }
    rmdir(dir.c_str());
}

}  // namespace
