// The browser's entry point: the game's files are preloaded under /assets, its
// working directory (as tools/run-game.sh starts it inside assets/), then the
// game's WinMain runs as the Windows runtime would start it.
#include <unistd.h>
#include <windows.h>

#include <cstdlib>

int main() {
    if (chdir("/assets") != 0) return 1;
    // Once the loop has yielded to the page, returning from main ends nothing:
    // exit() does, and tells the page (Module.onExit).
    std::exit(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT));
}
