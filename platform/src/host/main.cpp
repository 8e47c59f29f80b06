// The Linux entry point: hands over to the game's WinMain like the Windows runtime does.
#include <windows.h>

int main() {
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
}
