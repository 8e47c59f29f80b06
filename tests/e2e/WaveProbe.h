// Reading the sound of a replay (varnex-replay --wav): the WAV file, cut into the
// frames of the run, and the measures the sound tests need.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ReplaySound {
    int rate = 0;
    int samplesPerFrame = 0;   // stereo frames per game frame (735 at 60 frames a second)
    std::vector<float> left, right;  // full scale 1.0

    bool Load(const std::string& path, double secondsPerFrame = 1.0 / 60);
    int Frames() const { return samplesPerFrame ? static_cast<int>(left.size()) / samplesPerFrame : 0; }
    // Both channels averaged over game frames [first, last].
    std::vector<float> Mono(int first, int last) const;
    // Mean square over game frames [first, last], both channels.
    double Power(int first, int last) const;
    // True when every sample of game frames [first, last] is exactly zero.
    bool Silent(int first, int last) const;

private:
    std::pair<size_t, size_t> Span(int first, int last) const;  // sample indices of game frames [first, last]
};

// Frequency (Hz) of the strongest spectral line between lo and hi, from the first
// 2^k samples (Hann window).
double StrongestFrequency(const std::vector<float>& x, int rate, double lo, double hi);

// Power between lo and hi Hz (mean square of that part of the signal).
double BandPower(const std::vector<float>& x, int rate, double lo, double hi);
