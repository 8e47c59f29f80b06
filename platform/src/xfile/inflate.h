// Unpacking of compressed .x files ("tzip" / "bzip").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxplat {

// `data` is what follows the 16-byte header: the unpacked size (32-bit, header
// included), then blocks of { unpacked size (16-bit), packed size (16-bit),
// "CK", deflate data }, each block able to refer back to the output of the
// previous ones. Replaces `out` with the unpacked body (without header).
//
// What it promises (any other implementation must keep it): nothing is read
// outside `data`; before `out` is allocated, the block headers are walked and
// must add up to the announced size (at most 256 MB), each block no larger than
// deflate could make of its packed bytes, so the allocation is bounded by the
// file; every block must unpack to exactly its announced size. On failure it
// returns false with one reason in `error` (out of memory included) and never
// throws.
bool InflateXFile(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);

// Unpacks the blocks of `data` (as above) that the checks found to add up to
// `expected` bytes and to fit in `data`; each block is a raw deflate stream whose
// back-references may reach into the output of the blocks before it.
bool InflateBlocks(const uint8_t* data, size_t expected, std::vector<uint8_t>& out, std::string& error);

}  // namespace vxplat
