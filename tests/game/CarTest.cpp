// Car dynamics: tyre figures, controls, and driving scenarios stepped over time.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Car.h"

namespace {

const float kDt = 0.01f;  // 100 steps per second

// Runs the car for `seconds` of fixed steps.
void Drive(Car& car, float seconds) {
    const int steps = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < steps; ++i) car.Step(kDt);
}

float Speed(const Car& car) {
    const Vector3 v = car.GetVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Every piece of state a step can change, compared exactly.
void ExpectSameState(const Car& a, const Car& b) {
    EXPECT_EQ(a.GetPosition(), b.GetPosition());
    EXPECT_EQ(a.GetVelocity(), b.GetVelocity());
    EXPECT_EQ(a.GetRotation(), b.GetRotation());
    EXPECT_EQ(a.GetSpeed(), b.GetSpeed());
    EXPECT_EQ(a.GetYawRate(), b.GetYawRate());
    EXPECT_EQ(a.GetYawAccel(), b.GetYawAccel());
    EXPECT_EQ(a.GetAcceleration(), b.GetAcceleration());
    EXPECT_EQ(a.GetPrevVelocity(), b.GetPrevVelocity());
    EXPECT_EQ(a.GetAccelReadout(), b.GetAccelReadout());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.GetWheelSpin(i), b.GetWheelSpin(i));
        EXPECT_EQ(a.GetSlipRatio(i), b.GetSlipRatio(i));
        EXPECT_EQ(a.GetSlipAngle(i), b.GetSlipAngle(i));
        EXPECT_EQ(a.GetLongitudinalForce(i), b.GetLongitudinalForce(i));
        EXPECT_EQ(a.GetLateralForce(i), b.GetLateralForce(i));
    }
}

}  // namespace

TEST(CarTyres, MagicFormulaFigures) {
    EXPECT_NEAR(Car::LateralForce(5.0f, 1250.0f), 2044.0f, 0.1f);
    EXPECT_NEAR(Car::LateralForce(-5.0f, 1250.0f), -2044.0f, 0.1f);
    EXPECT_NEAR(Car::LongitudinalForce(0.2f, 1250.0f), 1452.2f, 0.1f);
    EXPECT_NEAR(Car::LongitudinalForce(10.0f, 1250.0f), 1105.8f, 0.1f);
    EXPECT_FLOAT_EQ(Car::GripLimit(1250.0f), 2110.0f);
    EXPECT_EQ(Car::LateralForce(0.0f, 1250.0f), 0.0f);
}

TEST(CarTyres, SlipRatioDeadBandIsInclusiveAtOneTenth) {
    // Rolling straight at 10 units/s towards -z; a rear wheel spun so that its
    // slip ratio (0.3 * spin - 10) / 10 lands exactly on 0.1, then one float above.
    float spin = 11.0f / 0.3f;
    while (0.3f * spin > 11.0f) spin = std::nextafter(spin, 0.0f);
    while (0.3f * spin < 11.0f) spin = std::nextafter(spin, 100.0f);
    ASSERT_EQ(0.3f * spin, 11.0f);

    struct Case { float spin; bool force; };
    const Case cases[] = {
        {spin, false},                            // kappa == 0.1: inside the dead band
        {std::nextafter(11.5f / 0.3f, 0.0f), true},  // kappa ~ 0.15: outside
    };
    for (const Case& c : cases) {
        Car car;
        car.SetVelocity(0.0f, 0.0f, -10.0f);
        car.SetWheelSpin(2, c.spin);
        car.Step(kDt);
        EXPECT_EQ(car.GetSlipRatio(2) > 0.1f, c.force);
        EXPECT_EQ(car.GetLongitudinalForce(2) != 0.0f, c.force) << "slip " << car.GetSlipRatio(2);
    }
}

