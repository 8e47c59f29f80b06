// WaveFile: the samples of a RIFF WAVE file, ready for a DirectSound buffer.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <cstddef>
#include <vector>

struct WaveData {
    WAVEFORMATEX format;        // PCM, 1 or 2 channels, 8 or 16 bits; cbSize 0
    std::vector<BYTE> samples;  // whole sample frames, as stored in the file
};

// Reads a RIFF WAVE file of PCM samples: 8 (unsigned) or 16 (signed) bits, mono or
// stereo, 100 to 200000 Hz, the chunks in any order. On failure returns false with
// `fault` saying what is wrong with the file (a fixed text).
bool LoadWaveFile(const char* fileName, WaveData& wave, const char*& fault);

// The same on the bytes of a file.
bool ParseWave(const BYTE* bytes, size_t size, WaveData& wave, const char*& fault);
