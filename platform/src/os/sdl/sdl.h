// The SDL side of a window, for the GL device and for tests that drive SDL itself.
#pragma once

#include <SDL2/SDL.h>

#include "os/os.h"

namespace vxos {

inline SDL_Window* SdlWindow(Window* window) { return reinterpret_cast<SDL_Window*>(window); }
inline const SDL_Window* SdlWindow(const Window* window) { return reinterpret_cast<const SDL_Window*>(window); }

// SDL scancode to DIK code, 0 for keys that have none (keymap.cpp).
uint8_t ScancodeToDik(int scancode);

}  // namespace vxos
