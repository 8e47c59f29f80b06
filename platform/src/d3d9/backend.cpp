// The one place that chooses the device's backend.
#include "d3d9/backend.h"

#include "gles3/backend.h"
#ifndef __EMSCRIPTEN__
#include "d3d9/ffbackend.h"  // desktop OpenGL only: the browser has WebGL 2
#endif
#include "internal.h"
#include "vxhost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vxplat {

namespace {

// The context and the backend of one kind, or nothing.
MadeBackend TryBackend(HWND window, D3DState* state, vxhost::Renderer kind) {
    MadeBackend made;
    const bool es = kind == vxhost::Renderer::Gles;
    made.context = CreateGlContext(window, es ? GlApi::Es30 : GlApi::Compatibility21);
    if (!made.context) return made;
    MakeGlContextCurrent(made.context);
#ifdef __EMSCRIPTEN__
    made.backend = new EsBackend(made.context, state);
#else
    if (es) made.backend = new EsBackend(made.context, state);
    else made.backend = new FixedFunctionBackend(made.context, state);
#endif
    if (!made.backend->Init()) {
        delete made.backend;
        DestroyGlContext(made.context);
        return MadeBackend();
    }
    return made;
}

}  // namespace

MadeBackend MakeBackend(HWND window, D3DState* state) {
#ifdef __EMSCRIPTEN__
    return TryBackend(window, state, vxhost::Renderer::Gles);
#else
    auto kind = static_cast<vxhost::Renderer>(Host().renderer);
    if (kind == vxhost::Renderer::Default) {
        const char* env = getenv("VARNEX_RENDERER");
        if (env && strcmp(env, "gl") == 0) kind = vxhost::Renderer::Gl;
        else if (env && strcmp(env, "gles") == 0) kind = vxhost::Renderer::Gles;
        else if (env && *env) fprintf(stderr, "varnex: VARNEX_RENDERER=%s is neither gl nor gles; ignored\n", env);
    }
    if (kind != vxhost::Renderer::Default) return TryBackend(window, state, kind);
    // A driver without a compatibility context (a core or ES-only one) still has the shader one.
    MadeBackend made = TryBackend(window, state, vxhost::Renderer::Gl);
    return made.backend ? made : TryBackend(window, state, vxhost::Renderer::Gles);
#endif
}

}  // namespace vxplat
