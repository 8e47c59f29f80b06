// The high-resolution counter and the millisecond timer on SDL's clocks, and the
// host's fixed clock.
//
// Fixed clock of step s seconds: the counter runs at F counts per second and every
// QueryPerformanceCounter call advances it by k counts, so a frame that reads the
// counter once sees a difference of k. The game turns that into seconds as
// float(k) * float(1/F); F and k are chosen so that this product is exactly
// float(s): F = round(1/s) and k = 1 when 1/s is a whole number (60 Hz: F = 60),
// otherwise the smallest k for which F = round(k/s) gives float(s) exactly.
// Only the main loop may read the counter while the fixed clock runs.
#include "internal.h"

#include <mmsystem.h>

#include <algorithm>
#include <cmath>

namespace vxplat {

namespace {

struct FixedClock {
    double step = 0.0;      // seconds per frame this clock was built for
    LONGLONG frequency = 0; // counts per second
    LONGLONG perCall = 0;   // counts added by each counter read
    LONGLONG count = 0;     // last value handed out
};

FixedClock& Clock() {
    static FixedClock clock;
    return clock;
}

// True when k counts at F counts per second read back as exactly float(s), with
// secondsPerCount computed either in float or in double.
bool ReadsBackExactly(double s, LONGLONG k, LONGLONG f) {
    const float target = static_cast<float>(s);
    const float viaFloat = 1.0f / static_cast<float>(f);
    const float viaDouble = static_cast<float>(1.0 / static_cast<double>(f));
    return static_cast<float>(k * viaFloat) == target && static_cast<float>(k * viaDouble) == target;
}

}  // namespace

void ChooseFixedClock(double s, LONGLONG* frequency, LONGLONG* perCall) {
    const LONGLONG kMaxFrequency = 1LL << 24;  // exact as a float
    for (LONGLONG k = 1; k <= 1000000; ++k) {
        double f = std::nearbyint(static_cast<double>(k) / s);
        if (f < 1.0 || f > static_cast<double>(kMaxFrequency)) break;
        if (ReadsBackExactly(s, k, static_cast<LONGLONG>(f))) {
            *frequency = static_cast<LONGLONG>(f);
            *perCall = k;
            return;
        }
    }
    // No exact pair (a very small or very large step): nanoseconds, nearest count.
    *frequency = 1000000000LL;
    *perCall = std::max<LONGLONG>(1, std::llround(s * 1e9));
}

}  // namespace vxplat

namespace {

vxplat::FixedClock* ActiveFixedClock() {
    double s = vxplat::Host().fixedStep;
    if (!(s > 0.0)) return nullptr;
    vxplat::FixedClock& c = vxplat::Clock();
    if (c.step != s) {
        c.step = s;
        vxplat::ChooseFixedClock(s, &c.frequency, &c.perCall);
    }
    return &c;
}

}  // namespace

extern "C" {

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    if (vxplat::FixedClock* c = ActiveFixedClock())
        frequency->QuadPart = c->frequency;
    else
        frequency->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    if (vxplat::FixedClock* c = ActiveFixedClock()) {
        c->count += c->perCall;
        count->QuadPart = c->count;
    } else {
        count->QuadPart = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
    }
    return TRUE;
}

DWORD WINAPI timeGetTime(void) {
    return static_cast<DWORD>(SDL_GetTicks64());  // wraps after 49.7 days, as on Windows
}

void WINAPI Sleep(DWORD milliseconds) { SDL_Delay(milliseconds); }

}  // extern "C"
