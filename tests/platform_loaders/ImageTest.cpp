// Decoded pixels against values read with an independent decoder, our BMP and
// TGA readers on small files, the mip filter, and Windows file names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "image/image.h"
#include "paths.h"
#include "support/TestData.h"

namespace {

// Failures are reported with EXPECT rather than ASSERT, so a file that cannot be read or decoded
// gives back an empty picture and the caller decides whether to go on.
vxplat::Picture Decode(const std::string& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    vxplat::Picture picture;
    EXPECT_TRUE(vxplat::LoadWindowsFile(file.c_str(), bytes, error)) << error;
    EXPECT_TRUE(vxplat::DecodePicture(bytes.data(), bytes.size(), file.c_str(), picture, error)) << file << ": " << error;
    return picture;
}

// Pixels are stored row by row with a stride of exactly `width`, each a packed 0xAARRGGBB word. No
// bounds check is made, so x and y must lie inside the picture.
uint32_t Pixel(const vxplat::Picture& picture, uint32_t x, uint32_t y) { return picture.pixels[y * picture.info.width + x]; }

// The tolerance applies to each of the four bytes separately, not to the whole word. For example,
// got 0xFFF4F3F4 against want 0xFFF4F3F2 differs by 2 in blue only, so it passes with tolerance 2.
void ExpectNear(uint32_t got, uint32_t want, int tolerance, const std::string& where) {
    for (int s = 0; s < 32; s += 8) {
        int g = (got >> s) & 0xFF, w = (want >> s) & 0xFF;
        EXPECT_LE(std::abs(g - w), tolerance) << where << std::hex << ": got " << got << ", want " << want;
    }
}

TEST(ImageDecoders, PixelsMatchAnIndependentDecoder) {
    VXTEST_NEEDS_TESTDATA();
    struct Case {
        const char* file;
        uint32_t x, y, argb;
        int tolerance;  // DXT interpolation and JPEG's inverse DCT may round differently
    } cases[] = {
        {"dds/A8R8G8B8.dds", 200, 130, 0xFF000000, 0},
        {"dds/A8R8G8B8.dds", 64, 32, 0xC4F4F4F4, 0},
        {"dds/R5G6B5.dds", 64, 32, 0xFFEEEEEE, 1},
        {"dds/DXT5_mipmap.dds", 64, 32, 0xC2F1EFF1, 2},
        {"dds/DXT1_mipmap.dds", 64, 32, 0xFFF4F3F4, 2},
        {"dds/dxt1_alpha_128x64.dds", 0, 0, 0xFFE700C6, 2},
        {"dds/dxt1_alpha_128x64.dds", 100, 60, 0x00000000, 0},  // transparent entry of a 3-colour block
        {"dds/dxt1_alpha_128x64.dds", 64, 32, 0xFF08BA42, 2},
        {"dds/dxt5_5x9.dds", 3, 7, 0xFF800000, 2},
        {"jpeg/baseline_420.jpg", 100, 60, 0xFF6C8FC9, 2},
        {"jpeg/baseline_420.jpg", 64, 32, 0xFFF1B092, 2},
        {"jpeg/progressive.jpg", 100, 60, 0xFF5E0E0D, 2},
        {"jpeg/baseline_gray.jpg", 64, 32, 0xFFC0C0C0, 2},
    };
    for (const Case& c : cases) {
        vxplat::Picture picture = Decode(std::string(VARNEX_TESTDATA) + "/" + c.file);
        // This must be an ASSERT, because Pixel below would index an empty vector if the decode
        // failed.
        ASSERT_FALSE(picture.pixels.empty()) << c.file;
        ExpectNear(Pixel(picture, c.x, c.y), c.argb, c.tolerance, c.file);
    }
}

TEST(ImageDecoders, SmallBmpAndTgaFiles) {
    // 2x2 pictures: top row red, green; bottom row blue, white (alpha 0x80 where the file has alpha).
    const std::vector<uint8_t> bmp24 = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        255, 0, 0, 255, 255, 255, 0, 0,  // bottom row first: blue, white, padding
        0, 0, 255, 0, 255, 0, 0, 0};
    // An 8-bit palettised BMP with a negative height, so its first stored row is the top one.
    // Offset 46 says 4 palette colours are used, and the pixels start at 54 + 16, right after
    // them.
    const std::vector<uint8_t> bmp8 = [] {
        std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54 + 16, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0xFE,
                                  0xFF, 0xFF, 0xFF,  // height -2: top-down
                                  1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
        // Palette entries are blue, green, red, reserved, which gives red, green, blue, white for
        // indices 0 to 3.
        const uint8_t palette[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
        b.insert(b.end(), palette, palette + 16);
        // Each row of two indices is padded to four bytes, as BMP rows must be.
        const uint8_t rows[8] = {0, 1, 0, 0, 2, 3, 0, 0};
        b.insert(b.end(), rows, rows + 8);
        return b;
    }();
    // An uncompressed 32-bit TGA. Descriptor 8 declares 8 alpha bits and a bottom-left origin, and
    // pixels are stored as B, G, R, A.
    const std::vector<uint8_t> tga32 = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8,
                                        255, 0, 0, 128, 255, 255, 255, 128,  // bottom-up: blue, white
                                        0, 0, 255, 128, 0, 255, 0, 128};
    // A run-length TGA with descriptor 0x20, so it is top-down. In each packet header, the low
    // seven bits plus one give the pixel count, and the high bit chooses run or raw.
    const std::vector<uint8_t> tgaRle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20,  // top-down
                                         0x01, 0, 0, 255, 0, 255, 0,                                  // raw: red, green
                                         0x00, 255, 0, 0, 0x00, 255, 255, 255};                       // runs of one
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        // The alpha every pixel should decode to, moved into the top byte below. Formats without
        // alpha decode to 0xFF.
        uint32_t alpha;
        D3DFORMAT format;
    } cases[] = {{"a.bmp", &bmp24, 0xFF, D3DFMT_X8R8G8B8}, {"b.bmp", &bmp8, 0xFF, D3DFMT_X8R8G8B8},
                 {"c.TGA", &tga32, 0x80, D3DFMT_A8R8G8B8}, {"d.tga", &tgaRle, 0xFF, D3DFMT_X8R8G8B8}};
    for (const Case& c : cases) {
        vxplat::Picture image;
        std::string error;
        ASSERT_TRUE(vxplat::DecodePicture(c.bytes->data(), c.bytes->size(), c.name, image, error)) << c.name << error;
        EXPECT_EQ(image.info.format, c.format) << c.name;
        const uint32_t a = c.alpha << 24;
        EXPECT_EQ(Pixel(image, 0, 0), a | 0xFF0000) << c.name;
        EXPECT_EQ(Pixel(image, 1, 0), a | 0x00FF00) << c.name;
        EXPECT_EQ(Pixel(image, 0, 1), a | 0x0000FF) << c.name;
        EXPECT_EQ(Pixel(image, 1, 1), a | 0xFFFFFF) << c.name;
        // Every shorter file is refused.
        for (size_t n = 0; n + 1 < c.bytes->size(); ++n)
            EXPECT_FALSE(vxplat::DecodePicture(c.bytes->data(), n, c.name, image, error)) << c.name << " cut to " << n;
    }
}