TEST(CarControls, ClampsAndSteps) {
    struct Case { const char* what; void (*run)(Car&); float throttle; float steering; };
    const Case cases[] = {
        {"reverse at zero throttle stays 0", [](Car& c) { c.Accelerate(-1.0f); }, 0.0f, 0.0f},
        {"six presses give 1, not 1.2", [](Car& c) { for (int i = 0; i < 6; ++i) c.Accelerate(2.0f); }, 1.0f, 0.0f},
        {"release at 0.1 gives 0", [](Car& c) { c.Accelerate(1.0f); c.ReleaseThrottle(); }, 0.0f, 0.0f},
        {"release at 0.2 gives 0.05", [](Car& c) { c.Accelerate(2.0f); c.ReleaseThrottle(); }, 0.05f, 0.0f},
        {"release at 0 stays 0", [](Car& c) { c.ReleaseThrottle(); }, 0.0f, 0.0f},
        {"five steers give 45", [](Car& c) { for (int i = 0; i < 5; ++i) c.Steer(1.0f); }, 0.0f, 45.0f},
        {"five steers left give -45", [](Car& c) { for (int i = 0; i < 5; ++i) c.Steer(-1.0f); }, 0.0f, -45.0f},
        {"centre from 45 gives 25", [](Car& c) { c.SetSteering(45.0f); c.CentreSteering(); }, 0.0f, 25.0f},
        {"centre twice from 45 gives 5",
         [](Car& c) { c.SetSteering(45.0f); c.CentreSteering(); c.CentreSteering(); }, 0.0f, 5.0f},
        {"centre thrice from 45 gives 0",
         [](Car& c) { c.SetSteering(45.0f); for (int i = 0; i < 3; ++i) c.CentreSteering(); }, 0.0f, 0.0f},
        {"centre from -10 gives 0", [](Car& c) { c.Steer(-1.0f); c.CentreSteering(); }, 0.0f, 0.0f},
        {"centre from -20 gives 0", [](Car& c) { c.SetSteering(-20.0f); c.CentreSteering(); }, 0.0f, 0.0f},
        {"centre from -30 gives -10", [](Car& c) { c.SetSteering(-30.0f); c.CentreSteering(); }, 0.0f, -10.0f},
        // The analog setters share the keys' limits, and the keys go on from where they left off.
        {"throttle set above 1 gives 1", [](Car& c) { c.SetThrottle(1.5f); }, 1.0f, 0.0f},
        {"throttle set below 0 gives 0", [](Car& c) { c.SetThrottle(-0.3f); }, 0.0f, 0.0f},
        {"a press on a set throttle adds 0.2", [](Car& c) { c.SetThrottle(0.35f); c.Accelerate(2.0f); }, 0.55f, 0.0f},
        {"steering set past 45 gives 45", [](Car& c) { c.SetSteering(60.0f); }, 0.0f, 45.0f},
        {"steering set past -45 gives -45", [](Car& c) { c.SetSteering(-45.5f); }, 0.0f, -45.0f},
        {"a steer on a set angle adds 10", [](Car& c) { c.SetSteering(-22.5f); c.Steer(1.0f); }, 0.0f, -12.5f},
    };
    for (const Case& c : cases) {
        Car car;
        c.run(car);
        EXPECT_FLOAT_EQ(car.GetThrottle(), c.throttle) << c.what;
        EXPECT_FLOAT_EQ(car.GetSteering(), c.steering) << c.what;
    }
}

TEST(CarControls, BrakePedalMovesButChangesNoStep) {
    Car plain, braked;
    plain.Accelerate(2.0f);
    braked.Accelerate(2.0f);
    Drive(plain, 1.0f);
    Drive(braked, 1.0f);
    for (int i = 0; i < 12; ++i) braked.Brake(true);
    EXPECT_FLOAT_EQ(braked.GetBrake(), 1.0f);
    EXPECT_EQ(braked.GetBraking(), 1);
    Drive(plain, 2.0f);
    Drive(braked, 2.0f);
    ExpectSameState(plain, braked);
    braked.Brake(false);
    EXPECT_EQ(braked.GetBrake(), 0.0f);
    EXPECT_EQ(braked.GetBraking(), 1);  // the flag stays set
}

TEST(CarDriving, AtRestWithThrottleClosedNothingChanges) {
    Car car;
    car.SetPosition(Vector3(0.0f, 2.0f, 2.0f));
    const Car before = car;
    Drive(car, 1.0f);
    ExpectSameState(car, before);
}

TEST(CarDriving, SpinsUpThenPullsAlongItsHeading) {
    Car car;
    car.SetPosition(Vector3(0.0f, 2.0f, 2.0f));
    car.Accelerate(2.0f);
    car.Step(kDt);
    // First step: no contact speed, no slip, no tyre force; the engine spins the wheels.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(car.GetWheelSpin(i), 3500.0f * kDt, 1e-3f);
        EXPECT_EQ(car.GetSlipRatio(i), 0.0f);
        EXPECT_EQ(car.GetLongitudinalForce(i), 0.0f);
    }
    EXPECT_EQ(car.GetVelocity(), Vector3(0.0f, 0.0f, 0.0f));
    car.Step(kDt);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(car.GetSlipRatio(i), 10.0f);
    Drive(car, 1.0f);
    // Heading 0: forward is -z; y is never touched.
    EXPECT_LT(car.GetVelocity().z, -1.0f);
    EXPECT_NEAR(car.GetVelocity().x, 0.0f, 1e-4f);
    EXPECT_LT(car.GetPosition().z, 2.0f);
    EXPECT_EQ(car.GetPosition().y, 2.0f);
    EXPECT_GT(car.GetLocalVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(car.GetAccelReadout(), car.GetAcceleration().x);
}

TEST(CarDriving, TerminalSpeedOnAStraight) {
    struct Case { float accelerate; float speed; float slip; };
    const Case cases[] = {
        {2.0f, 40.1f, 10.0f},   // throttle 0.2: slip pinned at 10, 4 x 1105.8 against drag
        {10.0f, 40.1f, 10.0f},  // full throttle: the same, the slip cannot go higher
        {0.5f, 40.5f, 1.7f},    // throttle 0.05: slip settles lower, the force is higher
    };
    for (const Case& c : cases) {
        Car car;
        car.Accelerate(c.accelerate);
        Drive(car, 60.0f);
        EXPECT_NEAR(Speed(car), c.speed, 0.15f) << "throttle " << car.GetThrottle();
        EXPECT_NEAR(car.GetSlipRatio(2), c.slip, 0.1f) << "throttle " << car.GetThrottle();
        EXPECT_FLOAT_EQ(car.GetSpeed(), Speed(car));
    }
}

