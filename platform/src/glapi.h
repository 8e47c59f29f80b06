// The OpenGL (or OpenGL ES) declarations the layer draws with. Everything in the
// layer that calls GL includes this header, so that the function loader is named
// in one place.
#pragma once

#include <epoxy/gl.h>
