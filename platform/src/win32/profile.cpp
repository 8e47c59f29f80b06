// Initialization files read and written the Windows way: "[section]" lines open a
// section, "key=value" lines follow; names match without regard to case, the first
// section and the first key of a name count, blanks around names and values do not,
// a value between matching quotes loses them, and ';' starts a comment line. The
// file is read afresh on every call, so a change made by hand is seen at once.
#include "internal.h"
#include "paths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string text;    // without its line end
    bool section;        // "[name]"
    std::string name;    // the section's or the key's name, trimmed
    std::string value;   // a key's value, trimmed, outer quotes removed
    bool hasValue;       // the key line has an '='
};

struct Profile {
    std::vector<Line> lines;
    std::string lineEnd = "\n";  // the file's own, kept when writing
    bool finalLineEnd = true;     // the last line had one
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
    }
    return i == a.size() && !b[i];
}

Line ParseLine(const std::string& text) {
    Line line{text, false, "", "", false};
    const std::string t = Trim(text);
    if (t.empty() || t[0] == ';') return line;
    if (t[0] == '[') {
        const size_t close = t.find(']');
        line.section = true;
        line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    const size_t eq = t.find('=');
    line.name = Trim(t.substr(0, eq));
    if (eq != std::string::npos) {
        line.hasValue = true;
        line.value = Trim(t.substr(eq + 1));
        const size_t n = line.value.size();
        if (n >= 2 && (line.value[0] == '"' || line.value[0] == '\'') && line.value[n - 1] == line.value[0])
            line.value = line.value.substr(1, n - 2);
    }
    return line;
}

// The file's lines; false when it cannot be found or read (it then holds none).
bool ReadProfile(const char* fileName, Profile& profile) {
    std::string path;
    std::vector<uint8_t> data;
    std::string error;
    if (!fileName || !vxplat::ResolveWindowsPath(fileName, path) || !vxplat::ReadWholeFile(path, data, error))
        return false;
    const std::string text(data.begin(), data.end());
    if (text.find("\r\n") != std::string::npos) profile.lineEnd = "\r\n";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        std::string lineText = text.substr(pos, end - pos);
        if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
        profile.lines.push_back(ParseLine(lineText));
        profile.finalLineEnd = ended;
        pos = end + 1;
    }
    return true;
}

// Index of the first "[section]" line of that name, or -1.
int FindSection(const Profile& profile, const char* section) {
    for (size_t i = 0; i < profile.lines.size(); ++i)
        if (profile.lines[i].section && SameName(profile.lines[i].name, section)) return static_cast<int>(i);
    return -1;
}

// One past the last line of the section that starts at `header`.
size_t SectionEnd(const Profile& profile, int header) {
    size_t i = static_cast<size_t>(header) + 1;
    while (i < profile.lines.size() && !profile.lines[i].section) ++i;
    return i;
}

// Index of the first line of key `key` in the section at `header`, or -1.
int FindKey(const Profile& profile, int header, const char* key) {
    const size_t end = SectionEnd(profile, header);
    for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        if (!profile.lines[i].name.empty() && SameName(profile.lines[i].name, key)) return static_cast<int>(i);
    return -1;
}

// Copies a list of names, each ended by a null and the list by one more; a list that
// does not fit is cut, its last name ended by two nulls. Returns the characters
// copied without the final null.
DWORD CopyList(const std::vector<std::string>& names, char* out, DWORD size) {
    if (!out || size == 0) return 0;
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    DWORD used = 0;
    for (const std::string& name : names) {
        for (char c : name) {
            if (used + 2 >= size) {
                out[used] = '\0';
                out[used + 1] = '\0';
                return size - 2;
            }
            out[used++] = c;
        }
        if (used + 2 >= size) {
            out[used] = '\0';
            out[used + 1] = '\0';
            return size - 2;
        }
        out[used++] = '\0';
    }
    out[used] = '\0';
    return used;
}

// Copies one string, cut to the buffer. Returns the characters copied without the null.
DWORD CopyString(const std::string& value, char* out, DWORD size) {
    if (!out || size == 0) return 0;
    const size_t n = value.size() < size - 1 ? value.size() : size - 1;
    value.copy(out, n);
    out[n] = '\0';
    return static_cast<DWORD>(n);
}

