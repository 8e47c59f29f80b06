/*
 * Holds the game's single Settings object and its defaults: the constructor copies the default key
 * table into keys, which later loading may overwrite. ActionName indexes kActionNames by Action,
 * and ActionOf searches the bindings in action order, so the lowest-numbered action holding a code
 * wins.
 */
#include "state/Settings.h"

#include <dinput.h>

Settings g_settings;

namespace {

// Indexed by Action, so this order must match the enum's.
const char* const kActionNames[kActionCount] = {
    "throttle_up", "throttle_down", "left", "right", "brake", "get_in_out", "help", "mute",
    "view1", "view2", "view3", "view4", "view5", "view6", "view7", "view8",
    "car_setup", "man_setup", "fullscreen", "quit",
};

// The keys of the controls table.
const DWORD kDefaultKeys[kActionCount][Settings::kKeysPerAction] = {
    {DIK_UP, 0}, {DIK_DOWN, 0}, {DIK_LEFT, 0}, {DIK_RIGHT, 0}, {DIK_RCONTROL, 0}, {DIK_P, 0},
    {DIK_H, 0}, {DIK_M, 0},
    {DIK_F1, 0}, {DIK_F2, 0}, {DIK_F3, 0}, {DIK_F4, 0}, {DIK_F5, 0}, {DIK_F6, 0}, {DIK_F7, 0}, {DIK_F8, 0},
    {DIK_F9, 0}, {DIK_F11, 0}, {DIK_RETURN, DIK_NUMPADENTER}, {DIK_ESCAPE, 0},
};

}  // namespace

// kNoAction equals kActionCount, so it gets "".
const char* ActionName(Action action) { return action < kActionCount ? kActionNames[action] : ""; }

Settings::Settings()
    : mouseSensitivity(1.0f),
      mouseInvertY(false),
      padDeadZone(1500),
      padInvertRightY(false),
      volume(100),
      muted(false),
      fullScreen(false),
      windowWidth(800),
      windowHeight(600),
      solidCity(false) {
    for (int a = 0; a < kActionCount; ++a)
        for (int k = 0; k < kKeysPerAction; ++k) keys[a][k] = kDefaultKeys[a][k];
}

Action Settings::ActionOf(DWORD key) const {
    // Zero marks an empty slot; without this check, code 0 would match throttle_up's empty second
    // key and return kThrottleUp.
    if (key == 0) return kNoAction;
    for (int a = 0; a < kActionCount; ++a)
        for (int k = 0; k < kKeysPerAction; ++k)
            if (keys[a][k] == key) return static_cast<Action>(a);
    return kNoAction;
}
