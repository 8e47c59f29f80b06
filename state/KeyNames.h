// DirectInput key names without their DIK_ prefix ("UP", "F1", "SEMICOLON"), shared
// by the settings file's [keys] and the replay scripts.
#pragma once

#include <windows.h>

#include <string>

// The DIK code of a name ("UP", "dik_up", or a code as "0xC8"); 0 when unknown.
DWORD KeyCodeFromName(const char* name);
// The name of a DIK code, or the code as "0xNN" when it has none.
std::string KeyNameOf(DWORD code);
