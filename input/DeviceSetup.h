// Opening the DirectInput keyboard and mouse, step by step, each failure shown in
// its own "Erreur critique" message box. Set-up goes on after a failure; a device
// that could not be created is left null and its later steps are skipped.
#pragma once

#include <windows.h>
#include <dinput.h>

// Keyboard: standard format, non-exclusive background, 16-item buffer, acquired.
void SetUpKeyboard(IDirectInput8A* directInput, HWND hWnd, IDirectInputDevice8A** keyboard);

// Mouse: standard format, exclusive foreground, notification event, 16-item
// buffer, acquired. Returns whether the mouse ended up acquired.
bool SetUpMouse(IDirectInput8A* directInput, HWND hWnd, IDirectInputDevice8A** mouse);
