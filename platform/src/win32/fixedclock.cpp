// Fixed clock of step s seconds: the counter runs at F counts per second and every
// QueryPerformanceCounter call advances it by k counts, so a frame that reads the
// counter once sees a difference of k. The game turns that into seconds as
// float(k) * float(1/F); F and k are chosen so that this product is exactly
// float(s): F = round(1/s) and k = 1 when 1/s is a whole number (60 Hz: F = 60),
// otherwise the smallest k for which F = round(k/s) gives float(s) exactly.
#include "win32/fixedclock.h"

#include <algorithm>
#include <cmath>

namespace vxplat {

namespace {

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

bool FixedClock::Use(double step) {
    if (!(step > 0.0)) return false;
    if (step != m_step) {
        m_step = step;
        ChooseFixedClock(step, &m_frequency, &m_perCall);
    }
    return true;
}

DWORD FixedClock::Milliseconds() const {
    return m_frequency > 0 ? static_cast<DWORD>(m_count * 1000 / m_frequency) : 0;  // wraps like timeGetTime
}

}  // namespace vxplat
