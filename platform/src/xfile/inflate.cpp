// MSZIP-style block decompression on zlib's raw inflate.
#include "xfile/inflate.h"

#include <zlib.h>

#include <algorithm>

namespace vxplat {

namespace {
const uint32_t kMaxUnpacked = 256u << 20;  // bound on what a model file may claim
const size_t kWindow = 32768;              // deflate history, bytes
}  // namespace

bool InflateXFile(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error) {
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
    size_t expected = total - 16;
    out.clear();
    out.reserve(std::min<size_t>(expected, size * 64));
    size_t pos = 4;

    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) {
        error = "zlib initialisation failed";
        return false;
    }
    bool ok = true;
    while (ok && out.size() < expected) {
        if (size - pos < 6) {
            error = "truncated compressed block";
            ok = false;
            break;
        }
        size_t unpacked = data[pos] | (data[pos + 1] << 8);
        size_t packed = data[pos + 2] | (data[pos + 3] << 8);
        pos += 4;
        if (packed < 2 || size - pos < packed || data[pos] != 'C' || data[pos + 1] != 'K') {
            error = "malformed compressed block";
            ok = false;
            break;
        }
        if (unpacked == 0 || unpacked > expected - out.size()) {
            error = "compressed block larger than the file's size";
            ok = false;
            break;
        }
        // Each block is a fresh deflate stream whose window is the output so far.
        inflateReset(&zs);
        if (!out.empty()) {
            size_t history = std::min(out.size(), kWindow);
            inflateSetDictionary(&zs, out.data() + out.size() - history, static_cast<uInt>(history));
        }
        size_t start = out.size();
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
