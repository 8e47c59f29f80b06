// DirectSound 8 entry point and device object on the system's sound output: DirectSoundCreate8,
// the interface identifiers, buffer creation and duplication.
//
// One output serves every DirectSound object: it opens with the first and closes
// with the last; buffers outlive their object but are heard only while one is open.
// Only the default device (a null device GUID) exists. With the host's fixed-clock
// sound no audio device is opened at all (output.cpp).
#include <dsound.h>

#include "com.h"
#include "dsound/buffer.h"

// Values published in the DirectSound documentation.
const GUID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound8 = {0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};
const GUID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};

namespace vxplat {

namespace {

class DirectSound final : public Counted<IDirectSound8> {
public:
    ~DirectSound() { ReleaseSoundOutput(); }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        if (IsEqualGUID(riid, IID_IDirectSound) || IsEqualGUID(riid, IID_IDirectSound8)) {
            AddRef();
            *ppvObject = static_cast<IDirectSound8*>(this);
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer) override {
        if (!buffer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (outer) return DSERR_NOAGGREGATION;
        SoundBuffer* made = nullptr;
        HRESULT hr = SoundBuffer::Create(desc, &made);
        *buffer = made;
        return hr;
    }

    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original, LPDIRECTSOUNDBUFFER* duplicate) override {
        if (!duplicate) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        SoundBuffer* ours = dynamic_cast<SoundBuffer*>(original);
        if (!ours) return DSERR_INVALIDPARAM;
        *duplicate = SoundBuffer::Duplicate(*ours);
        return DS_OK;
    }

    // The level is checked only: the mix does not depend on it (buffer.cpp).
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD level) override {
        if (!hwnd || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        if (level == DSSCL_WRITEPRIMARY) return DSERR_UNSUPPORTED;  // no primary buffer to write
        return DS_OK;
    }

private:
};

}  // namespace

}  // namespace vxplat

HRESULT WINAPI DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8* ds, LPUNKNOWN outer) {
    if (!ds) return DSERR_INVALIDPARAM;
    *ds = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (device || !vxplat::AcquireSoundOutput()) return DSERR_NODRIVER;
    *ds = new vxplat::DirectSound();
    return DS_OK;
}
