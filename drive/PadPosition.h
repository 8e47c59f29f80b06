// The controller between the two forms a drive holds it in: the DirectInput state
// the game reads (with the range and dead zone it sets) and the pad a script moves
// (sticks -1..1, triggers 0..1, buttons and the D-pad by name).
#pragma once

#include <windows.h>

// The position the pad reads back as `value`: the inverse of the dead zone's scaling,
// at the middle of the value's step, so that a pad set there reads `value` again.
double PadPosition(LONG value);
// The value the game reads for a pad at `position` (-1..1; a trigger pair as left minus right).
LONG PadValue(double position);

// The script's pad button (numbered as Script.h numbers them) of each of the pad's
// ten DirectInput buttons: A, B, X, Y, the shoulders, Back, Start, the stick presses.
const int kPadButtonCount = 10;
extern const int kPadButtonInScript[kPadButtonCount];

// The D-pad: the script's buttons up, right, down, left that a POV direction holds,
// and the direction that held buttons (indexed as the script numbers them) give.
void PovToDpad(DWORD pov, bool (&held)[4]);
DWORD DpadToPov(const bool (&buttons)[15]);
