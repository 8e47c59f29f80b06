#include "drive/Script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "state/KeyNames.h"

namespace {

// Pad controls by their SDL game controller names, numbered as SDL numbers them.
const struct { const char* name; int number; } kPadAxes[] = {
    {"leftx", 0}, {"lefty", 1}, {"rightx", 2}, {"righty", 3}, {"lefttrigger", 4}, {"righttrigger", 5},
};
const struct { const char* name; int number; } kPadButtons[] = {
    {"a", 0}, {"b", 1}, {"x", 2}, {"y", 3}, {"back", 4}, {"start", 6}, {"leftstick", 7}, {"rightstick", 8},
    {"leftshoulder", 9},
    {"rightshoulder", 10}, {"dpup", 11}, {"dpdown", 12}, {"dpleft", 13}, {"dpright", 14},
};
const int kFirstTrigger = 4;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool ParseInt(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 0);
    return *end == '\0';
}

bool ParseReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0';
}

}  // namespace

int PadAxisFromName(const std::string& name) {
    for (const auto& a : kPadAxes)
        if (Lower(name) == a.name) return a.number;
    return -1;
}

int PadButtonFromName(const std::string& name) {
    for (const auto& b : kPadButtons)
        if (Lower(name) == b.name) return b.number;
    return -1;
}

const char* PadAxisName(int axis) {
    for (const auto& a : kPadAxes)
        if (a.number == axis) return a.name;
    return "?";
}

const char* PadButtonName(int button) {
    for (const auto& b : kPadButtons)
        if (b.number == button) return b.name;
    return "?";
}

std::string FormatSeconds(float seconds) {
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(seconds));
        float back = 0;
        if (ParseSeconds(text, back) && back == seconds) break;
    }
    return text;
}

bool ParseSeconds(const std::string& text, float& seconds) {
    double value = 0;
    if (!ParseReal(text, value) || !(value >= 0 && value < 1e6)) return false;
    seconds = static_cast<float>(value);
    return true;
}

float Script::StepAt(int frame) const {
    auto after = std::upper_bound(steps.begin(), steps.end(), frame,
                                  [](int f, const FrameStep& s) { return f < s.frame; });
    return after == steps.begin() ? static_cast<float>(dt) : std::prev(after)->seconds;
}

const char* BuildName() { return VARNEX_BUILD_NAME; }

