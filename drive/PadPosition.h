// The controller's sticks and triggers between the two forms a drive holds them in:
// the DirectInput value the game reads (the range and dead zone it sets) and the
// position a script gives the pad (sticks -1..1, triggers 0..1).
#pragma once

#include <windows.h>

// The position the pad reads back as `value`: the inverse of the dead zone's scaling,
// at the middle of the value's step, so that a pad set there reads `value` again.
double PadPosition(LONG value);
// The value the game reads for a pad at `position` (-1..1; a trigger pair as left minus right).
LONG PadValue(double position);
