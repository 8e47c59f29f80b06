// InputDevices: the DirectInput keyboard and mouse, read in buffered mode once per
// frame, the game controller read by its state, and whether the player is in the
// car or on foot.
#pragma once

#include <windows.h>
#include <dinput.h>

#include "input/GameController.h"
#include "input/PadControls.h"

class InputDevices {
public:
    InputDevices(HINSTANCE hInstance, HWND hWnd);

    // Opens DirectInput, the keyboard and the mouse (failures are shown and
    // skipped), and the game controller if one is attached (quietly).
    bool Create();
    bool CreateKeyboard(HWND hWnd);
    bool CreateMouse(HWND hWnd);

    // Hands this frame's keyboard items, in order, to the key table.
    void ReadKeyboard();
    // Applies this frame's mouse items, one at a time, to the man's view.
    void ReadMouse();
    // Applies the game controller's state, `elapsed` seconds after the last frame.
    // A controller that went away leaves what it held at rest.
    void ReadController(float elapsed);
    // Whether the controller reads since the last call looked for a controller,
    // which can take long (enumerating devices).
    bool TakeControllerSearched() { return m_controller.TakeSearched(); }

    bool IsCarMode() const { return m_carMode; }
    // Whether Alt+Enter was pressed since the last call (twice cancels out): the
    // player asks for full screen, or back to the window.
    bool TakeFullScreenToggle();

private:
    // One keyboard item through the key table; `windowKeys`: Alt+Enter counts (the
    // player's own keys, not a watched drive's).
    void ApplyKey(const DIDEVICEOBJECTDATA& item, bool windowKeys);
    // The mouse's next item, false when there is none (or no mouse to read).
    bool NextMouseItem(DIDEVICEOBJECTDATA& item);
    void ApplyMouse(const DIDEVICEOBJECTDATA& item);
    // The Alt keys down now, by the keyboard's state, as m_altKeys holds them.
    unsigned AltKeysNow();
    // One mouse item of `counts` on axis 0 (turn) or 1 (tilt), at the player's sensitivity.
    void Look(int axis, LONG counts);

    bool m_carMode;                      // true in the car, false on foot; P toggles
    HINSTANCE m_hInstance;
    HWND m_hWnd;                         // owner of the messages, cooperative-level window
    IDirectInput8A* m_directInput;
    IDirectInputDevice8A* m_keyboard;
    bool m_mouseUnacquired;              // a mouse Acquire failed: retried every frame
    unsigned m_altKeys;                  // bit 0: left Alt held, bit 1: right Alt held
    bool m_fullScreenToggle;             // Alt+Enter pressed, not taken yet
    float m_lookCarry[2];                // mouse counts owed to the view (heading, pitch), below one count
    GameController m_controller;
    PadControls m_pad;                   // what the controller drives
};

// Creates g_input with the two handles and opens the devices.
void InitInput(HINSTANCE hInstance, HWND hWnd);

extern InputDevices* g_input;

extern IDirectInputDevice8A* g_mouse;
const DWORD kKeyItemCount = 32;          // keyboard items read per frame
extern DIDEVICEOBJECTDATA g_keyItems[kKeyItemCount];
