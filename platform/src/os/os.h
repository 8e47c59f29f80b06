// What the platform layer needs from the system it runs on, and all of it: a window
// with a GL context, input events, game controllers, clocks, sound output and
// message boxes. Implemented on SDL2 (os/sdl, Linux) and on the browser's own
// APIs (os/web). Nothing else in the layer talks to either.
#pragma once

#include <cstdint>

namespace vxos {

// ---- Video and windows ----------------------------------------------------------------

struct Window;  // the implementation's own
struct Rect { int x, y, w, h; };
const int kAnyPosition = -0x1FFF0000;  // CreateWindow: let the system place it

// Starts video once (later calls answer the first outcome). `offscreen`: nothing is
// shown and no display is needed. False, with a line on stderr, when it cannot start.
// The windows live until the program exits.
bool StartVideo(bool offscreen);
// A window of `width` x `height` pixels of client area with a title in UTF-8, ready
// for a GL context. Null, with a line on stderr, when none can be made.
Window* CreateWindow(const char* title, int x, int y, int width, int height, bool resizable, bool shown);
// Small numbers, never 0, naming a window in events.
uint32_t WindowId(const Window* window);
void ShowWindow(Window* window, bool shown);
bool WindowShown(const Window* window);
void SetWindowBordered(Window* window, bool bordered);
void SetWindowResizable(Window* window, bool resizable);
// The window's place on the virtual screen and its client size.
Rect WindowRect(const Window* window);
void SetWindowPosition(Window* window, int x, int y);
void SetWindowSize(Window* window, int width, int height);
// Full screen at the display's own resolution, or back to the window.
bool WindowFullScreen(const Window* window);
void SetWindowFullScreen(Window* window, bool fullScreen);
// The size of what GL draws into, in pixels.
void DrawableSize(const Window* window, int* width, int* height);
// The id of the window with the keyboard focus, 0 for none.
uint32_t FocusedWindow();

// Displays, numbered from 0 (the primary one).
int DisplayCount();
int WindowDisplay(const Window* window);  // -1 when unknown
bool DisplayBounds(int display, Rect* bounds);
bool DisplayWorkArea(int display, Rect* area);  // without task bars and docks

// ---- GL contexts ---------------------------------------------------------------------

struct GLContext;
enum class GLApi {
    Compatibility21,  // desktop OpenGL 2.1 or later, compatibility profile (fixed function)
    Es30,             // OpenGL ES 3.0 (the feature set of WebGL 2)
};
// Null when the window has no GL surface or no such context can be made.
GLContext* CreateGLContext(Window* window, GLApi api);
void DestroyGLContext(GLContext* context);
void MakeGLContextCurrent(GLContext* context);
// Shows what was drawn into the window's framebuffer (0) and waits for the next
// frame's turn (in the browser: gives the page its turn until the next animation frame).
void SwapGLContext(GLContext* context);
// Whether swapping waits for the vertical retrace.
void SetGLSwapInterval(GLContext* context, bool vsync);
// Whether the system took the context away (its contents are gone); it may give it
// back later, empty.
bool GLContextLost(GLContext* context);
// How many times the context was given back after a loss. Each time it comes back
// empty: no object made in it before exists any more, and its state is GL's default.
int GLContextRestores(GLContext* context);
// Takes the context away as the system would (`lost`), or gives it back, empty; a
// restore may come later than asked (the browser gives it back in its own time).
void LoseGLContext(GLContext* context, bool lost);

// ---- Events -------------------------------------------------------------------------

struct Event {
    enum Type {
        CloseRequest,  // the window's close box
        Quit,          // the session asks the program to end (Ctrl-C, logging out)
        FocusGained, FocusLost,
        Key,           // `dik` (0: a key DirectInput has no code for), `down`; repeats included
        MouseMotion,   // `dx`, `dy`: relative movement
        MouseWheel,    // `wheel`: notches, positive away from the player
        MouseButton,   // `button` 0 left, 1 right, 2 middle, 3 first side button; `down`
        PadAdded, PadRemoved,
    } type;
    uint32_t window = 0;  // WindowId, 0 when not about a window
    uint32_t time = 0;    // ms on Milliseconds()' clock
    uint8_t dik = 0;
    bool down = false;
    bool repeat = false;
    int button = 0;
    int dx = 0, dy = 0;
    int wheel = 0;
};
using EventHandler = void (*)(const Event& event);

// Starts event delivery and hands every event to `watch` as it arrives, whoever
// gathers it (DirectInput sees input that way).
void WatchEvents(EventHandler watch);
// Whether anything (video, controllers, a watch) started event delivery.
bool EventsStarted();
// Gathers what has arrived; the watches see each event, then `each` does, in order.
void PumpEvents(EventHandler each);
// The mouse hidden and held, reporting only relative movement. False if refused.
bool SetRelativeMouse(bool on);

// ---- Game controllers ------------------------------------------------------------------
// Controllers in the standard layout, their controls numbered as vxhost.h numbers
// them: axes left x, left y, right x, right y, left trigger, right trigger; buttons
// A, B, X, Y, Back, Guide, Start, stick presses, shoulders, D-pad up, down, left, right.

const int kPadAxes = 6;
const int kPadButtons = 15;

// Starts controller support once (background events allowed). False if it cannot.
bool StartPads();
// Brings the controllers' state and the list of them up to date.
void UpdatePads();
// Slots 0 .. PadSlots()-1, some of which may not be game controllers.
int PadSlots();
struct PadInfo {
    uint32_t id;      // the same for the device while it is plugged in
    uint16_t vendor;  // USB ids, 0 when unknown
    uint16_t product;
    const char* name;
    bool scripted;    // a virtual pad of PlugVirtualPad
};
// False when slot `slot` holds no game controller.
bool PadAt(int slot, PadInfo* info);
struct Pad;
Pad* OpenPad(int slot);
void ClosePad(Pad* pad);
bool PadAttached(Pad* pad);
// Sticks -32768..32767, triggers 0..32767.
int16_t PadAxis(Pad* pad, int axis);
bool PadButton(Pad* pad, int button);

// A scripted controller: seen like a real one (PadAdded, a slot, its controls).
// The axis values are the joystick's (a trigger spans the whole range, released at
// the minimum: see VirtualAxisValue). Null, with a line on stderr, when refused.
struct VirtualPad;
VirtualPad* PlugVirtualPad(const char* name);
void SetVirtualPad(VirtualPad* pad, const int16_t axes[kPadAxes], const bool buttons[kPadButtons]);
void UnplugVirtualPad(VirtualPad* pad);

// ---- Clocks ------------------------------------------------------------------------------

uint64_t Counter();
uint64_t CounterFrequency();
uint64_t Milliseconds();  // since start-up
// Waits (in the browser: gives the page its turn for at least that long).
void Sleep(uint32_t milliseconds);

// ---- Sound output -------------------------------------------------------------------------

// Pulls `frames` stereo 16-bit frames (left first), perhaps on another thread.
using SoundPull = void (*)(int16_t* stereo, int frames);
// Opens the output at `rate` and starts pulling. False when there is no device.
bool OpenSound(int rate, SoundPull pull);
// Stops pulling (a pull under way finishes first) and closes the output.
void CloseSound();

// ---- Message boxes ---------------------------------------------------------------------

enum class BoxIcon { None, Error, Warning, Information };
// Shows a box the player closes (over `parent` when it is shown), title and text
// in UTF-8. False when no player could see it here.
bool ShowMessageBox(BoxIcon icon, const char* title, const char* text, Window* parent);

}  // namespace vxos
