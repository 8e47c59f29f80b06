// The sound of a replay as a WAV file: 16-bit PCM, stereo, at the mixer's rate,
// appended frame by frame; the sizes in the header are filled in when it closes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { Close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool Open(const std::string& path, int rate);
    void Append(const int16_t* stereo, int frames);
    // Completes the header; false when anything could not be written.
    bool Close();

private:
    std::FILE* m_file = nullptr;
    int m_rate = 0;
    uint32_t m_dataBytes = 0;
    bool m_failed = false;
};
