// varnex-replay in the browser: started by its page (tools/web/), with the files it
// reads and writes in the page's in-memory file system.
#include "Platform.h"

#include <emscripten.h>

#include <cstdlib>

namespace replay {

void PrepareOutput() {}

// No executable file: the game's files are where the page put them.
std::filesystem::path ExecutablePath() { return {}; }

HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(1); }

double WallSeconds() { return emscripten_get_now() / 1000.0; }

int Finish(int status) { std::exit(status); }

}  // namespace replay
