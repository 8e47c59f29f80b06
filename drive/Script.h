// Replay scripts, and the drives the game records: one directive per line, '#'
// starts a comment.
//   recorded BUILD DATE TIME  a recording's header: the build that made it, and when
//   dt SECONDS              elapsed time of every frame
//   FRAME dt S1 [S2 ...]    elapsed time of that frame (S2 of the next, ...); later
//                           frames keep the last one until another such line
//   frames N                how many frames to run
//   end                     a recording's last line (one without it was cut short)
//   FRAME key NAME down|up  a keyboard item for that frame (NAME: DIK name or 0xNN)
//   FRAME mouse DX DY       mouse items for that frame
//   FRAME pad plug|unplug   plug the scripted game controller in, or pull it out
//   FRAME pad AXIS VALUE    move a stick (-1..1, left and up negative) or a trigger (0..1)
//   FRAME pad BUTTON down|up
//   FRAME shot FILE.png     save the picture presented at the end of that frame
//   FRAME lose-device [N]   the device is lost as that frame begins; it can be reset
//                           after N checks of TestCooperativeLevel (default 3)
//   FRAME lose-context [N]  the same with its GL context taken away (everything made in
//                           it gone), asked back after the N checks
#pragma once

#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind { Key, Mouse, Shot, PadPlug, PadUnplug, PadAxis, PadButton, LoseDevice, LoseContext } kind;
    int frame;
    int line;           // in the script file, for messages
    unsigned dik;       // Key
    bool down;          // Key, PadButton
    int dx, dy;         // Mouse
    std::string file;   // Shot
    int padControl;     // PadAxis, PadButton: numbered as the seam's (and SDL's) pad controls
    double padValue;    // PadAxis
    int lostChecks;     // LoseDevice, LoseContext
};

// From `frame` on, each frame's elapsed time is `seconds` (the game's own float).
struct FrameStep {
    int frame;
    float seconds;
};

struct Script {
    double dt = 0.0166666675;
    int frames = -1;  // -1: one past the last directive's frame
    std::vector<ScriptEvent> events;  // in file order
    std::vector<FrameStep> steps;     // in frame order
    std::string recordedBuild;        // a recording's header; empty in a hand-written script

    // The elapsed time of `frame`.
    float StepAt(int frame) const;
};

// This build, as a recording's header names it (the version, the system, the commit).
const char* BuildName();

// Parses a script; on error returns false with "file:line: reason" in `error`.
bool ParseScript(const std::string& path, Script& script, std::string& error);
bool ParseScriptText(const std::string& text, const std::string& name, Script& script, std::string& error);

// The number of a pad axis ("leftx", ...) or button ("a", "dpup", ...); -1 when unknown.
int PadAxisFromName(const std::string& name);
int PadButtonFromName(const std::string& name);
const char* PadAxisName(int axis);
const char* PadButtonName(int button);

// A frame's elapsed time as the shortest decimal that reads back as the same float.
std::string FormatSeconds(float seconds);
// Reads a number written by FormatSeconds (or by hand) as the float a recording holds.
bool ParseSeconds(const std::string& text, float& seconds);
