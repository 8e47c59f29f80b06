// What the player hears from the car, the man and the camera: placement, the
// engine's pitch, when the tyres squeal (on states the car really reaches), hits and
// the rhythm of footsteps.
#include <gtest/gtest.h>

#include <d3dx9.h>

#include <cmath>
#include <vector>

#include "audio/SoundModel.h"
#include "game/Car.h"

namespace {

Matrix4 LookAt(const Vector3& eye, const Vector3& at) {
    Matrix4 view;
    const Vector3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    return view;
}

TEST(SoundModel, SourcesFallOffWithDistanceAndPanToTheirSide) {
    // Camera at (0, 0, -10) looking along +z: its right is +x (left-handed, y up).
    const Listener l = ListenerFromView(LookAt(Vector3(0, 0, -10), Vector3(0, 0, 0)));
    EXPECT_NEAR(l.position.x, 0, 1e-4);
    EXPECT_NEAR(l.position.z, -10, 1e-4);
    EXPECT_NEAR(l.right.x, 1, 1e-6);
    const struct { Vector3 source; LONG volume, pan; } cases[] = {
        {Vector3(0, 0, 0), 0, 0},                     // ahead, within the near distance: as recorded
        {Vector3(0, 0, 50), -602, 0},                 // twice the near distance: -6 dB
        {Vector3(0, 0, 110), -1204, 0},               // four times: -12 dB
        {Vector3(20, 0, -10), 0, kPanRange},          // straight to the right
        {Vector3(-20, 0, 10), 0, -849},               // ahead on the left, at 45 degrees
        {Vector3(0, 0, -10), 0, 0},                   // at the listener (first person): centred
    };
    for (const auto& c : cases) {
        const Placement p = Place(l, c.source);
        EXPECT_NEAR(GainToVolume(p.gain), c.volume, 1) << c.source.x << ", " << c.source.z;
        EXPECT_EQ(p.pan, c.pan) << c.source.x << ", " << c.source.z;
    }
    EXPECT_EQ(GainToVolume(2.0f), 0);  // DirectSound does not amplify
    EXPECT_EQ(GainToVolume(0.0f), -10000);
    EXPECT_EQ(GainToVolume(std::nanf("")), -10000);
}

TEST(SoundModel, EngineRisesWithTheWheelsAndTheThrottle) {
    EXPECT_FLOAT_EQ(EnginePitch(0), 1.0f);  // idle at rest
    EXPECT_NEAR(EnginePitch(2468), 2.26, 0.01);  // throttle 0.2 at 40 units/s
    EXPECT_FLOAT_EQ(EnginePitch(1e6f), 4.0f);
    EXPECT_LT(EngineGain(0), EngineGain(0.2f));
    EXPECT_FLOAT_EQ(EngineGain(1), 1.0f);
}

TEST(SoundModel, TyresSquealOnlyPastTheirPeakGrip) {
    const TyrePeaks peaks = FindTyrePeaks(1250);
    // The peaks really are the tops of the car's curves.
    EXPECT_NEAR(peaks.slipAngle, 3.4, 0.1);
    EXPECT_GT(Car::LateralForce(peaks.slipAngle, 1250), Car::LateralForce(peaks.slipAngle + 0.2f, 1250));
    EXPECT_GT(Car::LateralForce(peaks.slipAngle, 1250), Car::LateralForce(peaks.slipAngle - 0.2f, 1250));
    EXPECT_GT(Car::LongitudinalForce(peaks.slipRatio, 1250), Car::LongitudinalForce(peaks.slipRatio + 0.01f, 1250));

    // Slip angles and speeds the car reaches in the game.
    const struct { float angles[4]; float speed; float gain; const char* what; } cases[] = {
        {{0, 0, 0, 0}, 40, 0, "straight at top speed (slip ratio 10)"},
        {{-0.4f, 0.7f, 0, 0}, 38, 0, "a steady turn at -10 degrees"},
        {{-9.9f, -9.9f, 0, 0}, 39, 1, "turning in at top speed"},
        {{-5.5f, -5.4f, 1.2f, 1.2f}, 38, 0.35f, "eight frames later"},
        {{-9.9f, -9.9f, 0, 0}, 9.5f, 0.5f, "turning in at 9.5 units/s"},
        {{6, 6, 6, 6}, 0.7f, 0, "at rest, slip angles left from the last step"},
    };
    for (const auto& c : cases) EXPECT_NEAR(SquealGain(c.angles, c.speed, peaks), c.gain, 0.01) << c.what;

    const float straight[4] = {10, 10, 10, 10}, rolling[4] = {0.05f, 0.05f, 0.05f, 0.05f};
    EXPECT_NEAR(SquealPitch(straight, peaks), 1.15f, 1e-4);  // wheels spinning: a higher squeal
    EXPECT_FLOAT_EQ(SquealPitch(rolling, peaks), 1.0f);
}

TEST(SoundModel, HitsAreLouderWithTheSpeedLost) {
    EXPECT_EQ(ImpactGain(2.9f), 0.0f);  // pressed against a wall: no knock every frame
    EXPECT_FLOAT_EQ(ImpactGain(3), 0.25f);
    EXPECT_LT(ImpactGain(10), ImpactGain(20));
    EXPECT_FLOAT_EQ(ImpactGain(36), 1.0f);  // into a wall at top speed
}

TEST(SoundModel, FootstepsKeepTheRhythmOfTheWalk) {
    // Frames of 1/60 s at each walking speed: the frames on which a foot lands.
    const struct { float speed; int frames; std::vector<int> steps; } cases[] = {
        {30, 100, {0, 24, 48, 72, 96}},  // forwards: 2.5 steps a second, the first at once
        {15, 100, {0, 48, 96}},          // sideways, half as fast
        {0, 100, {}},                    // standing
    };
    for (const auto& c : cases) {
        FootstepClock clock;
        std::vector<int> steps;
        for (int f = 0; f < c.frames; ++f)
            if (clock.Advance(c.speed, 1.0f / 60)) steps.push_back(f);
        EXPECT_EQ(steps, c.steps) << "speed " << c.speed;
    }
    FootstepClock clock;
    EXPECT_TRUE(clock.Advance(30, 1.0f / 60));
    EXPECT_FALSE(clock.Advance(30, 1.0f));  // a one-second frame...
    EXPECT_TRUE(clock.Advance(30, 1.0f / 60));  // ...owes one step, not two
    EXPECT_FALSE(clock.Advance(30, 1.0f / 60));
    EXPECT_FALSE(clock.Advance(0, 1.0f / 60));  // stopping...
    EXPECT_TRUE(clock.Advance(30, 1.0f / 60));  // ...and setting off: a step at once
}

}  // namespace
