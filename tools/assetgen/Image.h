// An RGBA picture with the few painting operations the textures need.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1 each
};

Color Rgb(int r, int g, int b);                 // from 0..255 components
Color Mix(const Color& a, const Color& b, float t);
Color Scale(const Color& c, float k);           // rgb scaled, alpha kept

class Image {
public:
    Image(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    Color Get(int x, int y) const;              // coordinates wrap around
    void Set(int x, int y, const Color& c);     // coordinates wrap around
    // Paints `c` over the pixel with coverage `t` (0..1).
    void Blend(int x, int y, const Color& c, float t);

    // Axis-aligned rectangle [x0, x1) x [y0, y1), in pixels.
    void FillRect(int x0, int y0, int x1, int y1, const Color& c);
    // Rectangle with a per-pixel brightness jitter of +-`amount`.
    void FillRectNoisy(int x0, int y0, int x1, int y1, const Color& c, float amount, uint32_t seed);
    // Filled disc with a one-pixel soft edge.
    void FillDisc(float cx, float cy, float radius, const Color& c);
    // Horizontal gradient band from colour `top` at y0 to `bottom` at y1.
    void FillGradient(int x0, int y0, int x1, int y1, const Color& top, const Color& bottom);

    // 8-bit RGB or RGBA rows, top row first.
    std::vector<uint8_t> Rgb8() const;
    std::vector<uint8_t> Rgba8() const;

private:
    int Index(int x, int y) const;
    int m_width, m_height;
    std::vector<Color> m_pixels;
};

}  // namespace assetgen
