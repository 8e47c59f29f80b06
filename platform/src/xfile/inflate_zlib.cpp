// The blocks of a compressed .x file through zlib's raw inflate.
#include "xfile/inflate.h"

#include <zlib.h>

#include <algorithm>

namespace vxplat {

namespace {

const size_t kWindow = 32768;  // deflate history, bytes

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool InflateBlocks(const uint8_t* data, size_t expected, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(expected);  // exact: the block headers add up to it
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
        error = "zlib initialisation failed";
        return false;
    }
    bool ok = true;
    size_t pos = 4;
    while (out.size() < expected) {
        const size_t unpacked = U16(data + pos), packed = U16(data + pos + 2);
        pos += 4;
        // Each block is a fresh deflate stream whose window is the output so far.
        inflateReset(&zs);
        if (!out.empty()) {
            size_t history = std::min(out.size(), kWindow);
            inflateSetDictionary(&zs, out.data() + out.size() - history, static_cast<uInt>(history));
        }
        const size_t start = out.size();
        out.resize(start + unpacked);
        zs.next_in = const_cast<Bytef*>(data + pos + 2);
        zs.avail_in = static_cast<uInt>(packed - 2);
        zs.next_out = out.data() + start;
        zs.avail_out = static_cast<uInt>(unpacked);
        int rc = inflate(&zs, Z_FINISH);
        if ((rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK) || zs.avail_out != 0) {
            error = "corrupt compressed data";
            ok = false;
            break;
        }
        pos += packed;
    }
    inflateEnd(&zs);
    return ok;
}

}  // namespace vxplat
