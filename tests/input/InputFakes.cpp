// Link-time fakes of the game objects the key table and the mouse drive.
#include "InputFakes.h"

#include <cstdio>

#include "audio/GameSound.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "input/InputDevices.h"
#include "input/KeyTable.h"
#include "overlay/TextOverlay.h"
#include "state/GameState.h"

namespace inputtest {

// The log is a function-local static, so it is built on the first call and every fake and test
// shares the same vector.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void ResetCalls() { Calls().clear(); }

// %g drops trailing zeros: an amount of 2.0f is logged as "Accelerate(2)", and a bool true,
// promoted to double, as "Brake(1)". snprintf cuts off any text longer than 63 characters.
static void Log(const char* name, double value) {
    char text[64];
    snprintf(text, sizeof(text), "%s(%g)", name, value);
    Calls().push_back(text);
}

// Removes every message in the thread's queue, not only WM_QUIT, and keeps looping after a quit.
// One call therefore empties the queue, and an immediate second call returns false.
bool TakeQuit() {
    MSG msg;
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) quit = true;
    return quit;
}

}  // namespace inputtest

using inputtest::Calls;
using inputtest::Log;

MeshObject::MeshObject() {}
Car::Car() : m_accelReadout(0.0f) {}
void Car::Accelerate(float amount) { Log("Accelerate", amount); }
void Car::ReleaseThrottle() { Calls().push_back("ReleaseThrottle"); }
void Car::Steer(float direction) { Log("Steer", direction); }
void Car::CentreSteering() { Calls().push_back("CentreSteering"); }
void Car::Brake(bool pressed) { Log("Brake", pressed); }
void Car::SetThrottle(float throttle) { Log("SetThrottle", throttle); }
void Car::SetSteering(float angle) { Log("SetSteering", angle); }

Pedestrian::Pedestrian() {}
void Pedestrian::SetWalk(float value) { Log("SetWalk", value); }
void Pedestrian::SetStrafe(float value) { Log("SetStrafe", value); }
void Pedestrian::MouseLook(float axis, int counts) {
    char text[64];
    snprintf(text, sizeof(text), "MouseLook(%g,%d)", axis, counts);
    Calls().push_back(text);
}

// SetCameraMode both stores and logs the mode, so GetCameraMode reads back the last mode set and
// the log records it as "View(n)".
static int32_t g_viewMode = 1;  // the start-up view
void SetCameraMode(int32_t mode) {
    g_viewMode = mode;
    Log("View", mode);
}
int32_t GetCameraMode() { return g_viewMode; }

GameSound::GameSound() {}
void GameSound::ToggleMute() { Calls().push_back("ToggleMute"); }

// The objects the key table drives are defined here, so its calls land in the logging fakes above.
Car g_car;
Pedestrian g_pedestrian;
TextOverlay g_textOverlay;
GameSound g_sound;
// What the drive's state log reads (the input tests write none).
SceneRoot* g_sceneRoot = nullptr;
float g_fpsShown = 0.0f;
