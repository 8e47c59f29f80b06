// The game's key bindings. The same arrows drive the car or walk the man: which
// one is decided by carMode at the moment of each item, so an arrow released
// after P goes to the other vehicle and the first keeps the input it had.
#include "input/KeyTable.h"

#include <dinput.h>

#include "audio/GameSound.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "overlay/TextOverlay.h"
#include "state/GameState.h"

namespace {
// Overlay pages.
const int kHintPage = 0;
const int kHelpPage = 1;
const int kCarSetupPage = 2;
const int kManSetupPage = 3;
// View modes set when switching vehicles.
const int32_t kCarSwitchView = 4;
const int32_t kManView = 8;
}  // namespace

void DispatchKey(DWORD key, bool down, bool& carMode) {
    switch (key) {
        case DIK_ESCAPE:  // press and release alike
            PostQuitMessage(0);
            return;
        case DIK_RCONTROL:  // press and release alike, only in the car
            if (carMode) g_car.Brake(true);
            return;
        default:
            break;
    }

    // Arrows: presses and releases.
    switch (key) {
        case DIK_UP:
            if (carMode) {
                if (down) g_car.Accelerate(2.0f);
                else g_car.ReleaseThrottle();
            } else {
                g_pedestrian.SetWalk(down ? 1.0f : 0.0f);
            }
            return;
        case DIK_DOWN:
            if (carMode) {
                if (down) g_car.Accelerate(-1.0f);
                else g_car.ReleaseThrottle();
            } else {
                g_pedestrian.SetWalk(down ? -1.0f : 0.0f);
            }
            return;
        case DIK_LEFT:
            if (carMode) {
                if (down) g_car.Steer(-1.0f);
                else g_car.CentreSteering();
            } else {
                g_pedestrian.SetStrafe(down ? 1.0f : 0.0f);
            }
            return;
        case DIK_RIGHT:
            if (carMode) {
                if (down) g_car.Steer(1.0f);
                else g_car.CentreSteering();
            } else {
                g_pedestrian.SetStrafe(down ? -1.0f : 0.0f);
            }
            return;
        default:
            break;
    }

    // Everything else acts on the press only.
    if (!down) return;
    switch (key) {
        case DIK_H:  // toggles hint and help; from a setup page back to the hint
            g_textOverlay.SetPage(g_textOverlay.GetPage() != kHintPage ? kHintPage : kHelpPage);
            break;
        case DIK_F9:
            g_textOverlay.SetPage(kCarSetupPage);
            break;
        case DIK_F11:
            g_textOverlay.SetPage(kManSetupPage);
            break;
        case DIK_M:  // sound off and on
            g_sound.ToggleMute();
            break;
        case DIK_P:
            carMode = !carMode;
            SetCameraMode(carMode ? kCarSwitchView : kManView);
            break;
        case DIK_F2:
            SetCameraMode(carMode ? 1 : kManView);
            break;
        case DIK_F1:
        case DIK_F3:
        case DIK_F4:
        case DIK_F5:
        case DIK_F6:
        case DIK_F7:
        case DIK_F8:
            // F1..F8 are consecutive codes and choose modes 0..7, in the car only.
            if (carMode) SetCameraMode(static_cast<int32_t>(key - DIK_F1));
            break;
        default:
            break;
    }
}
