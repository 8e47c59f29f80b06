// The shader renderer against the fixed-function one: every camera view of the
// shipped city, in the car and on foot, pixel by pixel outside the overlay's text,
// and the text itself at the same place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "Picture.h"
#include "ReplayRun.h"

namespace {

// Where the overlay writes in the first picture of each view: the hint at the top
// left, the frame rate at the top, the readout at the bottom left.
struct Box {
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
const Box kText[] = {{0, 0, 800, 22}, {0, 476, 260, 504}};

bool InText(int x, int y) {
    for (const Box& b : kText)
        if (b.Contains(x, y)) return true;
    return false;
}

bool Within(const png_byte* a, const png_byte* b, int levels) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > levels) return false;
    return true;
}

// The views of every_view.txt, taken by one renderer into `dir`.
void TakeViews(const char* renderer, const std::string& dir) {
    mkdir(dir.c_str(), 0755);
    setenv("VARNEX_RENDERER", renderer, 1);
    ReplayRun run = RunReplay("every_view.txt", "", "", dir);
    unsetenv("VARNEX_RENDERER");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "") << renderer;
}

TEST(RendererE2E, TheShaderRendererDrawsEveryViewAsTheFixedFunctionOne) {
    std::string dir = testing::TempDir() + "varnex-renderers-XXXXXX";
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    const std::string gl = dir + "/gl", gles = dir + "/gles";
    TakeViews("gl", gl);
    TakeViews("gles", gles);
    for (int view = 0; view <= 8; ++view) {
        SCOPED_TRACE(testing::Message() << "view " << view);
        const std::string name = "/view" + std::to_string(view) + ".png";
        Picture a, b;
        ASSERT_TRUE(a.Load(gl + name));
        ASSERT_TRUE(b.Load(gles + name));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        // Measured on Mesa's llvmpipe: at most 2 of the 480,000 pixels outside the text
        // differ by more than 8 levels (coplanar edges), and none of the text's.
        int same = 0, pixels = 0, textSame = 0, textPixels = 0, textLit = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const bool text = InText(x, y), close = Within(a.At(x, y), b.At(x, y), 8);
                (text ? textPixels : pixels) += 1;
                (text ? textSame : same) += close;
                if (text && a.At(x, y)[0] > 240 && a.At(x, y)[1] > 240 && a.At(x, y)[2] > 240) ++textLit;
            }
        EXPECT_GE(double(same) / pixels, 0.999) << same << " of " << pixels << " within 8 levels";
        // The text is legible (its white letters are there) and where it was.
        EXPECT_GT(textLit, 300);
        EXPECT_GE(double(textSame) / textPixels, 0.999) << textSame << " of " << textPixels << " text pixels";
        std::remove((gl + name).c_str());
        std::remove((gles + name).c_str());
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
