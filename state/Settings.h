// The player's settings: what the settings file may change. Every default is the
// game as it plays without a file.
#pragma once

#include <windows.h>

// What a key can be bound to, in the order of the settings file's [keys] names.
enum Action {
    kThrottleUp, kThrottleDown, kLeft, kRight, kBrake, kGetInOut, kHelp, kMute,
    kView1, kView2, kView3, kView4, kView5, kView6, kView7, kView8,
    kCarSetup, kManSetup, kFullScreen, kQuit,
    kActionCount,
    kNoAction = kActionCount
};

// The [keys] name of an action ("throttle_up", ...).
const char* ActionName(Action action);

struct Settings {
    static const int kKeysPerAction = 2;

    Settings();

    // The action a DIK code is bound to, kNoAction for none.
    Action ActionOf(DWORD key) const;

    DWORD keys[kActionCount][kKeysPerAction];  // DIK codes, 0 where none
    float mouseSensitivity;    // factor on the man's turn and tilt
    bool mouseInvertY;
    DWORD padDeadZone;         // hundredths of a percent of each half of an axis
    bool padInvertRightY;      // the right stick's vertical, as the mouse's
    int volume;                // 0..100, 100 as recorded
    bool muted;                // at start
    bool fullScreen;           // at start
    int windowWidth;           // the window's client area at start, pixels
    int windowHeight;
    bool solidCity;            // every building and tree collides, not only the five obstacles
};

extern Settings g_settings;
