// The game controller: the first attached DirectInput game controller, looked for
// at start-up and again after a device change, read once per frame. Having none is
// normal: nothing is shown and the keyboard and mouse play as always.
#pragma once

#include <windows.h>
#include <dinput.h>

// Every axis reads from -kPadAxisRange to kPadAxisRange (DIPROP_RANGE).
const LONG kPadAxisRange = 1000;

// A device was plugged in or removed (WM_DEVICECHANGE). Without an open controller
// the next read looks for one; enumerating is slow on Windows, so it is done only then.
void NoteDeviceChange();

class GameController {
public:
    GameController();

    // Looks for the first attached game controller and sets it up: joystick format,
    // non-exclusive background cooperation, axis range and dead zone, acquired.
    void Open(IDirectInput8A* directInput, HWND hWnd);

    // This frame's state. False when there is no controller: none was found, or the
    // one open went away (a failed read is answered by one Acquire and one more
    // read; if that fails too the controller is closed until the next device change).
    bool Read(DIJOYSTATE2& state);
    // Whether a Read since the last call looked for a controller (after a device change).
    bool TakeSearched();

private:
    bool SetUp(const GUID& instance);
    bool ReadState(DIJOYSTATE2& state);
    void Close();

    IDirectInput8A* m_directInput;
    HWND m_hWnd;                    // cooperative-level window
    IDirectInputDevice8A* m_device; // null without a controller
    bool m_searched;                // Read looked for a controller, not taken yet
};
