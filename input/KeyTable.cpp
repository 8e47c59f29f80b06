// What each action does, and the keys bound to the actions (the player's settings).
// The same arrows drive the car or walk the man: which one is decided by carMode
// at the moment of each item, so an arrow released after P goes to the other
// vehicle and the first keeps the input it had.
#include "input/KeyTable.h"

#include <dinput.h>

#include "audio/GameSound.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "overlay/TextOverlay.h"
#include "state/GameState.h"
#include "state/Settings.h"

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

void DispatchKey(DWORD key, bool down, bool& carMode) { DispatchAction(g_settings.ActionOf(key), down, carMode); }

void DispatchAction(Action action, bool down, bool& carMode) {
    switch (action) {
        case kQuit:  // press and release alike
            PostQuitMessage(0);
            return;
        case kBrake:  // press and release alike, only in the car
            if (carMode) g_car.Brake(true);
            return;
        default:
            break;
    }

    // Arrows: presses and releases.
    switch (action) {
        case kThrottleUp:
            if (carMode) {
                if (down) g_car.Accelerate(2.0f);
                else g_car.ReleaseThrottle();
            } else {
                g_pedestrian.SetWalk(down ? 1.0f : 0.0f);
            }
            return;
        case kThrottleDown:
            if (carMode) {
                if (down) g_car.Accelerate(-1.0f);
                else g_car.ReleaseThrottle();
            } else {
                g_pedestrian.SetWalk(down ? -1.0f : 0.0f);
            }
            return;
        case kLeft:
            if (carMode) {
                if (down) g_car.Steer(-1.0f);
                else g_car.CentreSteering();
            } else {
                g_pedestrian.SetStrafe(down ? 1.0f : 0.0f);
            }
            return;
        case kRight:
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
    switch (action) {
        case kHelp:  // toggles hint and help; from a setup page back to the hint
            g_textOverlay.SetPage(g_textOverlay.GetPage() != kHintPage ? kHintPage : kHelpPage);
            break;
        case kCarSetup:
            g_textOverlay.SetPage(kCarSetupPage);
            break;
        case kManSetup:
            g_textOverlay.SetPage(kManSetupPage);
            break;
        case kMute:  // sound off and on
            g_sound.ToggleMute();
            break;
        case kGetInOut:
            carMode = !carMode;
            SetCameraMode(carMode ? kCarSwitchView : kManView);
            break;
        case kView2:
            SetCameraMode(carMode ? 1 : kManView);
            break;
        case kView1:
        case kView3:
        case kView4:
        case kView5:
        case kView6:
        case kView7:
        case kView8:
            // The views are consecutive actions and choose modes 0..7, in the car only.
            if (carMode) SetCameraMode(static_cast<int32_t>(action - kView1));
            break;
        default:  // full screen is the display's (InputDevices)
            break;
    }
}
