// Where drives are saved: the player's data folder of each system, one file per
// drive named by its date and time, the latest kDrivesKept kept.
#pragma once

#include <ctime>
#include <string>

const int kDrivesKept = 20;

// Windows: %LOCALAPPDATA%\Varnex\drives; elsewhere $XDG_DATA_HOME/varnex/drives, else
// ~/.local/share/varnex/drives. Empty when none of these is known.
std::string DrivesFolder();

// "drive-YYYY-MM-DD-HHMMSS.txt" for the local time `when`.
std::string DriveFileName(std::time_t when);

// Writes `text` as `name` in `folder` (made if missing), then removes the oldest
// drives beyond kDrivesKept. Returns the file's path, or empty with `error` set.
std::string SaveDrive(const std::string& folder, const std::string& name, const std::string& text, std::string& error);
