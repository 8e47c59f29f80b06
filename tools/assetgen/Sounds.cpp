#include "Sounds.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const double kTwoPi = 6.283185307179586;

// White noise in [-1, 1), the same on every machine.
double Noise(int i, uint32_t seed) { return Hash(static_cast<uint32_t>(i) * 0x9E3779B1u + seed) / 2147483648.0 - 1.0; }

double Seconds(int i) { return static_cast<double>(i) / kSoundRate; }

// Scales the samples so that the loudest reaches `peak`.
void Normalise(std::vector<float>& s, double peak) {
    double top = 0.0;
    for (float v : s) top = std::max(top, std::fabs(static_cast<double>(v)));
    if (top > 0.0)
        for (float& v : s) v = static_cast<float>(v * peak / top);
}

// One-pole low-pass, coefficient from the cut-off frequency.
struct LowPass {
    explicit LowPass(double hz) : k(1.0 - std::exp(-kTwoPi * hz / kSoundRate)) {}
    double operator()(double x) { return y += k * (x - y); }
    double k, y = 0.0;
};

// A sine whose frequency glides exponentially from `from` to `to` Hz with time constant `tau`.
struct Glide {
    double from, to, tau, phase = 0.0;
    double operator()(double t) {
        double f = to + (from - to) * std::exp(-t / tau);
        double s = std::sin(phase);
        phase += kTwoPi * f / kSoundRate;
        return s;
    }
};

// Linear rise over `attack` seconds, then exponential decay with time constant `tau`.
double Envelope(double t, double attack, double tau) {
    return (t < attack ? t / attack : 1.0) * std::exp(-t / tau);
}

}  // namespace

std::vector<float> SynthEngine() {
    const double f0 = 45.0;                    // 490 samples per period at 22050 Hz
    const int n = 24 * 490;
    double phase[32];
    for (int k = 1; k < 32; ++k) phase[k] = kTwoPi * (Hash(static_cast<uint32_t>(k) + 401u) / 4294967296.0);
    // Mechanical rumble: noise through two low-passes, run around the loop twice so
    // that it wraps without a step.
    std::vector<double> hiss(n);
    LowPass lp1(700.0), lp2(700.0);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) hiss[i] = 2.0 * lp2(lp1(Noise(i, 402u)));

    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = Seconds(i);
        double v = 0.0;
        for (int k = 1; k < 32; ++k) {
            double a = std::pow(k, -1.1) * (k <= 10 ? 1.0 : std::exp(-(k - 10) / 4.0));
            v += a * std::sin(kTwoPi * k * f0 * t + phase[k]);
        }
        v *= 1.0 + 0.08 * std::sin(kTwoPi * f0 / 2 * t);  // every other firing a little stronger
        s[i] = static_cast<float>(v + 0.5 * hiss[i]);
    }
    Normalise(s, 0.6);
    return s;
}

std::vector<float> SynthSqueal() {
    const int n = kSoundRate / 2;  // 0.5 s: every rate below repeats a whole number of times
    std::vector<float> s(n);
    LowPass body(5000.0);
    for (int i = 0; i < n; ++i) {
        const double t = Seconds(i);
        // Two screeching partials, each warbling (frequency modulated) at its own rate.
        const double high = kTwoPi * 2600.0 * t + 15.0 * std::sin(kTwoPi * 6.0 * t);
        const double low = kTwoPi * 1830.0 * t + 10.0 * std::sin(kTwoPi * 4.0 * t + 1.0);
        double v = std::sin(high) + 0.35 * std::sin(2.0 * high) + 0.45 * std::sin(low);
        v *= 0.75 + 0.25 * std::sin(kTwoPi * 14.0 * t);  // rubber chatter
        const double grit = Noise(i, 501u) - Noise(i - 1, 501u);  // high-passed noise
        s[i] = static_cast<float>(v + 0.15 * body(grit));
    }
    Normalise(s, 0.5);
    return s;
}

std::vector<float> SynthImpact() {
    const int n = kSoundRate * 7 / 10;
    const double partials[4][3] = {{317, 0.25, 0.25}, {583, 0.18, 0.2}, {1127, 0.12, 0.15}, {1771, 0.08, 0.1}};
    Glide thump{95.0, 38.0, 0.08};
    LowPass crunch(2500.0), crumple(1800.0);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = Seconds(i);
        double v = thump(t) * Envelope(t, 0.003, 0.18);
        v += 0.7 * crunch(Noise(i, 601u)) * Envelope(t, 0.001, 0.05) * 2.5;
        if (t > 0.04) v += 0.35 * crumple(Noise(i, 602u)) * Envelope(t - 0.04, 0.002, 0.06) * 2.5;
        for (const auto& p : partials)  // ringing panels: frequency, decay (s), level
            v += p[2] * std::sin(kTwoPi * p[0] * t) * Envelope(t, 0.002, p[1]);
        const double fade = std::min(1.0, (0.7 - t) / 0.05);  // reach silence before the end
        s[i] = static_cast<float>(v * fade);
    }
    Normalise(s, 0.95);
    return s;
}

std::vector<float> SynthFootstep() {
    const int n = kSoundRate / 5;
    Glide heel{120.0, 60.0, 0.03};
    LowPass scuff(3500.0), toe(3000.0);
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = Seconds(i);
        double v = 0.8 * heel(t) * Envelope(t, 0.002, 0.035);
        const double grit = Noise(i, 701u) - 0.5 * Noise(i - 1, 701u);
        v += 0.5 * scuff(grit) * Envelope(t, 0.001, 0.025) * 2.0;
        if (t > 0.06) v += 0.25 * toe(Noise(i, 702u)) * Envelope(t - 0.06, 0.001, 0.02) * 2.0;
        const double fade = std::min(1.0, (0.2 - t) / 0.02);
        s[i] = static_cast<float>(v * fade);
    }
    Normalise(s, 0.8);
    return s;
}

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
    };
    auto u16 = [&](uint32_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);                // PCM
    u16(1);                // mono
    u32(kSoundRate);
    u32(kSoundRate * 2);   // bytes per second
    u16(2);                // bytes per frame
    u16(16);               // bits per sample
    tag("data");
    u32(dataBytes);
    for (float v : samples) {
        double q = std::floor(std::max(-1.0, std::min(1.0, static_cast<double>(v))) * 32767.0 + 0.5);
        u16(static_cast<uint32_t>(static_cast<int32_t>(q)) & 0xFFFF);
    }
    return out;
}

}  // namespace assetgen
