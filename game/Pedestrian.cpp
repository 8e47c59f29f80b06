#include "game/Pedestrian.h"

#include <cmath>

namespace {
const float kWalkSpeed = 30.0f;    // forwards or backwards, units/s
const float kStrafeSpeed = 15.0f;  // sideways, units/s
}  // namespace

Pedestrian::Pedestrian() : m_localVelocity(0.0f, 0.0f, 0.0f), m_walkInput(0.0f), m_strafeInput(0.0f) {}

void Pedestrian::SetWalk(float value) { m_walkInput = value; }

void Pedestrian::SetStrafe(float value) { m_strafeInput = value; }

void Pedestrian::MouseLook(float axis, int counts) {
    const float angle = counts / kCountsPerRadian;  // rad
    if (axis == kPitchAxis) {
        // Pitch, held between straight down and straight up.
        m_rotation.x += angle;
        if (m_rotation.x > kHalfPi) m_rotation.x = kHalfPi;
        if (m_rotation.x < -kHalfPi) m_rotation.x = -kHalfPi;
    } else if (axis == kHeadingAxis) {
        m_rotation.y += angle;  // heading, never wrapped
    }
}

void Pedestrian::Step(float dt) {
    const float h = m_rotation.y;
    const float forward = kWalkSpeed * m_walkInput;
    const float sideways = kStrafeSpeed * m_strafeInput;
    m_localVelocity.x = forward;
    m_localVelocity.y = sideways;
    // forward along F, sideways along L
    m_velocity.x = -std::sin(h) * forward + std::cos(h) * sideways;
    m_velocity.z = -std::cos(h) * forward - std::sin(h) * sideways;
    m_position.x += dt * m_velocity.x;
    m_position.z += dt * m_velocity.z;
}
