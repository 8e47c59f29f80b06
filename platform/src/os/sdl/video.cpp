// Windows and displays on SDL2: one SDL window with SDL_WINDOW_OPENGL per window.
#include "os/sdl/sdl.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vxos {

namespace {

// Every window made. Never freed, so that the exit handler can still walk it
// whatever order the runtime tears statics down in.
std::vector<SDL_Window*>& Made() {
    static auto* windows = new std::vector<SDL_Window*>;
    return *windows;
}

// At exit: free the windows (the device has released its context by then) and SDL.
void ShutdownVideo() {
    for (SDL_Window* w : Made()) SDL_DestroyWindow(w);
    Made().clear();
    SDL_Quit();
}

SDL_Window* Sdl(const Window* window) { return const_cast<SDL_Window*>(SdlWindow(window)); }

}  // namespace

bool StartVideo(bool offscreen) {
    static int state = 0;  // 0 not tried yet, 1 running, -1 failed
    if (state != 0) return state > 0;
    // A driver named in SDL_VIDEODRIVER still wins, so that a hidden-window run can be
    // traced on X11 (apitrace sees GLX, not the offscreen driver's EGL).
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    // Closing a window is the game's decision (WM_CLOSE), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        state = -1;
        return false;
    }
    std::atexit(ShutdownVideo);
    state = 1;
    return true;
}

Window* CreateWindow(const char* title, int x, int y, int width, int height, bool resizable, bool shown) {
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    const int sx = x == kAnyPosition ? SDL_WINDOWPOS_UNDEFINED : x;
    const int sy = x == kAnyPosition ? SDL_WINDOWPOS_UNDEFINED : y;
    SDL_Window* w = SDL_CreateWindow(title, sx, sy, width, height, flags);
    if (!w) {
        std::fprintf(stderr, "CreateWindowExA: %s\n", SDL_GetError());
        return nullptr;
    }
    Made().push_back(w);
    return reinterpret_cast<Window*>(w);
}

uint32_t WindowId(const Window* window) { return SDL_GetWindowID(Sdl(window)); }

void ShowWindow(Window* window, bool shown) {
    if (shown)
        SDL_ShowWindow(Sdl(window));
    else
        SDL_HideWindow(Sdl(window));
}

bool WindowShown(const Window* window) { return (SDL_GetWindowFlags(Sdl(window)) & SDL_WINDOW_SHOWN) != 0; }

void SetWindowBordered(Window* window, bool bordered) { SDL_SetWindowBordered(Sdl(window), bordered ? SDL_TRUE : SDL_FALSE); }

void SetWindowResizable(Window* window, bool resizable) {
    SDL_SetWindowResizable(Sdl(window), resizable ? SDL_TRUE : SDL_FALSE);
}

Rect WindowRect(const Window* window) {
    Rect r = {0, 0, 0, 0};
    SDL_GetWindowPosition(Sdl(window), &r.x, &r.y);
    SDL_GetWindowSize(Sdl(window), &r.w, &r.h);
    return r;
}

void SetWindowPosition(Window* window, int x, int y) { SDL_SetWindowPosition(Sdl(window), x, y); }

void SetWindowSize(Window* window, int width, int height) { SDL_SetWindowSize(Sdl(window), width, height); }

bool WindowFullScreen(const Window* window) { return (SDL_GetWindowFlags(Sdl(window)) & SDL_WINDOW_FULLSCREEN) != 0; }

// Desktop full screen: the window over the whole display, at its resolution (on X11
// the window manager does it).
void SetWindowFullScreen(Window* window, bool fullScreen) {
    SDL_SetWindowFullscreen(Sdl(window), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void DrawableSize(const Window* window, int* width, int* height) { SDL_GL_GetDrawableSize(Sdl(window), width, height); }

uint32_t FocusedWindow() {
    SDL_Window* focused = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
    return focused ? SDL_GetWindowID(focused) : 0;
}

int DisplayCount() { return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0; }

int WindowDisplay(const Window* window) { return SDL_GetWindowDisplayIndex(Sdl(window)); }

bool DisplayBounds(int display, Rect* bounds) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(display, &r) != 0) return false;
    *bounds = Rect{r.x, r.y, r.w, r.h};
    return true;
}

bool DisplayWorkArea(int display, Rect* area) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    *area = Rect{r.x, r.y, r.w, r.h};
    return true;
}

}  // namespace vxos

// ---- GL contexts ------------------------------------------------------------------------

namespace vxos {

struct GLContext {
    SDL_Window* window;
    SDL_GLContext context;
    GLApi api;
    bool vsync = false;
    bool lost = false;
    int restores = 0;
};

namespace {

SDL_GLContext MakeSdlContext(SDL_Window* window, GLApi api) {
    if (api == GLApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    return SDL_GL_CreateContext(window);
}

}  // namespace

GLContext* CreateGLContext(Window* window, GLApi api) {
    SDL_GLContext context = MakeSdlContext(SdlWindow(window), api);
    return context ? new GLContext{SdlWindow(window), context, api} : nullptr;
}

void DestroyGLContext(GLContext* c) {
    SDL_GL_MakeCurrent(c->window, nullptr);
    SDL_GL_DeleteContext(c->context);
    delete c;
}

void MakeGLContextCurrent(GLContext* c) {
    if (SDL_GL_GetCurrentContext() != c->context) SDL_GL_MakeCurrent(c->window, c->context);
}

void SwapGLContext(GLContext* c) { SDL_GL_SwapWindow(c->window); }

void SetGLSwapInterval(GLContext* c, bool vsync) {
    c->vsync = vsync;
    MakeGLContextCurrent(c);
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

// A desktop GL context stays as long as its window, unless a scripted run takes it
// away (LoseGLContext).
bool GLContextLost(GLContext* c) { return c->lost; }

int GLContextRestores(GLContext* c) { return c->restores; }

// The lost context stays current until it is given back, so that calls made
// meanwhile reach a context (whose objects then go with it). Given back, it is a new
// context with nothing in it, as a browser's restored one.
void LoseGLContext(GLContext* c, bool lost) {
    if (lost) {
        c->lost = true;
        return;
    }
    if (!c->lost) return;
    SDL_GLContext fresh = MakeSdlContext(c->window, c->api);
    if (!fresh) {
        std::fprintf(stderr, "varnex: the GL context could not be made again: %s\n", SDL_GetError());
        return;
    }
    SDL_GL_MakeCurrent(c->window, nullptr);
    SDL_GL_DeleteContext(c->context);
    c->context = fresh;
    SDL_GL_MakeCurrent(c->window, fresh);
    SDL_GL_SetSwapInterval(c->vsync ? 1 : 0);
    c->lost = false;
    ++c->restores;
}

}  // namespace vxos
