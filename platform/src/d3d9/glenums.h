// GL names of Direct3D's comparison, blend and primitive values, and D3DCOLOR as
// floats: what the device's GL backends translate alike.
#pragma once

#include "glapi.h"

#include <d3d9.h>

namespace vxplat {

GLenum CompareFunc(DWORD cmp);
GLenum BlendFactor(DWORD blend);
GLenum BlendEquation(DWORD op);
GLenum PrimitiveMode(D3DPRIMITIVETYPE type);
// Texture filters of D3DSAMP_MINFILTER with D3DSAMP_MIPFILTER, and of D3DSAMP_MAGFILTER.
GLint MinFilter(DWORD min, DWORD mip);
GLint MagFilter(DWORD mag);
// 0xAARRGGBB as red, green, blue, alpha in 0..1.
void ColorToFloats(DWORD c, GLfloat out[4]);

}  // namespace vxplat
