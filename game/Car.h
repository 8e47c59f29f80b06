// Car: the player's vehicle, a MeshObject with a four-wheel model behind it:
// Magic Formula tyre forces per wheel, drag, yaw damping and Newmark integration
// of the body's motion in the horizontal plane. Steering and slip angles in degrees.
#pragma once

#include "game/MeshObject.h"

class Car : public MeshObject {
public:
    Car();

    // Advances the car by dt seconds (dt > 0).
    void Step(float dt);

    // Driver controls: the keys step the throttle and the steering.
    void Accelerate(float amount);
    void ReleaseThrottle();
    void Steer(float direction);
    void CentreSteering();
    void Brake(bool pressed);
    // Analog controls (a pad's trigger and stick), with the keys' clamps:
    // throttle 0..1, steering -45..45 degrees.
    void SetThrottle(float throttle);
    float GetSteering() const { return m_steering; }
    void SetSteering(float angle);
    float GetAccelReadout() const { return m_accelReadout; }

    // Tyre model (Pacejka's Magic Formula).
    static float LongitudinalForce(float slipRatio, float load);
    static float LateralForce(float slipAngleDegrees, float load);
    static float GripLimit(float load);

    // Read access for tools and tests.
    float GetThrottle() const { return m_throttle; }
    float GetBrake() const { return m_brake; }
    int GetBraking() const { return m_braking; }
    float GetYawRate() const { return m_yawRate; }
    float GetYawAccel() const { return m_yawAccel; }
    Vector3 GetLocalVelocity() const { return m_localVelocity; }
    Vector3 GetAcceleration() const { return m_acceleration; }
    Vector3 GetPrevVelocity() const { return m_prevVelocity; }
    float GetWheelSpin(int wheel) const { return m_wheelSpin[wheel]; }
    float GetWheelSpinAccel(int wheel) const { return m_wheelSpinAccel[wheel]; }
    float GetSlipRatio(int wheel) const { return m_slipRatio[wheel]; }
    float GetSlipAngle(int wheel) const { return m_slipAngle[wheel]; }
    float GetLongitudinalForce(int wheel) const { return m_longitudinalForce[wheel]; }
    float GetLateralForce(int wheel) const { return m_lateralForce[wheel]; }
    float GetWheelLoad(int wheel) const { return m_wheelLoad[wheel]; }
    // Test set-up: puts a wheel at a given spin, rad/s.
    void SetWheelSpin(int wheel, float spin) { m_wheelSpin[wheel] = spin; }

private:
    Vector3 m_prevVelocity;      // velocity at the end of the last step (x, z)
    Vector3 m_localVelocity;     // x forward speed u, y lateral speed w
    Vector3 m_acceleration;      // world acceleration of the last step (x, z)
    Vector3 m_prevAcceleration;  // world acceleration of the step before
    float m_steering;            // front wheel angle, degrees, -45..45
    float m_wheelSpin[4];        // wheel angular speed, rad/s
    float m_wheelSpinAccel[4];   // rad/s^2
    float m_wheelLoad[4];        // vertical load Fz
    float m_lateralForce[4];     // Fy of the last step
    float m_longitudinalForce[4];// Fx of the last step
    float m_slipRatio[4];        // -2..10
    float m_slipAngle[4];        // degrees
    float m_prevYawAccel;
    float m_yawAccel;            // rad/s^2
    float m_prevYawRate;
    float m_yawRate;             // rad/s
    float m_throttle;            // 0..1
    float m_brake;               // 0..1, has no effect on the motion
    int m_braking;               // set by the first brake press
    float m_accelReadout;        // world acceleration x of the last step
};
