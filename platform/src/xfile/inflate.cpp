// MSZIP-style block decompression: the checks that bound it (the deflate itself is
// inflate_zlib.cpp, or inflate_own.cpp where there is no zlib).
#include "xfile/inflate.h"

#include <new>
#include <stdexcept>

namespace vxplat {

namespace {

const uint32_t kMaxUnpacked = 256u << 20;  // bound on what a model file may claim
// Deflate cannot expand better than this: a 258-byte match costs at least two bits.
const size_t kMaxDeflateRatio = 1032;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Walks the block headers without unpacking: true when they fit in the data and
// their unpacked sizes add up to `expected`.
bool CheckBlocks(const uint8_t* data, size_t size, size_t expected, std::string& error) {
    size_t pos = 4, total = 0;
    while (total < expected) {
        if (size - pos < 6) {
            error = "truncated compressed block";
            return false;
        }
        const size_t unpacked = U16(data + pos), packed = U16(data + pos + 2);
        if (packed < 2 || size - pos - 4 < packed || data[pos + 4] != 'C' || data[pos + 5] != 'K') {
            error = "malformed compressed block";
            return false;
        }
        if (unpacked == 0 || unpacked > expected - total) {
            error = "compressed block larger than the file's size";
            return false;
        }
        if (unpacked > (packed - 2) * kMaxDeflateRatio) {
            error = "compressed block claims more than its data can hold";
            return false;
        }
        total += unpacked;
        pos += 4 + packed;
    }
    return true;
}

}  // namespace

bool InflateXFile(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (size < 4) {
        error = "truncated compressed header";
        return false;
    }
    uint32_t total = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                     (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
    if (total < 16 || total > kMaxUnpacked) {
        error = "invalid unpacked size " + std::to_string(total);
        return false;
    }
    const size_t expected = total - 16;
    if (!CheckBlocks(data, size, expected, error)) return false;
    try {
        if (InflateBlocks(data, expected, out, error)) return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::length_error&) {
        error = "out of memory";
    }
    out = std::vector<uint8_t>();
    return false;
}

}  // namespace vxplat
