// Where the mix goes: the system's sound output, which pulls it (perhaps on a
// thread of its own), or the host's sink, one frame's share at every Present on
// the fixed clock.
#include <vector>

#include "dsound/mixer.h"
#include "internal.h"

namespace vxplat {

namespace {

bool g_device = false;  // false with fixed-clock sound

}  // namespace

bool AcquireSoundOutput() {
    HostState& host = Host();
    if (host.noSoundDevice) return false;
    if (!MixOpen() && !host.fixedClockSound) {
        if (!vxos::OpenSound(kMixRate, MixSound)) return false;
        g_device = true;
    }
    OpenMix();
    return true;
}

void ReleaseSoundOutput() {
    if (!CloseMix() || !g_device) return;
    vxos::CloseSound();  // waits for a pull under way
    g_device = false;
}

void MixFixedClockFrame() {
    HostState& host = Host();
    // The frame just presented: its own step.
    const double step = host.frameSteps.At(host.presentCount - 1, host.fixedStep);
    const int frames = FixedClockFrames(step > 0.0 ? step : 1.0 / 60.0, host.soundCarry);
    static std::vector<int16_t> out;
    out.resize(static_cast<size_t>(frames) * 2);
    MixSound(out.data(), frames);
    if (host.soundSink) host.soundSink(out.data(), frames);
}

}  // namespace vxplat
