// The window in the browser: the page's canvas (#canvas), whose size is the
// client area, one display (the screen), full screen through the Fullscreen API,
// and a WebGL 2 context on the canvas.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "os/web/web.h"

namespace vxos {

struct Window {
    int width = 0, height = 0;  // the canvas's drawing buffer
    bool shown = false;
};

namespace {

Window g_canvas;
bool g_offscreen = false;
bool g_made = false;

const char* kCanvas = "#canvas";

}  // namespace

bool StartVideo(bool offscreen) {
    g_offscreen = offscreen;
    StartEvents();
    return true;
}

// The page has one canvas: a second window shares it.
Window* CreateWindow(const char*, int, int, int width, int height, bool, bool shown) {
    if (!g_made) {
        g_made = true;
        SetWindowSize(&g_canvas, width, height);
    }
    g_canvas.shown = shown;
    return &g_canvas;
}

uint32_t WindowId(const Window*) { return kCanvasId; }

void ShowWindow(Window* window, bool shown) { window->shown = shown; }

bool WindowShown(const Window* window) { return window->shown; }

// The page draws the frame: nothing to change.
void SetWindowBordered(Window*, bool) {}
void SetWindowResizable(Window*, bool) {}

Rect WindowRect(const Window* window) { return Rect{0, 0, window->width, window->height}; }

void SetWindowPosition(Window*, int, int) {}

void SetWindowSize(Window* window, int width, int height) {
    window->width = width;
    window->height = height;
    emscripten_set_canvas_element_size(kCanvas, width, height);
}

bool WindowFullScreen(const Window*) { return vxweb_fullscreen(-2) != 0; }

// Leaving always works; entering only inside the player's key press or click
// (see events.cpp), else the page's full screen button does it.
void SetWindowFullScreen(Window*, bool fullScreen) { vxweb_fullscreen(fullScreen ? 1 : 0); }

void DrawableSize(const Window*, int* width, int* height) {
    emscripten_get_canvas_element_size(kCanvas, width, height);
}

uint32_t FocusedWindow() { return vxweb_has_focus() ? kCanvasId : 0; }

int DisplayCount() { return 1; }

int WindowDisplay(const Window*) { return 0; }

bool DisplayBounds(int display, Rect* bounds) {
    if (display != 0) return false;
    *bounds = Rect{0, 0, 0, 0};
    vxweb_screen_size(&bounds->w, &bounds->h);
    return true;
}

bool DisplayWorkArea(int display, Rect* area) { return DisplayBounds(display, area); }

// ---- GL contexts ------------------------------------------------------------------------

struct GLContext {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle;
    bool vsync = true;
    bool lost = false;           // the browser told us (webglcontextlost)
    bool askBack = false;        // asked back before the browser told us
    int restores = 0;
};

namespace {

// Keeping the default away lets the browser give the context back later.
EM_BOOL OnContextLost(int, const void*, void* context) {
    GLContext* c = static_cast<GLContext*>(context);
    c->lost = true;
    if (c->askBack) {
        c->askBack = false;
        vxweb_lose_gl_context(0);
    }
    return EM_TRUE;
}

// The context comes back empty, its extensions too: they are turned on again as at
// creation.
EM_BOOL OnContextRestored(int, const void*, void* context) {
    GLContext* c = static_cast<GLContext*>(context);
    vxweb_enable_gl_extensions();
    c->lost = false;
    ++c->restores;
    return EM_TRUE;
}

}  // namespace

GLContext* CreateGLContext(Window*, GLApi api) {
    if (api != GLApi::Es30) return nullptr;  // WebGL 2 is OpenGL ES 3.0
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(kCanvas, &attributes);
    if (handle <= 0) {
        std::fprintf(stderr, "WebGL 2: not available in this browser\n");
        return nullptr;
    }
    auto* context = new GLContext{handle};
    emscripten_set_webglcontextlost_callback(kCanvas, context, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, context, EM_TRUE, OnContextRestored);
    return context;
}

void DestroyGLContext(GLContext* c) {
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_webgl_destroy_context(c->handle);
    delete c;
}

void MakeGLContextCurrent(GLContext* c) {
    if (emscripten_webgl_get_current_context() != c->handle) emscripten_webgl_make_context_current(c->handle);
}

// The browser shows the canvas when the page gets its turn: waiting for the next
// animation frame is the wait for the retrace. Runs without a display (a replay)
// do not wait, so a timedemo is not held to the screen's rate.
void SwapGLContext(GLContext* c) {
    vxweb_presented();
    if (c->vsync && !g_offscreen) vxweb_wait(-1);
}

void SetGLSwapInterval(GLContext* c, bool vsync) { c->vsync = vsync; }

bool GLContextLost(GLContext* c) { return c->lost || emscripten_is_webgl_context_lost(c->handle); }

int GLContextRestores(GLContext* c) { return c->restores; }

// The browser gives a context back only once it has told the page of the loss (and
// the page kept the default away): asked back before that, it is asked then.
void LoseGLContext(GLContext* c, bool lost) {
    if (!lost && !c->lost && emscripten_is_webgl_context_lost(c->handle)) c->askBack = true;
    else vxweb_lose_gl_context(lost ? 1 : 0);
}

}  // namespace vxos
