// D3DXCreateTextureFromFileA through an in-memory device: formats, sizes, mip
// chains, level contents written at the device's pitch, and clean failures.
#include <gtest/gtest.h>
#include <d3dx9.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "FakeDevice.h"
#include "support/TestData.h"

namespace {

// Paths under the test-data root's dds and jpeg folders.
std::string Dds(const char* name) { return std::string(VARNEX_TESTDATA) + "/dds/" + name; }
std::string Jpeg(const char* name) { return std::string(VARNEX_TESTDATA) + "/jpeg/" + name; }

// Returns the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One texture creation on a new fake device, with stderr captured only around the call, so each
// case sees only the loader's own output.
struct Created {
    fake::Device* device = new fake::Device();
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = E_FAIL;
    std::string stderrText;
    // only32 makes the fake device refuse every format but A8R8G8B8 and X8R8G8B8, which drives the
    // loader's fallback.
    explicit Created(const std::string& file, bool only32 = false) {
        device->rejectFormatsOtherThan32 = only32;
        testing::internal::CaptureStderr();
        hr = D3DXCreateTextureFromFileA(device, file.c_str(), &texture);
        stderrText = testing::internal::GetCapturedStderr();
    }
    // A Release result of 0 shows the loader kept no extra reference to the texture; the device is
    // released after it.
    ~Created() {
        if (texture) {
            EXPECT_EQ(texture->Release(), 0u);
        }
        device->Release();
    }
    // The cast holds because textures here come from fake::Device::CreateTexture, which makes
    // fake::Texture objects.
    fake::Texture* Fake() const { return static_cast<fake::Texture*>(texture); }
};

TEST(D3DXCreateTextureFromFile, FormatsSizesAndMipChains) {
    VXTEST_NEEDS_TESTDATA();
    struct Case {
        std::string file;
        D3DFORMAT format;
        UINT width, height, levels;
    } cases[] = {
        {Dds("DXT1_mipmap.dds"), D3DFMT_DXT1, 256, 256, 9},  // compressed, the file's mips
        {Dds("DXT3_mipmap.dds"), D3DFMT_DXT3, 256, 256, 9},
        {Dds("DXT5_mipmap.dds"), D3DFMT_DXT5, 256, 256, 9},
        {Dds("dxt1_alpha_128x64.dds"), D3DFMT_DXT1, 128, 64, 8},
        {Dds("A8R8G8B8.dds"), D3DFMT_A8R8G8B8, 256, 256, 9},  // no mips in the file: chain made
        {Dds("X8R8G8B8.dds"), D3DFMT_X8R8G8B8, 256, 256, 9},
        {Dds("R5G6B5.dds"), D3DFMT_R5G6B5, 256, 256, 9},
        {Dds("A1R5G5B5.dds"), D3DFMT_A1R5G5B5, 256, 256, 9},
        {Dds("A4R4G4B4.dds"), D3DFMT_A4R4G4B4, 256, 256, 9},
        {Dds("dxt1_72x72_mips.dds"), D3DFMT_A8R8G8B8, 128, 128, 8},  // not a power of two: decoded, resized
        {Dds("dxt5_5x9.dds"), D3DFMT_A8R8G8B8, 8, 16, 5},
        {Jpeg("baseline_420.jpg"), D3DFMT_X8R8G8B8, 128, 128, 8},
        {Jpeg("baseline_gray.jpg"), D3DFMT_X8R8G8B8, 128, 128, 8},
        {Jpeg("progressive.jpg"), D3DFMT_X8R8G8B8, 128, 128, 8},
    };
    // Expected counts are full chains: 256 × 256 gives 9 levels (256 down to 1), 128 × 64 gives 8,
    // and the resized 8 × 16 gives 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Created t(c.file);
        ASSERT_EQ(t.hr, S_OK) << t.stderrText;
        // A successful load must print nothing.
        EXPECT_EQ(t.stderrText, "");
        fake::Texture* f = t.Fake();
        EXPECT_EQ(f->format, c.format);
        ASSERT_EQ(f->levels.size(), c.levels);
        EXPECT_EQ(f->levels[0].width, c.width);
        EXPECT_EQ(f->levels[0].height, c.height);
        // The last level must be 1 × 1, so the chain runs all the way down.
        EXPECT_EQ(f->levels.back().width * f->levels.back().height, 1u);
        // The fake counts only unlocks of write locks, so this equals the level count when the
        // loader writes one lock per level.
        EXPECT_EQ(f->unlocks, static_cast<int>(c.levels)) << "every level written";
    }
}

