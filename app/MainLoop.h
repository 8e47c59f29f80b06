// The main loop: a waiting window message is handled first; when none waits, the
// seconds since the previous frame are measured and one frame is run.
#pragma once

#include <windows.h>

// State of the loop, held by WinMain for its whole run.
struct MainLoopState {
    MSG msg;                     // last message taken; zero-filled so it is not WM_QUIT at start
    bool usePerformanceCounter;  // false: the millisecond timer
    LONGLONG lastCount;          // timer value at the previous frame (InitTimer's at the first)
    float secondsPerCount;       // seconds per timer tick
    float elapsed;               // seconds since the previous frame
};

// Zero-fills the loop state.
void ResetMainLoop(MainLoopState& state);

// Chooses the timer: the high-resolution counter when there is one (returns true),
// else the millisecond timer. Reads the first count.
bool InitTimer(LONGLONG& lastCount, float& secondsPerCount);

// Current value of the chosen timer, in ticks.
LONGLONG ReadTimer(bool usePerformanceCounter);

// Seconds between two timer readings. The millisecond timer is 32 bits wide, so its
// difference is taken modulo 2^32: a wrap gives the true short interval, not a
// negative one.
float FrameElapsed(LONGLONG now, LONGLONG lastCount, bool usePerformanceCounter, float secondsPerCount);

// Runs passes until the message record holds WM_QUIT. renderFrame gets `elapsed`.
void RunMainLoop(MainLoopState& state, void (*renderFrame)(float elapsed));

// The window procedure: WM_CLOSE and WM_DESTROY post the quit message; every
// message then goes to the default processing, but the character of Alt+Enter,
// which the game takes for full screen (the default would beep: no menu has it).
LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