// A 32-bit top-down TGA with alpha.
std::vector<uint8_t> Tga32(uint16_t width, uint16_t height, const std::vector<uint32_t>& pixels) {
    // Descriptor 0x28 combines 8 alpha bits (0x08) with a top-left origin (0x20). Width and height
    // are little-endian, and each ARGB word is pushed low byte first, giving B, G, R, A.
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                                 uint8_t(height), uint8_t(height >> 8), 32, 0x28};
    for (uint32_t p : pixels)
        for (int i = 0; i < 4; ++i) file.push_back(uint8_t(p >> (8 * i)));
    return file;
}

// Texture levels in plain memory, each row padded so that a writer ignoring the pitch shows.
struct PlainLevels : vxplat::LevelMemory {
    // One vector per level, each sized (w + 3) * h. The three extra texels per row start as
    // 0xCDCDCDCD so that a write past a row can be seen.
    std::vector<std::vector<uint32_t>> levels;
    std::vector<uint32_t> widths;
    explicit PlainLevels(const vxplat::TextureShape& shape) {
        for (uint32_t l = 0; l < shape.levels; ++l) {
            // Level sizes halve and round down, but never below 1. For example, a 4x1 texture
            // gives levels of 4x1, 2x1 and 1x1.
            uint32_t w = std::max(1u, shape.width >> l), h = std::max(1u, shape.height >> l);
            widths.push_back(w);
            levels.emplace_back(size_t(w + 3) * h, 0xCDCDCDCDu);
        }
    }
    uint8_t* Lock(uint32_t level, bool, size_t& pitch) override {
        // The pitch is in bytes and includes the three padding texels. A writer that steps by
        // width * 4 instead lands in the wrong texels.
        pitch = (widths[level] + 3) * 4;
        return reinterpret_cast<uint8_t*>(levels[level].data());
    }
    // Plain memory needs no unlock step.
    void Unlock(uint32_t) override {}
    // Reads with the same padded stride that Lock reports.
    uint32_t At(uint32_t level, uint32_t x, uint32_t y) const { return levels[level][y * (widths[level] + 3) + x]; }
};

