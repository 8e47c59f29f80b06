#include "drive/Drive.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "drive/DriveFiles.h"
#include "drive/PadPosition.h"
#include "drive/StateLog.h"

Drive g_drive;

namespace {

const DWORD kNoteMs = 2000;     // how long the overlay confirms a saved drive
const double kMostOwed = 0.25;  // seconds a slow watch may fall behind and catch up

bool IsViewKey(DWORD key) { return key >= DIK_F1 && key <= DIK_F8; }

}  // namespace

Drive::Drive()
    : m_frame(-1),
      m_elapsed(0.0f),
      m_saveAsked(false),
      m_keepNothing(false),
      m_noteUntil(0),
      m_watching(false),
      m_paused(false),
      m_next(0),
      m_owed(0.0),
      m_padPlugged(false) {
    for (double& a : m_padAxes) a = 0.0;
    for (bool& b : m_padButtons) b = false;
}

Drive::~Drive() {}

void Drive::Fail(HWND window, const std::string& text) {
    std::fprintf(stderr, "varnex: %s\n", text.c_str());
    MessageBoxA(window, text.c_str(), "Varnex", MB_OK);
}

bool Drive::Watch(const char* path, HWND window) {
    std::string error;
    if (!ParseScript(path, m_script, error)) {
        Fail(window, "cannot play " + error);
        return false;
    }
    // Events in frame order (a hand-written script may list them otherwise).
    std::stable_sort(m_script.events.begin(), m_script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    if (!m_script.recordedBuild.empty() && m_script.recordedBuild != BuildName()) {
        m_note = "Recorded by varnex " + m_script.recordedBuild + "; this is varnex " + BuildName();
        std::fprintf(stderr, "varnex: %s was recorded by varnex %s; this is varnex %s, so it may play out differently\n",
                     path, m_script.recordedBuild.c_str(), BuildName());
        m_noteUntil = timeGetTime() + 3 * kNoteMs;
    }
    m_watching = true;
    return true;
}

bool Drive::LogStates(const char* path, HWND window) {
    FILE* out = std::fopen(path, "wb");
    if (!out) {
        Fail(window, std::string("cannot write the state log ") + path);
        return false;
    }
    m_log.reset(new StateLog(out));
    m_log->WriteHeader();
    return true;
}

bool Drive::BeginFrame(float& elapsed) {
    if (!m_watching) {
        m_recording.BeginFrame(elapsed);
        ++m_frame;
        m_elapsed = elapsed;
        return true;
    }
    m_keys.clear();
    m_mouse.clear();
    const bool ended = m_frame + 1 >= m_script.frames;
    if (m_paused || ended) {
        m_owed = 0.0;
        Sleep(5);
        return false;
    }
    // At the recording's pace: a frame of the drive once as much real time has gone.
    const float step = m_script.StepAt(m_frame + 1);
    m_owed = std::min(m_owed + std::max(static_cast<double>(elapsed), 0.0), step + kMostOwed);
    if (m_owed < step) {
        Sleep(1);
        return false;
    }
    m_owed -= step;
    elapsed = m_elapsed = step;
    ++m_frame;

    for (; m_next < m_script.events.size() && m_script.events[m_next].frame <= m_frame; ++m_next) {
        const ScriptEvent& e = m_script.events[m_next];
        if (e.frame < m_frame) continue;
        DIDEVICEOBJECTDATA item{};
        switch (e.kind) {
            case ScriptEvent::Key:
                item.dwOfs = e.dik;
                item.dwData = e.down ? 0x80 : 0;
                m_keys.push_back(item);
                break;
            case ScriptEvent::Mouse:
                // As the replay gives them: the x item, then the y item.
                if (e.dx != 0) {
                    item.dwOfs = DIMOFS_X;
                    item.dwData = static_cast<DWORD>(e.dx);
                    m_mouse.push_back(item);
                }
                if (e.dy != 0) {
                    item.dwOfs = DIMOFS_Y;
                    item.dwData = static_cast<DWORD>(e.dy);
                    m_mouse.push_back(item);
                }
                break;
            case ScriptEvent::PadPlug: m_padPlugged = true; break;
            case ScriptEvent::PadUnplug: m_padPlugged = false; break;
            case ScriptEvent::PadAxis: m_padAxes[e.padControl] = e.padValue; break;
            case ScriptEvent::PadButton: m_padButtons[e.padControl] = e.down; break;
            case ScriptEvent::Shot:
            case ScriptEvent::LoseDevice:
            case ScriptEvent::LoseContext: break;  // the watcher's own display goes on
        }
    }
    return true;
}

void Drive::EndFrame() {
    if (m_log) m_log->WriteRow(m_frame, m_elapsed);
    // The frame's recorded items are spent: reads before the next frame (while the
    // device is lost) must not give them again.
    m_keys.clear();
    m_mouse.clear();
    if (m_saveAsked) {
        m_saveAsked = false;
        Save(false);
    }
}

void Drive::Keys(const DIDEVICEOBJECTDATA* items, DWORD count) {
    if (m_watching) return;
    for (DWORD i = 0; i < count; ++i) {
        const bool down = (items[i].dwData & 0x80) != 0;
        m_recording.Key(items[i].dwOfs, down);
        if (items[i].dwOfs == DIK_F12 && down) m_saveAsked = true;
    }
}

DWORD Drive::RecordedKeys(DIDEVICEOBJECTDATA* items, DWORD capacity) const {
    const DWORD count = static_cast<DWORD>(std::min<size_t>(m_keys.size(), capacity));
    std::copy(m_keys.begin(), m_keys.begin() + count, items);
    return count;
}

bool Drive::WatcherKey(DWORD key, bool down) {
    if (key == DIK_SPACE) {
        if (down) m_paused = !m_paused;
        return true;
    }
    // Escape ends the watch, F1..F8 change its view, Alt+Enter its window; the rest
    // would change the drive, and is not the watcher's to change.
    return !(key == DIK_ESCAPE || IsViewKey(key) || key == DIK_LMENU || key == DIK_RMENU || key == DIK_RETURN ||
             key == DIK_NUMPADENTER);
}

void Drive::MouseItem(const DIDEVICEOBJECTDATA& item) {
    if (!m_watching) m_recording.Mouse(item.dwOfs, static_cast<LONG>(item.dwData));
}

bool Drive::Pad(DIJOYSTATE2& state, bool read) {
    if (!m_watching) {
        m_recording.Pad(read ? &state : nullptr);
        return read;
    }
    if (!m_padPlugged) return false;
    state = DIJOYSTATE2{};
    state.lX = PadValue(m_padAxes[0]);
    state.lY = PadValue(m_padAxes[1]);
    state.lRx = PadValue(m_padAxes[2]);
    state.lRy = PadValue(m_padAxes[3]);
    state.lZ = PadValue(m_padAxes[4] - m_padAxes[5]);  // the left trigger towards the maximum
    for (int i = 0; i < kPadButtonCount; ++i) state.rgbButtons[i] = m_padButtons[kPadButtonInScript[i]] ? 0x80 : 0;
    state.rgdwPOV[0] = DpadToPov(m_padButtons);
    for (int i = 1; i < 4; ++i) state.rgdwPOV[i] = 0xFFFFFFFF;
    return true;
}

void Drive::DeviceLost() {
    if (!m_watching) m_recording.DeviceLost();
}

void Drive::LostCheck() {
    if (!m_watching) m_recording.LostCheck();
}

void Drive::Save(bool quitting) {
    if (m_watching || m_keepNothing || m_recording.Frames() == 0) return;
    const std::time_t now = std::time(nullptr);
    char when[32] = "unknown-date unknown-time";
    if (const std::tm* local = std::localtime(&now)) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    // One file per session: F12 and quitting write the same one, the drive so far.
    if (m_fileName.empty()) m_fileName = DriveFileName(now);
    std::string error;
    const std::string path = SaveDrive(DrivesFolder(), m_fileName, m_recording.Script(BuildName(), when), error);
    if (path.empty()) {
        std::fprintf(stderr, "varnex: the drive was not saved: %s\n", error.c_str());
        m_note = "The drive could not be saved";
    } else {
        std::fprintf(stderr, "varnex: %s %s\n", quitting ? "drive saved to" : "drive so far saved to", path.c_str());
        m_note = "Drive saved";
    }
    m_noteUntil = timeGetTime() + kNoteMs;
}

const char* Drive::Note() const {
    if (static_cast<LONG>(m_noteUntil - timeGetTime()) > 0) return m_note.c_str();
    if (!m_watching) return "";
    if (m_frame + 1 >= m_script.frames) return "End of the drive: Escape quits";
    return m_paused ? "Paused: Space resumes" : "Watching a drive: Space pauses";
}
