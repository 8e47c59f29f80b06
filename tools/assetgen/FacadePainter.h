// Shared pieces of the facade textures: brick walls, window frames and glass.
#pragma once

#include "Image.h"

namespace assetgen {

// Running-bond brick wall over a rectangle, bricks w x h pixels with 2-pixel joints.
void PaintBricks(Image& img, int x0, int y0, int x1, int y1, const Color& brick, int w, int h, uint32_t seed);

// Window glass: a dark pane with a soft diagonal sky reflection; `lit` adds a warm
// interior glow in the lower part (curtains or lamps).
void PaintGlass(Image& img, int x0, int y0, int x1, int y1, const Color& tint, bool lit, uint32_t seed);

// Framed window: outer frame of `frame` pixels, glass, a mullion and a transom.
void PaintWindow(Image& img, int x0, int y0, int x1, int y1, const Color& frameColor, int frame,
                 const Color& tint, bool lit, uint32_t seed);

// Smooth material with low-frequency stains and fine grain (plaster, concrete).
void PaintStucco(Image& img, int x0, int y0, int x1, int y1, const Color& c, float stain, uint32_t seed);

}  // namespace assetgen
