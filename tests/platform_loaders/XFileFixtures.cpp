/*
 * Builds the reader's test inputs: two text .x files as raw-string literals, a chainable writer
 * that appends binary .x tokens to a byte vector, a binary rendering of the nested-frames scene,
 * and a packer that turns a .x file into the block-compressed form. Binary starts with a 16-byte
 * binary header, and every token method appends to the public bytes member, so a caller may push
 * raw bytes between calls. Compress only copies and rewrites the input's 16-byte header, so it
 * accepts text or binary input alike.
 */
#include "XFileFixtures.h"

#include <zlib.h>

#include <cstring>

namespace fixtures {

// Besides the scene, the text carries a template with a GUID, a // comment, a
// VertexDuplicationIndices block and an Unknown object whose string is "}" and whose body holds a
// bare nested brace block, so the reader must skip each of these without losing the nesting.
const char* const kNestedFrames = R"(xof 0303txt 0032
template Dummy {
 <11111111-2222-3333-4444-555555555555>
 DWORD x;
 array FLOAT values[x];
}
Header { 1; 0; 1; }
// a comment
Frame Outer {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 10,0,0,1;; }
  Frame Inner {
    FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; }
    Mesh Quad {
      4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
      1; 4;0,1,2,3;;
      VertexDuplicationIndices { 4; 4; 0,1,2,3;; }
      Unknown { 1; "}"; { 2; } }
    }
  }
})";

// The raw string keeps the doubled backslash, so the file holds tex\\Red.DDS and the reader must
// turn it into one backslash; both spellings TextureFilename and TextureFileName appear, and each
// material runs face colour, power, specular, emissive.
const char* const kTwoMeshes = R"(xof 0302txt 0064
Material Red {
  1.0;0.0;0.0;1.0;; 12.5; 0.5;0.5;0.5;; 0.0;0.1;0.2;;
  TextureFilename { "tex\\Red.DDS"; }
}
Mesh First {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  2; 3;0,1,2;, 3;2,1,0;;
  MeshMaterialList { 2; 2; 1, 0;;
    {Red}
    Material { 0.0;1.0;0.0;0.5;; 0; 0;0;0;; 0;0;0;; }
  }
}
Frame F {
  Mesh Second {
    3; 5;0;0;, 6;0;0;, 5;1;0;;
    1; 3;0,1,2;;
    MeshMaterialList { 1; 1; 0;;
      Material Blue { 0;0;1;1;; 1; 0;0;0;; 0;0;0;; TextureFileName { "b.jpg"; } }
    }
  }
})";

Binary::Binary(bool doubles) : m_doubles(doubles) {
    const char* header = doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
    bytes.assign(header, header + 16);
}
void Binary::U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
}
void Binary::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
Binary& Binary::Token(uint16_t code) {
    U16(code);
    return *this;
}
Binary& Binary::Name(const std::string& s) {
    U16(1);
    U32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}
// Strings, unlike names, are followed by token 20, matching the ';' after a string in text.
Binary& Binary::String(const std::string& s) {
    U16(2);
    U32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    U16(20);  // ';'
    return *this;
}
Binary& Binary::Integer(uint32_t v) {
    U16(3);
    U32(v);
    return *this;
}
Binary& Binary::Ints(std::initializer_list<uint32_t> v) {
    U16(6);
    U32(static_cast<uint32_t>(v.size()));
    for (uint32_t x : v) U32(x);
    return *this;
}
Binary& Binary::Floats(std::initializer_list<double> v) {
    U16(7);
    U32(static_cast<uint32_t>(v.size()));
    for (double x : v) {
        // Doubles are copied in the host's byte order, while floats go through U32 and so are
        // written little-endian.
        if (m_doubles) {
            uint8_t b[8];
            std::memcpy(b, &x, 8);
            bytes.insert(bytes.end(), b, b + 8);
        } else {
            float f = static_cast<float>(x);
            uint32_t u;
            std::memcpy(&u, &f, 4);
            U32(u);
        }
    }
    return *this;
}
Binary& Binary::Open() { return Token(10); }
Binary& Binary::Close() { return Token(11); }

std::vector<uint8_t> NestedFramesBinary(bool doubles) {
    Binary b(doubles);
    b.Token(31).Name("Dummy").Open().Token(5);
    for (int i = 0; i < 16; ++i) b.bytes.push_back(0);
    b.Token(41).Name("x").Token(20).Close();
    b.Name("Frame").Name("Outer").Open();
    b.Name("FrameTransformMatrix").Open().Floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1}).Close();
    b.Name("Frame").Name("Inner").Open();
    b.Name("FrameTransformMatrix").Open().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1}).Close();
    // Vertex count 4, twelve coordinates, then face count 1 and one four-corner face; binary lists
    // carry no separators.
    b.Name("Mesh").Name("Quad").Open().Ints({4}).Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}).Ints({1, 4, 0, 1, 2, 3});
    b.Name("Unknown").Open().String("}").Integer(7).Close();
    b.Close().Close().Close();
    return b.bytes;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& file, size_t blockSize) {
    // Keeps the 16-byte header but replaces its format field with the compressed one, chosen by
    // whether the format begins with 'b'; the input must hold at least 16 bytes.
    std::vector<uint8_t> out(file.begin(), file.begin() + 16);
    std::memcpy(&out[8], file[8] == 'b' ? "bzip" : "tzip", 4);
    uint32_t total = static_cast<uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(total >> (8 * i)));
    for (size_t pos = 16; pos < file.size(); pos += blockSize) {
        size_t n = std::min(blockSize, file.size() - pos);
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // Every block after the first is deflated with all earlier unpacked bytes after the header
        // as its dictionary, so its data may refer back across block boundaries.
        if (pos > 16) deflateSetDictionary(&zs, file.data() + 16, static_cast<uInt>(pos - 16));
        std::vector<uint8_t> packed(deflateBound(&zs, static_cast<uLong>(n)) + 16);
        zs.next_in = const_cast<Bytef*>(file.data() + pos);
        zs.avail_in = static_cast<uInt>(n);
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        deflate(&zs, Z_FINISH);
        size_t packedSize = packed.size() - zs.avail_out;
        deflateEnd(&zs);
        // Unpacked size, then packed size plus two for the CK magic, both in 16 bits, so blockSize
        // must stay at most 65535; with blockSize 37, 100 bytes after the header give blocks of
        // 37, 37 and 26.
        uint16_t sizes[2] = {static_cast<uint16_t>(n), static_cast<uint16_t>(packedSize + 2)};
        for (uint16_t s : sizes) {
            out.push_back(static_cast<uint8_t>(s));
            out.push_back(static_cast<uint8_t>(s >> 8));
        }
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.begin() + packedSize);
    }
    return out;
}

}  // namespace fixtures
