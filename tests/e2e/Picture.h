// A PNG written by varnex-replay's shot directive, read back as RGBA.
#pragma once

#include <png.h>

#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    std::vector<png_byte> rgba;  // top row first

    bool Load(const std::string& path);
    const png_byte* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    // Pixels of the upper `rows` rows (all rows when 0) for which `test` holds.
    template <class Test> int Count(Test test, int rows = 0) const {
        int n = 0;
        const int last = rows > 0 ? rows : height;
        for (int y = 0; y < last; ++y)
            for (int x = 0; x < width; ++x) {
                const png_byte* p = At(x, y);
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    }
};
