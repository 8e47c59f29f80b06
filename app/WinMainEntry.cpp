// The Windows executable's one C++ source. WinMain itself lives in the vx_app library;
// the runtime's startup code asks for it only after the libraries have been scanned,
// so this reference makes the linker take it from vx_app while it still can.
#include <windows.h>

extern decltype(&WinMain) const g_winMainEntry;
decltype(&WinMain) const g_winMainEntry = &WinMain;
