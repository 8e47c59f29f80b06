#include "WavWriter.h"

#include <algorithm>

namespace {

void Put32(unsigned char* p, uint32_t v) {
    for (int b = 0; b < 4; ++b) p[b] = static_cast<unsigned char>(v >> (8 * b));
}

void Put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// The 44-byte header of a PCM WAV file: RIFF, "fmt " (16 bytes), then "data".
void Header(unsigned char* h, int rate, uint32_t dataBytes) {
    const int channels = 2, bytesPerFrame = 4;
    std::copy_n("RIFF", 4, h);
    Put32(h + 4, 36 + dataBytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, channels);
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate * bytesPerFrame));
    Put16(h + 32, bytesPerFrame);
    Put16(h + 34, 16);
    std::copy_n("data", 4, h + 36);
    Put32(h + 40, dataBytes);
}

}  // namespace

bool WavWriter::Open(const std::string& path, int rate) {
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return false;
    unsigned char h[44];
    Header(h, rate, 0);
    m_failed = std::fwrite(h, 1, sizeof h, m_file) != sizeof h;
    m_rate = rate;
    return !m_failed;
}

void WavWriter::Append(const int16_t* stereo, int frames) {
    if (!m_file) return;
    unsigned char buf[4096];
    size_t n = 0;
    for (int i = 0; i < 2 * frames; ++i) {  // little-endian whatever the machine
        Put16(buf + n, static_cast<uint16_t>(stereo[i]));
        n += 2;
        if (n == sizeof buf || i == 2 * frames - 1) {
            if (std::fwrite(buf, 1, n, m_file) != n) m_failed = true;
            n = 0;
        }
    }
    m_dataBytes += static_cast<uint32_t>(frames) * 4;
}

bool WavWriter::Close() {
    if (!m_file) return !m_failed;
    unsigned char h[44];
    Header(h, m_rate, m_dataBytes);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, m_file) != sizeof h) m_failed = true;
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
    return !m_failed;
}
