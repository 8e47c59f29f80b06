#include "drive/StateLog.h"

#include "app/Globals.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "input/InputDevices.h"
#include "overlay/TextOverlay.h"
#include "scene/Camera.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"

namespace {

const char kHeader[] =
    "frame,elapsed,car_x,car_y,car_z,car_yaw,car_vx,car_vz,car_speed,car_yaw_rate,car_throttle,"
    "car_steering,car_accel_readout,car_spin0,car_spin1,car_spin2,car_spin3,car_slip_ratio0,"
    "car_slip_ratio1,car_slip_ratio2,car_slip_ratio3,car_slip_angle0,car_slip_angle1,car_slip_angle2,"
    "car_slip_angle3,man_x,man_y,man_z,man_yaw,man_pitch,car_mode,view_mode,cam_x,cam_y,cam_z,"
    "look_x,look_y,look_z,page,fps_shown";

void Real(FILE* out, float value) { std::fprintf(out, ",%.9g", static_cast<double>(value)); }

}  // namespace

StateLog::StateLog(FILE* out) : m_out(out) {}

StateLog::~StateLog() {
    if (m_out && m_out != stdout) std::fclose(m_out);
    else if (m_out) std::fflush(m_out);
}

void StateLog::WriteHeader() { std::fprintf(m_out, "%s\n", kHeader); }

void StateLog::WriteRow(int frame, float elapsed) {
    std::fprintf(m_out, "%d", frame);
    Real(m_out, elapsed);

    const Vector3 carPos = g_car.GetPosition();
    const Vector3 carVel = g_car.GetVelocity();
    Real(m_out, carPos.x);
    Real(m_out, carPos.y);
    Real(m_out, carPos.z);
    Real(m_out, g_car.GetYaw());
    Real(m_out, carVel.x);
    Real(m_out, carVel.z);
    Real(m_out, g_car.GetSpeed());
    Real(m_out, g_car.GetYawRate());
    Real(m_out, g_car.GetThrottle());
    Real(m_out, g_car.GetSteering());
    Real(m_out, g_car.GetAccelReadout());
    for (int i = 0; i < 4; ++i) Real(m_out, g_car.GetWheelSpin(i));
    for (int i = 0; i < 4; ++i) Real(m_out, g_car.GetSlipRatio(i));
    for (int i = 0; i < 4; ++i) Real(m_out, g_car.GetSlipAngle(i));

    const Vector3 manPos = g_pedestrian.GetPosition();
    const Vector3 manRot = g_pedestrian.GetRotation();
    Real(m_out, manPos.x);
    Real(m_out, manPos.y);
    Real(m_out, manPos.z);
    Real(m_out, manRot.y);
    Real(m_out, manRot.x);

    std::fprintf(m_out, ",%d", (g_input == nullptr || g_input->IsCarMode()) ? 1 : 0);

    Camera* camera = g_sceneRoot ? g_sceneRoot->GetActiveCamera() : nullptr;
    const Vector3 eye = camera ? camera->GetPosition() : Vector3(0, 0, 0);
    const Vector3 look = camera ? camera->GetLookAt() : Vector3(0, 0, 0);
    std::fprintf(m_out, ",%d", camera ? static_cast<int>(camera->GetViewMode()) : -1);
    Real(m_out, eye.x);
    Real(m_out, eye.y);
    Real(m_out, eye.z);
    Real(m_out, look.x);
    Real(m_out, look.y);
    Real(m_out, look.z);

    std::fprintf(m_out, ",%d", static_cast<int>(g_textOverlay.GetPage()));
    Real(m_out, g_fpsShown * 2.0f);  // the frame rate the overlay shows
    std::fputc('\n', m_out);
}
