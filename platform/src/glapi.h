// The OpenGL (or OpenGL ES) declarations the layer draws with. Everything in the
// layer that calls GL includes this header, so that the function loader is named
// in one place, and asks what the context offers through the functions below.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: the browser is the loader
#include <GLES2/gl2ext.h>  // after gl3.h, whose types it uses

#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace vxplat {

#ifdef __EMSCRIPTEN__
// WebGL 2 is OpenGL ES 3.0; extension names may come with or without "GL_".
inline int GlVersion() { return 30; }
inline bool GlIsDesktop() { return false; }
inline bool HasGlExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    const char* bare = std::strncmp(name, "GL_", 3) == 0 ? name + 3 : name;
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && (std::strcmp(e, name) == 0 || std::strcmp(e, bare) == 0)) return true;
    }
    return false;
}
#else
// The current context's version as major * 10 + minor (OpenGL or OpenGL ES).
inline int GlVersion() { return epoxy_gl_version(); }
// Whether it is desktop OpenGL (else OpenGL ES).
inline bool GlIsDesktop() { return epoxy_is_desktop_gl(); }
inline bool HasGlExtension(const char* name) { return epoxy_has_gl_extension(name); }
#endif

}  // namespace vxplat
