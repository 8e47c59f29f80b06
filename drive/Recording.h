// Recording: what the game read, frame by frame, packed into bytes while the drive
// goes on, and written out as a replay script. A frame costs five bytes and each
// item read a few more, so an hour of play at 60 frames a second is about a megabyte.
#pragma once

#include <windows.h>
#include <dinput.h>

#include <cstdint>
#include <string>
#include <vector>

class Recording {
public:
    Recording();

    // A frame that runs, with the elapsed time it runs with (seconds). Everything
    // noted until the next call belongs to it.
    void BeginFrame(float elapsed);
    // A keyboard item (DIK code) and a mouse item (DIMOFS_X or DIMOFS_Y, counts).
    void Key(DWORD key, bool down);
    void Mouse(DWORD axis, LONG counts);
    // The controller's state this frame, or null when there was none to read.
    void Pad(const DIJOYSTATE2* state);
    // The frame's Present lost the device; LostCheck counts the checks that found it
    // still lost before it could be reset.
    void DeviceLost();
    void LostCheck();

    int Frames() const { return m_frames; }
    size_t Bytes() const { return m_bytes.size(); }

    // The replay script of the drive so far: a header naming `build` and `when`
    // ("YYYY-MM-DD HH:MM:SS"), each frame's elapsed time, what was read, and an end line.
    std::string Script(const char* build, const char* when) const;

private:
    void Varint(int64_t value);

    std::vector<uint8_t> m_bytes;
    int m_frames;
    size_t m_lostChecksAt;   // where the latest loss keeps its count of checks; 0: none
    size_t m_readWhileLostAt;  // where the items read during a loss start; 0: no loss going on
    // The controller as last noted, kept while it is unplugged (the replay's pad keeps
    // its positions too).
    bool m_padPlugged;
    LONG m_padAxes[5];       // X, Y, Z, Rx, Ry
    BYTE m_padButtons[10];   // the pad's DirectInput buttons
    DWORD m_padPov;
};
