// The high-resolution counter and the millisecond timer on the system's clocks, and the
// host's fixed clock (win32/fixedclock.cpp). Only the main loop may read the counter
// while the fixed clock runs.
#include "internal.h"

#include <mmsystem.h>

namespace {

vxplat::FixedClock& Clock() {
    static vxplat::FixedClock clock;
    return clock;
}

}  // namespace

extern "C" {

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    if (Clock().Use(vxplat::Host().fixedStep, &vxplat::Host().frameSteps))
        frequency->QuadPart = Clock().Frequency();
    else
        frequency->QuadPart = static_cast<LONGLONG>(vxos::CounterFrequency());
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    if (Clock().Use(vxplat::Host().fixedStep, &vxplat::Host().frameSteps))
        count->QuadPart = Clock().Read(vxplat::Host().presentCount);
    else
        count->QuadPart = static_cast<LONGLONG>(vxos::Counter());
    return TRUE;
}

DWORD WINAPI timeGetTime(void) {
    return static_cast<DWORD>(vxos::Milliseconds());  // wraps after 49.7 days, as on Windows
}

void WINAPI Sleep(DWORD milliseconds) { vxos::Sleep(milliseconds); }

}  // extern "C"
