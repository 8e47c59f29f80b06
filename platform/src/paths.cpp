// Reading files the game names.
#include "paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace vxplat {

namespace {

const size_t kMaxFileBytes = size_t(512) << 20;  // larger files are not game data

}  // namespace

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
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        error = "out of memory";
        std::fclose(file);
        return false;
    }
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
