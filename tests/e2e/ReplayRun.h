// Runs varnex-replay on a script and reads its state log back.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ReplayRun {
    int status = -1;
    std::string errors;                      // what the game and the tool wrote to stderr
    std::string timedemo;                    // the timedemo line, with --timedemo
    std::string resources;                   // what the device was left with, with --resources
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;   // one per frame

    double At(size_t frame, const std::string& column) const;
    double Last(const std::string& column) const { return At(rows.size() - 1, column); }
};

// The first frame at which the car's speed was cut to about a tenth (a building
// pushed it back), or -1.
int FirstCarHit(const ReplayRun& run);

// `script` is a file name under tests/e2e/scripts; `root` a folder under tests/e2e/roots,
// or empty for the shipped game's assets. Extra arguments are passed before the script.
// The tool runs in `workDir` (screenshots land there), or in the test's own folder.
ReplayRun RunReplay(const std::string& script, const std::string& root = "", const std::string& extra = "",
                    const std::string& workDir = "");
