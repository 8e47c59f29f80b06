// The browser's entry point: the game's files are preloaded under /assets, its
// working directory (as tools/run-game.sh starts it inside assets/), then the
// game's WinMain runs as the Windows runtime would start it, with the arguments
// the page passes (Module.callMain: "--play FILE" to watch a drive).
#include <unistd.h>
#include <windows.h>

#include <cstdlib>

#include "../../host/command_line.h"

int main(int argc, char** argv) {
    const std::string line = WindowsCommandLine(argc, argv);
    if (chdir("/assets") != 0) return 1;
    // Once the loop has yielded to the page, returning from main ends nothing:
    // exit() does, and tells the page (Module.onExit).
    std::exit(WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, const_cast<LPSTR>(line.c_str()), SW_SHOWDEFAULT));
}
