// A DirectSound secondary buffer: PCM samples in memory (shared with its
// duplicates) and the voice that plays them. Shared by the dsound/*.cpp files and
// the Windows replay, where it implements the SDK's interface.
#pragma once

#include <dsound.h>

#include "com.h"
#include "dsound/mixer.h"

namespace vxplat {

class SoundBuffer final : public Counted<IDirectSoundBuffer8> {
public:
    // Checks a description and makes the buffer (silent samples, stopped at 0, full
    // volume, centred, at the format's rate); DS_OK or the documented error.
    static HRESULT Create(LPCDSBUFFERDESC desc, SoundBuffer** buffer);
    // A new buffer on the same samples with the original's format, controls, volume,
    // pan and frequency; stopped, its cursor at 0.
    static SoundBuffer* Duplicate(const SoundBuffer& original);
    ~SoundBuffer();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD pdwCurrentPlayCursor,
                                                 LPDWORD pdwCurrentWriteCursor) override;
    HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated,
                                        LPDWORD pdwSizeWritten) override;
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG plVolume) override;
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG plPan) override;
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD pdwFrequency) override;
    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD pdwStatus) override;
    HRESULT STDMETHODCALLTYPE Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1,
                                   LPVOID* ppvAudioPtr2, LPDWORD pdwAudioBytes2, DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD dwNewPosition) override;
    HRESULT STDMETHODCALLTYPE SetVolume(LONG lVolume) override;
    HRESULT STDMETHODCALLTYPE SetPan(LONG lPan) override;
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD dwFrequency) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2,
                                     DWORD dwAudioBytes2) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
#ifdef _WIN32
    // The rest of the SDK's interface, which the game does not use.
    HRESULT STDMETHODCALLTYPE GetCaps(LPDSBCAPS caps) override;
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override {
        return DSERR_ALREADYINITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX) override { return DSERR_INVALIDCALL; }  // primary only
    HRESULT STDMETHODCALLTYPE SetFX(DWORD, LPDSEFFECTDESC, LPDWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT STDMETHODCALLTYPE AcquireResources(DWORD, DWORD, LPDWORD) override { return DS_OK; }
    HRESULT STDMETHODCALLTYPE GetObjectInPath(REFGUID, DWORD, REFGUID, LPVOID*) override {
        return DSERR_CONTROLUNAVAIL;
    }
#endif

private:
    SoundBuffer(DWORD flags, DWORD bytes);

    DWORD m_flags;       // DSBCAPS_* of the description
    DWORD m_bytes;       // size of the sample memory
    SoundVoice m_voice;  // guarded by SoundLock()
};

}  // namespace vxplat
