// The blocks of a compressed .x file through our own raw inflate (RFC 1951), for
// builds without zlib. Each block decodes straight onto the end of the output, so
// a back-reference into the blocks before it needs no dictionary of its own.
#include "xfile/inflate.h"

namespace vxplat {

namespace {

const size_t kWindow = 32768;  // how far back a distance may reach
const int kMaxBits = 15;       // longest Huffman code

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Bits of the packed data, least significant first; reading past its end sets `over`.
struct BitReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint32_t buffer = 0;
    int count = 0;
    bool over = false;

    uint32_t Take(int bits) {
        while (count < bits) {
            if (pos >= size) {
                over = true;
                return 0;
            }
            buffer |= static_cast<uint32_t>(data[pos++]) << count;
            count += 8;
        }
        const uint32_t value = buffer & ((1u << bits) - 1);
        buffer >>= bits;
        count -= bits;
        return value;
    }
};

// A canonical Huffman code as code counts per length and symbols in code order.
struct Huffman {
    uint16_t count[kMaxBits + 1];
    uint16_t symbol[288];
};

// False for lengths that over-subscribe the code (an incomplete code is allowed:
// a distance code may have a single symbol).
bool Build(Huffman& h, const uint8_t* lengths, int n) {
    for (int len = 0; len <= kMaxBits; ++len) h.count[len] = 0;
    for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
    int left = 1;
    for (int len = 1; len <= kMaxBits; ++len) {
        left = (left << 1) - h.count[len];
        if (left < 0) return false;
    }
    uint16_t offset[kMaxBits + 2];
    offset[1] = 0;
    for (int len = 1; len < kMaxBits; ++len) offset[len + 1] = static_cast<uint16_t>(offset[len] + h.count[len]);
    for (int s = 0; s < n; ++s)
        if (lengths[s]) h.symbol[offset[lengths[s]]++] = static_cast<uint16_t>(s);
    return true;
}

// The next symbol, or -1 for a code the table does not have or data run out.
int Decode(BitReader& in, const Huffman& h) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
        code |= static_cast<int>(in.Take(1));
        if (in.over) return -1;
        const int count = h.count[len];
        if (code - first < count) return h.symbol[index + code - first];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Decodes literals and matches until the end-of-block symbol, writing no further
// than `end` in `out`.
bool Codes(BitReader& in, const Huffman& lengths, const Huffman& distances, std::vector<uint8_t>& out, size_t end) {
    for (;;) {
        int symbol = Decode(in, lengths);
        if (symbol < 0) return false;
        if (symbol < 256) {
            if (out.size() >= end) return false;
            out.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) return true;
        symbol -= 257;
        if (symbol >= 29) return false;
        const size_t length = kLengthBase[symbol] + in.Take(kLengthExtra[symbol]);
        const int d = Decode(in, distances);
        if (d < 0 || d >= 30) return false;
        const size_t distance = kDistanceBase[d] + in.Take(kDistanceExtra[d]);
        if (in.over || distance > out.size() || distance > kWindow || length > end - out.size()) return false;
        const size_t from = out.size() - distance;
        for (size_t i = 0; i < length; ++i) out.push_back(out[from + i]);  // may overlap what it writes
    }
}

bool Stored(BitReader& in, std::vector<uint8_t>& out, size_t end) {
    in.buffer = 0;  // to the byte boundary
    in.count = 0;
    if (in.size - in.pos < 4) return false;
    const size_t length = U16(in.data + in.pos);
    if ((length ^ U16(in.data + in.pos + 2)) != 0xFFFF) return false;
    in.pos += 4;
    if (in.size - in.pos < length || length > end - out.size()) return false;
    out.insert(out.end(), in.data + in.pos, in.data + in.pos + length);
    in.pos += length;
    return true;
}

bool Fixed(BitReader& in, std::vector<uint8_t>& out, size_t end) {
    static Huffman lengths, distances;
    static bool built = false;
    if (!built) {
        uint8_t l[288];
        for (int s = 0; s < 288; ++s) l[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        Build(lengths, l, 288);
        uint8_t d[30];
        for (uint8_t& v : d) v = 5;
        Build(distances, d, 30);
        built = true;
    }
    return Codes(in, lengths, distances, out, end);
}

bool Dynamic(BitReader& in, std::vector<uint8_t>& out, size_t end) {
    static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    const int nLengths = static_cast<int>(in.Take(5)) + 257;
    const int nDistances = static_cast<int>(in.Take(5)) + 1;
    const int nCodes = static_cast<int>(in.Take(4)) + 4;
    if (in.over || nLengths > 286 || nDistances > 30) return false;
    uint8_t lengths[320] = {};
    for (int i = 0; i < nCodes; ++i) lengths[kOrder[i]] = static_cast<uint8_t>(in.Take(3));
    Huffman codeLengths;
    if (in.over || !Build(codeLengths, lengths, 19)) return false;
    int at = 0;
    while (at < nLengths + nDistances) {
        const int symbol = Decode(in, codeLengths);
        if (symbol < 0) return false;
        if (symbol < 16) {
            lengths[at++] = static_cast<uint8_t>(symbol);
            continue;
        }
        uint8_t value = 0;
        int repeat;
        if (symbol == 16) {
            if (at == 0) return false;
            value = lengths[at - 1];
            repeat = 3 + static_cast<int>(in.Take(2));
        } else if (symbol == 17) {
            repeat = 3 + static_cast<int>(in.Take(3));
        } else {
            repeat = 11 + static_cast<int>(in.Take(7));
        }
        if (in.over || at + repeat > nLengths + nDistances) return false;
        while (repeat--) lengths[at++] = value;
    }
    if (lengths[256] == 0) return false;  // a block must be able to end
    Huffman literal, distance;
    if (!Build(literal, lengths, nLengths) || !Build(distance, lengths + nLengths, nDistances)) return false;
    return Codes(in, literal, distance, out, end);
}

}  // namespace

bool InflateBlocks(const uint8_t* data, size_t expected, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    out.reserve(expected);  // exact: the block headers add up to it
    size_t pos = 4;
    while (out.size() < expected) {
        const size_t unpacked = U16(data + pos), packed = U16(data + pos + 2);
        BitReader in{data + pos + 6, packed - 2u};
        const size_t end = out.size() + unpacked;
        bool last = false;
        while (!last) {
            last = in.Take(1) != 0;
            const uint32_t type = in.Take(2);
            const bool ok = !in.over && (type == 0   ? Stored(in, out, end)
                                         : type == 1 ? Fixed(in, out, end)
                                         : type == 2 ? Dynamic(in, out, end)
                                                     : false);
            if (!ok) {
                error = "corrupt compressed data";
                return false;
            }
        }
        if (out.size() != end) {
            error = "corrupt compressed data";
            return false;
        }
        pos += 4 + packed;
    }
    return true;
}

}  // namespace vxplat
