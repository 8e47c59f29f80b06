// Windows file names on a case-sensitive file system.
#include "paths.h"

#include <dirent.h>
#include <sys/stat.h>

namespace vxplat {

namespace {

// True only when stat succeeds and reports a regular file, so a directory, a missing path or an
// unreadable parent all give false.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only ASCII A to Z are folded to lower case; every other byte must match exactly. The loop stops
// at the first null of either string, and the final check rejects a prefix: "abc" against "ab" is
// false because only one has reached its null.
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
    // An empty folder means a relative path's first part, so the current directory is listed.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, part.c_str())) {
            found = entry->d_name;
            // Without this break a later entry would overwrite the result; when no exact spelling
            // exists, the last case-blind match read is kept.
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
    // Turns "Maps\Level1.map" into "Maps/Level1.map", so both the direct try and the split below
    // see slashes.
    for (char& c : path)
        if (c == '\\') c = '/';
    // An exact name is tried first, which needs no directory listings.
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
        // Doubled or trailing slashes give empty parts; those and "." are skipped.
        if (part.empty() || part == ".") continue;
        bool last = end >= path.size();
        std::string next;
        if (part == "..") {
            next = part;
        } else {
            next = FindIgnoringCase(current, part);
            if (next.empty()) return false;
        }
        // The separator is added only when needed: "/" plus "usr" gives "/usr", "/usr" plus
        // "share" gives "/usr/share", and "" plus "maps" gives "maps".
        current += (current.empty() || current.back() == '/') ? next : "/" + next;
        if (!last && !IsDirectory(current)) return false;
    }
    // A name ending in a folder fails here: "maps/" passes the folder check on "maps", then the
    // loop ends on the empty part.
    if (!IsRegularFile(current)) return false;
    resolved = current;
    return true;
}

}  // namespace vxplat
