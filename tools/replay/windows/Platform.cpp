// varnex-replay on Windows: binary standard streams, the module's own path and
// handle, and frame times on the real performance counter.
#include "Platform.h"

#include <fcntl.h>
#include <io.h>

#include <chrono>

#include "windows/Seam.h"

namespace replay {

// The state log, the timedemo line and messages byte for byte as on Linux: no CR before LF.
void PrepareOutput() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::filesystem::path ExecutablePath() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return n > 0 && n < sizeof path ? std::filesystem::path(std::string(path, n)) : std::filesystem::path();
}

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

double WallSeconds() {
    return std::chrono::duration<double>(seam::WallClock::now().time_since_epoch()).count();
}

int Finish(int status) { return status; }

}  // namespace replay
