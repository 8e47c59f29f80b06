#include "drive/PadPosition.h"

#include <algorithm>
#include <cmath>

#include "input/GameController.h"
#include "state/Settings.h"

namespace {
// The player's dead zone, as a part of each half of the travel.
double DeadZone() { return g_settings.padDeadZone / 10000.0; }

const DWORD kPovCentred = 0xFFFFFFFF;
enum { kDpadUp = 11, kDpadDown, kDpadLeft, kDpadRight };  // the script's numbers
}  // namespace

const int kPadButtonInScript[kPadButtonCount] = {0, 1, 2, 3, 9, 10, 4, 6, 7, 8};

void PovToDpad(DWORD pov, bool (&held)[4]) {
    for (bool& h : held) h = false;
    if (pov == kPovCentred) return;
    const DWORD d = pov % 36000;  // hundredths of a degree clockwise from north
    held[0] = d > 27000 || d < 9000;
    held[1] = d > 0 && d < 18000;
    held[2] = d > 9000 && d < 27000;
    held[3] = d > 18000;
}

DWORD DpadToPov(const bool (&buttons)[15]) {
    const int x = buttons[kDpadRight] - buttons[kDpadLeft];
    const int y = buttons[kDpadUp] - buttons[kDpadDown];
    const DWORD directions[3][3] = {{22500, 18000, 13500}, {27000, kPovCentred, 9000}, {31500, 0, 4500}};
    return directions[y + 1][x + 1];
}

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
