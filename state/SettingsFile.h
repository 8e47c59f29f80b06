// The settings file: an initialization file read at start-up through the Win32
// profile functions. Sections and keys are described in the README.
#pragma once

#include <string>
#include <vector>

#include "state/Settings.h"

// The player's usual settings file: %APPDATA%\Varnex\varnex.ini on Windows (on
// Linux the layer's APPDATA is the XDG config folder, so ~/.config/varnex/varnex.ini).
// Empty when there is no such folder.
std::string DefaultSettingsPath();

// Reads `path` over the defaults in `settings`. A missing file changes nothing and
// says nothing. Every setting that cannot be used keeps its default and adds one
// line "file:line: reason" to `problems`; the others apply. A file that is not
// readable text of a sensible size is treated as missing, with one line.
void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& problems);