bool ParseScriptText(const std::string& text, const std::string& name, Script& script, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool ended = false;  // a recording's closing 'end' line was read
    auto fail = [&](const std::string& reason) {
        error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (ended) return fail("nothing may follow a recording's 'end' line");
        if (w[0] == "end") {
            if (w.size() != 1) return fail("expected 'end' alone");
            ended = true;
            continue;
        }

        if (w[0] == "dt") {
            double dt = 0;
            if (w.size() != 2 || !ParseReal(w[1], dt) || !(dt > 0 && dt < 10))
                return fail("expected 'dt SECONDS' with 0 < SECONDS < 10");
            script.dt = dt;
            continue;
        }
        if (w[0] == "recorded") {
            if (w.size() != 4) return fail("expected 'recorded BUILD DATE TIME'");
            script.recordedBuild = w[1];
            continue;
        }
        if (w[0] == "frames") {
            long n = 0;
            if (w.size() != 2 || !ParseInt(w[1], n) || n < 1 || n > 10000000)
                return fail("expected 'frames N' with N >= 1");
            script.frames = static_cast<int>(n);
            continue;
        }
        long frame = 0;
        if (!ParseInt(w[0], frame) || frame < 0 || frame > 10000000)
            return fail("expected 'dt', 'frames' or a frame number, got '" + w[0] + "'");
        if (w.size() < 2) return fail("missing directive after the frame number");

        if (w[1] == "dt") {
            if (w.size() < 3) return fail("expected 'FRAME dt SECONDS...'");
            if (!script.steps.empty() && frame <= script.steps.back().frame)
                return fail("frame " + w[0] + " has its elapsed time already, or comes before the last one given");
            for (size_t i = 2; i < w.size(); ++i) {
                FrameStep step{static_cast<int>(frame) + static_cast<int>(i - 2), 0.0f};
                if (!ParseSeconds(w[i], step.seconds) || step.frame > 10000000)
                    return fail("expected elapsed times from 0 to 1000000 seconds, got '" + w[i] + "'");
                script.steps.push_back(step);
            }
            continue;
        }
        ScriptEvent e{};
        e.frame = static_cast<int>(frame);
        e.line = lineNumber;
        if (w[1] == "key") {
            if (w.size() != 4 || (w[3] != "down" && w[3] != "up"))
                return fail("expected 'FRAME key NAME down|up'");
            e.kind = ScriptEvent::Key;
            e.dik = KeyCodeFromName(w[2].c_str());
            if (e.dik == 0) return fail("unknown key '" + w[2] + "'");
            e.down = w[3] == "down";
        } else if (w[1] == "mouse") {
            long dx = 0, dy = 0;
            if (w.size() != 4 || !ParseInt(w[2], dx) || !ParseInt(w[3], dy))
                return fail("expected 'FRAME mouse DX DY' with whole numbers");
            e.kind = ScriptEvent::Mouse;
            e.dx = static_cast<int>(dx);
            e.dy = static_cast<int>(dy);
        } else if (w[1] == "pad") {
            const std::string what = w.size() > 2 ? Lower(w[2]) : "";
            const int axis = PadAxisFromName(what), button = PadButtonFromName(what);
            if (w.size() == 3 && (what == "plug" || what == "unplug")) {
                e.kind = what == "plug" ? ScriptEvent::PadPlug : ScriptEvent::PadUnplug;
            } else if (w.size() == 4 && axis >= 0) {
                const double low = axis >= kFirstTrigger ? 0.0 : -1.0;
                double value = 0;
                if (!ParseReal(w[3], value) || !(value >= low && value <= 1.0))
                    return fail("expected a value from " + std::string(low < 0 ? "-1" : "0") + " to 1 for '" + w[2] + "'");
                e.kind = ScriptEvent::PadAxis;
                e.padControl = axis;
                e.padValue = value;
            } else if (w.size() == 4 && button >= 0 && (w[3] == "down" || w[3] == "up")) {
                e.kind = ScriptEvent::PadButton;
                e.padControl = button;
                e.down = w[3] == "down";
            } else {
                return fail("expected 'FRAME pad plug|unplug', 'FRAME pad AXIS VALUE' or 'FRAME pad BUTTON down|up'");
            }
        } else if (w[1] == "lose-device" || w[1] == "lose-context") {
            long checks = 3;
            if (w.size() > 3 || (w.size() == 3 && (!ParseInt(w[2], checks) || checks < 0 || checks > 100000)))
                return fail("expected 'FRAME " + w[1] + " [CHECKS]' with 0 <= CHECKS <= 100000");
            e.kind = w[1] == "lose-device" ? ScriptEvent::LoseDevice : ScriptEvent::LoseContext;
            e.lostChecks = static_cast<int>(checks);
        } else if (w[1] == "shot") {
            if (w.size() != 3) return fail("expected 'FRAME shot FILE.png'");
            e.kind = ScriptEvent::Shot;
            e.file = w[2];
        } else {
            return fail("unknown directive '" + w[1] + "'");
        }
        script.events.push_back(e);
    }
    if (!script.recordedBuild.empty() && !ended)
        return fail("the recording stops without its 'end' line: cut short? (add 'end' if it was cut on purpose)");
    if (script.frames < 0) {
        int last = -1;
        for (const ScriptEvent& e : script.events) last = std::max(last, e.frame);
        if (!script.steps.empty()) last = std::max(last, script.steps.back().frame);
        script.frames = last + 1 > 0 ? last + 1 : 1;
    }
    return true;
}

bool ParseScript(const std::string& path, Script& script, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open the script";
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ParseScriptText(text.str(), path, script, error);
}
