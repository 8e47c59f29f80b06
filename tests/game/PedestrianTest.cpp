// The man's walk and mouse look.
#include <gtest/gtest.h>

#include "game/Pedestrian.h"

// Each case gives the yaw in radians, the walk and strafe inputs, and the expected world velocity.
// Walk 1 is 30 units/s and strafe 1 is 15. At yaw 0, forward is -z and left is +x. At pi/2,
// forward turns to -x and strafe -1 (right) turns to +z, which gives (-30, 0, 15).
TEST(Pedestrian, WalksAlongHisOwnAxes) {
    struct Case { const char* what; float yaw; float walk; float strafe; Vector3 velocity; };
    const Case cases[] = {
        {"forward at heading 0 is -z", 0.0f, 1.0f, 0.0f, Vector3(0.0f, 0.0f, -30.0f)},
        {"backwards", 0.0f, -1.0f, 0.0f, Vector3(0.0f, 0.0f, 30.0f)},
        {"left step is +L", 0.0f, 0.0f, 1.0f, Vector3(15.0f, 0.0f, 0.0f)},
        {"forward and right at pi/2", kHalfPi, 1.0f, -1.0f, Vector3(-30.0f, 0.0f, 15.0f)},
        {"standing", 1.0f, 0.0f, 0.0f, Vector3(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        Pedestrian man;
        man.SetPosition(Vector3(1.0f, 10.0f, 2.0f));
        man.SetYaw(c.yaw);
        man.SetWalk(c.walk);
        man.SetStrafe(c.strafe);
        // A half-second step moves the position by half the velocity. For example, z goes 2 + 0.5
        // * -30 = -13 when walking forward at yaw 0.
        man.Step(0.5f);
        const Vector3 v = man.GetVelocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.what;
        EXPECT_EQ(v.y, 0.0f) << c.what;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f) << c.what;
        const Vector3 p = man.GetPosition();
        EXPECT_NEAR(p.x, 1.0f + 0.5f * c.velocity.x, 1e-4f) << c.what;
        EXPECT_EQ(p.y, 10.0f) << c.what;
        EXPECT_NEAR(p.z, 2.0f + 0.5f * c.velocity.z, 1e-4f) << c.what;
        EXPECT_EQ(man.GetLocalVelocity().x, 30.0f * c.walk) << c.what;
        EXPECT_EQ(man.GetLocalVelocity().y, 15.0f * c.strafe) << c.what;
        // Walking never changes GetSpeed, which stays 0 in every case.
        EXPECT_EQ(man.GetSpeed(), 0.0f) << c.what;
    }
}

TEST(Pedestrian, ZeroStepSetsVelocityOnlyAndACutLastsOneStep) {
    Pedestrian man;
    man.SetWalk(1.0f);
    man.Step(0.0f);
    EXPECT_EQ(man.GetPosition(), Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(man.GetVelocity().z, -30.0f);
    man.SetVelocity(0.0f, 0.0f, -3.0f);  // a building hit
    man.Step(0.1f);
    // The next Step rebuilds the velocity from the walk input before it moves. So z moves by -30 *
    // 0.1 = -3, not by the cut -3 * 0.1 = -0.3.
    EXPECT_FLOAT_EQ(man.GetVelocity().z, -30.0f);
    EXPECT_FLOAT_EQ(man.GetPosition().z, -3.0f);
}

TEST(Pedestrian, MouseLook) {
    Pedestrian man;
    // The first argument picks the axis: 1 is pitch and 2 is yaw. Each count is 0.002 rad.
    man.MouseLook(1.0f, 1000);  // 2 rad of pitch, held at pi/2
    EXPECT_EQ(man.GetRotation().x, kHalfPi);
    man.MouseLook(1.0f, -300);
    // Worked: pi/2 - 300 * 0.002 = 1.5708 - 0.6 = 0.9708.
    EXPECT_FLOAT_EQ(man.GetRotation().x, 0.9707964f);
    man.MouseLook(1.0f, -2000);
    // -2000 counts is -4 rad, so pitch stops at the lower limit.
    EXPECT_EQ(man.GetRotation().x, -kHalfPi);

    // 5000 calls of 500 counts turn yaw by 1 rad each, for 5000 rad in total.
    for (int i = 0; i < 5000; ++i) man.MouseLook(2.0f, 500);
    EXPECT_NEAR(man.GetYaw(), 5000.0f, 1e-2f);  // never wrapped

    const Vector3 before = man.GetRotation();
    // Axes other than 1 and 2 leave the rotation unchanged.
    man.MouseLook(3.0f, 100);
    man.MouseLook(0.0f, 100);
    EXPECT_EQ(man.GetRotation(), before);
}
