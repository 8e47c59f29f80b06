// JPEG and PNG as the Windows build decodes them (stb_image): JPEG texels within a
// few levels of libjpeg-turbo's (the Linux build's), PNG texels exact, the same
// formats and the same refusals.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "image/image.h"
#include "support/TestData.h"

namespace {

// Level 0 as the texture loader asks for it: the header, then the pixels.
struct Decoded {
    vxplat::ImageInfo info;
    std::vector<uint8_t> bytes;  // B, G, R, A
};

// Decode reads the header through JpegInfo or PngInfo, then sizes bytes to width × height × 4 with
// a pitch of width × 4, so rows are packed with no padding. For example, a 2×2 image gets 16 bytes
// and a pitch of 8. It returns false whenever either stage fails, with the decoder's message left
// in error.
bool Decode(bool jpeg, const std::vector<uint8_t>& data, Decoded& out, std::string& error) {
    out = Decoded();
    // A header failure returns here with bytes still empty, because out was reset on the line
    // above.
    if (!(jpeg ? vxplat::JpegInfo : vxplat::PngInfo)(data.data(), data.size(), out.info, error)) return false;
    out.bytes.resize(size_t(out.info.width) * out.info.height * 4);
    const size_t pitch = size_t(out.info.width) * 4;
    if ((jpeg ? vxplat::DecodeJpeg : vxplat::DecodePng)(data.data(), data.size(), out.info, out.bytes.data(), pitch,
                                                         error))
        return true;
    // Clearing the bytes means a failed decode never leaves partial pixels behind;
    // DamagedFilesAreRefusedWithOneReason checks that bytes is empty after every refusal.
    out.bytes.clear();
    return false;
}

// A file that cannot be opened yields an empty vector, which is why each caller asserts the data
// is not empty. The extra parentheses stop the vector declaration from being parsed as a function
// declaration.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(StbDecode, JpegTexelsWithinThreeLevelsOfLibjpegTurbo) {
    VXTEST_NEEDS_TESTDATA();
    const std::string files[] = {
        std::string(VARNEX_TESTDATA) + "/jpeg/baseline_420.jpg", std::string(VARNEX_TESTDATA) + "/jpeg/baseline_gray.jpg",
        std::string(VARNEX_TESTDATA) + "/jpeg/progressive.jpg", std::string(VARNEX_ASSETS) + "/textures/brick_red.jpg"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> data = ReadFile(file);
        ASSERT_FALSE(data.empty());
        Decoded image;
        std::string error;
        ASSERT_TRUE(Decode(true, data, image, error)) << error;
        // A decoded JPEG must come out as X8R8G8B8, never as a format with alpha.
        ASSERT_EQ(image.info.format, D3DFMT_X8R8G8B8);

        tjhandle tj = tjInitDecompress();
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        ASSERT_EQ(tjDecompressHeader3(tj, data.data(), static_cast<unsigned long>(data.size()), &width, &height,
                                      &subsampling, &colorspace), 0);
        // With a pitch of 0, tjDecompress2 packs rows at width × 4. TJPF_BGRA gives the same byte
        // order as Decoded::bytes, so the two buffers can be compared byte for byte.
        std::vector<uint8_t> expected(size_t(width) * height * 4);
        ASSERT_EQ(tjDecompress2(tj, data.data(), static_cast<unsigned long>(data.size()), expected.data(), width, 0,
                                height, TJPF_BGRA, 0), 0);
        tjDestroy(tj);
        // The sizes must match before comparing, otherwise the byte indexes below would refer to
        // different pixels.
        ASSERT_EQ(image.info.width, uint32_t(width));
        ASSERT_EQ(image.info.height, uint32_t(height));
        // Every byte counts here, alpha included, and only the single largest difference is kept
        // and checked against 3.
        int largest = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            largest = std::max(largest, std::abs(int(expected[i]) - int(image.bytes[i])));
        EXPECT_LE(largest, 3) << "B, G, R and A (255) as libjpeg-turbo decodes them, give or take its rounding";
    }
}

