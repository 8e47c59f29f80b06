// DirectSound 8 for the replay: DirectSoundCreate8, defined here, hands the game a
// device whose buffers are the Linux layer's own (dsound/buffer.h) and whose sound
// is mixed by the Linux layer's mixer (dsound/mixer.h) on the fixed clock: after
// each Present, the frame's elapsed time at the mixer's rate, handed to the host
// (--wav). The same samples and settings in give the same arithmetic as the Linux
// replay; no audio device is opened (a replay must not depend on the machine's; CI
// machines have none). With --no-sound the game finds no device, as on Linux.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <vector>

#include "Seam.h"
#include "dsound/buffer.h"
#include "vxhost.h"

namespace {

bool g_noDevice = false;
std::function<void(const int16_t*, int)> g_sink;  // the host's, may be empty
double g_carry = 0.0;                             // of the fixed clock's frames

// IDirectSoundBuffer8's table of methods begins with IDirectSoundBuffer's, so one
// object serves as both (the SDK's C++ classes do not say so: hence the casts).
IDirectSoundBuffer* AsBuffer(vxplat::SoundBuffer* buffer) {
    return reinterpret_cast<IDirectSoundBuffer*>(static_cast<IDirectSoundBuffer8*>(buffer));
}
vxplat::SoundBuffer* FromBuffer(IDirectSoundBuffer* buffer) {
    return static_cast<vxplat::SoundBuffer*>(reinterpret_cast<IDirectSoundBuffer8*>(buffer));
}

// The voices are heard while a device is alive; buffers may outlive it.
class MixingDirectSound final : public seam::Counted<IDirectSound8> {
public:
    MixingDirectSound() : Counted(IID_IDirectSound8, &IID_IDirectSound) { vxplat::OpenMix(); }
    ~MixingDirectSound() override { vxplat::CloseMix(); }

    // The level is checked only: the mix does not depend on it.
    HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD level) override {
        if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        if (level == DSSCL_WRITEPRIMARY) return DSERR_UNSUPPORTED;  // no primary buffer to write
        return DS_OK;
    }
    HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer) return DSERR_NOAGGREGATION;
        vxplat::SoundBuffer* made = nullptr;
        const HRESULT result = vxplat::SoundBuffer::Create(desc, &made);
        if (made) *buffer = AsBuffer(made);
        return result;
    }
    // Only this device's buffers can be duplicated: the game has no others.
    HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
        if (!duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        if (!original) return DSERR_INVALIDPARAM;
        *duplicate = AsBuffer(vxplat::SoundBuffer::Duplicate(*FromBuffer(original)));
        return DS_OK;
    }
    HRESULT WINAPI GetCaps(LPDSCAPS caps) override {
        if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
        ZeroMemory(caps, sizeof *caps);
        caps->dwSize = sizeof *caps;
        caps->dwFlags = DSCAPS_EMULDRIVER;
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        return DS_OK;
    }
    HRESULT WINAPI Compact() override { return DS_OK; }
    HRESULT WINAPI GetSpeakerConfig(LPDWORD config) override {
        if (!config) return DSERR_INVALIDPARAM;
        *config = DSSPEAKER_STEREO;
        return DS_OK;
    }
    HRESULT WINAPI SetSpeakerConfig(DWORD) override { return DS_OK; }
    HRESULT WINAPI Initialize(LPCGUID) override { return DSERR_ALREADYINITIALIZED; }
    HRESULT WINAPI VerifyCertification(LPDWORD certified) override {
        if (!certified) return DSERR_INVALIDPARAM;
        *certified = DS_UNCERTIFIED;
        return DS_OK;
    }
};

}  // namespace

extern "C" HRESULT WINAPI DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* out, LPUNKNOWN outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (device || g_noDevice) return DSERR_NODRIVER;  // the default device only
    *out = new MixingDirectSound();
    return DS_OK;
}

namespace seam {

void MixFixedClockFrame() {
    const double step = Seam().frameSteps.At(Seam().presentCount - 1, Seam().fixedStep);  // the frame just presented
    const int frames = vxplat::FixedClockFrames(step > 0.0 ? step : 1.0 / 60.0, g_carry);
    static std::vector<int16_t> out;
    out.resize(static_cast<size_t>(frames) * 2);
    vxplat::MixSound(out.data(), frames);
    if (g_sink) g_sink(out.data(), frames);
}

}  // namespace seam

namespace vxhost {

bool UseFixedClockSound(std::function<void(const int16_t* stereo, int frames)> sink) {
    g_sink = std::move(sink);
    g_carry = 0.0;
    return true;
}

void UseNoSoundDevice(bool none) { g_noDevice = none; }

}  // namespace vxhost
