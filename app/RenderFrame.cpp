#include "app/RenderFrame.h"

#include <d3d9.h>

#include "app/Display.h"
#include "app/FrameRate.h"
#include "app/Globals.h"
#include "audio/GameSound.h"
#include "drive/Drive.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "input/InputDevices.h"
#include "overlay/TextOverlay.h"
#include "scene/Camera.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"
#include "world/CityMap.h"

namespace {
const D3DCOLOR kBackground = 0xFFC8C8C8;  // opaque light grey
const float kCarScale = 2.5f;
}  // namespace

void RenderFrame(float elapsed) {
    // A lost device pauses the game: nothing is stepped or drawn until it is back.
    // Keys and mouse are still read: Escape quits, and the devices' small buffers do
    // not fill up and drop key releases.
    if (!g_display.BeginFrame(elapsed)) {
        g_input->ReadKeyboard();
        g_input->ReadMouse();
        return;
    }
    // The drive keeps the frame's elapsed time, or, watching one, gives its own.
    if (!g_drive.BeginFrame(elapsed)) {
        g_input->ReadKeyboard();  // a watch paused or waiting still hears its watcher
        return;
    }

    // Input first, so that this frame's keys, mouse and pad act on this frame.
    g_input->ReadKeyboard();
    g_input->ReadMouse();
    g_input->ReadController(elapsed);
    // Looking for a controller after a device change can take long: that time is
    // not the car's to drive through.
    if (g_input->TakeControllerSearched()) g_display.ClampNextFrame();

    g_device->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);

    // A failed BeginScene skips stepping, drawing and counting; Present still runs.
    if (SUCCEEDED(g_device->BeginScene())) {
        // Collisions act on the positions left by the previous frame's step.
        const Vector3 carVelocity = g_car.GetVelocity();
        g_cityMap.Collide(g_car);
        g_cityMap.Collide(g_pedestrian);
        g_sound.NoteCarHit(carVelocity, g_car.GetVelocity());  // a push-back costs speed: the impact

        g_car.SetScale(kCarScale, kCarScale, kCarScale);
        if (elapsed > 0.0f) g_car.Step(elapsed);  // zero, negative or NaN: no step
        g_pedestrian.Step(elapsed);

        // The camera follows a copy of whichever object the player controls now.
        int viewMode = g_sceneRoot->GetActiveCamera()->GetViewMode();
        if (g_input->IsCarMode())
            g_sceneRoot->GetActiveCamera()->Follow(viewMode, static_cast<const MeshObject&>(g_car));
        else
            g_sceneRoot->GetActiveCamera()->Follow(viewMode, static_cast<const MeshObject&>(g_pedestrian));

        g_sceneRoot->UpdateAndDraw();  // sets view and projection, draws sky and billboard
        g_sound.Update(elapsed, g_car, g_pedestrian, *g_sceneRoot->GetActiveCamera()->GetViewMatrix());
        g_cityMap.Draw();
        g_car.Draw();  // the man is stepped but never drawn

        g_textOverlay.DrawPage(g_car);
        CountFrame(elapsed, g_fpsFrames, g_fpsShown, g_fpsTime);
        g_textOverlay.DrawFps(g_fpsShown * 2.0f);  // frames per half second -> per second
        g_textOverlay.DrawNote(g_drive.Note());

        g_device->EndScene();
    }
    const HRESULT presented = g_device->Present(NULL, NULL, NULL, NULL);
    g_drive.EndFrame();
    g_display.EndFrame(presented);

    // Alt+Enter takes effect between frames.
    if (g_input->TakeFullScreenToggle()) g_display.ToggleFullScreen();
}
