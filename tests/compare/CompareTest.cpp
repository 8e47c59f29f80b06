/*
 * Checks the run-comparison helpers on inputs built in memory or written to temporary files: where
 * two runs may start to drift, how state logs are matched cell by cell, how log and WAV files are
 * read, and how screenshots and sound are matched. Drive builds a log of identical rows, and Set
 * edits one cell by column name. Each case therefore differs from the steady drive only in the
 * cells it names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "RunCompare.h"

namespace {

// A car driving along -z at 20 units/s with the throttle at 0.2, the man standing by.
StateLogTable Drive(int frames) {
    StateLogTable log;
    log.columns = {"frame", "car_vx", "car_vz", "car_speed", "car_throttle", "man_x", "man_z", "view_mode"};
    // Every row has velocity (0, -20), speed 20, throttle 0.2, the man at (5, 5) and view mode 1.
    for (int f = 0; f < frames; ++f) log.rows.push_back({double(f), 0, -20, 20, 0.2, 5, 5, 1});
    return log;
}

void Set(StateLogTable& log, int frame, const std::string& column, double value) {
    // The column name must be one of Drive's columns for the index to be valid.
    log.rows[frame][static_cast<size_t>(log.Column(column))] = value;
}

TEST(RunCompare, RunsMayDriftFromTheFirstCollisionOrSlowCoasting) {
    // The expected drift is the first frame that may differ, or the row count of 10 when nothing
    // does. Dropping car_vz from -20 to -2 at frame 6 counts as a hit there, while -5 does not.
    // The man's z stepping 0.5 a frame and then 0.2 from frame 4 counts, while stopping does not.
    const struct { const char* what; void (*change)(StateLogTable&); int drift; } cases[] = {
        {"a steady drive", [](StateLogTable&) {}, 10},
        {"the car's velocity cut to a tenth",
         [](StateLogTable& l) { for (int f = 6; f < 10; ++f) Set(l, f, "car_vz", -2); }, 6},
        {"cut to a quarter: no hit",
         [](StateLogTable& l) { for (int f = 6; f < 10; ++f) Set(l, f, "car_vz", -5); }, 10},
        {"the man's step cut short",
         [](StateLogTable& l) { for (int f = 0; f < 10; ++f) Set(l, f, "man_z", f < 4 ? -0.5 * f : -1.5 - 0.2 * (f - 3)); },
         4},
        {"the man stopping: no hit",
         [](StateLogTable& l) { for (int f = 0; f < 10; ++f) Set(l, f, "man_z", f < 4 ? -0.5 * f : -1.5); }, 10},
        {"coasting below 10 units/s",
         [](StateLogTable& l) {
             // The throttle is cut from frame 2, yet the expected drift is 4: only the frame where
             // the speed falls below 10 counts.
             for (int f = 2; f < 10; ++f) {
                 Set(l, f, "car_throttle", 0);
                 Set(l, f, "car_speed", 13 - f);  // 10 at frame 3, 9 at frame 4
             }
         },
         4},
    };
    for (const auto& c : cases) {
        StateLogTable log = Drive(10);
        c.change(log);
        EXPECT_EQ(DriftFrame(log), c.drift) << c.what;
    }
}

TEST(RunCompare, StateLogsAgreeWithinTheToleranceUpToTheDriftAndInDiscreteColumnsThroughout) {
    // One run changed in one cell; with `hit`, both runs hit something at frame 6.
    const struct { const char* what; bool hit; int frame; const char* column; double value; bool same; } cases[] = {
        {"a last-bit difference", false, 3, "car_vz", -20.0001, true},
        {"relative 1e-3 exceeded", false, 3, "car_vz", -20.03, false},
        {"absolute 1e-3 near zero", false, 3, "car_vx", 0.0009, true},
        {"beyond it", false, 3, "car_vx", 0.002, false},
        {"drift after the hit", true, 8, "man_x", 7, true},
        {"a view mode after the hit", true, 8, "view_mode", 2, false},
    };
    for (const auto& c : cases) {
        // Both runs start identical and only windows gets the changed cell. -20.0001 is within a
        // relative 1e-3 of -20, while -20.03 is 1.5e-3 off. Near zero an absolute 1e-3 applies, so
        // 0.0009 passes and 0.002 fails.
        StateLogTable linux = Drive(10), windows = Drive(10);
        // With hit, both runs slow at frame 6, which becomes the drift. A man_x difference at
        // frame 8 is then ignored, but view_mode is still compared there.
        if (c.hit)
            for (int f = 6; f < 10; ++f) {
                Set(linux, f, "car_vz", -2);
                Set(windows, f, "car_vz", -2);
            }
        Set(windows, c.frame, c.column, c.value);
        const LogComparison result = CompareStateLogs(linux, windows);
        const std::string where = std::string(c.column) + ", frame " + std::to_string(c.frame);
        EXPECT_EQ(result.same, c.same) << c.what << ": " << result.failure;
        if (!c.same) {
            // The failure text must start with the column and frame of the bad cell.
            EXPECT_EQ(result.failure.rfind(where, 0), 0u) << c.what << ": " << result.failure;
        } else if (!c.hit) {
            // When nothing fails, worstWhere still names the cell with the largest difference.
            EXPECT_EQ(result.worstWhere, where) << c.what;
        }
    }
    // Logs of different lengths never agree.
    StateLogTable shorter = Drive(9);
    EXPECT_FALSE(CompareStateLogs(Drive(10), shorter).same);
}

TEST(RunCompare, StateLogFilesSkipTheReportLinesAndNameABadCell) {
    const std::string path = testing::TempDir() + "/run_compare.csv";
    const struct { const char* text; bool read; const char* error; } cases[] = {
        {"frame,car_x\n0,1.5\n1,2.5\ntimedemo: 1 frames, 0.1 s, 10.0 fps, frame ms p50 1 p99 1\n", true, ""},
        {"frame,car_x\n0,1.5\n1,2.5\nresources at exit: device 2 references; 1 alive, 1 references, 0 in the default pool\n",
         true, ""},
        {"frame,car_x\n0,1.5\n1,two\n", false, ":3: 'two'"},
        {"frame,car_x\n0\n", false, ":2: 1 cells"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary) << c.text;
        StateLogTable log;
        std::string error;
        EXPECT_EQ(ReadStateLog(path, log, error), c.read) << c.text;
        // An empty expected error is found in any string, so the readable cases pass this check
        // whatever the message says.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.read) {
            EXPECT_EQ(log.rows.size(), 2u);
        }
    }
    std::remove(path.c_str());
}

TEST(RunCompare, PixelsAgreeWithinEightLevelsPerChannelOutsideTheTextBoxes) {
    // Four RGBA pixels of 100, with an inclusive tolerance: 8 levels agree and 9 do not. Without
    // boxes, pixels 0 and 2 agree out of 4, giving 0.5. The box {3, 0, 4, 1} leaves out pixel 3,
    // giving 2 of 3.
    Picture a{4, 1, std::vector<uint8_t>(16, 100)}, b = a;
    b.rgba[0] = 108;   // pixel 0: red 8 levels off, agrees
    b.rgba[5] = 91;    // pixel 1: green 9 levels off
    b.rgba[11] = 0;    // pixel 2: alpha is not compared
    b.rgba[14] = 200;  // pixel 3: blue far off, but inside a text box
    EXPECT_DOUBLE_EQ(AgreeingShare(a, b, {}, 8), 0.5);
    EXPECT_DOUBLE_EQ(AgreeingShare(a, b, {{3, 0, 4, 1}}, 8), 2.0 / 3);
    Picture taller{4, 2, std::vector<uint8_t>(32, 100)};
    // Pictures of different sizes give a negative share.
    EXPECT_LT(AgreeingShare(a, taller, {}, 8), 0);
}

TEST(RunCompare, SoundsAgreeWithinTheStepsAllowedUpToTheDrift) {
    // 4 game frames of 2 stereo frames each; the runs may drift from game frame 2.
    Sound a{44100, std::vector<int16_t>(16, 1000)};
    struct Case {
        size_t sample;
        int offset;
        bool same;
        int worst;
    } cases[] = {
        {0, 0, true, 0},     // identical
        {3, 1, true, 1},     // one step, allowed
        {7, -2, false, 2},   // two steps in the last sample compared
        {8, 500, true, 0},   // past the drift: not compared
    };
    for (const Case& k : cases) {
        Sound b = a;
        b.samples[k.sample] = static_cast<int16_t>(b.samples[k.sample] + k.offset);
        const SoundComparison c = CompareSounds(a, b, 2, 4, 1);
        EXPECT_EQ(c.same, k.same) << "sample " << k.sample;
        EXPECT_EQ(c.worst, k.worst) << "sample " << k.sample;
        EXPECT_EQ(c.compared, 8u);
    }
    // A different length or a different sample rate makes the sounds differ.
    Sound shorter{44100, std::vector<int16_t>(14, 1000)}, slower{22050, a.samples};
    EXPECT_FALSE(CompareSounds(a, shorter, 2, 4, 1).same);
    EXPECT_FALSE(CompareSounds(a, slower, 2, 4, 1).same);
}

TEST(RunCompare, SoundFilesAreReadPastOtherChunksAndRefusedInOtherFormats) {
    auto wav = [](uint16_t channels, bool listChunk) {
        std::string body = "WAVE";
        auto u16 = [&body](uint16_t v) { body += char(v & 0xFF), body += char(v >> 8); };
        auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
        // Comma operators chain the appends; LIST holds three bytes plus one pad byte.
        if (listChunk) body += "LIST", u32(3), body += "abc", body += '\0';  // odd size, padded
        body += "fmt ", u32(16), u16(1), u16(channels), u32(44100), u32(44100 * 2 * channels), u16(2 * channels), u16(16);
        // 0xFFFF is read back as the signed sample -1.
        body += "data", u32(4), u16(0x1234), u16(0xFFFF);
        std::string file = "RIFF";
        const uint32_t size = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) file += char(size >> (8 * i) & 0xFF);
        const std::string path = testing::TempDir() + "/compare-sound.wav";
        std::ofstream(path, std::ios::binary) << file + body;
        return path;
    };
    Sound sound;
    std::string error;
    ASSERT_TRUE(ReadSound(wav(2, true), sound, error)) << error;
    EXPECT_EQ(sound.rate, 44100);
    EXPECT_EQ(sound.samples, (std::vector<int16_t>{0x1234, -1}));
    // The mono file is refused even though it is well formed.
    EXPECT_FALSE(ReadSound(wav(1, false), sound, error));
    EXPECT_NE(error.find("not a 16-bit stereo PCM WAV file"), std::string::npos);
    EXPECT_FALSE(ReadSound(testing::TempDir() + "/no-such.wav", sound, error));
}

}  // namespace
