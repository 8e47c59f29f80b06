// The Windows replay's seam: what platform/ gives the Linux replay (a fixed clock,
// scripted keyboard and mouse, non-blocking message boxes, a callback after every
// Present and the picture read back), for the game built against the real SDK.
// It implements vxhost.h (the parts the replay uses) and lives in varnex-replay.exe
// only; the game's calls reach it because this executable defines Direct3DCreate9,
// DirectInput8Create and DirectSoundCreate8 itself (Device.cpp, Input.cpp, Sound.cpp)
// and fills the import slots of the clock and message box functions (Host.cpp).
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <chrono>
#include <functional>
#include <vector>

#include "com.h"
#include "win32/fixedclock.h"

namespace seam {

struct ScriptedItem {
    int frame;
    bool mouse;
    DWORD ofs;   // DIK code or DIMOFS offset
    DWORD data;
};

struct State {
    double fixedStep = 0.0;  // > 0: fixed clock
    vxplat::FrameSteps frameSteps;  // the fixed clock's per-frame steps (a recording's)
    bool nonBlockingMessageBoxes = false;
    std::function<void(int)> onPresent;
    int presentCount = 0;    // = index of the frame being run
    std::vector<ScriptedItem> scripted;
};
State& Seam();

// The device wrapper calls this after each Present of the real device.
void NotifyPresent();

// The script's pad changes due by the frame being run (Input.cpp).
void SyncScriptedPad();
// The sound of the frame just presented, on the fixed clock, to the host (Sound.cpp).
void MixFixedClockFrame();

// QueryInterface of the seam's own COM objects, counted as the Linux layer's are:
// IUnknown, the interface, and an older interface whose methods it begins with, if
// given.
template <class Interface>
class Counted : public vxplat::Counted<Interface> {
public:
    explicit Counted(REFIID iid, const IID* older = nullptr) : m_iid(iid), m_older(older) {}

    HRESULT WINAPI QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, m_iid) || (m_older && IsEqualGUID(riid, *m_older))) {
            this->AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    const IID m_iid;
    const IID* m_older;
};

// Wall-clock time for the timedemo from the real performance counter (this
// runtime's steady_clock is the system time, which may tick in 15.6 ms steps).
struct WallClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<WallClock>;
    static constexpr bool is_steady = true;
    static time_point now();
};

}  // namespace seam
