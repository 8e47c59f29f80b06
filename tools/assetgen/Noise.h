// Deterministic hashing and value noise for the painted textures: the same inputs
// give the same bytes on every machine (no library random engines, no clock).
#pragma once

#include <cstdint>

namespace assetgen {

// 32-bit integer hash (avalanching), the root of every random choice.
uint32_t Hash(uint32_t x);
uint32_t Hash(int x, int y, uint32_t seed);

// Uniform value in [0, 1) from a lattice point.
float HashUnit(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1), one lattice cell per `cell` pixels, wrapping with
// period `period` cells so tiled textures have no seams.
float ValueNoise(float x, float y, float cell, int period, uint32_t seed);

// Sum of octaves of ValueNoise (each half the cell size and half the weight), in [0, 1).
float FractalNoise(float x, float y, float cell, int period, int octaves, uint32_t seed);

// Small sequential generator for layout choices.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    uint32_t Next();
    float Unit();                     // [0, 1)
    int Range(int lo, int hi);        // [lo, hi] inclusive
private:
    uint32_t m_state;
};

}  // namespace assetgen
