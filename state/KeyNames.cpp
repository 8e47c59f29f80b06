// DirectInput key names, as the settings file and the replay scripts write them.
#include "state/KeyNames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <string>

namespace {

// Pairs a key name, without its prefix, with its scan code; the table is searched in order, so the
// first entry matching a name or a code wins.
struct KeyName {
    const char* name;
    DWORD code;
};

// DirectInput key names without their DIK_ prefix.
const KeyName kKeys[] = {
    {"ESCAPE", 0x01}, {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07},
    {"7", 0x08}, {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B}, {"MINUS", 0x0C}, {"EQUALS", 0x0D}, {"BACK", 0x0E},
    {"TAB", 0x0F}, {"Q", 0x10}, {"W", 0x11}, {"E", 0x12}, {"R", 0x13}, {"T", 0x14}, {"Y", 0x15},
    {"U", 0x16}, {"I", 0x17}, {"O", 0x18}, {"P", 0x19}, {"LBRACKET", 0x1A}, {"RBRACKET", 0x1B},
    {"RETURN", 0x1C}, {"LCONTROL", 0x1D}, {"A", 0x1E}, {"S", 0x1F}, {"D", 0x20}, {"F", 0x21},
    {"G", 0x22}, {"H", 0x23}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"SEMICOLON", 0x27},
    {"APOSTROPHE", 0x28}, {"GRAVE", 0x29}, {"LSHIFT", 0x2A}, {"BACKSLASH", 0x2B}, {"Z", 0x2C},
    {"X", 0x2D}, {"C", 0x2E}, {"V", 0x2F}, {"B", 0x30}, {"N", 0x31}, {"M", 0x32}, {"COMMA", 0x33},
    {"PERIOD", 0x34}, {"SLASH", 0x35}, {"RSHIFT", 0x36}, {"MULTIPLY", 0x37}, {"LMENU", 0x38},
    {"SPACE", 0x39}, {"CAPITAL", 0x3A}, {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E},
    {"F5", 0x3F}, {"F6", 0x40}, {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44},
    {"NUMLOCK", 0x45}, {"SCROLL", 0x46}, {"NUMPAD7", 0x47}, {"NUMPAD8", 0x48}, {"NUMPAD9", 0x49},
    {"SUBTRACT", 0x4A}, {"NUMPAD4", 0x4B}, {"NUMPAD5", 0x4C}, {"NUMPAD6", 0x4D}, {"ADD", 0x4E},
    {"NUMPAD1", 0x4F}, {"NUMPAD2", 0x50}, {"NUMPAD3", 0x51}, {"NUMPAD0", 0x52}, {"DECIMAL", 0x53},
    {"OEM_102", 0x56}, {"F11", 0x57}, {"F12", 0x58}, {"F13", 0x64}, {"F14", 0x65}, {"F15", 0x66},
    {"NUMPADEQUALS", 0x8D}, {"NUMPADENTER", 0x9C}, {"RCONTROL", 0x9D}, {"MUTE", 0xA0},
    {"VOLUMEDOWN", 0xAE}, {"VOLUMEUP", 0xB0}, {"NUMPADCOMMA", 0xB3}, {"DIVIDE", 0xB5}, {"SYSRQ", 0xB7},
    {"RMENU", 0xB8}, {"PAUSE", 0xC5}, {"HOME", 0xC7}, {"UP", 0xC8}, {"PRIOR", 0xC9}, {"LEFT", 0xCB},
    {"RIGHT", 0xCD}, {"END", 0xCF}, {"DOWN", 0xD0}, {"NEXT", 0xD1}, {"INSERT", 0xD2}, {"DELETE", 0xD3},
    {"LWIN", 0xDB}, {"RWIN", 0xDC}, {"APPS", 0xDD}, {"POWER", 0xDE}, {"SLEEP", 0xDF},
};

// Case-insensitive equality: both strings must also end together, so "F1" does not match "F10".
// Characters go through unsigned char before toupper so that bytes above 127 stay in range.
bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

}  // namespace

DWORD KeyCodeFromName(const char* name) {
    if (!name) return 0;
    // An optional DIK_ prefix in any letter case is skipped. The checks stop at the first
    // mismatch, so a name shorter than four characters is never read past its terminator.
    if ((name[0] == 'D' || name[0] == 'd') && (name[1] == 'I' || name[1] == 'i') && (name[2] == 'K' || name[2] == 'k') &&
        name[3] == '_')
        name += 4;
    for (const KeyName& k : kKeys)
        if (SameName(name, k.name)) return k.code;
    // A name that is in no table entry may still be a hex code such as "0x1E". strtoul must
    // consume every remaining character and give 1 to 255, so "0x00", "0x100" or "0x1G" all fall
    // through to 0.
    if (name[0] == '0' && (name[1] == 'x' || name[1] == 'X') && name[2]) {
        char* end = nullptr;
        const unsigned long code = std::strtoul(name + 2, &end, 16);
        if (*end == '\0' && code > 0 && code < 256) return static_cast<DWORD>(code);
    }
    // 0 stands for a null name or one that matched nothing.
    return 0;
}

std::string KeyNameOf(DWORD code) {
    for (const KeyName& k : kKeys)
        if (k.code == code) return k.name;
    // A code missing from the table comes back as upper-case hex with at least two digits: 0x54
    // gives "0x54", which KeyCodeFromName reads back, while 0x1FF gives "0x1FF", which it rejects.
    char text[16];
    std::snprintf(text, sizeof(text), "0x%02lX", static_cast<unsigned long>(code));
    return text;
}
