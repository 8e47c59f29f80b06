// The billboard tree: trunk and a leafy crown on a transparent background.
// Alpha is 0 or 1 only; transparent texels carry the colour of the nearest leaves
// so that filtering at the silhouette does not pull in a dark or white rim.
#include "Noise.h"
#include "Textures.h"

#include <cmath>
#include <vector>

namespace assetgen {

Image PaintTreeBillboard(uint32_t seed)
{
    const int n = 256;
    Image img(n, n);
    img.FillRect(0, 0, n, n, Color{0.25f, 0.38f, 0.18f, 0.0f});

    // Trunk: tapering, from the bottom edge up into the crown, with bark shading.
    for (int y = 120; y < n; ++y) {
        float t = static_cast<float>(y - 120) / static_cast<float>(n - 120);
        float half = 7.0f + 7.0f * t + (y > n - 12 ? static_cast<float>(y - (n - 12)) : 0.0f);  // root flare
        for (int x = static_cast<int>(128 - half); x <= static_cast<int>(128 + half); ++x) {
            float across = (static_cast<float>(x) - 128.0f) / half;
            float k = 0.75f + 0.3f * (1.0f - across * across) - 0.15f * across;
            k *= 0.85f + 0.2f * HashUnit(x / 2, y / 5, seed + 2);
            img.Set(x, y, Scale(Rgb(98, 72, 50), k));
        }
    }
    // Two branches into the crown.
    for (int i = 0; i < 40; ++i) {
        img.FillDisc(128.0f - static_cast<float>(i) * 0.9f, 140.0f - static_cast<float>(i), 3.0f, Rgb(90, 66, 46));
        img.FillDisc(128.0f + static_cast<float>(i) * 0.8f, 146.0f - static_cast<float>(i), 3.0f, Rgb(90, 66, 46));
    }

    // Crown: clusters of leaf discs inside an irregular ellipse, lit from the upper left.
    const float cx = 128.0f, cy = 92.0f, rx = 112.0f, ry = 84.0f;
    Rng rng(seed);
    for (int i = 0; i < 1400; ++i) {
        float a = rng.Unit() * 6.2831855f, r = std::sqrt(rng.Unit());
        float x = cx + std::cos(a) * r * rx, y = cy + std::sin(a) * r * ry;
        float edge = 1.0f - 0.2f * ValueNoise(a * 40.0f, 0.0f, 8.0f, 32, seed + 9);  // lumpy outline
        if (r > edge) continue;
        float light = 0.55f + 0.3f * ((cx - x) / rx) * 0.5f + 0.35f * ((cy - y) / ry) * 0.5f + 0.25f * rng.Unit();
        Color c = Mix(Rgb(34, 70, 28), Rgb(122, 170, 72), std::fmin(1.0f, std::fmax(0.0f, light)));
        img.FillDisc(x, y, 3.0f + rng.Unit() * 5.0f, c);
    }

    // Gaps inside the crown become shadowed leaves rather than see-through holes.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (static_cast<float>(x) - cx) / rx, dy = (static_cast<float>(y) - cy) / ry;
            Color c = img.Get(x, y);
            if (dx * dx + dy * dy < 0.6f && c.a < 0.5f) img.Set(x, y, Rgb(30, 58, 26));
        }

    // Opaque where anything was painted; transparent texels take the colour of the
    // nearest opaque texel (a few passes of dilation).
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Color c = img.Get(x, y);
            c.a = c.a >= 0.5f ? 1.0f : 0.0f;
            img.Set(x, y, c);
        }
    std::vector<char> known(static_cast<size_t>(n) * n);
    for (int i = 0; i < n * n; ++i) known[i] = img.Get(i % n, i / n).a > 0.0f;
    for (int pass = 0; pass < 8; ++pass) {
        Image next = img;
        std::vector<char> nextKnown = known;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (known[y * n + x]) continue;
                Color sum{0, 0, 0, 0};
                int count = 0;
                const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= n || ny >= n || !known[ny * n + nx]) continue;
                    Color o = img.Get(nx, ny);
                    sum.r += o.r; sum.g += o.g; sum.b += o.b;
                    ++count;
                }
                if (count) {
                    float k = 1.0f / static_cast<float>(count);
                    next.Set(x, y, Color{sum.r * k, sum.g * k, sum.b * k, 0.0f});
                    nextKnown[y * n + x] = 1;
                }
            }
        img = next;
        known = nextKnown;
    }
    // Keep the outer frame fully transparent so clamping or wrapping never shows a line.
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 2; ++k) {
            Color c;
            c = img.Get(i, k); c.a = 0; img.Set(i, k, c);
            c = img.Get(i, n - 1 - k); c.a = 0; img.Set(i, n - 1 - k, c);
            c = img.Get(k, i); c.a = 0; img.Set(k, i, c);
            c = img.Get(n - 1 - k, i); c.a = 0; img.Set(n - 1 - k, i, c);
        }
    }
    return img;
}

}  // namespace assetgen
