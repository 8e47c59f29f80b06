// varnex-replay on Linux: the platform layer needs nothing more.
#include "Platform.h"

#include <chrono>

namespace replay {

void PrepareOutput() {}

std::filesystem::path ExecutablePath() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

// A token: the layer does not use the instance.
HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(1); }

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Finish(int status) { return status; }

}  // namespace replay
