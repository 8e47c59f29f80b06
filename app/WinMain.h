// Program entry: the window, the start-up sequence and the release at exit.
#pragma once

#include <windows.h>

#include <string>

// Registers the window class "Varnex", opens the 800 x 600 window, then has the
// graphics device (with the scene, light and font), the input devices and the
// sound created.
void InitWindow(HINSTANCE hInstance);

// The drive to watch as a full path; when the game's files are not in the working
// folder (a drive dropped on the program), moves to the program's folder, where they are.
std::string EnterGameFolder(const std::string& drive);

// Releases the device, then the Direct3D object, then the sound.
void Cleanup();