// Level contents equal the file's bytes, row by row at the device's pitch.
TEST(D3DXCreateTextureFromFile, LevelsHoldTheFilesData) {
    VXTEST_NEEDS_TESTDATA();
    struct Case {
        const char* file;
        UINT level;
        size_t offset;  // of that level in the file
        UINT rowBytes, rows;
        uint32_t mask;  // bits compared in each 32-bit word (X8R8G8B8's unused byte is set to 0xFF)
    } cases[] = {
        {"DXT1_mipmap.dds", 0, 128, 64 * 8, 64, 0xFFFFFFFF},
        {"DXT1_mipmap.dds", 2, 128 + 32768 + 8192, 16 * 8, 16, 0xFFFFFFFF},
        {"DXT5_mipmap.dds", 1, 128 + 65536, 32 * 16, 32, 0xFFFFFFFF},
        {"R5G6B5.dds", 0, 128, 512, 256, 0xFFFFFFFF},
        {"A1R5G5B5.dds", 0, 128, 512, 256, 0xFFFFFFFF},
        {"A4R4G4B4.dds", 0, 128, 512, 256, 0xFFFFFFFF},
        {"A8R8G8B8.dds", 0, 128, 1024, 256, 0xFFFFFFFF},
        {"X8R8G8B8.dds", 0, 128, 1024, 256, 0x00FFFFFF},
    };
    // Offsets follow the 128-byte header and the block sizes. DXT1 level 0 at 256 × 256 is 64 × 64
    // blocks of 8 bytes = 32768, and level 1 is 8192, so level 2 starts at 128 + 32768 + 8192,
    // with 16 rows of 16 blocks. DXT5 blocks are 16 bytes, so its level 0 is 65536.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> file = ReadFile(Dds(c.file));
        Created t(Dds(c.file));
        ASSERT_EQ(t.hr, S_OK);
        const fake::Texture::Level& level = t.Fake()->levels[c.level];
        // DXT rows are rows of 4 × 4 blocks; uncompressed rows are pixel rows, e.g. R5G6B5 has 256
        // × 2 = 512 bytes.
        for (UINT r = 0; r < c.rows; ++r) {
            // Compared a 32-bit word at a time; each rowBytes here is a multiple of 4.
            for (UINT i = 0; i < c.rowBytes; i += 4) {
                uint32_t want, got;
                // The file is packed with no padding, while the level is read at its own pitch,
                // which the fake makes larger than the row.
                std::memcpy(&want, &file[c.offset + size_t(r) * c.rowBytes + i], 4);
                std::memcpy(&got, &level.bytes[size_t(r) * level.pitch + i], 4);
                ASSERT_EQ(got & c.mask, want & c.mask) << "row " << r << " byte " << i;
            }
            // The fake fills new levels with 0xCD and pads each row, so the first pad byte keeps
            // 0xCD only if the loader wrote no more than the row.
            ASSERT_EQ(level.bytes[size_t(r) * level.pitch + c.rowBytes], 0xCD) << "nothing past the row";
        }
    }
}

TEST(D3DXCreateTextureFromFile, FallsBackTo32BitPixelsWhenTheDeviceLacksAFormat) {
    VXTEST_NEEDS_TESTDATA();
    // In this mode the device refuses R5G6B5, so the texture must come out as A8R8G8B8.
    Created t(Dds("R5G6B5.dds"), true);
    ASSERT_EQ(t.hr, S_OK);
    EXPECT_EQ(t.Fake()->format, D3DFMT_A8R8G8B8);
    Created dxt(Dds("DXT5_mipmap.dds"), true);
    ASSERT_EQ(dxt.hr, S_OK);
    EXPECT_EQ(dxt.Fake()->format, D3DFMT_A8R8G8B8);
    // The DXT5 data is converted, and the file's whole 9-level chain is still kept.
    EXPECT_EQ(dxt.Fake()->levels.size(), 9u);
}

