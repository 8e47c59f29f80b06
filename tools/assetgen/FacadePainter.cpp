/*
 * Paints the reusable facade pieces into the rectangle [x0, x1) x [y0, y1) of an Image: brick
 * walls, glass, framed windows and stucco. Every routine writes through Image::Set or Blend, so
 * pixels past the image edge wrap around instead of being clipped. PaintWindow calls PaintGlass
 * and then draws frame bars over it, so its steps must stay in that order.
 */
#include "FacadePainter.h"

#include "Noise.h"

#include <algorithm>

namespace assetgen {

void PaintBricks(Image& img, int x0, int y0, int x1, int y1, const Color& brick, int w, int h, uint32_t seed)
{
    Color mortar = Rgb(178, 172, 160);
    for (int y = y0; y < y1; ++y) {
        // Courses are counted from image row 0 and not from y0, so separate calls line up. Every
        // odd course shifts by half a brick; with w = 24 and h = 8, rows 1, 3 and so on are offset
        // by 12 pixels.
        int row = y / h;
        int offset = (row % 2) * (w / 2);
        for (int x = x0; x < x1; ++x) {
            int bx = (x + offset) / w;
            // The last two pixel rows of each course and the last two columns of each brick are
            // mortar. With h = 8 those are the rows where y % 8 is 6 or 7.
            bool joint = (y % h) >= h - 2 || ((x + offset) % w) >= w - 2;
            if (joint) {
                img.Set(x, y, Scale(mortar, 0.9f + 0.15f * HashUnit(x, y, seed + 7)));
                continue;
            }
            // The hash takes the brick's column and course, so every pixel of one brick gets the
            // same shade. The grain below varies per pixel.
            float k = 0.8f + 0.35f * HashUnit(bx, row, seed);             // per-brick shade
            float grain = 0.92f + 0.12f * HashUnit(x, y, seed + 3);       // surface grain
            img.Set(x, y, Scale(brick, k * grain));
        }
    }
}

void PaintGlass(Image& img, int x0, int y0, int x1, int y1, const Color& tint, bool lit, uint32_t seed)
{
    Color sky = Rgb(196, 214, 230);
    Color warm = Rgb(236, 206, 140);
    // Clamped to at least 1 so that a zero-width or zero-height rect never divides by zero.
    float w = static_cast<float>(std::max(1, x1 - x0)), h = static_cast<float>(std::max(1, y1 - y0));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float fx = static_cast<float>(x - x0) / w, fy = static_cast<float>(y - y0) / h;
            // Vertical gradient from a brighter tint at the top to a darker tint at the bottom.
            Color c = Mix(Scale(tint, 1.15f), Scale(tint, 0.7f), fy);
            // Diagonal reflection band of the sky.
            float d = fx + fy * 0.6f;
            // The band peaks where d = 0.45 and fades to zero 0.25 on either side. For example, fx
            // = 0.2 and fy = 0.4 give d = 0.44 and band = 0.96.
            float band = std::max(0.0f, 1.0f - std::abs(d - 0.45f) * 4.0f);
            c = Mix(c, sky, 0.45f * band);
            // The glow starts 35% of the way down. Its weight rises from 0.1 there to 0.65 at the
            // bottom row.
            if (lit && fy > 0.35f) c = Mix(c, warm, 0.55f * (fy - 0.35f) / 0.65f + 0.1f);
            c = Scale(c, 0.97f + 0.06f * HashUnit(x, y, seed));
            img.Set(x, y, c);
        }
}

void PaintWindow(Image& img, int x0, int y0, int x1, int y1, const Color& frameColor, int frame,
                 const Color& tint, bool lit, uint32_t seed)
{
    // The whole rect is filled with the frame colour first. The glass then covers all of it except
    // a border `frame` pixels wide.
    img.FillRect(x0, y0, x1, y1, frameColor);
    PaintGlass(img, x0 + frame, y0 + frame, x1 - frame, y1 - frame, tint, lit, seed);
    // bar is a half-width of at least 2 pixels. For example, frame = 7 gives bar = 3, so the bars
    // are 6 pixels thick.
    int mid = (x0 + x1) / 2, bar = std::max(2, frame / 2);
    img.FillRect(mid - bar, y0, mid + bar, y1, frameColor);                       // mullion
    // The transom sits one third of the way down. It is drawn after the glass so that it covers
    // it.
    int transom = y0 + (y1 - y0) / 3;
    img.FillRect(x0, transom - bar, x1, transom + bar, frameColor);               // transom
    // Shadow under the top frame: the window is set into the wall.
    for (int x = x0 + frame; x < x1 - frame; ++x)
        for (int k = 0; k < 4; ++k) img.Blend(x, y0 + frame + k, Rgb(0, 0, 0), 0.35f - 0.08f * k);
}

void PaintStucco(Image& img, int x0, int y0, int x1, int y1, const Color& c, float stain, uint32_t seed)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The period is the image width counted in 64-pixel cells, at least 1. A width of 512
            // gives 8.
            float n = FractalNoise(static_cast<float>(x), static_cast<float>(y), 64.0f, std::max(1, img.Width() / 64), 3, seed);
            float g = HashUnit(x, y, seed + 11);
            // The stain term moves brightness by up to ±stain around n = 0.5. For example, stain
            // 0.1 and n = 0.75 give 0.95 before the grain term is added.
            img.Set(x, y, Scale(c, 1.0f - stain * (n - 0.5f) * 2.0f + 0.06f * (g - 0.5f)));
        }
}

}  // namespace assetgen
