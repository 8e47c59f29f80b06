// Small .x files written for the reader's tests, and writers for the binary and
// compressed forms of the same content.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace fixtures {

// Nested frames (scale 2 then move by 10 in x; inner frame moves by 5 in y), one
// quad, a declared template and objects the reader does not know.
extern const char* const kNestedFrames;
// Two meshes: the first with a named top-level material by reference and an
// inline one, the second with its own textured material.
extern const char* const kTwoMeshes;

// Binary .x token writer.
class Binary {
public:
    explicit Binary(bool doubles = false);
    Binary& Name(const std::string& s);
    Binary& String(const std::string& s);
    Binary& Integer(uint32_t v);
    Binary& Ints(std::initializer_list<uint32_t> v);
    Binary& Floats(std::initializer_list<double> v);
    Binary& Open();
    Binary& Close();
    Binary& Token(uint16_t code);
    std::vector<uint8_t> bytes;

private:
    void U16(uint16_t v);
    void U32(uint32_t v);
    bool m_doubles;
};

// The binary counterpart of kNestedFrames (without the template and extras).
std::vector<uint8_t> NestedFramesBinary(bool doubles);

// Packs a text or binary file into the compressed form, in blocks of `blockSize`
// unpacked bytes.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& file, size_t blockSize);

inline std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace fixtures
