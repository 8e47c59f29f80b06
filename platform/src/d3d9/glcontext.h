// The window's GL context: made for a window handle, made current, swapped, and the
// size of what it draws into. The device uses nothing else of the window system.
#pragma once

#include <windows.h>

namespace vxplat {

struct GlContext;

enum class GlApi {
    Compatibility21,  // desktop OpenGL 2.1 or later, compatibility profile (fixed function)
    Es30,             // OpenGL ES 3.0 (the feature set of WebGL 2)
};

// Null when the window has no GL surface or the driver cannot make such a context.
GlContext* CreateGlContext(HWND window, GlApi api);
void DestroyGlContext(GlContext* context);
void MakeGlContextCurrent(GlContext* context);
// Shows what was drawn into the window's framebuffer (0).
void SwapGlContext(GlContext* context);
// Pixels of the window's framebuffer as it is now.
void GlDrawableSize(GlContext* context, int* width, int* height);
// Whether swapping waits for the vertical retrace.
void SetGlSwapInterval(GlContext* context, bool vsync);
// Loss (os.h): whether the context is lost now, how many times it came back empty,
// and taking it away or asking it back.
bool GlContextLost(GlContext* context);
int GlContextRestores(GlContext* context);
void LoseGlContext(GlContext* context, bool lost);

}  // namespace vxplat