// The text of `profile` as a file: its lines with their line ends.
std::string ProfileText(const Profile& profile) {
    std::string text;
    for (size_t i = 0; i < profile.lines.size(); ++i) {
        text += profile.lines[i].text;
        if (i + 1 < profile.lines.size() || profile.finalLineEnd) text += profile.lineEnd;
    }
    return text;
}

bool WriteProfile(const char* fileName, const Profile& profile) {
    std::string path;
    if (!vxplat::ResolveWindowsPath(fileName, path)) {
        path = fileName;  // a new file, made where the name says
        for (char& c : path)
            if (c == '\\') c = '/';
    }
    // Written beside and renamed over, so that a failed write leaves the old file whole.
    const std::string temporary = path + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    const std::string text = ProfileText(profile);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

extern "C" {

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    Profile profile;
    ReadProfile(lpFileName, profile);

    if (!lpAppName) {  // every section's name
        std::vector<std::string> names;
        for (const Line& line : profile.lines)
            if (line.section) names.push_back(line.name);
        return CopyList(names, lpReturnedString, nSize);
    }
    const int header = FindSection(profile, lpAppName);
    if (!lpKeyName) {  // every key's name in the section
        std::vector<std::string> names;
        if (header >= 0) {
            const size_t end = SectionEnd(profile, header);
            for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
                if (!profile.lines[i].name.empty()) names.push_back(profile.lines[i].name);
        }
        return CopyList(names, lpReturnedString, nSize);
    }
    const int key = header >= 0 ? FindKey(profile, header, lpKeyName) : -1;
    if (key >= 0) return CopyString(profile.lines[key].value, lpReturnedString, nSize);
    // The default loses its trailing blanks.
    std::string fallback = lpDefault ? lpDefault : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.pop_back();
    return CopyString(fallback, lpReturnedString, nSize);
}

UINT WINAPI GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    Profile profile;
    if (!lpAppName || !lpKeyName || !ReadProfile(lpFileName, profile)) return static_cast<UINT>(nDefault);
    const int header = FindSection(profile, lpAppName);
    const int key = header >= 0 ? FindKey(profile, header, lpKeyName) : -1;
    if (key < 0) return static_cast<UINT>(nDefault);
    // The number the value starts with; a value that starts with none reads as 0.
    const char* p = profile.lines[key].value.c_str();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    UINT n = 0;
    while (*p >= '0' && *p <= '9') n = n * 10u + static_cast<UINT>(*p++ - '0');
    return negative ? 0u - n : n;
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName) {
    if (!lpAppName || !lpFileName) return FALSE;
    Profile profile;
    ReadProfile(lpFileName, profile);
    const int header = FindSection(profile, lpAppName);

    if (!lpKeyName) {  // the whole section goes
        if (header < 0) return TRUE;
        profile.lines.erase(profile.lines.begin() + header, profile.lines.begin() + SectionEnd(profile, header));
        return WriteProfile(lpFileName, profile);
    }
    const int key = header >= 0 ? FindKey(profile, header, lpKeyName) : -1;
    if (!lpString) {  // the key goes
        if (key < 0) return TRUE;
        profile.lines.erase(profile.lines.begin() + key);
        return WriteProfile(lpFileName, profile);
    }

    const Line line = ParseLine(std::string(lpKeyName) + "=" + lpString);
    if (key >= 0) {
        profile.lines[key] = line;
    } else if (header >= 0) {
        // After the section's last line that is not blank.
        size_t at = SectionEnd(profile, header);
        while (at > static_cast<size_t>(header) + 1 && Trim(profile.lines[at - 1].text).empty()) --at;
        profile.lines.insert(profile.lines.begin() + at, line);
    } else {
        if (!profile.finalLineEnd) profile.finalLineEnd = true;
        profile.lines.push_back(ParseLine(std::string("[") + lpAppName + "]"));
        profile.lines.push_back(line);
    }
    profile.finalLineEnd = true;
    return WriteProfile(lpFileName, profile);
}

}  // extern "C"
