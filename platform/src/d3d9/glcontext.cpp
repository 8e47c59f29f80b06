// The window's GL context, made by the system layer (os.h).
#include "d3d9/glcontext.h"

#include "internal.h"

namespace vxplat {

struct GlContext {
    vxos::Window* window;
    vxos::GLContext* context;
};

GlContext* CreateGlContext(HWND hwnd, GlApi api) {
    vxos::Window* window = OsWindow(hwnd);
    if (!window) return nullptr;
    vxos::GLContext* context =
        vxos::CreateGLContext(window, api == GlApi::Es30 ? vxos::GLApi::Es30 : vxos::GLApi::Compatibility21);
    return context ? new GlContext{window, context} : nullptr;
}

void DestroyGlContext(GlContext* c) {
    if (!c) return;
    vxos::DestroyGLContext(c->context);
    delete c;
}

void MakeGlContextCurrent(GlContext* c) { vxos::MakeGLContextCurrent(c->context); }

void SwapGlContext(GlContext* c) { vxos::SwapGLContext(c->context); }

void GlDrawableSize(GlContext* c, int* width, int* height) { vxos::DrawableSize(c->window, width, height); }

void SetGlSwapInterval(GlContext* c, bool vsync) { vxos::SetGLSwapInterval(c->context, vsync); }

bool GlContextLost(GlContext* c) { return vxos::GLContextLost(c->context); }

int GlContextRestores(GlContext* c) { return vxos::GLContextRestores(c->context); }

void LoseGlContext(GlContext* c, bool lost) { vxos::LoseGLContext(c->context, lost); }

}  // namespace vxplat
