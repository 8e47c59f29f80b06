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

namespace {

vxplat::Image Decode(const std::string& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    vxplat::Image image;
    EXPECT_TRUE(vxplat::LoadWindowsFile(file.c_str(), bytes, error)) << error;
    EXPECT_TRUE(vxplat::DecodeImage(bytes.data(), bytes.size(), file.c_str(), image, error)) << file << ": " << error;
    vxplat::ExpandBlocks(image);
    return image;
}

uint32_t Pixel(const vxplat::Image& image, uint32_t x, uint32_t y) {
    return reinterpret_cast<const uint32_t*>(image.levels[0].bytes.data())[y * image.levels[0].width + x];
}

void ExpectNear(uint32_t got, uint32_t want, int tolerance, const std::string& where) {
    for (int s = 0; s < 32; s += 8) {
        int g = (got >> s) & 0xFF, w = (want >> s) & 0xFF;
        EXPECT_LE(std::abs(g - w), tolerance) << where << std::hex << ": got " << got << ", want " << want;
    }
}

TEST(ImageDecoders, PixelsMatchAnIndependentDecoder) {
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
        vxplat::Image image = Decode(std::string(VARNEX_TESTDATA) + "/" + c.file);
        ASSERT_FALSE(image.levels.empty()) << c.file;
        ExpectNear(Pixel(image, c.x, c.y), c.argb, c.tolerance, c.file);
    }
}

TEST(ImageDecoders, SmallBmpAndTgaFiles) {
    // 2x2 pictures: top row red, green; bottom row blue, white (alpha 0x80 where the file has alpha).
    const std::vector<uint8_t> bmp24 = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        255, 0, 0, 255, 255, 255, 0, 0,  // bottom row first: blue, white, padding
        0, 0, 255, 0, 255, 0, 0, 0};
    const std::vector<uint8_t> bmp8 = [] {
        std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54 + 16, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 0xFE,
                                  0xFF, 0xFF, 0xFF,  // height -2: top-down
                                  1, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
        const uint8_t palette[16] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
        b.insert(b.end(), palette, palette + 16);
        const uint8_t rows[8] = {0, 1, 0, 0, 2, 3, 0, 0};
        b.insert(b.end(), rows, rows + 8);
        return b;
    }();
    const std::vector<uint8_t> tga32 = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8,
                                        255, 0, 0, 128, 255, 255, 255, 128,  // bottom-up: blue, white
                                        0, 0, 255, 128, 0, 255, 0, 128};
    const std::vector<uint8_t> tgaRle = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20,  // top-down
                                         0x01, 0, 0, 255, 0, 255, 0,                                  // raw: red, green
                                         0x00, 255, 0, 0, 0x00, 255, 255, 255};                       // runs of one
    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        uint32_t alpha;
        D3DFORMAT format;
    } cases[] = {{"a.bmp", &bmp24, 0xFF, D3DFMT_X8R8G8B8}, {"b.bmp", &bmp8, 0xFF, D3DFMT_X8R8G8B8},
                 {"c.TGA", &tga32, 0x80, D3DFMT_A8R8G8B8}, {"d.tga", &tgaRle, 0xFF, D3DFMT_X8R8G8B8}};
    for (const Case& c : cases) {
        vxplat::Image image;
        std::string error;
        ASSERT_TRUE(vxplat::DecodeImage(c.bytes->data(), c.bytes->size(), c.name, image, error)) << c.name << error;
        EXPECT_EQ(image.format, c.format) << c.name;
        const uint32_t a = c.alpha << 24;
        EXPECT_EQ(Pixel(image, 0, 0), a | 0xFF0000) << c.name;
        EXPECT_EQ(Pixel(image, 1, 0), a | 0x00FF00) << c.name;
        EXPECT_EQ(Pixel(image, 0, 1), a | 0x0000FF) << c.name;
        EXPECT_EQ(Pixel(image, 1, 1), a | 0xFFFFFF) << c.name;
        // Every shorter file is refused.
        for (size_t n = 0; n + 1 < c.bytes->size(); ++n)
            EXPECT_FALSE(vxplat::DecodeImage(c.bytes->data(), n, c.name, image, error)) << c.name << " cut to " << n;
    }
}

TEST(ImageDecoders, MipChainAveragesAndRoundsSizesUp) {
    vxplat::Image image;
    image.format = D3DFMT_A8R8G8B8;
    vxplat::ImageLevel top;
    top.width = 2;
    top.height = 2;
    const uint32_t pixels[4] = {0xFF000000, 0xFF0000FF, 0x00FF0000, 0x0000FF00};
    top.bytes.assign(reinterpret_cast<const uint8_t*>(pixels), reinterpret_cast<const uint8_t*>(pixels) + 16);
    image.levels.push_back(top);
    vxplat::CompleteMipChain(image);
    ASSERT_EQ(image.levels.size(), 2u);
    EXPECT_EQ(Pixel(vxplat::Image{D3DFMT_A8R8G8B8, false, {image.levels[1]}}, 0, 0), 0x80404040u);

    image.levels.resize(1);
    image.levels[0].width = 1;
    image.levels[0].height = 3;  // 1x3 -> 1x4, 1x2, 1x1
    image.levels[0].bytes.resize(12);
    vxplat::CompleteMipChain(image);
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[0].height, 4u);
    EXPECT_EQ(image.levels[2].width * image.levels[2].height, 1u);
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
    EXPECT_TRUE(vxplat::ResolveWindowsPath((root + "/objets/CARS/mycar.x").c_str(), resolved));
    EXPECT_EQ(resolved, root + "/Objets/Cars/MyCar.X");

    ASSERT_EQ(chdir(previous), 0);
    std::remove((root + "/Objets/Cars/MyCar.X").c_str());
    std::remove((root + "/tree.dds").c_str());
    rmdir((root + "/Objets/Cars").c_str());
    rmdir((root + "/Objets").c_str());
    rmdir(folder);
}

}  // namespace
