// Replay scripts: one directive per line, '#' starts a comment.
//   dt SECONDS              elapsed time of every frame
//   frames N                how many frames to run
//   FRAME key NAME down|up  a keyboard item for that frame (NAME: DIK name or 0xNN)
//   FRAME mouse DX DY       mouse items for that frame
//   FRAME shot FILE.png     save the picture presented at the end of that frame
#pragma once

#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind { Key, Mouse, Shot } kind;
    int frame;
    unsigned dik;       // Key
    bool down;          // Key
    int dx, dy;         // Mouse
    std::string file;   // Shot
};

struct Script {
    double dt = 0.0166666675;
    int frames = -1;  // -1: one past the last directive's frame
    std::vector<ScriptEvent> events;  // in file order
};

// Parses a script; on error returns false with "file:line: reason" in `error`.
bool ParseScript(const std::string& path, Script& script, std::string& error);
bool ParseScriptText(const std::string& text, const std::string& name, Script& script, std::string& error);

// The DirectInput code of a key name ("UP", "F1", "0xC8"); 0 when unknown.
unsigned KeyCodeFromName(const std::string& name);
