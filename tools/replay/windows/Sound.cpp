// DirectSound 8 for the replay: DirectSoundCreate8, defined here, hands the game a
// device that accepts its buffers and settings and plays nothing, as the Linux
// layer's fixed-clock sound does when nobody takes the mix (a machine's real audio
// device would make a replay depend on it; CI machines have none). There is no
// mixer here yet, so --wav is refused; with --no-sound the game finds no device,
// as on Linux.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <memory>
#include <vector>

#include "Seam.h"
#include "vxhost.h"

namespace {

bool g_noDevice = false;

// A secondary buffer: its bytes (shared with its duplicates) and what the game set.
class SilentBuffer final : public seam::Counted<IDirectSoundBuffer8> {
public:
    SilentBuffer(std::shared_ptr<std::vector<BYTE>> bytes, const WAVEFORMATEX& format, DWORD flags)
        : Counted(IID_IDirectSoundBuffer8, &IID_IDirectSoundBuffer),
          m_bytes(std::move(bytes)),
          m_format(format),
          m_flags(flags),
          m_frequency(format.nSamplesPerSec) {}

    SilentBuffer* Duplicate() const {
        auto* copy = new SilentBuffer(m_bytes, m_format, m_flags);
        copy->m_volume = m_volume;
        copy->m_pan = m_pan;
        copy->m_frequency = m_frequency;
        return copy;
    }

    HRESULT WINAPI Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
                        DWORD flags) override {
        const DWORD size = static_cast<DWORD>(m_bytes->size());
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        }
        if (!part1 || !bytes1 || offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // A lock running past the end wraps round to the start, in a second part.
        const DWORD first = bytes < size - offset ? bytes : size - offset;
        *part1 = m_bytes->data() + offset;
        *bytes1 = first;
        if (part2) *part2 = first < bytes ? m_bytes->data() : nullptr;
        if (bytes2) *bytes2 = bytes - first;
        return DS_OK;
    }
    HRESULT WINAPI Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }

    HRESULT WINAPI Play(DWORD, DWORD, DWORD flags) override {
        m_status = DSBSTATUS_PLAYING | ((flags & DSBPLAY_LOOPING) ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }
    HRESULT WINAPI Stop() override {
        m_status = 0;
        return DS_OK;
    }
    HRESULT WINAPI GetStatus(LPDWORD status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = m_status;
        return DS_OK;
    }
    HRESULT WINAPI SetCurrentPosition(DWORD position) override {
        if (position >= m_bytes->size()) return DSERR_INVALIDPARAM;
        m_position = position;
        return DS_OK;
    }
    HRESULT WINAPI GetCurrentPosition(LPDWORD play, LPDWORD write) override {
        if (play) *play = m_position;
        if (write) *write = m_position;
        return DS_OK;
    }
    HRESULT WINAPI SetVolume(LONG volume) override {
        if (!(m_flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        m_volume = volume;
        return DS_OK;
    }
    HRESULT WINAPI GetVolume(LPLONG volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        *volume = m_volume;
        return DS_OK;
    }
    HRESULT WINAPI SetPan(LONG pan) override {
        if (!(m_flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        m_pan = pan;
        return DS_OK;
    }
    HRESULT WINAPI GetPan(LPLONG pan) override {
        if (!pan) return DSERR_INVALIDPARAM;
        *pan = m_pan;
        return DS_OK;
    }
    HRESULT WINAPI SetFrequency(DWORD frequency) override {
        if (!(m_flags & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (frequency == DSBFREQUENCY_ORIGINAL) frequency = m_format.nSamplesPerSec;
        if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
        m_frequency = frequency;
        return DS_OK;
    }
    HRESULT WINAPI GetFrequency(LPDWORD frequency) override {
        if (!frequency) return DSERR_INVALIDPARAM;
        *frequency = m_frequency;
        return DS_OK;
    }
    HRESULT WINAPI GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) override {
        if (written) *written = sizeof m_format;
        if (!format) return written ? DS_OK : DSERR_INVALIDPARAM;
        if (size < sizeof m_format) return DSERR_INVALIDPARAM;
        *format = m_format;
        return DS_OK;
    }
    HRESULT WINAPI GetCaps(LPDSBCAPS caps) override {
        if (!caps || caps->dwSize != sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
        caps->dwFlags = m_flags | DSBCAPS_LOCSOFTWARE;
        caps->dwBufferBytes = static_cast<DWORD>(m_bytes->size());
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }

    // What a secondary buffer of this game is never asked.
    HRESULT WINAPI Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return DSERR_ALREADYINITIALIZED; }
    HRESULT WINAPI SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }  // primary buffers only
    HRESULT WINAPI Restore() override { return DS_OK; }
    HRESULT WINAPI SetFX(DWORD, LPDSEFFECTDESC, LPDWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT WINAPI AcquireResources(DWORD, DWORD, LPDWORD) override { return DS_OK; }
    HRESULT WINAPI GetObjectInPath(REFGUID, DWORD, REFGUID, LPVOID*) override { return DSERR_CONTROLUNAVAIL; }

private:
    std::shared_ptr<std::vector<BYTE>> m_bytes;
    WAVEFORMATEX m_format;
    DWORD m_flags;
    DWORD m_frequency;
    LONG m_volume = DSBVOLUME_MAX;
    LONG m_pan = DSBPAN_CENTER;
    DWORD m_status = 0;
    DWORD m_position = 0;
};

// IDirectSoundBuffer8's table of methods begins with IDirectSoundBuffer's, so one
// object serves as both (the SDK's C++ classes do not say so: hence the casts).
IDirectSoundBuffer* AsBuffer(SilentBuffer* buffer) {
    return reinterpret_cast<IDirectSoundBuffer*>(static_cast<IDirectSoundBuffer8*>(buffer));
}
SilentBuffer* FromBuffer(IDirectSoundBuffer* buffer) {
    return static_cast<SilentBuffer*>(reinterpret_cast<IDirectSoundBuffer8*>(buffer));
}

class SilentDirectSound final : public seam::Counted<IDirectSound8> {
public:
    SilentDirectSound() : Counted(IID_IDirectSound8, &IID_IDirectSound) {}

    HRESULT WINAPI SetCooperativeLevel(HWND window, DWORD level) override {
        if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    HRESULT WINAPI CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer) return DSERR_NOAGGREGATION;
        if (!desc || desc->dwSize != sizeof(DSBUFFERDESC) || (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) ||
            !desc->lpwfxFormat || desc->lpwfxFormat->wFormatTag != WAVE_FORMAT_PCM ||
            desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        auto bytes = std::make_shared<std::vector<BYTE>>(desc->dwBufferBytes);
        *buffer = AsBuffer(new SilentBuffer(std::move(bytes), *desc->lpwfxFormat, desc->dwFlags));
        return DS_OK;
    }
    HRESULT WINAPI DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
        if (!original || !duplicate) return DSERR_INVALIDPARAM;
        *duplicate = AsBuffer(FromBuffer(original)->Duplicate());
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

extern "C" HRESULT WINAPI DirectSoundCreate8(LPCGUID, LPDIRECTSOUND8* out, LPUNKNOWN outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (g_noDevice) return DSERR_NODRIVER;
    *out = new SilentDirectSound();
    return DS_OK;
}

namespace vxhost {

bool UseFixedClockSound(std::function<void(const int16_t* stereo, int frames)> sink) { return !sink; }

void UseNoSoundDevice(bool none) { g_noDevice = none; }

}  // namespace vxhost
