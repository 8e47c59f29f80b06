// The small rest of the Win32 subset: screen device context and its pixels per
// inch, string length, events (handles only: nothing waits on them here), the
// standard handles, the environment and the program's own path.
#include "internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

struct DeviceContext { int unused; };
DeviceContext g_screenDc;  // every window draws through the device, so one DC serves all

struct Event {
    bool manualReset;
    bool signaled;
};

std::set<Event*>& Events() {
    static std::set<Event*> events;
    return events;
}

}  // namespace

extern "C" {

HDC WINAPI GetDC(HWND) { return reinterpret_cast<HDC>(&g_screenDc); }

int WINAPI ReleaseDC(HWND, HDC hdc) { return hdc == reinterpret_cast<HDC>(&g_screenDc) ? 1 : 0; }

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    if (!hdc) return 0;
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return vxplat::Host().logPixelsY;  // square pixels
        default: return 0;
    }
}

int WINAPI lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

HANDLE WINAPI GetStdHandle(DWORD which) {
    // A Linux process always has the two; the handles are tokens nothing writes through.
    if (which == STD_OUTPUT_HANDLE) return reinterpret_cast<HANDLE>(1);
    if (which == STD_ERROR_HANDLE) return reinterpret_cast<HANDLE>(2);
    return nullptr;
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
    if (!name) return 0;
    std::string value;
    if (const char* set = std::getenv(name)) {
        value = set;
    } else if (std::strcmp(name, "APPDATA") == 0) {
        // The user's settings folder, as the XDG base directories name it.
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const char* home = std::getenv("HOME");
        if (config && config[0] == '/') value = config;
        else if (home && *home) value = std::string(home) + "/.config";
        else return 0;
    } else {
        return 0;
    }
    // Too small a buffer: the size needed, with the null.
    if (!buffer || size <= value.size()) return static_cast<DWORD>(value.size() + 1);
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return static_cast<DWORD>(value.size());
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size) {
    if (module || !name || size == 0) return 0;  // the program's own module only
    std::error_code error;
    const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error || path.empty()) return 0;
    // Too long: cut to fit, terminated, and the whole size answered, as Windows does.
    const DWORD length = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
    std::memcpy(name, path.data(), length);
    name[length] = '\0';
    return path.size() < size ? length : size;
}

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
    Event* e = new Event{manualReset != FALSE, initialState != FALSE};
    Events().insert(e);
    return e;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    Event* e = static_cast<Event*>(handle);
    if (Events().erase(e) == 0) return FALSE;  // not a handle of ours, or closed already
    delete e;
    return TRUE;
}

}  // extern "C"
