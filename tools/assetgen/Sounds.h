// The game's sounds, synthesised: mono 16-bit PCM at kSoundRate, written as WAV
// files. Loops hold whole periods of every component, so they repeat without a seam.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

const int kSoundRate = 22050;  // Hz

// Engine at idle: a 45 Hz firing note with falling harmonics, 24 periods (0.53 s).
// The game raises its pitch with SetFrequency.
std::vector<float> SynthEngine();
// Tyre squeal: a warbling screech around 1.8 and 2.6 kHz, 0.5 s loop.
std::vector<float> SynthSqueal();
// A hit on a wall: a falling thump, a crunch and ringing panels, 0.7 s.
std::vector<float> SynthImpact();
// One footstep: heel thud and scuff, 0.2 s.
std::vector<float> SynthFootstep();

// A RIFF WAVE file of the samples (full scale 1.0; clipped), mono 16-bit at kSoundRate.
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples);

}  // namespace assetgen
