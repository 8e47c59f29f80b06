// The OpenGL (or OpenGL ES) declarations the layer draws with. Everything in the
// layer that calls GL includes this header, so that the function loader is named
// in one place.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL 2: the browser is the loader
#else
#include <epoxy/gl.h>
#endif
