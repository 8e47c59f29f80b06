// Drive: the game's side of recordings. While the player drives, every frame's
// elapsed time and everything the input reads returned are kept (Recording) and
// saved as a replay script on quitting and on F12. Watching a saved drive
// (--play FILE), the same reads answer from the recording instead, at the drive's
// own pace. Either way the state log (--state-log FILE) can be written, row for
// row as varnex-replay --csv writes it.
#pragma once

#include <windows.h>
#include <dinput.h>

#include <memory>
#include <string>
#include <vector>

#include "drive/Recording.h"
#include "drive/Script.h"

class StateLog;

class Drive {
public:
    Drive();
    ~Drive();

    // Start-up, from the command line. Both answer false after showing why in a
    // message box (a bad recording names its file and line).
    bool Watch(const char* path, HWND window);
    bool LogStates(const char* path, HWND window);
    bool Watching() const { return m_watching; }
    // Nothing of this session is saved (F12 and quitting save nothing).
    void KeepNothing() { m_keepNothing = true; }

    // Each frame, after the display's check. Records the frame's elapsed time, or,
    // watching, puts the recording's in its place. False while watching when no frame
    // of the drive is due (paused, at its end, or ahead of its pace): then the game
    // reads only the watcher's keys.
    bool BeginFrame(float& elapsed);
    // After the frame's Present: the state log's row.
    void EndFrame();

    // The keyboard items read this frame: kept while recording (F12 also saves the
    // drive at the frame's end); nothing while watching.
    void Keys(const DIDEVICEOBJECTDATA* items, DWORD count);
    // Watching: the frame's recorded keyboard items, up to `capacity`.
    DWORD RecordedKeys(DIDEVICEOBJECTDATA* items, DWORD capacity) const;
    // Watching: true when the watcher's key is not for the game: Space (pause and
    // resume, taken here) and every key that would change the drive. Escape, F1..F8
    // and Alt+Enter answer false and act as usual.
    bool WatcherKey(DWORD key, bool down);
    // A mouse item read: kept while recording. Watching, RecordedMouse gives the
    // frame's recorded items instead.
    void MouseItem(const DIDEVICEOBJECTDATA& item);
    const std::vector<DIDEVICEOBJECTDATA>& RecordedMouse() const { return m_mouse; }
    // The controller read: `state` or null for none (recording); watching, the
    // recorded state replaces what was read, and the answer is whether there is one.
    bool Pad(DIJOYSTATE2& state, bool read);
    // The display lost the device at the frame's Present; a later check found it still lost.
    void DeviceLost();
    void LostCheck();

    // Saves the drive so far in the player's folder, in the session's one file (named
    // when first saved); `quitting` says so on stderr.
    void Save(bool quitting);
    // The overlay's note: the drive just saved, or the watch's state.
    const char* Note() const;

private:
    void Fail(HWND window, const std::string& text);

    Recording m_recording;
    std::unique_ptr<StateLog> m_log;
    int m_frame;                   // the frame being run (the drive's, watching)
    float m_elapsed;               // its elapsed time
    bool m_saveAsked;              // F12 pressed this frame
    bool m_keepNothing;
    DWORD m_noteUntil;             // timeGetTime until which the saved note shows
    std::string m_note;
    std::string m_fileName;        // the session's drive, once saved

    // Watching.
    bool m_watching;
    bool m_paused;
    Script m_script;
    size_t m_next;                 // the first event not yet given
    double m_owed;                 // real seconds not yet played
    std::vector<DIDEVICEOBJECTDATA> m_keys, m_mouse;  // the frame's recorded items
    double m_padAxes[6];           // the recording's pad positions, as the script gives them
    bool m_padButtons[15];
    bool m_padPlugged;
};

extern Drive g_drive;
