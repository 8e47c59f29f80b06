/*
 * Reads a whole WAV file into memory, up to a size limit, and then walks its RIFF chunks. The
 * format chunk is checked and copied into a WAVEFORMATEX, and the data chunk's bytes are trimmed
 * to whole sample frames. Every failure returns false and sets `fault` to a fixed message, which
 * GameSound prints.
 */
#include "audio/WaveFile.h"

#include <cstdio>
#include <cstring>

namespace {

// 64 << 20 is 67108864 bytes.
const size_t kMaxFileSize = 64u << 20;  // bytes; the game's sounds are far smaller

// The values are little-endian; p[3] is widened before the shift by 24 so that its top bit cannot
// overflow an int.
DWORD Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
bool IsTag(const BYTE* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Checks the "fmt " chunk and fills `format`; null when it is usable.
const char* ReadFormat(const BYTE* chunk, DWORD size, WAVEFORMATEX& format) {
    // Only the first 16 bytes are read; any extension bytes after them are ignored, and cbSize is
    // forced to 0.
    if (size < 16) return "format chunk shorter than 16 bytes";
    format.wFormatTag = Read16(chunk);
    format.nChannels = Read16(chunk + 2);
    format.nSamplesPerSec = Read32(chunk + 4);
    format.nAvgBytesPerSec = Read32(chunk + 8);
    format.nBlockAlign = Read16(chunk + 12);
    format.wBitsPerSample = Read16(chunk + 14);
    format.cbSize = 0;
    if (format.wFormatTag != WAVE_FORMAT_PCM) return "not PCM samples (compressed or extensible format)";
    if (format.nChannels != 1 && format.nChannels != 2) return "neither mono nor stereo";
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return "samples of neither 8 nor 16 bits";
    if (format.nSamplesPerSec < 100 || format.nSamplesPerSec > 200000) return "sample rate outside 100 to 200000 Hz";
    // Example: mono 16-bit needs a block of 1 * 16 / 8 = 2 bytes.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8)
        return "block size does not match the channels and bits";
    // The byte rate is computed instead of taken from the file: 22050 Hz with a 4-byte stereo
    // block gives 88200.
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    return NULL;
}

}  // namespace

bool ParseWave(const BYTE* bytes, size_t size, WaveData& wave, const char*& fault) {
    if (size < 12 || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE")) {
        fault = "not a RIFF WAVE file";
        return false;
    }
    const BYTE* data = NULL;
    DWORD dataSize = 0;
    bool haveFormat = false;
    // Chunks: a tag, a 32-bit size, the contents, and a pad byte after an odd size.
    for (size_t pos = 12; pos + 8 <= size;) {
        const BYTE* chunk = bytes + pos + 8;
        const DWORD chunkSize = Read32(bytes + pos + 4);
        // The test is written as a subtraction so that a huge chunk size cannot overflow; the loop
        // condition guarantees that size - pos - 8 is not negative.
        if (chunkSize > size - pos - 8) {
            fault = "a chunk runs past the end of the file";
            return false;
        }
        // If a file has more than one format or data chunk, the last one of each is used.
        if (IsTag(bytes + pos, "fmt ")) {
            fault = ReadFormat(chunk, chunkSize, wave.format);
            if (fault) return false;
            haveFormat = true;
        } else if (IsTag(bytes + pos, "data")) {
            data = chunk;
            dataSize = chunkSize;
        }
        // Example: a chunk of size 5 advances pos by 8 + 5 + 1 = 14, skipping the pad byte.
        pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
    }
    if (!haveFormat) {
        fault = "no format chunk";
        return false;
    }
    // The validated format makes nBlockAlign at least 1. Example: 1001 data bytes with a 4-byte
    // block leave 1000; a missing data chunk gives 0.
    const DWORD usable = data ? dataSize - dataSize % wave.format.nBlockAlign : 0;
    if (usable == 0) {
        fault = "no samples";
        return false;
    }
    wave.samples.assign(data, data + usable);
    return true;
}

bool LoadWaveFile(const char* fileName, WaveData& wave, const char*& fault) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file) {
        fault = "cannot be opened";
        return false;
    }
    std::vector<BYTE> bytes;
    BYTE block[65536];
    size_t n;
    // The size test comes before each append, so reading stops one block past the limit, and the
    // test below then rejects the file.
    while ((n = std::fread(block, 1, sizeof block, file)) > 0 && bytes.size() <= kMaxFileSize)
        bytes.insert(bytes.end(), block, block + n);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) {
        fault = "cannot be read";
        return false;
    }
    if (bytes.size() > kMaxFileSize) {
        fault = "larger than 64 MB";
        return false;
    }
    return ParseWave(bytes.data(), bytes.size(), wave, fault);
}
