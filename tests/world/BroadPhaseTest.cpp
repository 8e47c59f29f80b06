// The broad phase never misses an obstacle the collision test could meet: its
// answer holds every circle within reach (by the test's own approximate distance),
// in ascending order, each once, wherever the mover is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "world/BroadPhase.h"

namespace {

// The collision test's distance: max + 3/8 min, up to 3% short of the true one.
float Approx(float dx, float dz) {
    dx = std::fabs(dx);
    dz = std::fabs(dz);
    const float small = std::min(dx, dz);
    return dx + dz - small / 2.0f - small / 4.0f + small / 8.0f;
}

TEST(BroadPhase, FindsEveryObstacleWithinReach) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-500.0f, 500.0f), size(1.0f, 40.0f);
    std::vector<BroadPhase::Circle> circles;
    for (int i = 0; i < 2000; ++i) circles.push_back({place(random), place(random), size(random)});
    circles.push_back({0.0f, 0.0f, 3000.0f});  // one that covers everything
    BroadPhase grid;
    grid.Build(circles);

    for (int q = 0; q < 500; ++q) {
        const float x = place(random) * 1.2f, z = place(random) * 1.2f, r = size(random) / 4.0f;
        const std::vector<int> near = grid.Near(x, z, r);
        EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
        EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
        for (size_t i = 0; i < circles.size(); ++i) {
            const BroadPhase::Circle& c = circles[i];
            if (Approx(c.x - x, c.z - z) < c.radius + r) {
                ASSERT_TRUE(std::binary_search(near.begin(), near.end(), static_cast<int>(i)))
                    << "circle " << i << " missed from (" << x << ", " << z << ")";
            }
        }
        EXPECT_LT(near.size(), 200u);  // and it is a broad phase: not everything
    }
}

TEST(BroadPhase, NothingToFindOrNowhereToLook) {
    BroadPhase empty;
    empty.Build({});
    EXPECT_TRUE(empty.Near(0.0f, 0.0f, 5.0f).empty());
    BroadPhase grid;
    grid.Build({{0.0f, 0.0f, 10.0f}});
    EXPECT_TRUE(grid.Near(1000.0f, 0.0f, 5.0f).empty());  // far outside the grid
    EXPECT_TRUE(grid.Near(NAN, 0.0f, 5.0f).empty());       // a mover gone to not-a-number
    EXPECT_EQ(grid.Near(0.0f, 0.0f, 5.0f), std::vector<int>{0});
}

}  // namespace
