// Text for the player outside the picture: the command line's answers and the
// settings file's problems.
#pragma once

#include <string>

// Writes `text` (whole lines) to stderr, or, for a program started without one
// (on Windows, a windowed program started from the desktop), shows it in one
// message box with `caption`.
void ShowText(const std::string& text, const char* caption);
