// The Linux entry point: hands over to the game's WinMain like the Windows runtime does,
// with the arguments after the program's name as one command line.
#include <windows.h>

#include "command_line.h"

int main(int argc, char** argv) {
    const std::string line = WindowsCommandLine(argc, argv);
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, const_cast<LPSTR>(line.c_str()), SW_SHOWDEFAULT);
}