// A 256 x 256 DXT1 DDS with its whole mip chain (9 levels), every block grey.
std::vector<uint8_t> Dxt1WithMips() {
    // The 128-byte header; BrokenFilesFailCleanly patches single words of it by byte offset.
    const uint32_t header[32] = {0x20534444, 124, 0xA1007, 256, 256, 32768, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 32, 0x4, 0x31545844, 0, 0, 0, 0, 0, 0x401008, 0, 0, 0, 0};
    std::vector<uint8_t> dds(sizeof header);
    std::memcpy(dds.data(), header, sizeof header);
    // One level per halving, 256 down to 1 = 9 levels; side becomes 0 after 1 and the loop ends.
    for (uint32_t side = 256; side >= 1; side /= 2) {
        // Blocks cover 4 × 4 pixels, rounded up: level 0 takes 64 × 64 = 4096 blocks, and the 2-
        // and 1-pixel levels still take one block each.
        const uint32_t blocks = ((side + 3) / 4) * ((side + 3) / 4);
        for (uint32_t b = 0; b < blocks; ++b) dds.insert(dds.end(), {0x10, 0x84, 0x10, 0x84, 0, 0, 0, 0});
    }
    return dds;
}

// Broken files: a failure code, one line on stderr naming the file, no texture.
TEST(D3DXCreateTextureFromFile, BrokenFilesFailCleanly) {
    const std::vector<uint8_t> dds = Dxt1WithMips();
    // Copy of the whole file with one 4-byte word overwritten at a byte offset.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> d = dds;
        std::memcpy(&d[offset], &value, 4);
        return d;
    };
    // The first n bytes: cut(100) stops inside the header, cut(128 + 1000) inside level 0's 32768
    // bytes, and size - 1 drops the last byte of the 1 × 1 level's block.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(dds.begin(), dds.begin() + n); };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"unknown format", {'h', 'e', 'l', 'l', 'o'}},
        {"header cut short", cut(100)},
        {"level 0 cut short", cut(128 + 1000)},
        {"last mip missing", cut(dds.size() - 1)},
        {"zero width", patched(16, 0)},
        {"huge size", patched(12, 1u << 30)},
        {"unknown four-character code", patched(84, 0x31545842)},
        {"four-character code beyond every format value", patched(84, 0xFFFFFFFF)},
        {"cube map", patched(112, 0x200 | 0xFC00)},
        {"JPEG signature only", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16}},
        {"PNG signature only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}},
        {"BMP header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
    };
    // All cases reuse this one temp file, rewritten before each load and removed after the loop.
    const std::string path = testing::TempDir() + "broken_texture.dds";
    {
        // The file the cases break loads when whole.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(dds.data(), 1, dds.size(), f);
        std::fclose(f);
        // Loading the unbroken file first shows that each failure below comes from that case's
        // change.
        Created whole(path);
        ASSERT_EQ(whole.hr, S_OK) << whole.stderrText;
        EXPECT_EQ(whole.Fake()->levels.size(), 9u);
    }
    for (const Case& c : cases) {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // An empty case leaves a zero-length file.
        if (!c.bytes.empty()) std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        std::fclose(f);
        Created t(path);
        EXPECT_TRUE(FAILED(t.hr)) << c.what;
        EXPECT_EQ(t.texture, nullptr) << c.what;
        // The device records each texture it creates, so an empty list means the loader failed
        // before CreateTexture.
        EXPECT_TRUE(t.device->textures.empty()) << c.what;
        // rfind starting at 0 can only match at position 0, so this checks that stderr starts with
        // the loader's name and the path.
        EXPECT_EQ(t.stderrText.rfind("D3DXCreateTextureFromFileA: " + path + ": ", 0), 0u) << t.stderrText;
        // With empty stderr, size() - 1 wraps to npos and equals find's miss; the prefix check
        // above is what rules out silence.
        EXPECT_EQ(t.stderrText.find('\n'), t.stderrText.size() - 1) << c.what << ": " << t.stderrText;
    }
    std::remove(path.c_str());

    // A JPEG cut short is found out while it is decoded into its texture.
    const std::vector<uint8_t> jpeg = ReadFile(std::string(VARNEX_ASSETS) + "/textures/asphalt.jpg");
    // At least 1000 bytes, so the half written below keeps over 500.
    ASSERT_GT(jpeg.size(), 1000u);
    const std::string cutJpeg = testing::TempDir() + "cut_texture.jpg";
    FILE* f = std::fopen(cutJpeg.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(jpeg.data(), 1, jpeg.size() / 2, f);
    std::fclose(f);
    // Both a truncated JPEG and a missing relative path must fail, with the message naming the
    // file as given.
    for (const std::string& file : {cutJpeg, std::string("textures/missing.dds")}) {
        Created t(file);
        EXPECT_TRUE(FAILED(t.hr)) << file;
        EXPECT_EQ(t.texture, nullptr);
        EXPECT_NE(t.stderrText.find(file), std::string::npos);
    }
    std::remove(cutJpeg.c_str());
}

}  // namespace
