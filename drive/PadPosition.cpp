#include "drive/PadPosition.h"

#include <algorithm>
#include <cmath>

#include "input/GameController.h"

namespace {
const double kDeadZone = kPadDeadZone / 10000.0;  // of each half of the travel
}

double PadPosition(LONG value) {
    if (value == 0) return 0.0;
    const double magnitude = std::min(std::fabs(static_cast<double>(value)) / kPadAxisRange, 1.0);
    return std::copysign(kDeadZone + (1.0 - kDeadZone) * magnitude, static_cast<double>(value));
}

LONG PadValue(double position) {
    double magnitude = std::min(std::fabs(position), 1.0);
    magnitude = magnitude <= kDeadZone ? 0.0 : (magnitude - kDeadZone) / (1.0 - kDeadZone);
    return static_cast<LONG>(std::lround(std::copysign(magnitude, position) * kPadAxisRange));
}
