// A DirectSound secondary buffer: PCM samples in memory (shared with its
// duplicates) and the voice that plays them. Shared by the dsound/*.cpp files only.
#pragma once

#include <dsound.h>

#include "dsound/mixer.h"

namespace vxplat {

class SoundBuffer final : public IDirectSoundBuffer8 {
public:
    // Checks a description and makes the buffer (silent samples, stopped at 0, full
    // volume, centred, at the format's rate); DS_OK or the documented error.
    static HRESULT Create(LPCDSBUFFERDESC desc, SoundBuffer** buffer);
    // A new buffer on the same samples with the original's format, controls, volume,
    // pan and frequency; stopped, its cursor at 0.
    static SoundBuffer* Duplicate(const SoundBuffer& original);
    ~SoundBuffer();

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetCurrentPosition(LPDWORD pdwCurrentPlayCursor, LPDWORD pdwCurrentWriteCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX pwfxFormat, DWORD dwSizeAllocated, LPDWORD pdwSizeWritten) override;
    HRESULT GetVolume(LPLONG plVolume) override;
    HRESULT GetPan(LPLONG plPan) override;
    HRESULT GetFrequency(LPDWORD pdwFrequency) override;
    HRESULT GetStatus(LPDWORD pdwStatus) override;
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppvAudioPtr1, LPDWORD pdwAudioBytes1, LPVOID* ppvAudioPtr2,
                 LPDWORD pdwAudioBytes2, DWORD dwFlags) override;
    HRESULT Play(DWORD dwReserved1, DWORD dwPriority, DWORD dwFlags) override;
    HRESULT SetCurrentPosition(DWORD dwNewPosition) override;
    HRESULT SetVolume(LONG lVolume) override;
    HRESULT SetPan(LONG lPan) override;
    HRESULT SetFrequency(DWORD dwFrequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID pvAudioPtr1, DWORD dwAudioBytes1, LPVOID pvAudioPtr2, DWORD dwAudioBytes2) override;
    HRESULT Restore() override;

private:
    SoundBuffer(DWORD flags, DWORD bytes);

    ULONG m_refs = 1;
    DWORD m_flags;       // DSBCAPS_* of the description
    DWORD m_bytes;       // size of the sample memory
    SoundVoice m_voice;  // guarded by SoundLock()
};

}  // namespace vxplat
