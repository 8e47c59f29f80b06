// The seam's choices (vxhost.h), the fixed clock and non-blocking message boxes.
//
// The game calls QueryPerformanceFrequency, QueryPerformanceCounter, timeGetTime and
// MessageBoxA through import slots, pointers named __imp_<function> that the
// import libraries define. This file defines those four slots itself, so the linker
// takes ours (and leaves the libraries' out) and every call in this executable lands
// here; the real functions are looked up in their DLLs by name.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <string>

#include "Seam.h"
#include "text.h"
#include "vxhost.h"
#include "win32/fixedclock.h"

namespace seam {

State& Seam() {
    static State state;
    return state;
}

}  // namespace seam

namespace {

template <class Function>
Function Real(const char* dll, const char* name) {
    FARPROC address = GetProcAddress(LoadLibraryA(dll), name);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(address));
}

vxplat::FixedClock& Clock() {
    static vxplat::FixedClock clock;
    return clock;
}

BOOL WINAPI RealCounter(LARGE_INTEGER* count) {
    static auto real = Real<BOOL(WINAPI*)(LARGE_INTEGER*)>("kernel32.dll", "QueryPerformanceCounter");
    return real(count);
}

BOOL WINAPI RealFrequency(LARGE_INTEGER* frequency) {
    static auto real = Real<BOOL(WINAPI*)(LARGE_INTEGER*)>("kernel32.dll", "QueryPerformanceFrequency");
    return real(frequency);
}

BOOL WINAPI ReplayQueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency || !Clock().Use(seam::Seam().fixedStep, &seam::Seam().frameSteps)) return RealFrequency(frequency);
    frequency->QuadPart = Clock().Frequency();
    return TRUE;
}

BOOL WINAPI ReplayQueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count || !Clock().Use(seam::Seam().fixedStep, &seam::Seam().frameSteps)) return RealCounter(count);
    count->QuadPart = Clock().Read(seam::Seam().presentCount);
    return TRUE;
}

DWORD WINAPI ReplayTimeGetTime() {
    static auto real = Real<DWORD(WINAPI*)()>("winmm.dll", "timeGetTime");
    return Clock().Use(seam::Seam().fixedStep, &seam::Seam().frameSteps) ? Clock().Milliseconds() : real();
}

int WINAPI ReplayMessageBoxA(HWND hWnd, LPCSTR text, LPCSTR caption, UINT type) {
    if (!seam::Seam().nonBlockingMessageBoxes) {
        static auto real = Real<int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT)>("user32.dll", "MessageBoxA");
        return real(hWnd, text, caption, type);
    }
    // One line per box, as the Linux layer writes it.
    std::fprintf(stderr, "%s\n", vxplat::MessageBoxLine(caption, text).c_str());
    std::fflush(stderr);
    return IDOK;
}

}  // namespace

// The import slots. Their symbols carry the stdcall decoration on 32-bit x86.
#ifdef _WIN64
#define IMPORT_SLOT(name, argumentBytes) __asm__("__imp_" #name)
#else
#define IMPORT_SLOT(name, argumentBytes) __asm__("__imp__" #name "@" #argumentBytes)
#endif
extern "C" {
decltype(&ReplayQueryPerformanceFrequency) replayQpfSlot IMPORT_SLOT(QueryPerformanceFrequency, 4) =
    ReplayQueryPerformanceFrequency;
decltype(&ReplayQueryPerformanceCounter) replayQpcSlot IMPORT_SLOT(QueryPerformanceCounter, 4) =
    ReplayQueryPerformanceCounter;
decltype(&ReplayTimeGetTime) replayTimeSlot IMPORT_SLOT(timeGetTime, 0) = ReplayTimeGetTime;
decltype(&ReplayMessageBoxA) replayMessageBoxSlot IMPORT_SLOT(MessageBoxA, 16) = ReplayMessageBoxA;
}

namespace seam {

WallClock::time_point WallClock::now() {
    LARGE_INTEGER count, frequency;
    RealCounter(&count);
    RealFrequency(&frequency);
    const LONGLONG f = frequency.QuadPart;
    return time_point(duration(count.QuadPart / f * 1000000000LL + count.QuadPart % f * 1000000000LL / f));
}

void NotifyPresent() {
    State& s = Seam();
    const int frame = s.presentCount++;  // the next frame's reads see the new count
    MixFixedClockFrame();                // the frame's sound, before the host looks at it
    SyncScriptedPad();                   // a pad coming or going is announced before that frame's messages
    if (s.onPresent) s.onPresent(frame);
}

}  // namespace seam

namespace vxhost {

void UseFixedClock(double secondsPerFrame) { seam::Seam().fixedStep = secondsPerFrame > 0.0 ? secondsPerFrame : 0.0; }

bool ScriptElapsed(int frame, float seconds) {
    seam::Seam().frameSteps.Add(frame, seconds);
    return true;
}

// Direct3D 9 needs a window on Windows: the replay's stays on screen (under Xvfb in CI).
void UseOffscreenSurface(bool) {}

void UseNonBlockingMessageBoxes(bool nonBlocking) { seam::Seam().nonBlockingMessageBoxes = nonBlocking; }

void SetPresentCallback(std::function<void(int frame)> callback) { seam::Seam().onPresent = std::move(callback); }

}  // namespace vxhost
