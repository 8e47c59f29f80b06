/*
 * Reads the replay's 16-bit stereo WAV into float channels and measures it by game frame. Span
 * turns an inclusive range of game frames into sample indices through samplesPerFrame, and Mono,
 * Power and Silent work over that span. StrongestFrequency and BandPower pass a mono block through
 * a Hann-windowed radix-2 FFT. Load must succeed first, because it is the only place that sets
 * rate, samplesPerFrame and the channels.
 */
#include "WaveProbe.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// Little-endian; the top byte is widened to uint32_t before the 24-bit shift so the result stays
// unsigned.
uint32_t Read32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// In-place radix-2 FFT; x.size() a power of two.
void Fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    // Bit-reversal permutation: j holds i's bit-reversed index and is advanced by a reversed
    // increment, so each pair is swapped only once, when i < j.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

// Power spectrum of the first 2^k samples of x, Hann windowed; bin i is i * rate / size.
std::vector<double> Spectrum(const std::vector<float>& x, size_t& size) {
    size = 1;
    while (size * 2 <= x.size()) size *= 2;
    std::vector<std::complex<double>> c(size);
    for (size_t i = 0; i < size; ++i) c[i] = x[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / size));
    Fft(c);
    std::vector<double> power(size / 2);
    for (size_t i = 0; i < size / 2; ++i) power[i] = std::norm(c[i]);
    return power;
}

}  // namespace

bool ReplaySound::Load(const std::string& path, double secondsPerFrame) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The replay writes one layout: a 44-byte header, 16-bit stereo PCM.
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" || b[22] != 2 || b[34] != 16) return false;
    rate = static_cast<int>(Read32(&b[24]));
    // For example, 44100 Hz at 1/60 s per frame gives 735 samples per game frame.
    samplesPerFrame = static_cast<int>(std::lround(rate * secondsPerFrame));
    // The data size is at byte 40, and each stereo sample frame takes 4 bytes.
    const size_t frames = Read32(&b[40]) / 4;
    if (44 + frames * 4 > b.size()) return false;
    left.resize(frames);
    right.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        const unsigned char* p = &b[44 + 4 * i];
        left[i] = static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
        right[i] = static_cast<int16_t>(p[2] | p[3] << 8) / 32768.0f;
    }
    return true;
}

std::pair<size_t, size_t> ReplaySound::Span(int first, int last) const {
    const size_t begin = static_cast<size_t>(first) * samplesPerFrame;
    // The last frame is inclusive, and both ends are clamped to the sample count, so a range past
    // the end shrinks or comes out empty. For example, frames 2 to 3 at 735 samples give indices
    // 1470 to 2940.
    return {std::min(begin, left.size()), std::min(static_cast<size_t>(last + 1) * samplesPerFrame, left.size())};
}

std::vector<float> ReplaySound::Mono(int first, int last) const {
    std::vector<float> m;
    for (auto [i, end] = Span(first, last); i < end; ++i) m.push_back(0.5f * (left[i] + right[i]));
    return m;
}

double ReplaySound::Power(int first, int last) const {
    double sum = 0;
    auto [begin, end] = Span(first, last);
    for (size_t i = begin; i < end; ++i) sum += 0.5 * (left[i] * left[i] + right[i] * right[i]);
    // An empty span gives 0 instead of dividing by zero.
    return end > begin ? sum / (end - begin) : 0.0;
}

bool ReplaySound::Silent(int first, int last) const {
    for (auto [i, end] = Span(first, last); i < end; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f) return false;
    return true;
}

double StrongestFrequency(const std::vector<float>& x, int rate, double lo, double hi) {
    size_t size = 0;
    const std::vector<double> p = Spectrum(x, size);
    const double binHz = static_cast<double>(rate) / size;
    size_t best = 0;
    // Bin 0 and the top bin are skipped so the peak always has two neighbours; if best stays 0, no
    // bin fell within the band.
    for (size_t i = 1; i + 1 < p.size(); ++i)
        if (i * binHz >= lo && i * binHz <= hi && (best == 0 || p[i] > p[best])) best = i;
    if (best == 0) return 0.0;
    // Between bins: the vertex of the parabola through the peak and its neighbours (log power).
    const double a = std::log(p[best - 1] + 1e-30), b = std::log(p[best] + 1e-30), c = std::log(p[best + 1] + 1e-30);
    // With zero curvature across the three points, the peak stays on its bin.
    const double offset = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
    return (best + offset) * binHz;
}

double BandPower(const std::vector<float>& x, int rate, double lo, double hi) {
    size_t size = 0;
    const std::vector<double> p = Spectrum(x, size);
    const double binHz = static_cast<double>(rate) / size;
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i)
        if (i * binHz >= lo && i * binHz <= hi) sum += p[i];
    return 2 * sum / (0.375 * size * size);  // one side of the spectrum; 0.375: the Hann window's power
}
