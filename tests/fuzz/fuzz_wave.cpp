// Fuzzes the WAV reader: any bytes as a sound file.
#include <cstddef>
#include <cstdint>

#include "audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveData wave;
    const char* fault = nullptr;
    if (ParseWave(data, size, wave, fault) && wave.samples.size() % wave.format.nBlockAlign != 0) __builtin_trap();
    return 0;
}
