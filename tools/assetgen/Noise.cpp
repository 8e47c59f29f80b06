/*
 * Deterministic pseudo-random values for texture painting and layout. Hash mixes a 32-bit integer,
 * and the two-coordinate overload folds x, y and a seed into it. HashUnit turns that into a
 * lattice value in [0, 1). ValueNoise blends the four lattice values around a point with a
 * smoothstep, and FractalNoise sums octaves of it. Rng advances a linear congruential state and
 * passes it through Hash.
 */
#include "Noise.h"

#include <cmath>

namespace assetgen {

uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

uint32_t Hash(int x, int y, uint32_t seed)
{
    return Hash(static_cast<uint32_t>(x) * 0x9E3779B1u ^ Hash(static_cast<uint32_t>(y) + seed * 0x85EBCA77u));
}

float HashUnit(int x, int y, uint32_t seed)
{
    // The top 24 bits fit a float's mantissa exactly, so the largest result is 1 - 2^-24 and never
    // rounds up to 1.
    return static_cast<float>(Hash(x, y, seed) >> 8) / 16777216.0f;
}

static int Wrap(int v, int period)
{
    // C++ % keeps the sign of the dividend, so Wrap(-1, 4) first gives -1 and is then shifted to
    // 3.
    int r = v % period;
    return r < 0 ? r + period : r;
}

// Smoothstep has zero slope at 0 and 1, so neighbouring cells join without visible creases.
static float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float ValueNoise(float x, float y, float cell, int period, uint32_t seed)
{
    float fx = x / cell, fy = y / cell;
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = Smooth(fx - static_cast<float>(ix)), ty = Smooth(fy - static_cast<float>(iy));
    int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    float a = HashUnit(x0, y0, seed), b = HashUnit(x1, y0, seed);
    float c = HashUnit(x0, y1, seed), d = HashUnit(x1, y1, seed);
    float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, float cell, int period, int octaves, uint32_t seed)
{
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed so the layers are not copies of one another.
        sum += weight * ValueNoise(x, y, cell, period, seed + static_cast<uint32_t>(o) * 101u);
        total += weight;
        weight *= 0.5f;
        cell *= 0.5f;
        // Halving the cell while doubling the period keeps cell times period constant, so every
        // octave wraps at the same pixel distance.
        period *= 2;
    }
    // Dividing by the summed weights keeps the result in the [0, 1) range of a single octave.
    return sum / total;
}

uint32_t Rng::Next()
{
    m_state = m_state * 1664525u + 1013904223u;
    return Hash(m_state);
}

float Rng::Unit() { return static_cast<float>(Next() >> 8) / 16777216.0f; }

int Rng::Range(int lo, int hi)
{
    // For example, Range(2, 5) takes Next() modulo 4 and adds 2.
    return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1));
}

}  // namespace assetgen
