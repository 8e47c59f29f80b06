// winmm: the millisecond timer, and the wave format that DirectSound buffers take.
#pragma once
#include <windows.h>

// ---- Wave formats ---------------------------------------------------------------
#define WAVE_FORMAT_PCM 1

// Byte-packed (18 bytes), as it sits in a WAV file's "fmt " chunk plus cbSize.
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX {
    WORD wFormatTag;       // WAVE_FORMAT_PCM
    WORD nChannels;        // 1 mono, 2 stereo (left first)
    DWORD nSamplesPerSec;  // Hz
    DWORD nAvgBytesPerSec; // nSamplesPerSec * nBlockAlign
    WORD nBlockAlign;      // bytes per sample frame: nChannels * wBitsPerSample / 8
    WORD wBitsPerSample;   // 8 (unsigned) or 16 (signed, little-endian)
    WORD cbSize;           // bytes of extra format data after the structure (0 for PCM)
} WAVEFORMATEX, *LPWAVEFORMATEX;
#pragma pack(pop)
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

#ifdef __cplusplus
extern "C" {
#endif
DWORD WINAPI timeGetTime(void);
#ifdef __cplusplus
}
#endif