// A PNG of `channels` (1 grey, 3 RGB, 4 RGBA) holding the given RGBA pixels.
std::vector<uint8_t> WritePng(int width, int height, int channels, const uint8_t* rgba) {
    // The pixels are packed channel by channel from the RGBA source. A grey image takes each
    // pixel's red byte; RGB drops alpha.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < channels; ++c) pixels.push_back(rgba[i * 4 + (channels == 1 ? 0 : c)]);
    std::vector<uint8_t> png;
    // The callback appends each chunk of output to png, and the row stride passed is width ×
    // channels.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(context);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, width, height, channels, pixels.data(), width * channels);
    return png;
}

// The same PNG with a tRNS chunk before its image data (greyscale or RGB transparency).
std::vector<uint8_t> WithTransparency(std::vector<uint8_t> png) {
    const uint8_t chunk[] = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> bytes(chunk, chunk + sizeof chunk);
    // The CRC covers the chunk type and data but not the 4-byte length, so it starts at offset 4.
    // It is then appended high byte first.
    const uLong crc = crc32(0, bytes.data() + 4, static_cast<uInt>(bytes.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(crc >> shift));
    // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk: 4 bytes of length, 4 of type,
    // 13 of data and 4 of CRC.
    png.insert(png.begin() + 33, bytes.begin(), bytes.end());  // after the signature and IHDR
    return png;
}

TEST(StbDecode, PngTexelsExactAndAlphaDecidesTheFormat) {
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
    struct Case {
        const char* what;
        std::vector<uint8_t> png;
        D3DFORMAT format;
    } cases[] = {
        {"RGBA", WritePng(2, 2, 4, rgba), D3DFMT_A8R8G8B8},
        {"RGB", WritePng(2, 2, 3, rgba), D3DFMT_X8R8G8B8},
        {"grey", WritePng(2, 2, 1, rgba), D3DFMT_X8R8G8B8},
        {"RGB with tRNS", WithTransparency(WritePng(2, 2, 3, rgba)), D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded image;
        std::string error;
        ASSERT_TRUE(Decode(false, c.png, image, error)) << error;
        EXPECT_EQ(image.info.format, c.format);
        // A 2×2 image at 4 bytes per texel gives 16 bytes.
        ASSERT_EQ(image.bytes.size(), 16u);
        const std::string what = c.what;
        for (int i = 0; i < 4; ++i) {
            const uint8_t* p = &image.bytes[i * 4];  // B, G, R, A
            const uint8_t* q = &rgba[i * 4];                     // R, G, B, A
            // The grey PNG was written from the red bytes, so all three colour outputs equal q[0].
            // Alpha is compared only for the RGBA case; the tRNS case checks just the format.
            const bool grey = what == "grey", alpha = what == "RGBA";
            EXPECT_EQ(p[2], q[0]);
            EXPECT_EQ(p[1], grey ? q[0] : q[1]);
            EXPECT_EQ(p[0], grey ? q[0] : q[2]);
            if (alpha) {
                EXPECT_EQ(p[3], q[3]);
            }
        }
    }
}

// Each damaged input must fail, give an error containing the expected word on a single line, and
// leave no pixels behind.
TEST(StbDecode, DamagedFilesAreRefusedWithOneReason) {
    VXTEST_NEEDS_TESTDATA();
    const std::vector<uint8_t> truncated = ReadFile(std::string(VARNEX_TESTDATA) + "/jpeg/truncated.jpg");
    ASSERT_FALSE(truncated.empty());
    const uint8_t rgba[16] = {};
    std::vector<uint8_t> png = WritePng(2, 2, 4, rgba);
    // This keeps the first half of a valid PNG, so the image data ends early.
    std::vector<uint8_t> cutPng(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    const uint8_t notJpeg[] = {0xFF, 0xD8, 0xFF, 0x00, 0x01};
    struct Case {
        const char* what;
        bool jpeg;
        std::vector<uint8_t> data;
        const char* reason;
    } cases[] = {
        {"JPEG cut short", true, truncated, "corrupt JPEG"},
        {"JPEG header only", true, std::vector<uint8_t>(notJpeg, notJpeg + sizeof notJpeg), "invalid JPEG"},
        {"PNG cut short", false, cutPng, "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded image;
        std::string error;
        EXPECT_FALSE(Decode(c.jpeg, c.data, image, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_TRUE(image.bytes.empty());
    }
}

}  // namespace
