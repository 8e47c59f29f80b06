// Contract between the modules of the platform layer (window and messages,
// Direct3D device, DirectInput, DirectSound, D3DX). Nothing outside platform/src
// includes it. What they need from the system is in os/os.h.
#pragma once

#include <windows.h>

#include "text.h"

#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "os/os.h"
#include "win32/fixedclock.h"

namespace vxplat {

// What a host chose through vxhost.h, and the frame bookkeeping shared by the modules.
struct HostState {
    double fixedStep = 0.0;          // > 0: fixed clock
    FrameSteps frameSteps;           // the fixed clock's per-frame steps (a recording's)
    bool offscreen = false;          // no window shown, no display needed
    int renderer = 0;                // vxhost::Renderer
    bool nonBlockingMessageBoxes = false;
    int logPixelsY = 96;             // GetDeviceCaps(LOGPIXELSX / LOGPIXELSY)
    std::function<void(int)> onPresent;
    int presentCount = 0;
    // Scripted input items: frame, DIK code or DIMOFS offset, data.
    struct ScriptedItem { int frame; bool mouse; DWORD ofs; DWORD data; };
    std::vector<ScriptedItem> scripted;
    // Scripted pad changes, kept in frame order (same frames in the order given);
    // the first `padApplied` of them have been made.
    struct PadChange {
        enum Kind { Plug, Unplug, Axis, Button } kind;
        int frame;
        int control;   // PadAxis or PadButton
        double value;  // axis position, or 1 / 0 for a button
    };
    std::vector<PadChange> padScript;
    size_t padApplied = 0;
    bool virtualControllersOnly = false;
    // Sound: mixed on the fixed clock at every Present (no audio device), or no device at all.
    bool fixedClockSound = false;
    std::function<void(const int16_t*, int)> soundSink;
    double soundCarry = 0.0;         // fraction of a sample frame owed to the next frame
    bool noSoundDevice = false;
    // Scheduled device losses, in frame order; the first `lossesMade` have happened.
    // A loss of the GL context takes the context away, and asks it back after the checks.
    struct DeviceLoss { int frame; int lostChecks; bool context; };
    std::vector<DeviceLoss> losses;
    size_t lossesMade = 0;
};
HostState& Host();

// Makes the scripted pad changes due by the frame being run (host/pad.cpp). Called
// wherever the platform is about to look at controllers or pump events.
void SyncScriptedPad();

// Window layer. Starts video on first use (honouring the offscreen choice).
bool EnsureVideo();
// The system's window behind a window handle (ready for a GL context), or null.
// Destroyed windows keep theirs, for the GL context the device made on it.
vxos::Window* OsWindow(HWND hwnd);
// Client-area size of the window in pixels.
void ClientSize(HWND hwnd, int* width, int* height);
// Posts a message to every live window, as Windows broadcasts to top-level windows.
void PostToAllWindows(UINT message, WPARAM wParam, LPARAM lParam);

// Device layer: the latest device registers how to count its references and live
// resources (see vxhost.h), and as it goes, what it left.
struct ResourceCount {
    int deviceReferences = 0, resources = 0, references = 0, defaultPool = 0;
};
void SetResourceCounter(std::function<ResourceCount()> counter);

// Device layer: Present calls this after the picture is on screen.
void NotifyPresent();
// The device registers how to read its last presented picture (RGBA, top row first).
void SetBackBufferReader(std::function<bool(std::vector<uint8_t>&, int&, int&)> reader);

// Sound layer (the mix itself: dsound/mixer.h). With fixed-clock sound: mixes the
// share of the frame just presented for the host's sink.
void MixFixedClockFrame();

}  // namespace vxplat
