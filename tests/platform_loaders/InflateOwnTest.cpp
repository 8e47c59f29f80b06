// Our own inflate (the browser build's, where there is no zlib) against zlib's
// deflate: every kind of deflate block, blocks referring back into earlier ones,
// a real compressed file, and damaged data refused without reading astray.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "support/TestData.h"
#include "xfile/inflate.h"

namespace {

// A body of mixed text, runs and noise, so every block kind has something to do.
std::vector<uint8_t> Body(size_t size) {
    std::vector<uint8_t> body;
    std::mt19937 random(7);
    const char* text = "Frame Car { FrameTransformMatrix { 1.0, 0.0, 0.0, 0.0; } Mesh { 8; 1.0; -1.0; } }\n";
    while (body.size() < size) {
        switch (random() % 3) {
            case 0: body.insert(body.end(), text, text + std::strlen(text)); break;
            case 1: body.insert(body.end(), 40 + random() % 300, static_cast<uint8_t>(random())); break;
            default:
                for (int i = 0; i < 64; ++i) body.push_back(static_cast<uint8_t>(random()));
        }
    }
    body.resize(size);
    return body;
}

// What follows a compressed file's 16-byte header, made with zlib: the unpacked
// size, then blocks of `blockSize` bytes, each a raw deflate stream that may refer
// back into the blocks before it.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& body, size_t blockSize, int level, int strategy) {
    std::vector<uint8_t> out;
    const uint32_t total = static_cast<uint32_t>(body.size() + 16);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(total >> (8 * i)));
    for (size_t pos = 0; pos < body.size(); pos += blockSize) {
        const size_t n = std::min(blockSize, body.size() - pos);
        z_stream zs{};
        deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, strategy);
        if (pos > 0) {
            const size_t history = std::min<size_t>(pos, 32768);
            deflateSetDictionary(&zs, body.data() + pos - history, static_cast<uInt>(history));
        }
        std::vector<uint8_t> packed(deflateBound(&zs, static_cast<uLong>(n)) + 16);
        zs.next_in = const_cast<Bytef*>(body.data() + pos);
        zs.avail_in = static_cast<uInt>(n);
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        deflate(&zs, Z_FINISH);
        const size_t packedSize = packed.size() - zs.avail_out;
        deflateEnd(&zs);
        for (size_t s : {n, packedSize + 2}) {
            out.push_back(static_cast<uint8_t>(s));
            out.push_back(static_cast<uint8_t>(s >> 8));
        }
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
    }
    return out;
}

TEST(OwnInflate, UnpacksWhatZlibPacks) {
    const struct {
        const char* name;
        size_t size, blockSize;
        int level, strategy;
    } cases[] = {
        {"stored blocks", 5000, 4096, 0, Z_DEFAULT_STRATEGY},
        {"fixed codes", 5000, 4096, 9, Z_FIXED},
        {"dynamic codes", 5000, 4096, 9, Z_DEFAULT_STRATEGY},
        {"Huffman only", 5000, 4096, 6, Z_HUFFMAN_ONLY},
        {"runs", 5000, 4096, 6, Z_RLE},
        {"small blocks referring back", 3000, 37, 9, Z_DEFAULT_STRATEGY},
        {"blocks as large as they come, history beyond one block", 200000, 32768, 9, Z_DEFAULT_STRATEGY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> body = Body(c.size);
        const std::vector<uint8_t> packed = Pack(body, c.blockSize, c.level, c.strategy);
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(vxplat::InflateXFile(packed.data(), packed.size(), out, error)) << error;
        EXPECT_EQ(out, body);
    }
}

TEST(OwnInflate, UnpacksARealCompressedFile) {
    VXTEST_NEEDS_TESTDATA();
    std::ifstream in(VARNEX_TESTDATA "/x/cube_bzip.x", std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(file.size(), 16u);
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(vxplat::InflateXFile(file.data() + 16, file.size() - 16, out, error)) << error;
    // The same as zlib makes of it, block by block with the output so far as history.
    std::vector<uint8_t> expected;
    size_t pos = 20;
    while (pos + 6 <= file.size() && expected.size() < out.size()) {
        const size_t unpacked = file[pos] | file[pos + 1] << 8, packed = file[pos + 2] | file[pos + 3] << 8;
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);
        if (!expected.empty()) {
            const size_t history = std::min<size_t>(expected.size(), 32768);
            inflateSetDictionary(&zs, expected.data() + expected.size() - history, static_cast<uInt>(history));
        }
        const size_t start = expected.size();
        expected.resize(start + unpacked);
        zs.next_in = const_cast<Bytef*>(file.data() + pos + 6);
        zs.avail_in = static_cast<uInt>(packed - 2);
        zs.next_out = expected.data() + start;
        zs.avail_out = static_cast<uInt>(unpacked);
        inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        pos += 4 + packed;
    }
    EXPECT_EQ(out, expected);
}

// Damage anywhere in the deflate data: refused with a reason, or (where the damage
// still decodes) exactly the announced size; never a read outside the data (the
// sanitizer build watches that).
TEST(OwnInflate, RefusesOrBoundsDamagedData) {
    const std::vector<uint8_t> body = Body(4000);
    const std::vector<uint8_t> packed = Pack(body, 1000, 9, Z_DEFAULT_STRATEGY);
    for (size_t at = 10; at < packed.size(); at += 7) {
        std::vector<uint8_t> damaged = packed;
        damaged[at] ^= 0x5A;
        std::vector<uint8_t> out;
        std::string error;
        if (vxplat::InflateXFile(damaged.data(), damaged.size(), out, error))
            EXPECT_EQ(out.size(), body.size());
        else
            EXPECT_FALSE(error.empty());
    }
}

}  // namespace