TEST(CarDriving, SteeringTurnsTheHeading) {
    struct Case { float steering; bool increases; };
    const Case cases[] = {
        {-10.0f, false},  // nose turns towards L
        {10.0f, true},
    };
    for (const Case& c : cases) {
        Car car;
        car.Accelerate(2.0f);
        Drive(car, 3.0f);
        const float yaw = car.GetYaw();
        car.SetSteering(c.steering);
        Drive(car, 1.0f);
        EXPECT_EQ(car.GetYaw() > yaw + 0.05f, c.increases) << c.steering;
        EXPECT_EQ(car.GetYaw() < yaw - 0.05f, !c.increases) << c.steering;
    }
}

TEST(CarDriving, CoastsToRestInsideTheLopsidedBand) {
    // With the throttle closed the car slows (drag, and the tyres of wheels turning
    // slower than the road) until vx, vz and the yaw rate all lie in the rest band,
    // then stands still for good. The band reaches down to -0.99999, so a car that
    // stops while still rolling backwards along an axis keeps that velocity.
    const float yaws[] = {0.0f, kPi};
    for (float yaw : yaws) {
        Car car;
        car.SetYaw(yaw);
        car.Accelerate(2.0f);
        Drive(car, 3.0f);
        car.ReleaseThrottle();
        car.ReleaseThrottle();
        ASSERT_EQ(car.GetThrottle(), 0.0f);
        Drive(car, 200.0f);
        const Vector3 v = car.GetVelocity();
        EXPECT_GT(v.x, -0.99999f) << yaw;
        EXPECT_LT(v.x, 0.0001f) << yaw;
        EXPECT_GT(v.z, -0.99999f) << yaw;
        EXPECT_LT(v.z, 0.0001f) << yaw;
        const Car stopped = car;
        Drive(car, 1.0f);
        ExpectSameState(car, stopped);
    }

    // Rolling towards -z with still wheels: the step after vz rises above -0.99999
    // is the last that moves the car, though vz is nowhere near zero.
    Car car;
    car.SetVelocity(0.0f, 0.0f, -1.5f);
    float vz = car.GetVelocity().z;
    int moving = 0;
    for (; moving < 100; ++moving) {
        car.Step(kDt);
        if (car.GetVelocity().z == vz) break;
        vz = car.GetVelocity().z;
    }
    EXPECT_LT(moving, 100);
    EXPECT_GT(vz, -0.99999f);
    EXPECT_LT(vz, -0.1f);
}

TEST(CarDriving, PositionUsesTheVelocityStoredBeforeACollisionCut) {
    Car car;
    car.Accelerate(2.0f);
    Drive(car, 2.0f);
    const Vector3 p0 = car.GetPosition();
    const Vector3 v0 = car.GetVelocity();
    const Vector3 a0 = car.GetAcceleration();
    ASSERT_EQ(car.GetPrevVelocity(), v0);
    car.SetVelocity(0.1f * v0.x, 0.0f, 0.1f * v0.z);  // what a building hit does
    car.Step(kDt);
    const Vector3 a1 = car.GetAcceleration();
    const float h = kDt * kDt / 2.0f;
    EXPECT_NEAR(car.GetPosition().z, p0.z + kDt * v0.z + h * (0.5f * a0.z + 0.5f * a1.z), 1e-4f);
    EXPECT_NEAR(car.GetPosition().x, p0.x + kDt * v0.x + h * (0.5f * a0.x + 0.5f * a1.x), 1e-4f);
    // The velocity, though, goes on from the cut value.
    EXPECT_NEAR(car.GetVelocity().z, 0.1f * v0.z + kDt * (0.5f * a0.z + 0.5f * a1.z), 1e-4f);
}

TEST(CarDriving, SidewaysSlideOfAStoppedCarIsResisted) {
    // No rolling speed (u = 0, so every wheel's lon is 0) while sliding along +L or
    // -L: the slip angle is the limit of a wheel barely rolling forward, and the tyre
    // force opposes the slide.
    struct Case { float vx; float slipAngle; };
    const Case cases[] = {
        {5.0f, -90.0f},  // heading 0: +x is +L
        {-5.0f, 90.0f},
    };
    for (const Case& c : cases) {
        Car car;
        car.SetVelocity(c.vx, 0.0f, 0.0f);
        car.Step(kDt);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(car.GetSlipAngle(i), c.slipAngle, 1e-3f) << c.vx;
            EXPECT_LT(car.GetLateralForce(i) * c.vx, 0.0f) << c.vx;
        }
        EXPECT_LT(std::fabs(car.GetVelocity().x), std::fabs(c.vx));
    }
}
