// The automation seam: how a host (varnex-replay, tests) drives the game without
// a player. Everything here is chosen before WinMain runs; the game itself never
// includes this header and behaves the same whether a host is present or not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vxhost {

// Fixed clock: QueryPerformanceCounter advances so that every frame's elapsed
// time equals `secondsPerFrame` (the first frame included). 0 restores the real clock.
// The counter advances on each read, so only the game's main loop may read it.
void UseFixedClock(double secondsPerFrame);
// Under the fixed clock, frame `frame` and those after it (until the next such call,
// frames in increasing order) take `seconds` instead: a recording's own elapsed
// times, which the game then reads back as exactly these floats. Answers whether
// this host can do it.
bool ScriptElapsed(int frame, float seconds);

// Offscreen surface: no window is shown and no display is needed; the device
// renders into its back buffer as usual and Present only hands it to the host.
// A video driver named in SDL_VIDEODRIVER is used instead, with a hidden window.
void UseOffscreenSurface(bool offscreen);

// Which renderer draws: the fixed-function one on desktop OpenGL (`Gl`), the
// shader one on OpenGL ES 3.0 (`Gles`), or as the environment says
// (VARNEX_RENDERER=gl or gles), else the fixed-function one (`Default`).
enum class Renderer { Default, Gl, Gles };
void UseRenderer(Renderer renderer);

// Message boxes never block: each is written to stderr as one line
// "MessageBox: <caption>: <text>" (UTF-8) and answers IDOK.
void UseNonBlockingMessageBoxes(bool nonBlocking);

// Pixels per logical inch reported by GetDeviceCaps (96 unless set; 120 for large fonts).
void SetLogPixelsY(int dpi);

// Called after every Present with the index of the frame just presented (0 for
// the first). The callback may read the picture (ReadBackBuffer) and end the run
// with PostQuitMessage.
void SetPresentCallback(std::function<void(int frame)> callback);

// Scripted input, delivered to the reads of frame `frame` (a frame's reads see the
// items scheduled for it, in the order scheduled). Keys are DirectInput codes.
// Each answers whether this host can deliver such items (a replay refuses a script
// line that its host cannot carry out).
bool ScriptKey(int frame, unsigned dik, bool down);
// One DIMOFS_X item when dx != 0, then one DIMOFS_Y item when dy != 0.
bool ScriptMouse(int frame, int dx, int dy);

// A scripted game controller: one SDL virtual pad with the standard layout, the
// same path a real pad takes. Each change is made as the frame `frame` begins
// (before its input is read; frame 0's before start-up), in the order scheduled.
// The pad keeps its stick, trigger and button positions until they are changed,
// also while it is unplugged. Controls are numbered as SDL's game controller API
// numbers them.
enum PadAxis { PadLeftX, PadLeftY, PadRightX, PadRightY, PadLeftTrigger, PadRightTrigger };
enum PadButton {
    PadA, PadB, PadX, PadY, PadBack, PadGuide, PadStart, PadLeftStick, PadRightStick,
    PadLeftShoulder, PadRightShoulder, PadDpadUp, PadDpadDown, PadDpadLeft, PadDpadRight
};
// Like the keys, each answers whether this host can deliver such changes.
bool ScriptPadPlug(int frame, bool plugged);
// Sticks -1..1 (left and up negative), triggers 0..1 (released .. fully pressed).
bool ScriptPadAxis(int frame, PadAxis axis, double value);
bool ScriptPadButton(int frame, PadButton button, bool down);
// Only virtual pads are seen by DirectInput: the machine's own controllers are
// hidden, so that a run does not depend on what is plugged in.
void UseVirtualControllersOnly(bool only);

// Sound on the fixed clock: DirectSound opens no audio device, and after every
// Present the mixer produces that frame's share of its output (the frame's elapsed
// time at kSoundRate, stereo 16-bit, left first) and hands it to `sink` (which may be
// empty: mixed and dropped). Frames run while no DirectSound object is open give
// silence, so the output always lasts as long as the frames. Without a fixed clock a
// frame counts as 1/60 s.
// Answers whether this host can hand the mix to `sink` (a replay refuses --wav otherwise).
const int kSoundRate = 44100;
bool UseFixedClockSound(std::function<void(const int16_t* stereo, int frames)> sink);

// As on a machine without any audio device: DirectSoundCreate8 answers DSERR_NODRIVER.
void UseNoSoundDevice(bool none);

// Device loss, as when another program takes the screen: as frame `frame` begins
// the device is lost, draws nothing, and its Present answers D3DERR_DEVICELOST (the
// frame still counts, for the present callback and PresentCount). From then on
// TestCooperativeLevel answers D3DERR_DEVICELOST `lostChecks` times, then
// D3DERR_DEVICENOTRESET until a Reset succeeds. Like the keys, answers whether this
// host can do it.
bool ScriptDeviceLoss(int frame, int lostChecks);
// The same with the device's GL context taken away, as a browser takes a WebGL
// context: everything made in it is gone. After the `lostChecks` answers the context
// is asked back (a browser may take longer to give it: TestCooperativeLevel answers
// D3DERR_DEVICELOST until it does); it comes back empty. A host without such a
// context (Windows) loses the device alone.
bool ScriptContextLoss(int frame, int lostChecks);

// The device as the program leaves it, to compare runs by: the references held on
// the device itself, the textures and vertex and index buffers it made that are
// alive, the references held on those, and how many of them are in the default
// pool. Once the device is gone: what it left alive as it went (no references on it).
struct DeviceResources {
    int deviceReferences;
    int resources;
    int references;
    int defaultPool;
};
// False when this host cannot count them (then whenever it is asked).
bool CountDeviceResources(DeviceResources& left);

// The picture of the last presented frame, RGBA, top row first.
bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);

// Number of Present calls so far (= index of the frame being run).
int PresentCount();

// Writes RGBA pixels (top row first) to a PNG file.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace vxhost
