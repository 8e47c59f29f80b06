// Pedestrian: the walking man, a MeshObject with a kinematic walk (30 units/s
// forwards or backwards, 15 sideways) and a mouse-driven heading and pitch.
#pragma once

#include "game/MeshObject.h"

class Pedestrian : public MeshObject {
public:
    // MouseLook's axis selectors: vertical movement tilts, horizontal movement turns.
    static constexpr float kPitchAxis = 1.0f;
    static constexpr float kHeadingAxis = 2.0f;
    // Mouse counts per radian of turn or tilt.
    static constexpr float kCountsPerRadian = 500.0f;

    Pedestrian();

    void SetWalk(float value);      // -1..1: the keys give -1, 0 or +1, a stick what lies between
    void SetStrafe(float value);    // -1..1 along +L, likewise
    // axis kPitchAxis tilts the pitch, kHeadingAxis turns the heading; counts are mouse counts.
    void MouseLook(float axis, int counts);
    void Step(float dt);

    float GetWalk() const { return m_walkInput; }
    float GetStrafe() const { return m_strafeInput; }
    Vector3 GetLocalVelocity() const { return m_localVelocity; }

private:
    Vector3 m_localVelocity;  // x forward walking speed, y sideways speed along L
    float m_walkInput;
    float m_strafeInput;
};
