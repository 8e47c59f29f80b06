// The fixed clock of a host (varnex-replay, tests): a performance counter that
// advances by a whole frame step on every read. Shared by the Linux layer and the
// Windows replay, so it needs nothing but <windows.h>'s integer types.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

namespace vxplat {

// A recording's elapsed times: from a given frame on, each frame's elapsed time is a
// given float (the game's own, as it measured it).
class FrameSteps {
public:
    // Frames in increasing order; a frame given again replaces its step.
    void Add(int frame, float seconds);
    bool Empty() const { return m_steps.empty(); }
    // The step of `frame`: the last one given from that frame back, else `step`.
    double At(int frame, double step) const;

private:
    std::vector<std::pair<int, float>> m_steps;
};

// Fixed clock of `step` seconds: counter frequency and counts added per counter read,
// chosen so that float(perCall) * float(1 / frequency) == float(step).
void ChooseFixedClock(double step, LONGLONG* frequency, LONGLONG* perCall);

class FixedClock {
public:
    // Follows the host's step (rebuilding the clock when it changed); false when the
    // step is 0, that is when the real clock answers. With per-frame steps the counter
    // runs at 2^40 counts per second, where every float step from 2^-17 s up is a
    // whole number of counts that the game reads back as exactly that float.
    bool Use(double step, const FrameSteps* steps = nullptr);
    LONGLONG Frequency() const { return m_frequency; }
    // One counter read in frame `frame`: the count advances by that frame's step.
    LONGLONG Read(int frame);
    // The count without advancing it, in milliseconds.
    DWORD Milliseconds() const;

private:
    double m_step = 0.0;      // seconds per frame this clock was built for
    LONGLONG m_frequency = 0; // counts per second
    LONGLONG m_perCall = 0;   // counts added by each counter read
    LONGLONG m_count = 0;     // last value handed out
    const FrameSteps* m_steps = nullptr;  // per-frame steps, when not empty
    double m_firstStep = 0.0;             // seconds per frame before the first of them
};

}  // namespace vxplat
