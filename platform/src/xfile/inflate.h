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
// previous ones. Appends the unpacked body (without header) to `out`.
bool InflateXFile(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);

}  // namespace vxplat
