// The settings file. Values come through the profile functions, as any Windows
// program reads its .ini; the file's own lines are scanned too, to find the line
// each problem is on and what the profile functions pass over in silence (a
// section or a key given twice, a line that is not "key=value").
#include "state/SettingsFile.h"

#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/KeyNames.h"

namespace {

const long kMaxFileSize = 64 * 1024;  // larger is not a settings file
const DWORD kValueSize = 256;

// One "key=value" line of the file, where the profile functions will look.
struct Entry {
    int line;
    std::string section;  // as written in its header, trimmed
    std::string key;      // trimmed
    bool firstSection;    // in the first section of its name (the one read)
    bool firstKey;        // the first of its name in that section (the one read)
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool KnownSection(const std::string& name) {
    const char* const known[] = {"keys", "mouse", "pad", "sound", "display", "world"};
    for (const char* k : known)
        if (Lower(name) == k) return true;
    return false;
}

class Reader {
public:
    Reader(const std::string& path, Settings& settings, std::vector<std::string>& problems)
        : m_path(path), m_settings(settings), m_problems(problems), m_bound(), m_boundAction() {}

    // The file's text, or false (with one problem when it exists but cannot serve).
    bool ReadText(std::string& text);
    // Scans the lines: entries to read, and problems with the lines themselves.
    std::vector<Entry> Scan(const std::string& text);
    // Applies one entry of a known section and key.
    void Apply(const Entry& entry);

private:
    void Problem(int line, const std::string& reason) {
        m_problems.push_back(m_path + ":" + std::to_string(line) + ": " + reason);
    }
    std::string Value(const Entry& entry) {
        char value[kValueSize];
        GetPrivateProfileStringA(entry.section.c_str(), entry.key.c_str(), "", value, kValueSize, m_path.c_str());
        // The profile functions keep a comment after the value; no value has a ';'.
        std::string text(value);
        return Trim(text.substr(0, text.find(';')));
    }
    bool Number(const Entry& entry, const std::string& value, double low, double high, double& out);
    bool Flag(const Entry& entry, const std::string& value, bool& out);
    void Keys(const Entry& entry, Action action, const std::string& value);

    std::string m_path;
    Settings& m_settings;
    std::vector<std::string>& m_problems;
    int m_bound[256];  // line that bound each DIK code, 0 for none (defaults are not bindings)
    int m_boundAction[256];
};

bool Reader::ReadText(std::string& text) {
    errno = 0;
    FILE* file = std::fopen(m_path.c_str(), "rb");
    if (!file) {
        if (errno != ENOENT) m_problems.push_back(m_path + ": cannot be read (" + std::strerror(errno) + "); defaults used");
        return false;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && static_cast<long>(text.size()) <= kMaxFileSize)
        text.append(buffer, n);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        m_problems.push_back(m_path + ": cannot be read (" + std::strerror(error ? error : EIO) + "); defaults used");
        return false;
    }
    if (static_cast<long>(text.size()) > kMaxFileSize) {
        m_problems.push_back(m_path + ": larger than 64 KiB, not a settings file; defaults used");
        return false;
    }
    return true;
}

std::vector<Entry> Reader::Scan(const std::string& text) {
    std::vector<Entry> entries;
    std::vector<std::string> sections;  // names seen, lower case
    std::vector<std::string> keys;      // names seen in the current section, lower case
    std::string section;
    bool firstSection = false;
    bool known = true;
    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++number;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            firstSection = true;
            known = KnownSection(section);
            if (!known) Problem(number, "unknown section [" + section + "]");
            for (const std::string& seen : sections)
                if (seen == Lower(section)) firstSection = false;
            if (known && !firstSection) Problem(number, "[" + section + "] again: only the first [" + section + "] is read");
            sections.push_back(Lower(section));
            keys.clear();
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            Problem(number, "not a key=value line");
            continue;
        }
        if (section.empty()) {
            Problem(number, line + " is outside any section");
            continue;
        }
        if (!known) continue;  // said once, at its header
        Entry entry{number, section, Trim(line.substr(0, eq)), firstSection, true};
        for (const std::string& seen : keys)
            if (seen == Lower(entry.key)) entry.firstKey = false;
        keys.push_back(Lower(entry.key));
        if (firstSection && !entry.firstKey)
            Problem(number, entry.key + " again in [" + section + "]: only the first is read");
        entries.push_back(entry);
    }
    return entries;
}

bool Reader::Number(const Entry& entry, const std::string& value, double low, double high, double& out) {
    char* end = nullptr;
    errno = 0;
    const double n = std::strtod(value.c_str(), &end);
    if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(n)) {
        Problem(entry.line, entry.key + " is not a number: \"" + value + "\"");
        return false;
    }
    if (n < low || n > high) {
        char range[96];
        std::snprintf(range, sizeof(range), " is out of range (%g to %g): ", low, high);
        Problem(entry.line, entry.key + range + value);
        return false;
    }
    out = n;
    return true;
}

