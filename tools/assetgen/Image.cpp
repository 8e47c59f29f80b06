/*
 * Float RGBA colour helpers and the Image pixel store. Colours are never clamped while painting,
 * so Scale and Mix can push components outside 0..1. They are only clipped when Rgb8 or Rgba8
 * converts them to bytes. Every pixel access goes through Index, which wraps coordinates, so all
 * fills tile across the edges.
 */
#include "Image.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Color Rgb(int r, int g, int b)
{
    // Each colour built here is opaque.
    return Color{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                 static_cast<float>(b) / 255.0f, 1.0f};
}

Color Mix(const Color& a, const Color& b, float t)
{
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                 a.a + (b.a - a.a) * t};
}

// Alpha is left unchanged, so darkening never makes a pixel translucent.
Color Scale(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }

// Pixels start as default Colors, which are black with alpha 1.
Image::Image(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height)
{
}

int Image::Index(int x, int y) const
{
    // In C++, % keeps the sign of x, so a negative result gets the size added. For example, width
    // 256 and x = -3 give 253. Width and height must be positive.
    x %= m_width;
    y %= m_height;
    if (x < 0) x += m_width;
    if (y < 0) y += m_height;
    return y * m_width + x;
}

Color Image::Get(int x, int y) const { return m_pixels[Index(x, y)]; }

void Image::Set(int x, int y, const Color& c) { m_pixels[Index(x, y)] = c; }

void Image::Blend(int x, int y, const Color& c, float t)
{
    Color& p = m_pixels[Index(x, y)];
    // t is clamped so Blend never extrapolates past either colour.
    p = Mix(p, c, std::clamp(t, 0.0f, 1.0f));
}

void Image::FillRect(int x0, int y0, int x1, int y1, const Color& c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(x, y, c);
}

void Image::FillRectNoisy(int x0, int y0, int x1, int y1, const Color& c, float amount, uint32_t seed)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float k = 1.0f + amount * (2.0f * HashUnit(x, y, seed) - 1.0f);
            Set(x, y, Scale(c, k));
        }
}

void Image::FillDisc(float cx, float cy, float radius, const Color& c)
{
    // The box is padded one pixel beyond the radius so the soft edge is fully covered.
    int x0 = static_cast<int>(std::floor(cx - radius - 1)), x1 = static_cast<int>(std::ceil(cx + radius + 1));
    int y0 = static_cast<int>(std::floor(cy - radius - 1)), y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distance is measured from the pixel centre. Coverage is 1 inside radius - 0.5, 0
            // beyond radius + 0.5, and linear between. For example, radius 4 and d = 4.2 give 0.3.
            float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            float t = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            if (t > 0.0f) Blend(x, y, c, t);
        }
}

void Image::FillGradient(int x0, int y0, int x1, int y1, const Color& top, const Color& bottom)
{
    for (int y = y0; y < y1; ++y) {
        // t reaches exactly 1 on the last row, y1 - 1. A one-row band uses t = 0, which avoids
        // dividing by zero.
        float t = y1 - 1 > y0 ? static_cast<float>(y - y0) / static_cast<float>(y1 - 1 - y0) : 0.0f;
        Color c = Mix(top, bottom, t);
        for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
}

static uint8_t ToByte(float v)
{
    // Rounds half away from zero after clamping, so 0.5 becomes 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

std::vector<uint8_t> Image::Rgb8() const
{
    std::vector<uint8_t> out;
    // Pixels are stored row by row from the top, so the output needs no reordering.
    out.reserve(m_pixels.size() * 3);
    for (const Color& c : m_pixels) {
        out.push_back(ToByte(c.r));
        out.push_back(ToByte(c.g));
        out.push_back(ToByte(c.b));
    }
    return out;
}

std::vector<uint8_t> Image::Rgba8() const
{
    std::vector<uint8_t> out;
    out.reserve(m_pixels.size() * 4);
    for (const Color& c : m_pixels) {
        out.push_back(ToByte(c.r));
        out.push_back(ToByte(c.g));
        out.push_back(ToByte(c.b));
        out.push_back(ToByte(c.a));
    }
    return out;
}

}  // namespace assetgen
