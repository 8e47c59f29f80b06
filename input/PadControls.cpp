#include "input/PadControls.h"

#include <cstdint>

#include "game/Car.h"
#include "game/Pedestrian.h"
#include "input/GameController.h"
#include "input/KeyTable.h"
#include "state/GameState.h"
#include "state/Settings.h"

namespace {

const float kMaxSteering = 45.0f;  // degrees at full deflection, the steering's limit
// The brake pedal counts as pressed from half the left trigger's travel, and as
// released below a quarter, so that a trigger held near the middle does not chatter.
const float kBrakePress = 0.5f;
const float kBrakeRelease = 0.25f;
// Turning and tilting the view at full deflection, rad/s, given to the man as mouse counts.
const float kLookHeadingRate = 2.5f;
const float kLookPitchRate = 1.5f;
const int32_t kCarViews = 8;            // the car's view modes 0..7

// DirectInput buttons of the pad layout.
enum { kButtonA = 0, kLeftShoulder = 4, kRightShoulder = 5, kButtonBack = 6, kButtonStart = 7 };

float Axis(LONG value) { return static_cast<float>(value) / static_cast<float>(kPadAxisRange); }

}  // namespace

PadControls::PadControls()
    : m_last(),
      m_steering(false),
      m_throttle(false),
      m_walk(false),
      m_strafe(false),
      m_look(false),
      m_found(false),
      m_brakeDown(false),
      m_lookCarry{0.0f, 0.0f} {}

PadControls::Position PadControls::Read(const DIJOYSTATE2& state) {
    Position p;
    p.leftX = Axis(state.lX);
    p.leftY = Axis(state.lY);
    p.rightX = Axis(state.lRx);
    p.rightY = Axis(state.lRy);
    // Both triggers share Z: the right one towards the minimum, the left one towards the maximum.
    const float z = Axis(state.lZ);
    p.throttle = z < 0.0f ? -z : 0.0f;
    p.brake = z > 0.0f ? z : 0.0f;
    for (int i = 0; i < kButtons; ++i) p.buttons[i] = (state.rgbButtons[i] & 0x80) != 0;
    return p;
}

void PadControls::Apply(const DIJOYSTATE2& state, float elapsed, bool& carMode) {
    const Position now = Read(state);
    if (!m_found) {  // the right stick's rest
        m_last.rightX = now.rightX;
        m_last.rightY = now.rightY;
        m_found = true;
    }
    Buttons(now, carMode);

    if (carMode) {
        if (now.leftX != m_last.leftX) m_steering = true;
        if (now.throttle != m_last.throttle) m_throttle = true;
        if (m_steering) g_car.SetSteering(kMaxSteering * now.leftX);
        if (m_throttle) g_car.SetThrottle(now.throttle);
    } else {
        if (now.leftY != m_last.leftY) m_walk = true;
        if (now.leftX != m_last.leftX) m_strafe = true;
        // Forwards is up (negative); sideways follows the keys: right is -L. Adding
        // zero gives a centred stick +0 rather than -0.
        if (m_walk) g_pedestrian.SetWalk(-now.leftY + 0.0f);
        if (m_strafe) g_pedestrian.SetStrafe(-now.leftX + 0.0f);
        Look(now, elapsed);
    }

    // The left trigger is the brake pedal: like Right Ctrl, a press and a release
    // each work it, and only in the car.
    const bool brakeDown = m_brakeDown ? now.brake >= kBrakeRelease : now.brake >= kBrakePress;
    if (brakeDown != m_brakeDown && carMode) g_car.Brake(true);
    m_brakeDown = brakeDown;

    m_last = now;
}

void PadControls::Buttons(const Position& now, bool& carMode) {
    auto pressed = [&](int button) { return now.buttons[button] && !m_last.buttons[button]; };
    if (pressed(kButtonA)) DispatchAction(kGetInOut, true, carMode);
    if (pressed(kButtonStart)) DispatchAction(kHelp, true, carMode);
    if (pressed(kButtonBack)) DispatchAction(kCarSetup, true, carMode);
    // The shoulders step through the car's views, round and round; on foot the
    // view stays the man's.
    if (carMode && (pressed(kLeftShoulder) || pressed(kRightShoulder))) {
        const int32_t step = (pressed(kRightShoulder) ? 1 : 0) - (pressed(kLeftShoulder) ? 1 : 0);
        const int32_t mode = GetCameraMode();
        if (mode >= 0 && mode < kCarViews) SetCameraMode((mode + step + kCarViews) % kCarViews);
        else SetCameraMode(step < 0 ? kCarViews - 1 : 0);  // from elsewhere: the last or the first
    }
}

void PadControls::Look(const Position& now, float elapsed) {
    if (now.rightX != m_last.rightX || now.rightY != m_last.rightY) m_look = true;
    if (!m_look || !(elapsed > 0.0f)) return;
    // As the mouse does: right turns like a move to the right, up tilts like a move
    // up. Fractions of a count are kept for the next frame, so slow turns stay smooth.
    const float rightY = g_settings.padInvertRightY ? -now.rightY : now.rightY;
    const float axes[2] = {now.rightX * kLookHeadingRate, rightY * kLookPitchRate};
    const float selectors[2] = {Pedestrian::kHeadingAxis, Pedestrian::kPitchAxis};
    for (int i = 0; i < 2; ++i) {
        m_lookCarry[i] += axes[i] * elapsed * Pedestrian::kCountsPerRadian;
        const int counts = static_cast<int>(m_lookCarry[i]);  // towards zero
        if (counts == 0) continue;
        m_lookCarry[i] -= static_cast<float>(counts);
        g_pedestrian.MouseLook(selectors[i], counts);
    }
}

void PadControls::KeyTouched(DWORD key, bool carMode) {
    switch (g_settings.ActionOf(key)) {
        case kThrottleUp:
        case kThrottleDown:
            (carMode ? m_throttle : m_walk) = false;
            break;
        case kLeft:
        case kRight:
            (carMode ? m_steering : m_strafe) = false;
            break;
        default:
            break;
    }
}

void PadControls::Release(bool carMode) {
    if (m_steering) g_car.SetSteering(0.0f);
    if (m_throttle) g_car.SetThrottle(0.0f);
    if (m_walk) g_pedestrian.SetWalk(0.0f);
    if (m_strafe) g_pedestrian.SetStrafe(0.0f);
    if (m_brakeDown && carMode) g_car.Brake(true);  // the pedal's release
    *this = PadControls();
}
