// Finding files named the Windows way, and reading them whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxplat {

// Finds the file a Windows program would open for `name`: '\' separates folders,
// and letter case does not matter. The name is tried as given first (with '\'
// read as '/'); when that fails, each folder and the file are matched without
// regard to case, starting from the working directory (or from '/' for an absolute
// name). Returns false when no regular file matches.
bool ResolveWindowsPath(const char* name, std::string& resolved);

// Reads a regular file into `data`. On failure `error` says why.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error);

// Resolves `name` and reads it; `error` names what went wrong (missing or unreadable).
bool LoadWindowsFile(const char* name, std::vector<uint8_t>& data, std::string& error);

}  // namespace vxplat
