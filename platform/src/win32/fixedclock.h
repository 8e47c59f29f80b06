// The fixed clock of a host (varnex-replay, tests): a performance counter that
// advances by a whole frame step on every read. Shared by the Linux layer and the
// Windows replay, so it needs nothing but <windows.h>'s integer types.
#pragma once

#include <windows.h>

namespace vxplat {

// Fixed clock of `step` seconds: counter frequency and counts added per counter read,
// chosen so that float(perCall) * float(1 / frequency) == float(step).
void ChooseFixedClock(double step, LONGLONG* frequency, LONGLONG* perCall);

class FixedClock {
public:
    // Follows the host's step (rebuilding the clock when it changed); false when the
    // step is 0, that is when the real clock answers.
    bool Use(double step);
    LONGLONG Frequency() const { return m_frequency; }
    // One counter read: the count advances by a frame step.
    LONGLONG Read() { return m_count += m_perCall; }
    // The count without advancing it, in milliseconds.
    DWORD Milliseconds() const;

private:
    double m_step = 0.0;      // seconds per frame this clock was built for
    LONGLONG m_frequency = 0; // counts per second
    LONGLONG m_perCall = 0;   // counts added by each counter read
    LONGLONG m_count = 0;     // last value handed out
};

}  // namespace vxplat
