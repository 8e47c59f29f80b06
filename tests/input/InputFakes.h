// Fakes for the input tests: the car's and the man's controls, the camera's view
// mode and the sound's mute append to one call log, in call order.
#pragma once

#include <string>
#include <vector>

namespace inputtest {

// Calls made since the last Reset, e.g. "Accelerate(2)", "SetWalk(-1)", "View(8)".
std::vector<std::string>& Calls();
void ResetCalls();
// Removes and returns whether a WM_QUIT was posted.
bool TakeQuit();

}  // namespace inputtest
