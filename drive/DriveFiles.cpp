#include "drive/DriveFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Drive files are the only ones named so; their names sort by date.
bool IsDriveFile(const std::string& name) {
    return name.size() == 27 && name.compare(0, 6, "drive-") == 0 && name.compare(23, 4, ".txt") == 0;
}

}  // namespace

std::string DrivesFolder() {
    // Windows always sets LOCALAPPDATA; other systems do not.
    const std::string local = Env("LOCALAPPDATA");
    if (!local.empty()) return (fs::path(local) / "Varnex" / "drives").string();
    const std::string data = Env("XDG_DATA_HOME");
    if (!data.empty()) return (fs::path(data) / "varnex" / "drives").string();
    const std::string home = Env("HOME");
    if (!home.empty()) return (fs::path(home) / ".local" / "share" / "varnex" / "drives").string();
    return "";
}

std::string DriveFileName(std::time_t when) {
    char name[32];
    const std::tm* local = std::localtime(&when);
    if (!local || !std::strftime(name, sizeof name, "drive-%Y-%m-%d-%H%M%S.txt", local)) return "drive.txt";
    return name;
}

std::string SaveDrive(const std::string& folder, const std::string& name, const std::string& text, std::string& error) {
    if (folder.empty()) {
        error = "no folder for drives (neither LOCALAPPDATA, XDG_DATA_HOME nor HOME is set)";
        return "";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string path = (fs::path(folder) / name).string();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = "cannot write " + path;
        return "";
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        error = "cannot write " + path;
        return "";
    }

    std::vector<std::string> drives;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (IsDriveFile(file)) drives.push_back(file);
    }
    std::sort(drives.begin(), drives.end());
    for (size_t i = 0; i + kDrivesKept < drives.size(); ++i) fs::remove(fs::path(folder) / drives[i], ec);
    return path;
}
