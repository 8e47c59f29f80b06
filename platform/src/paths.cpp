// Windows file names on a case-sensitive file system.
#include "paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vxplat {

namespace {

const size_t kMaxFileBytes = size_t(512) << 20;  // larger files are not game data

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return *a == *b;
}

// The entry of `folder` whose name equals `part` ignoring case ("" when none).
std::string FindIgnoringCase(const std::string& folder, const std::string& part) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, part.c_str())) {
            found = entry->d_name;
            if (found == part) break;  // an exact match wins over other spellings
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

bool ResolveWindowsPath(const char* name, std::string& resolved) {
    if (!name || !*name) return false;
    std::string path(name);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (IsRegularFile(path)) {
        resolved = path;
        return true;
    }

    // Folder by folder, ignoring case.
    std::string current = path[0] == '/' ? "/" : "";
    size_t pos = 0;
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        bool last = end >= path.size();
        std::string next;
        if (part == "..") {
            next = part;
        } else {
            next = FindIgnoringCase(current, part);
            if (next.empty()) return false;
        }
        current += (current.empty() || current.back() == '/') ? next : "/" + next;
        if (!last && !IsDirectory(current)) return false;
    }
    if (!IsRegularFile(current)) return false;
    resolved = current;
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        error = "cannot read";
        std::fclose(file);
        return false;
    }
    if (static_cast<unsigned long>(size) > kMaxFileBytes) {
        error = "file too large";
        std::fclose(file);
        return false;
    }
    data.resize(static_cast<size_t>(size));
    size_t got = size > 0 ? std::fread(data.data(), 1, data.size(), file) : 0;
    std::fclose(file);
    if (got != data.size()) {
        error = "read error";
        return false;
    }
    return true;
}

bool LoadWindowsFile(const char* name, std::vector<uint8_t>& data, std::string& error) {
    std::string path;
    if (!ResolveWindowsPath(name, path)) {
        error = "file not found";
        return false;
    }
    return ReadWholeFile(path, data, error);
}

}  // namespace vxplat
