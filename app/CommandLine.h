// The game's command line, as WinMain receives it (without the program's name).
//   --play FILE       watch a saved drive (a file dropped on the program: the same)
//   --state-log FILE  write the state log, as varnex-replay --csv writes it
//   --no-recording    keep no drive (varnex-replay and tests run the game so)
//   --settings FILE   read the settings from FILE instead of the usual file
//   --no-settings     the default settings, no file read (varnex-replay runs the game so)
//   --windowed, --fullscreen  start so, whatever the settings say
//   --version, --help
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    std::string play;       // the drive to watch, or empty
    std::string stateLog;   // the state log to write, or empty
    bool noRecording = false;
    std::string settingsFile;  // another settings file, or empty for the usual one
    bool noSettings = false;
    enum Screen { kScreenFromSettings, kWindowed, kFullScreen } screen = kScreenFromSettings;
    bool version = false;
    bool help = false;
    std::string error;      // what was wrong with the line; empty when it was read
};

// Splits a command line into arguments as Windows does: spaces part them, double
// quotes group, 2n backslashes before a quote give n and the quote groups, 2n+1 give
// n and a quote.
std::vector<std::string> SplitCommandLine(const char* line);

// One argument written so that SplitCommandLine gives it back whole.
std::string QuoteArgument(const std::string& arg);

CommandLine ParseCommandLine(const char* line);

// The usage text of --help; `settingsPath` is the usual settings file on this
// machine (empty when there is no folder for one).
std::string CommandLineUsage(const std::string& settingsPath);
