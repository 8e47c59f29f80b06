/*
 * Drives the game from a message pump: RunMainLoop handles every waiting window message before
 * each frame, times the frame with the timer InitTimer chose, and hands the seconds to the frame
 * callback. InitTimer must run before the loop so lastCount and secondsPerCount hold real values.
 */
#include "app/MainLoop.h"

#include <mmsystem.h>

#include "input/GameController.h"

void ResetMainLoop(MainLoopState& state) {
    ZeroMemory(&state.msg, sizeof(state.msg));
    state.usePerformanceCounter = false;
    state.lastCount = 0;
    state.secondsPerCount = 0.0f;
    state.elapsed = 0.0f;
}

bool InitTimer(LONGLONG& lastCount, float& secondsPerCount) {
    LARGE_INTEGER frequency;
    // A zero frequency would divide by zero, so it falls back to the millisecond timer.
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        lastCount = count.QuadPart;
        secondsPerCount = 1.0f / static_cast<float>(frequency.QuadPart);
        return true;
    }
    lastCount = static_cast<LONGLONG>(timeGetTime());  // upper 32 bits zero
    secondsPerCount = 0.001f;
    return false;
}

LONGLONG ReadTimer(bool usePerformanceCounter) {
    if (usePerformanceCounter) {
        LARGE_INTEGER count;
        QueryPerformanceCounter(&count);
        return count.QuadPart;
    }
    return static_cast<LONGLONG>(timeGetTime());
}

float FrameElapsed(LONGLONG now, LONGLONG lastCount, bool usePerformanceCounter, float secondsPerCount) {
    LONGLONG ticks = now - lastCount;
    // Example: last 4294967290, now 4 gives 10 ticks after the cast, that is 0.01 seconds.
    if (!usePerformanceCounter) ticks = static_cast<DWORD>(ticks);  // modulo 2^32
    return static_cast<float>(ticks * secondsPerCount);
}

void RunMainLoop(MainLoopState& s, void (*renderFrame)(float elapsed)) {
    while (s.msg.message != WM_QUIT) {
        // Taking WM_QUIT stores it in msg, so the continue reaches the loop test and ends the loop
        // before another frame.
        if (PeekMessageA(&s.msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&s.msg);
            DispatchMessageA(&s.msg);
            continue;
        }
        LONGLONG now = ReadTimer(s.usePerformanceCounter);
        s.elapsed = FrameElapsed(now, s.lastCount, s.usePerformanceCounter, s.secondsPerCount);
        s.lastCount = now;
        renderFrame(s.elapsed);
    }
}

LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY || message == WM_CLOSE) PostQuitMessage(0);
    if (message == WM_DEVICECHANGE) NoteDeviceChange();  // perhaps a game controller came or went
    if (message == WM_SYSCHAR && wParam == '\r') return 0;  // Alt+Enter is full screen, not a menu key
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