// In the first case each channel is averaged over four texels and rounded. Alpha is (FF + FF + 0 +
// 0) / 4 = 127.5, which becomes 0x80, and each colour is 255 / 4 = 63.75, which becomes 0x40.
TEST(ImageDecoders, MipChainAveragesAndRoundsSizesUp) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t width, height, levels;
        uint32_t level, x, y, argb;  // one texel to check
    } cases[] = {
        {"2x2: one more level, each channel averaged",
         Tga32(2, 2, {0xFF000000, 0xFF0000FF, 0x00FF0000, 0x0000FF00}), 2, 2, 2, 1, 0, 0, 0x80404040},
        {"1x3 resized to 1x4, then 1x2 and 1x1",
         Tga32(1, 3, {0xFF000000, 0xFF000000, 0xFF0000FF}), 1, 4, 3, 2, 0, 0, 0xFF000058u},
        {"3x1 resized to 4x1: the middle texel lands between two", Tga32(3, 1, {0xFF000000, 0xFF0000FF, 0xFF0000FF}),
         4, 1, 3, 0, 1, 0, 0xFF00009Fu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxplat::ImageInfo info;
        std::string error;
        // The order matters. The header is read alone, ShapeOfTexture picks the rounded-up size
        // and level count, PlainLevels is built from that shape, and only then are the levels
        // filled.
        ASSERT_TRUE(vxplat::ReadImageInfo(c.file.data(), c.file.size(), "m.tga", info, error)) << error;
        const vxplat::TextureShape shape = vxplat::ShapeOfTexture(info);
        EXPECT_EQ(shape.width, c.width);
        EXPECT_EQ(shape.height, c.height);
        ASSERT_EQ(shape.levels, c.levels);
        PlainLevels levels(shape);
        ASSERT_TRUE(vxplat::FillTextureLevels(c.file.data(), c.file.size(), info, shape, levels, error)) << error;
        EXPECT_EQ(levels.At(c.level, c.x, c.y), c.argb) << std::hex << levels.At(c.level, c.x, c.y);
        // Checks the first padding texel of row 0 on every level.
        for (uint32_t l = 0; l < shape.levels; ++l)
            EXPECT_EQ(levels.At(l, levels.widths[l], 0), 0xCDCDCDCDu) << "nothing written past a row";
    }
}

// Windows names: '\' separators and any letter case, folder by folder.
TEST(WindowsPaths, ResolveIgnoringCase) {
    char folder[] = "/tmp/varnex_paths_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string root = folder;
    ASSERT_EQ(mkdir((root + "/Objets").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/Objets/Cars").c_str(), 0700), 0);
    std::ofstream(root + "/Objets/Cars/MyCar.X") << "x";
    std::ofstream(root + "/tree.dds") << "d";
    // Relative names resolve against the working directory, so it is changed here and restored
    // before the test ends.
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);

    struct Case {
        const char* name;
        const char* found;  // nullptr: no file
    } cases[] = {
        {"Objets/Cars/MyCar.X", "Objets/Cars/MyCar.X"},
        {"objets\\cars\\mycar.x", "Objets/Cars/MyCar.X"},
        {".\\OBJETS\\Cars\\MYCAR.x", "Objets/Cars/MyCar.X"},
        {"TREE.DDS", "tree.dds"},
        {"objets\\cars", nullptr},  // a folder is not a file
        {"objets\\bikes\\mycar.x", nullptr},
        {"C:\\game\\tree.dds", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string resolved;
        bool ok = vxplat::ResolveWindowsPath(c.name, resolved);
        EXPECT_EQ(ok, c.found != nullptr) << c.name;
        if (ok && c.found) {
            EXPECT_EQ(resolved, c.found) << c.name;
        }
    }
    std::string resolved;
    // The root from mkdtemp matches exactly, and each later component is matched ignoring case.
    EXPECT_TRUE(vxplat::ResolveWindowsPath((root + "/objets/CARS/mycar.x").c_str(), resolved));
    EXPECT_EQ(resolved, root + "/Objets/Cars/MyCar.X");

    ASSERT_EQ(chdir(previous), 0);
    // Files are removed before their folders, because rmdir removes only empty folders.
    std::remove((root + "/Objets/Cars/MyCar.X").c_str());
    std::remove((root + "/tree.dds").c_str());
    rmdir((root + "/Objets/Cars").c_str());
    rmdir((root + "/Objets").c_str());
    rmdir(folder);
}

}  // namespace
