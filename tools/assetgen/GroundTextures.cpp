// Ground, roofs and plants: tiling 256 x 256 textures.
#include "Noise.h"
#include "Textures.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

const int kSize = 256;

void Speckle(Image& img, const Color& base, float cell, float contrast, float grain, uint32_t seed)
{
    int period = std::max(1, static_cast<int>(static_cast<float>(img.Width()) / cell));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            float n = FractalNoise(static_cast<float>(x), static_cast<float>(y), cell, period, 4, seed);
            float g = HashUnit(x, y, seed + 17);
            img.Set(x, y, Scale(base, 1.0f + contrast * (n - 0.5f) * 2.0f + grain * (g - 0.5f)));
        }
}

// Road paint: slightly worn white.
void Paint(Image& img, int x0, int y0, int x1, int y1, uint32_t seed)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float wear = HashUnit(x / 3, y / 3, seed + 5);
            img.Blend(x, y, Rgb(230, 230, 222), wear < 0.12f ? 0.78f : 0.92f);
        }
}

}  // namespace

Image PaintAsphalt(uint32_t seed)
{
    Image img(kSize, kSize);
    Speckle(img, Rgb(88, 88, 90), 64.0f, 0.12f, 0.22f, seed);
    return img;
}

Image PaintRoadLanes(uint32_t seed)
{
    // u spans the 18-unit carriageway (14.2 px per unit); v spans 18 units along it.
    Image img = PaintAsphalt(seed);
    Paint(img, 8, 0, 13, kSize, seed);                    // edge lines, 0.35 units wide
    Paint(img, kSize - 13, 0, kSize - 8, kSize, seed);
    for (int d = 0; d < 2; ++d)                           // centre dashes: 6 units on, 3 off
        Paint(img, 126, d * 128 + 21, 131, d * 128 + 107, seed);
    return img;
}

Image PaintCrosswalk(uint32_t seed)
{
    // u spans the carriageway, v the 4-unit crossing: stripes run along the road.
    Image img = PaintAsphalt(seed + 1);
    for (int s = 0; s < 9; ++s) {
        int x0 = 8 + s * 28;
        Paint(img, x0, 10, x0 + 16, kSize - 10, seed);
    }
    return img;
}

Image PaintSidewalk(uint32_t seed)
{
    // 4 x 4 paving slabs per tile, each with its own shade.
    Image img(kSize, kSize);
    Color stone = Rgb(178, 174, 166);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int sx = x / 64, sy = y / 64;
            bool joint = x % 64 < 2 || y % 64 < 2;
            float k = 0.9f + 0.12f * HashUnit(sx, sy, seed);
            float g = 0.93f + 0.1f * HashUnit(x, y, seed + 1);
            img.Set(x, y, joint ? Rgb(120, 118, 112) : Scale(stone, k * g));
        }
    return img;
}

Image PaintGrass(uint32_t seed)
{
    Image img(kSize, kSize);
    Speckle(img, Rgb(84, 132, 60), 48.0f, 0.18f, 0.3f, seed);
    for (int i = 0; i < 900; ++i) {  // blades: short darker and lighter strokes
        int x = static_cast<int>(HashUnit(i, 0, seed) * kSize), y = static_cast<int>(HashUnit(i, 1, seed) * kSize);
        Color c = HashUnit(i, 2, seed) < 0.5f ? Rgb(60, 100, 40) : Rgb(120, 166, 80);
        for (int k = 0; k < 4; ++k) img.Blend(x, y - k, c, 0.6f);
    }
    return img;
}

Image PaintGravelRoof(uint32_t seed)
{
    Image img(kSize, kSize);
    Speckle(img, Rgb(120, 118, 112), 32.0f, 0.1f, 0.45f, seed);
    return img;
}

Image PaintRoofTiles(uint32_t seed)
{
    // Rows of clay tiles; v runs down the slope, 8 rows per tile.
    Image img(kSize, kSize);
    Color clay = Rgb(168, 74, 50);
    for (int y = 0; y < kSize; ++y) {
        int row = y / 32;
        int offset = (row % 2) * 16;
        for (int x = 0; x < kSize; ++x) {
            int tx = (x + offset) / 32;
            float across = static_cast<float>((x + offset) % 32) / 32.0f;   // curved tile: lighter middle
            float down = static_cast<float>(y % 32) / 32.0f;
            float k = 0.75f + 0.3f * std::sin(across * 3.1415927f) - 0.25f * down;
            k *= 0.9f + 0.18f * HashUnit(tx, row, seed);
            img.Set(x, y, Scale(clay, k));
        }
    }
    return img;
}

Image PaintLeaves(uint32_t seed)
{
    Image img(kSize, kSize);
    Speckle(img, Rgb(64, 110, 48), 24.0f, 0.35f, 0.25f, seed);
    for (int i = 0; i < 500; ++i) {
        float x = HashUnit(i, 0, seed) * kSize, y = HashUnit(i, 1, seed) * kSize;
        img.FillDisc(x, y, 2.0f + HashUnit(i, 2, seed) * 3.0f,
                     HashUnit(i, 3, seed) < 0.5f ? Rgb(44, 84, 36) : Rgb(110, 156, 70));
    }
    return img;
}

}  // namespace assetgen
