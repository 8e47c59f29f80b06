// What recording a drive costs the game each frame: the frame's time, the pad's
// state compared with the last, and now and then a key or a mouse item.
#include <benchmark/benchmark.h>

#include "drive/Recording.h"

namespace {

void RecordFrame(benchmark::State& state) {
    Recording recording;
    DIJOYSTATE2 pad{};
    int frame = 0;
    for (auto _ : state) {
        recording.BeginFrame(0.016f + (frame % 7) * 0.0001f);
        if (frame % 4 == 0) recording.Key(DIK_UP, frame % 8 == 0);
        if (frame % 2 == 0) recording.Mouse(DIMOFS_X, frame % 40 - 20);
        pad.lX = frame % 64 == 0 ? frame % 2000 - 1000 : pad.lX;  // the stick moved now and then
        recording.Pad(&pad);
        ++frame;
    }
    state.counters["bytes_per_frame"] = static_cast<double>(recording.Bytes()) / frame;
}
BENCHMARK(RecordFrame);

}  // namespace

BENCHMARK_MAIN();
