// The real game in a real window on the real clock, as a player runs it, with one
// difference: a scripted game controller (an SDL virtual pad) moved at fixed frames,
// since a test machine has no pad to hold. Message boxes are written to stderr.
//   varnex-drivehost [game options...]
#include <windows.h>

#include <string>

#include "vxhost.h"

int main(int argc, char** argv) {
    vxhost::UseVirtualControllersOnly(true);
    vxhost::UseNonBlockingMessageBoxes(true);
    // In the car: plugged, the right trigger pressed, the stick swept, a button, pulled
    // out mid-drive and plugged back.
    vxhost::ScriptPadPlug(15, true);
    vxhost::ScriptPadAxis(20, vxhost::PadRightTrigger, 0.8);
    for (int f = 0; f < 20; ++f) vxhost::ScriptPadAxis(25 + f, vxhost::PadLeftX, -0.9 + f * 0.09);
    vxhost::ScriptPadButton(50, vxhost::PadX, true);
    vxhost::ScriptPadButton(52, vxhost::PadX, false);
    vxhost::ScriptPadAxis(55, vxhost::PadLeftTrigger, 0.6);
    vxhost::ScriptPadAxis(60, vxhost::PadLeftTrigger, 0.0);
    vxhost::ScriptPadButton(62, vxhost::PadDpadLeft, true);
    vxhost::ScriptPadPlug(70, false);
    vxhost::ScriptPadPlug(90, true);
    vxhost::ScriptPadAxis(95, vxhost::PadRightTrigger, 0.3);

    std::string line;  // the options, none with spaces
    for (int i = 1; i < argc; ++i) line += std::string(i > 1 ? " " : "") + argv[i];
    return WinMain(reinterpret_cast<HINSTANCE>(1), nullptr, const_cast<LPSTR>(line.c_str()), SW_SHOWDEFAULT);
}
