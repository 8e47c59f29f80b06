// What varnex-replay does its own way on each platform it is built for (linux/,
// windows/, web/); main.cpp keeps the options, the script's delivery and the report.
#pragma once

#include <windows.h>

#include <filesystem>

namespace replay {

// Readies the standard streams before anything is written to them.
void PrepareOutput();
// The running executable, empty when unknown.
std::filesystem::path ExecutablePath();
// What the game's WinMain gets as its instance.
HINSTANCE Instance();
// Seconds on a steady clock fine enough to time single frames.
double WallSeconds();
// What main returns once the game has run: `status`, or, where returning from main
// after the game's loop gave the page its turn ends nothing (the browser), the
// status given to exit().
int Finish(int status);

}  // namespace replay