bool Reader::Flag(const Entry& entry, const std::string& value, bool& out) {
    if (value != "0" && value != "1") {
        Problem(entry.line, entry.key + " must be 0 or 1, not \"" + value + "\"");
        return false;
    }
    out = value == "1";
    return true;
}

void Reader::Keys(const Entry& entry, Action action, const std::string& value) {
    // One or two key names, separated by a comma.
    std::vector<DWORD> codes;
    size_t start = 0;
    for (;;) {
        const size_t comma = value.find(',', start);
        const std::string name = Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        const DWORD code = KeyCodeFromName(name.c_str());
        if (code == 0) {
            Problem(entry.line, name.empty() ? entry.key + " names no key" : "unknown key name " + name);
            return;
        }
        codes.push_back(code);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (codes.size() > static_cast<size_t>(Settings::kKeysPerAction)) {
        Problem(entry.line, entry.key + " has more than two keys");
        return;
    }

    DWORD kept[Settings::kKeysPerAction] = {0, 0};
    int count = 0;
    for (DWORD code : codes) {
        if (m_bound[code]) {  // the earlier binding keeps it
            Problem(entry.line, KeyNameOf(code) + " is already bound to " +
                                    ActionName(static_cast<Action>(m_boundAction[code])) + " (line " +
                                    std::to_string(m_bound[code]) + "); " + entry.key + " does not get it");
            continue;
        }
        m_bound[code] = entry.line;
        m_boundAction[code] = action;
        kept[count++] = code;
    }
    if (count == 0) return;  // nothing left: the default stays
    // The key leaves the action it was a default of.
    for (int k = 0; k < count; ++k) {
        const Action previous = m_settings.ActionOf(kept[k]);
        if (previous == kNoAction || previous == action) continue;
        DWORD* keys = m_settings.keys[previous];
        for (int i = 0; i < Settings::kKeysPerAction; ++i)
            if (keys[i] == kept[k]) keys[i] = 0;
        if (keys[0] == 0 && keys[1] == 0)
            Problem(entry.line, KeyNameOf(kept[k]) + " was the key of " + ActionName(previous) + ", which now has none");
    }
    for (int i = 0; i < Settings::kKeysPerAction; ++i) m_settings.keys[action][i] = kept[i];
}

void Reader::Apply(const Entry& entry) {
    const std::string section = Lower(entry.section), key = Lower(entry.key);
    const std::string value = Value(entry);
    Settings& s = m_settings;
    double n = 0;
    bool flag = false;
    if (section == "keys") {
        for (int a = 0; a < kActionCount; ++a)
            if (key == ActionName(static_cast<Action>(a))) return Keys(entry, static_cast<Action>(a), value);
        Problem(entry.line, "unknown action " + entry.key + " in [keys]");
    } else if (section == "mouse" && key == "sensitivity") {
        if (Number(entry, value, 0.1, 10.0, n)) s.mouseSensitivity = static_cast<float>(n);
    } else if (section == "mouse" && key == "invert_y") {
        if (Flag(entry, value, flag)) s.mouseInvertY = flag;
    } else if (section == "pad" && key == "dead_zone") {
        if (Number(entry, value, 0.0, 90.0, n)) s.padDeadZone = static_cast<DWORD>(std::lround(n * 100.0));
    } else if (section == "pad" && key == "invert_right_y") {
        if (Flag(entry, value, flag)) s.padInvertRightY = flag;
    } else if (section == "sound" && key == "volume") {
        if (Number(entry, value, 0.0, 100.0, n)) s.volume = static_cast<int>(std::lround(n));
    } else if (section == "sound" && key == "muted") {
        if (Flag(entry, value, flag)) s.muted = flag;
    } else if (section == "display" && key == "fullscreen") {
        if (Flag(entry, value, flag)) s.fullScreen = flag;
    } else if (section == "display" && key == "width") {
        if (Number(entry, value, 320.0, 7680.0, n)) s.windowWidth = static_cast<int>(std::lround(n));
    } else if (section == "display" && key == "height") {
        if (Number(entry, value, 240.0, 4320.0, n)) s.windowHeight = static_cast<int>(std::lround(n));
    } else if (section == "world" && key == "solid_city") {
        if (Flag(entry, value, flag)) s.solidCity = flag;
    } else {
        Problem(entry.line, "unknown key " + entry.key + " in [" + entry.section + "]");
    }
}

}  // namespace

std::string DefaultSettingsPath() {
    char folder[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("APPDATA", folder, sizeof(folder));
    if (n == 0 || n >= sizeof(folder)) return std::string();
    // Windows names the folder as the game; a Unix-style folder (our Linux layer's
    // answer) holds it in lower case, as programs there do.
    const std::string base(folder);
    if (base.find('\\') == std::string::npos && base.find('/') != std::string::npos)
        return base + "/varnex/varnex.ini";
    return base + "\\Varnex\\varnex.ini";
}

void LoadSettings(const std::string& path, Settings& settings, std::vector<std::string>& problems) {
    Reader reader(path, settings, problems);
    std::string text;
    if (!reader.ReadText(text)) return;
    for (const Entry& entry : reader.Scan(text))
        if (entry.firstSection && entry.firstKey) reader.Apply(entry);
}
