#include "drive/PadPosition.h"

#include <algorithm>
#include <cmath>

#include "input/GameController.h"
#include "state/Settings.h"

namespace {
// The player's dead zone, as a part of each half of the travel.
double DeadZone() { return g_settings.padDeadZone / 10000.0; }
}  // namespace

double PadPosition(LONG value) {
    if (value == 0) return 0.0;
    const double deadZone = DeadZone();
    const double magnitude = std::min(std::fabs(static_cast<double>(value)) / kPadAxisRange, 1.0);
    return std::copysign(deadZone + (1.0 - deadZone) * magnitude, static_cast<double>(value));
}

LONG PadValue(double position) {
    const double deadZone = DeadZone();
    double magnitude = std::min(std::fabs(position), 1.0);
    magnitude = magnitude <= deadZone ? 0.0 : (magnitude - deadZone) / (1.0 - deadZone);
    return static_cast<LONG>(std::lround(std::copysign(magnitude, position) * kPadAxisRange));
}
