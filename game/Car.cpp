#include "game/Car.h"

#include <cmath>

namespace {

// Wheel layout: 0, 1 steered front wheels; 2, 3 rear wheels.
const float kForwardLever[4] = {4.0f, 4.0f, -1.0f, -1.0f};  // q_i, along F
const float kLateralLever[4] = {-1.5f, 1.5f, -1.5f, 1.5f};  // p_i, along L

const float kMass = 100.0f;
const float kYawInertia = 4000.0f;
const float kWheelRadius = 0.3f;
const float kWheelInertia = 0.2f;
const float kEngineTorque = 14000.0f;  // per wheel at full throttle
const float kBrakeTorque = 0.0f;       // the brake pedal is not wired to the wheels
const float kBearingFriction = 1.0f;   // torque per rad/s of wheel spin
const float kGrip = 1.688f;            // friction coefficient mu
const float kWheelLoad = 1250.0f;      // constant vertical load per wheel
const float kNewmarkBeta = 0.25f;
const float kNewmarkGamma = 0.5f;
const float kRadToDeg = 57.2957763671875f;

float Sgn(float x) { return x < 0.0f ? -1.0f : 1.0f; }

float Clamp(float value, float low, float high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

// Pacejka's Magic Formula: D sin(C atan(B x + E (atan(B x) - B x))).
float MagicFormula(float x, float b, float c, float d, float e) {
    const float bx = b * x;
    return d * std::sin(c * std::atan(bx + e * (std::atan(bx) - bx)));
}

bool InRestBand(float value) { return value > -0.99999f && value < 0.0001f; }

}  // namespace

Car::Car()
    : m_prevVelocity(0.0f, 0.0f, 0.0f),
      m_localVelocity(0.0f, 0.0f, 0.0f),
      m_acceleration(0.0f, 0.0f, 0.0f),
      m_prevAcceleration(0.0f, 0.0f, 0.0f),
      m_steering(0.0f),
      m_prevYawAccel(0.0f),
      m_yawAccel(0.0f),
      m_prevYawRate(0.0f),
      m_yawRate(0.0f),
      m_throttle(0.0f),
      m_brake(0.0f),
      m_braking(0),
      m_accelReadout(0.0f) {
    for (int i = 0; i < 4; ++i) {
        m_wheelSpin[i] = 0.0f;
        m_wheelSpinAccel[i] = 0.0f;
        m_wheelLoad[i] = kWheelLoad;
        m_lateralForce[i] = 0.0f;
        m_longitudinalForce[i] = 0.0f;
        m_slipRatio[i] = 0.0f;
        m_slipAngle[i] = 0.0f;
    }
}

float Car::LongitudinalForce(float slipRatio, float load) {
    // Slip in percent.
    return MagicFormula(100.0f * slipRatio, 0.0822f, 1.65f, kGrip * load, -10.0f);
}

float Car::LateralForce(float slipAngleDegrees, float load) {
    const float b = 1363.32f * std::sin(2.0f * std::atan(load / 6024.0f)) / load;
    const float e = 1.0f - 0.3589f * load / 1000.0f;
    return MagicFormula(slipAngleDegrees, b, 1.799f, kGrip * load, e);
}

float Car::GripLimit(float load) { return kGrip * load; }

void Car::Step(float dt) {
    // Body-frame velocity: u along F, w along L.
    const float s = std::sin(m_rotation.y);
    const float c = std::cos(m_rotation.y);
    const float vx = m_velocity.x;
    const float vz = m_velocity.z;
    const float omega = m_yawRate;
    const float u = -s * vx - c * vz;
    const float w = c * vx - s * vz;
    m_localVelocity.x = u;
    m_localVelocity.y = w;
    const float delta = m_steering * kPi / 180.0f;  // steering, rad
    const float cosDelta = std::cos(delta);
    const float sinDelta = std::sin(delta);

    // A car standing still with the throttle closed is left alone. The band is
    // lopsided (down to -0.99999): a slow roll towards -x or -z freezes too.
    if (InRestBand(vx) && InRestBand(vz) && InRestBand(omega) && InRestBand(m_throttle)) return;

    // Contact-point velocities, in the wheel frame for the steered wheels.
    float lon[4];
    float lat[4];
    for (int i = 0; i < 4; ++i) {
        const float ui = u + kLateralLever[i] * omega;
        const float wi = w + kForwardLever[i] * omega;
        if (i < 2) {
            lon[i] = cosDelta * ui + sinDelta * wi;
            lat[i] = cosDelta * wi - sinDelta * ui;
        } else {
            lon[i] = ui;
            lat[i] = wi;
        }
    }
    // Near-zero body velocity zeroes the contact velocities of every wheel.
    if (u > -0.01f && u < 0.01f)
        for (float& v : lon) v = 0.0f;
    if (w > -0.01f && w < 0.01f)
        for (float& v : lat) v = 0.0f;

    // Slip angles, degrees.
    for (int i = 0; i < 4; ++i) {
        float sigma;
        if (lat[i] > -0.1f && lat[i] < 0.1f) {
            sigma = 0.0f;
        } else if (lon[i] > 0.0f) {
            sigma = -std::atan(lat[i] / lon[i]);
        } else if (lon[i] == 0.0f) {
            // A wheel with no rolling speed (the car stopped, or zeroed above) but
            // sliding sideways: take the limit of a wheel barely rolling forward, a
            // slip angle of -90 deg for a slide towards +L. The tyre force then
            // opposes the slide; the formula below would push along it (+90 deg,
            // through a division by -0), and +0 and -0 must not differ.
            sigma = lat[i] > 0.0f ? -kHalfPi : kHalfPi;
        } else {
            sigma = std::atan(lat[i] / -lon[i]) - Sgn(lat[i]) * kPi;
        }
        if (sigma > kPi) sigma -= kTwoPi;
        if (sigma < -kPi) sigma += kTwoPi;
        m_slipAngle[i] = sigma * kRadToDeg;
    }

    // Slip ratios.
    for (int i = 0; i < 4; ++i) {
        float kappa;
        if (lon[i] > -0.01f && lon[i] < 0.01f) {
            kappa = (m_wheelSpin[i] != 0.0f && m_throttle > 0.0f) ? 10.0f : 0.0f;
        } else {
            kappa = (kWheelRadius * m_wheelSpin[i] - lon[i]) / std::fabs(lon[i]);
        }
        m_slipRatio[i] = Clamp(kappa, -2.0f, 10.0f);
    }

    // Tyre forces in the wheel frame, a dead band of +-0.1 around zero slip.
    for (int i = 0; i < 4; ++i) {
        const float kappa = m_slipRatio[i];
        m_longitudinalForce[i] =
            (kappa > 0.1f || kappa < -0.1f) ? LongitudinalForce(kappa, m_wheelLoad[i]) : 0.0f;
    }
    for (int i = 0; i < 4; ++i) m_lateralForce[i] = LateralForce(m_slipAngle[i], m_wheelLoad[i]);

    // Grip limit: the test is on the squared length, the scaling on the sum of
    // magnitudes (Fy scaled with the already scaled Fx).
    for (int i = 0; i < 4; ++i) {
        const float grip = GripLimit(m_wheelLoad[i]);
        float& fx = m_longitudinalForce[i];
        float& fy = m_lateralForce[i];
        if (!(grip * grip > fx * fx + fy * fy)) {
            fx = grip * fx / (std::fabs(fx) + std::fabs(fy));
            fy = grip * fy / (std::fabs(fx) + std::fabs(fy));
        }
    }

    // Front wheel forces into the body frame: Fx along F, Fy along L from here on.
    for (int i = 0; i < 2; ++i) {
        const float fx = m_longitudinalForce[i];
        const float fy = m_lateralForce[i];
        m_longitudinalForce[i] = cosDelta * fx - sinDelta * fy;
        m_lateralForce[i] = sinDelta * fx + cosDelta * fy;
    }

    // Wheel spin: a quarter of the plain Euler increment; a wheel never spins
    // backwards, and a stopped wheel's force then turns against the motion.
    const float driveTorque = kEngineTorque * m_throttle;
    for (int i = 0; i < 4; ++i) {
        const float alpha = (driveTorque - kBrakeTorque - kWheelRadius * m_longitudinalForce[i] -
                             kBearingFriction * m_wheelSpin[i]) /
                            kWheelInertia;
        m_wheelSpinAccel[i] = alpha;
        m_wheelSpin[i] = m_wheelSpin[i] + dt * alpha / 4.0f;
        if (m_wheelSpin[i] < 0.0f) {
            m_wheelSpin[i] = 0.0f;
            if (m_longitudinalForce[i] * u > 0.0f) m_longitudinalForce[i] = -m_longitudinalForce[i];
        }
    }

    // Body forces with drag, and the yaw torque.
    const float* fx = m_longitudinalForce;
    const float* fy = m_lateralForce;
    const float forceU = fx[0] + fx[1] + fx[2] + fx[3] - (10.0f * u + 2.5f * u * std::fabs(u));
    const float forceW = fy[0] + fy[1] + fy[2] + fy[3] - (20.0f * w + 3.5f * w * std::fabs(w));
    float torque = 0.0f;
    for (int i = 0; i < 4; ++i) torque += kForwardLever[i] * fy[i] - kLateralLever[i] * fx[i];

    // Yaw acceleration with yaw damping, rad/s^2.
    const float yawAccel = (torque - 30.0f * omega - 4.0f * omega * std::fabs(omega)) / kYawInertia;
    m_yawAccel = yawAccel;

    // Body acceleration, then into the world frame.
    const float accelU = forceU / kMass - omega * w;
    const float accelW = forceW / kMass - omega * u;
    const float ax = -s * accelU + c * accelW;
    const float az = -c * accelU - s * accelW;
    m_acceleration.x = ax;
    m_acceleration.z = az;

    // Newmark integration. The position uses the velocity stored by the last step,
    // not m_velocity, which a collision may have cut since.
    const float gamma = kNewmarkGamma;
    const float beta = kNewmarkBeta;
    const float halfDt2 = dt * dt / 2.0f;
    float newOmega = omega + dt * ((1.0f - gamma) * m_prevYawAccel + gamma * yawAccel);
    m_velocity.x = vx + dt * ((1.0f - gamma) * m_prevAcceleration.x + gamma * ax);
    m_velocity.z = vz + dt * ((1.0f - gamma) * m_prevAcceleration.z + gamma * az);
    m_rotation.y = m_rotation.y + dt * m_prevYawRate +
                   halfDt2 * ((1.0f - 2.0f * beta) * m_prevYawAccel + 2.0f * beta * yawAccel);
    m_accelReadout = ax;
    m_position.x = m_position.x + dt * m_prevVelocity.x +
                   halfDt2 * ((1.0f - 2.0f * beta) * m_prevAcceleration.x + 2.0f * beta * ax);
    m_position.z = m_position.z + dt * m_prevVelocity.z +
                   halfDt2 * ((1.0f - 2.0f * beta) * m_prevAcceleration.z + 2.0f * beta * az);

    // Speed; below 0.1 the car stops turning.
    m_speed = std::sqrt(m_velocity.x * m_velocity.x + m_velocity.z * m_velocity.z);
    if (m_speed < 0.1f) newOmega = 0.0f;
    m_yawRate = newOmega;

    m_prevYawAccel = yawAccel;
    m_prevAcceleration.x = ax;
    m_prevAcceleration.z = az;
    m_prevYawRate = newOmega;
    m_prevVelocity.x = m_velocity.x;
    m_prevVelocity.z = m_velocity.z;
}

void Car::Accelerate(float amount) { m_throttle = Clamp(m_throttle + 0.1f * amount, 0.0f, 1.0f); }

void Car::ReleaseThrottle() {
    if (m_throttle > 0.0f) {
        m_throttle -= 0.15f;
        if (m_throttle < 0.0f) m_throttle = 0.0f;
    }
}

void Car::SetThrottle(float throttle) { m_throttle = Clamp(throttle, 0.0f, 1.0f); }

void Car::SetSteering(float angle) { m_steering = Clamp(angle, -45.0f, 45.0f); }

void Car::Steer(float direction) { SetSteering(GetSteering() + 10.0f * direction); }

void Car::CentreSteering() {
    const float angle = GetSteering();
    if (angle > 0.0f) {
        SetSteering(angle >= 20.0f ? angle - 20.0f : 0.0f);
    } else if (angle < 0.0f) {
        SetSteering(angle <= -20.0f ? angle + 20.0f : 0.0f);
    }
}

void Car::Brake(bool pressed) {
    if (pressed) {
        m_brake += 0.1f;
        if (m_brake > 1.0f) m_brake = 1.0f;
        m_braking = 1;
    } else {
        m_brake = 0.0f;
    }
}
