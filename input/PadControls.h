// What a game controller does in the game. Sticks and triggers are read as state
// every frame, so a stick held keeps acting; buttons act on their press, as keys.
//   car:     left stick x steers (full deflection = 45 degrees), right trigger is
//            the throttle (0..1), left trigger the brake pedal (like Right Ctrl);
//   on foot: left stick walks and steps sideways, right stick turns and tilts the view;
//   buttons: A gets in or out (P), Start the help (H), Back the car setup page (F9),
//            the shoulders step backwards and forwards through the car's views.
// Keys and pad share the controls: a stick or trigger takes over the control it
// drives when it moves, and a key of that control takes it back, going on from the
// value the pad left. The right stick and the mouse share the man's view the same
// way; where the right stick rests when the pad is found is not a move (on some
// makes an axis rests off centre, and the view would never stop turning).
#pragma once

#include <windows.h>
#include <dinput.h>

class PadControls {
public:
    PadControls();

    // Applies this frame's state, read `elapsed` seconds after the last frame's.
    // carMode is the player's vehicle, as the key table's (A toggles it).
    void Apply(const DIJOYSTATE2& state, float elapsed, bool& carMode);
    // A keyboard item of `key` is about to be applied: its control goes back to the keys.
    void KeyTouched(DWORD key, bool carMode);
    // The mouse moved: the man's view goes back to it.
    void MouseMoved() { m_look = false; }
    // The controller went away: what the pad held comes back to rest, as if stick
    // and triggers were let go. Does nothing when the pad holds nothing.
    void Release(bool carMode);

private:
    static const int kButtons = 8;  // DirectInput buttons A .. Start of the pad layout

    // The pad as the game reads it.
    struct Position {
        float leftX, leftY;    // -1..1, right and towards the player positive
        float rightX, rightY;
        float throttle;        // right trigger, 0..1
        float brake;           // left trigger, 0..1
        bool buttons[kButtons];
    };
    static Position Read(const DIJOYSTATE2& state);
    void Buttons(const Position& now, bool& carMode);
    void Look(const Position& now, float elapsed);

    Position m_last;      // last frame's position, to see what moved
    bool m_steering;      // controls the pad holds: the car's steering ...
    bool m_throttle;      // ... and throttle, the man's walk ...
    bool m_walk;
    bool m_strafe;        // ... and side steps, and the man's view
    bool m_look;
    bool m_found;         // a state was read since the pad was found
    bool m_brakeDown;     // the left trigger counts as the brake pedal pressed
    float m_lookCarry[2]; // mouse counts owed to the view (heading, pitch), below one count
};
