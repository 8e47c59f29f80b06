// The window's GL context through SDL.
#include "d3d9/glcontext.h"

#include "internal.h"

namespace vxplat {

struct GlContext {
    SDL_Window* window;
    SDL_GLContext context;
};

GlContext* CreateGlContext(HWND hwnd, GlApi api) {
    SDL_Window* window = WindowFromHwnd(hwnd);
    if (!window) return nullptr;
    if (api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    return new GlContext{window, context};
}

void DestroyGlContext(GlContext* c) {
    if (!c) return;
    SDL_GL_MakeCurrent(c->window, nullptr);
    SDL_GL_DeleteContext(c->context);
    delete c;
}

void MakeGlContextCurrent(GlContext* c) {
    if (SDL_GL_GetCurrentContext() != c->context) SDL_GL_MakeCurrent(c->window, c->context);
}

void SwapGlContext(GlContext* c) { SDL_GL_SwapWindow(c->window); }

void GlDrawableSize(GlContext* c, int* width, int* height) { SDL_GL_GetDrawableSize(c->window, width, height); }

void SetGlSwapInterval(GlContext*, bool vsync) { SDL_GL_SetSwapInterval(vsync ? 1 : 0); }

}  // namespace vxplat
