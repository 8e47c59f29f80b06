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

void FrameSteps::Add(int frame, float seconds) {
    if (!m_steps.empty() && m_steps.back().first >= frame) {
        if (m_steps.back().first == frame) m_steps.back().second = seconds;
        return;
    }
    m_steps.emplace_back(frame, seconds);
}

double FrameSteps::At(int frame, double step) const {
    auto after = std::upper_bound(m_steps.begin(), m_steps.end(), frame,
                                  [](int f, const std::pair<int, float>& s) { return f < s.first; });
    return after == m_steps.begin() ? step : static_cast<double>(std::prev(after)->second);
}

namespace {
const LONGLONG kStepsFrequency = 1LL << 40;  // counts per second with per-frame steps
}

bool FixedClock::Use(double step, const FrameSteps* steps) {
    if (!(step > 0.0)) return false;
    m_steps = steps && !steps->Empty() ? steps : nullptr;
    if (m_steps) {
        m_step = 0.0;  // rebuilt if the steps go
        m_firstStep = step;
        m_frequency = kStepsFrequency;
    } else if (step != m_step) {
        m_step = step;
        ChooseFixedClock(step, &m_frequency, &m_perCall);
    }
    return true;
}

LONGLONG FixedClock::Read(int frame) {
    if (!m_steps) return m_count += m_perCall;
    const double seconds = static_cast<double>(static_cast<float>(m_steps->At(frame, m_firstStep)));
    return m_count += std::llround(seconds * static_cast<double>(kStepsFrequency));
}

DWORD FixedClock::Milliseconds() const {
    if (m_frequency <= 0) return 0;
    // Whole seconds apart from the rest, so that 2^40 counts per second cannot overflow.
    const LONGLONG ms = m_count / m_frequency * 1000 + m_count % m_frequency * 1000 / m_frequency;
    return static_cast<DWORD>(ms);  // wraps like timeGetTime
}

}  // namespace vxplat
