// Two runs of the same replay script compared: their state logs, pictures and sound.
// Used to hold the Windows build (under Wine) against the Linux one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StateLogTable {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;  // one per frame

    int Column(const std::string& name) const;  // -1 when absent
};

// Reads a state log (CSV with a header row; a timedemo line is skipped).
bool ReadStateLog(const std::string& path, StateLogTable& log, std::string& error);

// The first frame from which the two builds' runs may drift apart, or the row count.
// Last-bit differences between the C runtimes' sinf, atanf, ... are amplified past
// recognition by a collision (whether the push comes in this frame or the next) and
// by the car coasting slowly, where the slip ratio swings between its limits. So:
// the first collision (the car's horizontal velocity cut to a fifth or less in one
// frame: the response keeps a tenth of it; the man's step cut below three quarters
// of the one before: the push back), or the first frame the car coasts (throttle 0)
// below 10 units/s.
int DriftFrame(const StateLogTable& log);

struct LogComparison {
    bool same = true;       // within the tolerances below
    std::string failure;    // the first departure, when not
    int driftFrame = 0;     // continuous columns compared before this frame
    double worst = 0;       // largest scaled difference of the compared values
    std::string worstWhere; // "column, frame N"
};

// The discrete columns (car_mode, view_mode, page) must be equal on every row; the
// others within 1e-3 relative (1e-3 absolute below 1) up to DriftFrame of either run.
LogComparison CompareStateLogs(const StateLogTable& a, const StateLogTable& b);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
bool ReadPicture(const std::string& path, Picture& picture);

struct PixelBox {
    int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
};

// The share of the pixels outside `excluded` whose red, green and blue each differ
// by at most `levels`; -1 when the pictures' sizes differ.
double AgreeingShare(const Picture& a, const Picture& b, const std::vector<PixelBox>& excluded, int levels);

// A replay's sound (--wav): 16-bit PCM, stereo, interleaved.
struct Sound {
    int rate = 0;
    std::vector<int16_t> samples;
};
bool ReadSound(const std::string& path, Sound& sound, std::string& error);

struct SoundComparison {
    bool same = true;
    std::string failure;
    size_t compared = 0;   // samples compared, both channels
    int worst = 0;         // largest difference, in steps
    size_t differing = 0;  // compared samples that differ at all
};

// The same rate and length, and the samples of the first `frames` of `of` game
// frames (the part before the runs may drift) at most `maxSteps` apart.
SoundComparison CompareSounds(const Sound& a, const Sound& b, int frames, int of, int maxSteps);
