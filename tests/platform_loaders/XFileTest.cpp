// The .x reader on our own small files: text, binary and compressed forms,
// frames, materials, optional sections, and files that must be refused.
#include <gtest/gtest.h>

#include <cstring>

#include "xfile/xfile.h"
#include "XFileFixtures.h"

using vxplat::XMeshData;

namespace {

// Runs the reader on a byte buffer; a failure must also set a non-empty reason, checked with a
// non-fatal EXPECT so the caller's own assertions still run.
bool Read(const std::vector<uint8_t>& bytes, XMeshData& out, std::string* error = nullptr) {
    std::string e;
    bool ok = vxplat::ReadXFile(bytes.data(), bytes.size(), out, e);
    if (error) *error = e;
    if (!ok) {
        EXPECT_FALSE(e.empty()) << "a failure names its reason";
    }
    return ok;
}

bool ReadText(const std::string& text, XMeshData& out, std::string* error = nullptr) {
    return Read(fixtures::Bytes(text), out, error);
}

// positions is flat x, y, z per vertex, so vertex v starts at v * 3.
void ExpectVertex(const XMeshData& m, size_t v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(m.positions[v * 3], x) << "vertex " << v;
    EXPECT_FLOAT_EQ(m.positions[v * 3 + 1], y) << "vertex " << v;
    EXPECT_FLOAT_EQ(m.positions[v * 3 + 2], z) << "vertex " << v;
}

// The result every form of kNestedFrames must give.
void ExpectNestedFrames(const XMeshData& m) {
    ASSERT_EQ(m.VertexCount(), 4u);
    // p x Inner x Outer: (x, y + 5) scaled by 2, then moved by 10 in x.
    ExpectVertex(m, 0, 10, 10, 0);
    // Vertex 2 (1,1,0): Inner gives (1,6,0), scaling gives (2,12,0), the move gives (12,12,0).
    ExpectVertex(m, 2, 12, 12, 0);
    ASSERT_EQ(m.TriangleCount(), 2u);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));  // quad fanned from its first corner
    ASSERT_EQ(m.materials.size(), 1u) << "a mesh without a material list gets one default material";
    EXPECT_FALSE(m.materials[0].hasTexture);
    EXPECT_FALSE(m.hasNormals || m.hasColors || m.hasTexcoords);
}

// Six encodings of one scene; block size 37 splits the compressed text into many blocks, each
// deflated against the bytes before it, while 4096 keeps it in one.
TEST(XFileReader, NestedFramesInEveryForm) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"text", fixtures::Bytes(fixtures::kNestedFrames)},
        {"binary, 32-bit floats", fixtures::NestedFramesBinary(false)},
        {"binary, 64-bit floats", fixtures::NestedFramesBinary(true)},
        {"compressed text, one block", fixtures::Compress(fixtures::Bytes(fixtures::kNestedFrames), 4096)},
        {"compressed text, blocks referring back", fixtures::Compress(fixtures::Bytes(fixtures::kNestedFrames), 37)},
        {"compressed binary", fixtures::Compress(fixtures::NestedFramesBinary(false), 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XMeshData m;
        std::string error;
        // An ASSERT inside the loop ends the whole test at the first failing form; SCOPED_TRACE
        // names that form.
        ASSERT_TRUE(Read(c.bytes, m, &error)) << error;
        ExpectNestedFrames(m);
    }
}

TEST(XFileReader, MeshesMergeWithTheirOwnMaterialsInFileOrder) {
    XMeshData m;
    std::string error;
    ASSERT_TRUE(ReadText(fixtures::kTwoMeshes, m, &error)) << error;
    // Three vertices and two faces from First plus three and one from Second; Second's indices are
    // shifted by First's vertex count, giving 3, 4, 5.
    ASSERT_EQ(m.VertexCount(), 6u);
    ASSERT_EQ(m.TriangleCount(), 3u);
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 0, 3, 4, 5}));
    // One global material index per face: First's list maps face 0 to its entry 1 (the inline
    // green) and face 1 to entry 0 ({Red}), and Second's face 0 lands on index 2 because two
    // materials came before it.
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{1, 0, 2}));
    // Vertex 3 is Second's first vertex; frame F has no matrix, so it stays (5,0,0).
    ExpectVertex(m, 3, 5, 0, 0);
    ASSERT_EQ(m.materials.size(), 3u);
    // {Red}: the named top-level material, texture name exactly as written (escapes undone).
    const D3DMATERIAL9& red = m.materials[0].material;
    EXPECT_EQ(red.Diffuse.r, 1.0f);
    EXPECT_EQ(red.Power, 12.5f);
    EXPECT_EQ(red.Specular.g, 0.5f);
    EXPECT_EQ(red.Emissive.b, 0.2f);
    // The file gives no ambient colour, and the test expects it to be zero.
    EXPECT_EQ(red.Ambient.r, 0.0f);
    EXPECT_EQ(m.materials[0].textureName, "tex\\Red.DDS");
    EXPECT_FALSE(m.materials[1].hasTexture);
    EXPECT_EQ(m.materials[1].material.Diffuse.a, 0.5f);
    // Blue's block is spelled TextureFileName, and it still counts.
    EXPECT_TRUE(m.materials[2].hasTexture);
    EXPECT_EQ(m.materials[2].textureName, "b.jpg");
}

TEST(XFileReader, NormalsWithTheirOwnFacesSplitVertices) {
    // Two triangles share vertices 0 and 2 but have different face normals.
    const char* text = R"(xof 0303txt 0032
Mesh {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 2; 0;0;-1;, 0;1;0;;
    2; 3;0,0,0;, 3;1,1,1;; }
})";
    XMeshData m;
    ASSERT_TRUE(ReadText(text, m));
    ASSERT_TRUE(m.hasNormals);
    ASSERT_EQ(m.VertexCount(), 6u);  // 0 and 2 once more with the second normal
    // Face 1's corners 0, 2, 3 become 4, 5, 3: the copies replace the shared vertices, while
    // vertex 3, used only by face 1, keeps its index.
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 4, 5, 3}));
    ExpectVertex(m, 4, 0, 0, 0);
    ExpectVertex(m, 5, 1, 1, 0);
    // Vertex 1 belongs only to face 0, so it carries (0,0,-1); vertex 4 is the copy of 0 and
    // carries (0,1,0).
    EXPECT_EQ(m.normals[1 * 3 + 2], -1.0f);
    EXPECT_EQ(m.normals[3 * 3 + 1], 1.0f);
    EXPECT_EQ(m.normals[4 * 3 + 1], 1.0f);
}

// A second MeshNormals (or MeshMaterialList) block of a mesh replaces the first
// whole: its normals are indexed by its own faces.
TEST(XFileReader, ASecondNormalsOrMaterialListBlockReplacesTheFirst) {
    const char* text = R"(xof 0303txt 0032
Mesh {
  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }
  MeshNormals { 2; 1;0;0;, 0;1;0;; 2; 3;1,1,1;, 3;0,0,0;; }
  MeshMaterialList { 1; 2; 0, 0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } }
  MeshMaterialList { 1; 2; 0, 0;; Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }
})";
    XMeshData m;
    ASSERT_TRUE(ReadText(text, m));
    ASSERT_EQ(m.TriangleCount(), 2u);
    // Each corner's normal is read through the index buffer, since splitting may renumber
    // vertices.
    for (size_t corner = 0; corner < 6; ++corner) {
        const float* n = &m.normals[size_t(m.indices[corner]) * 3];
        const bool first = corner < 3;  // face 0 takes normal 1, face 1 normal 0 of the second block
        EXPECT_EQ(n[0], first ? 0.0f : 1.0f) << corner;
        EXPECT_EQ(n[1], first ? 1.0f : 0.0f) << corner;
        EXPECT_EQ(n[2], 0.0f) << corner;
    }
    // Only the second material list survives: one green material, not two.
    ASSERT_EQ(m.materials.size(), 1u);
    EXPECT_EQ(m.materials[0].material.Diffuse.g, 1.0f);
}

TEST(XFileReader, NormalsFollowTheFrameRotationAndStayUnitLength) {
    // Frame: scale 3 and a quarter turn about z: x -> y.
    const char* text = R"(xof 0303txt 0032
Frame { FrameTransformMatrix { 0,3,0,0, -3,0,0,0, 0,0,3,0, 0,0,0,1;; }
  Mesh { 3; 1;0;0;, 0;1;0;, 0;0;1;; 1; 3;0,1,2;;
    MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; } } })";
    XMeshData m;
    ASSERT_TRUE(ReadText(text, m));
    // The rows act on row vectors: (1,0,0) picks row 0, giving (0,3,0).
    ExpectVertex(m, 0, 0, 3, 0);
    // The normal (1,0,0) also turns to (0,3,0) and must be normalised back to (0,1,0), so the
    // factor 3 may not remain.
    EXPECT_NEAR(m.normals[0], 0.0f, 1e-6);
    EXPECT_NEAR(m.normals[1], 1.0f, 1e-6);
}

TEST(XFileReader, TextureCoordinatesColoursAndPolygons) {
    // A hexagon (four triangles), texture coordinates, colours for two vertices,
    // one material index for all faces.
    const char* text = R"(xof 0303txt 0032
Mesh {
  6; 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;2;0;, -1;1;0;;
  1; 6;0,1,2,3,4,5;;
  MeshTextureCoords { 6; 0;0;, 0.25;0;, 0.5;0.5;, 1;1;, 1e-1;2.5E+0;, -1;0;; }
  MeshVertexColors { 2; 0;1;0;0;1;;, 4;0;0.5;0;1;;; }
  MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { ""; } } }
})";
    XMeshData m;
    ASSERT_TRUE(ReadText(text, m));
    ASSERT_EQ(m.TriangleCount(), 4u);
    // One six-corner polygon is fanned from corner 0 into (0,1,2), (0,2,3), (0,3,4), (0,4,5).
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}));
    ASSERT_TRUE(m.hasTexcoords);
    // Vertex 4's coordinates are written 1e-1 and 2.5E+0, so both exponent spellings must parse.
    EXPECT_FLOAT_EQ(m.texcoords[4 * 2], 0.1f);
    EXPECT_FLOAT_EQ(m.texcoords[4 * 2 + 1], 2.5f);
    ASSERT_TRUE(m.hasColors);
    // Colours are packed ARGB: vertex 0's (1,0,0,1) gives 0xFFFF0000, and vertex 4's green of 0.5
    // is expected as 0x80.
    EXPECT_EQ(m.colors[0], 0xFFFF0000u);
    EXPECT_EQ(m.colors[4], 0xFF008000u);
    EXPECT_EQ(m.colors[1], 0xFFFFFFFFu) << "vertices without a colour are white";
    // An empty TextureFilename still sets hasTexture; the flag follows the block, not the name's
    // length.
    EXPECT_TRUE(m.materials[0].hasTexture);
    EXPECT_EQ(m.materials[0].textureName, "");
}

TEST(XFileReader, MixedMeshesFillMissingSectionsWithDefaults) {
    // The first mesh has texture coordinates, the others none; the first and the
    // last have no material list, so they share one default material.
    const char* text = R"(xof 0303txt 0032
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshTextureCoords { 3; 0.5;0.5;, 1;0;, 0;1;; } }
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
       MeshMaterialList { 1; 1; 0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }
Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; })";
    XMeshData m;
    ASSERT_TRUE(ReadText(text, m));
    // Nine vertices times two: meshes without coordinates get zeros, so texcoords[6], the second
    // mesh's first u, is 0.
    ASSERT_EQ(m.texcoords.size(), 18u);
    EXPECT_EQ(m.texcoords[0], 0.5f);
    EXPECT_EQ(m.texcoords[6], 0.0f);
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].material.Diffuse.g, 1.0f) << "the default: white";
    EXPECT_EQ(m.materials[1].material.Diffuse.g, 0.0f);
    // The default material is made once and shared: both listless meshes map to index 0, red to 1.
    EXPECT_EQ(m.attributes, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_TRUE(m.warnings.empty());
}

// One '}' too many after the last object is let through with a warning; anywhere
// else it leaves the rest of the file without its structure and is refused.
TEST(XFileReader, StrayClosingBraceOnlyAtTheEnd) {
    // mesh is complete with its own brace, so every '}' appended after it is one too many; the
    // binary case writes the extra as a second Close.
    const std::string mesh = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"text, one brace", fixtures::Bytes("xof 0303txt 0032\n" + mesh + "\n}\n"), true},
        {"text, two braces", fixtures::Bytes("xof 0303txt 0032\n" + mesh + "}}"), true},
        {"binary", fixtures::Binary().Name("Mesh").Open().Ints({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0})
                       .Ints({1, 3, 0, 1, 2}).Close().Close().bytes, true},
        {"text, before another object", fixtures::Bytes("xof 0303txt 0032\n" + mesh + "}\n" + mesh), false},
        {"text, before a value", fixtures::Bytes("xof 0303txt 0032\n" + mesh + "} 12;"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XMeshData m;
        std::string error;
        ASSERT_EQ(Read(c.bytes, m, &error), c.loads) << error;
        if (c.loads) {
            EXPECT_EQ(m.TriangleCount(), 1u);
            EXPECT_EQ(m.warnings, (std::vector<std::string>{"stray '}' after the last object, ignored"}));
        } else {
            // A refused file gives the same reason whether the stray brace is followed by an
            // object or by a value.
            EXPECT_EQ(error, "unexpected '}' at top level");
        }
    }
}

TEST(XFileReader, RefusesMalformedFiles) {
    // mesh leaves its own brace open, so each case can add sub-blocks before closing it with ' }'.
    const std::string mesh = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";
    std::string deep = "xof 0303txt 0032\n";  // 200 nested frames around a mesh
    for (int i = 0; i < 200; ++i) deep += "Frame {";
    deep += mesh + "}";
    // The mesh's closing brace came first, then one for each of the 200 frames, so the braces
    // balance and only the depth is refused.
    for (int i = 0; i < 200; ++i) deep += "}";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not a .x file", "xof_0303txt 0032 Mesh {}"},
        {"unknown format", "xof 0303abc 0032"},
        {"unknown float size", "xof 0303txt 0016"},
        {"no mesh at all", "xof 0303txt 0032\nFrame { }"},
        {"mesh without faces", "xof 0303txt 0032\nMesh { 0;; 0;; }"},
        {"face index out of range", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }"},
        {"count beyond the file", "xof 0303txt 0032\nMesh { 4000000000; 0;0;0;; }"},
        {"negative count", "xof 0303txt 0032\nMesh { -3; 0;0;0;; }"},
        {"real where a count belongs", "xof 0303txt 0032\nMesh { 2.5; 0;0;0;; }"},
        {"material index out of range",
         "xof 0303txt 0032\n" + mesh + "MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"},
        {"unknown material reference", "xof 0303txt 0032\n" + mesh + "MeshMaterialList { 1; 1; 0;; {Nope} } }"},
        {"normal index out of range", "xof 0303txt 0032\n" + mesh + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,1;; } }"},
        {"colour index out of range", "xof 0303txt 0032\n" + mesh + "MeshVertexColors { 1; 7;1;1;1;1;;; } }"},
        {"unterminated string",
         "xof 0303txt 0032\n" + mesh + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; "
                                       "TextureFilename { \"abc } } } }"},
        {"unterminated GUID", "xof 0303txt 0032\ntemplate T { <1234"},
        {"missing closing brace", "xof 0303txt 0032\n" + mesh},
        {"stray number", "xof 0303txt 0032\n12;"},
        {"frames nested too deeply", deep},
    };

    for (const Case& c : cases) {
        XMeshData m;
        EXPECT_FALSE(ReadText(c.text, m)) << c.what;
        // A refused file leaves out empty, not holding the part read so far.
        EXPECT_EQ(m.VertexCount(), 0u) << c.what;
    }
}

// Each fixture holds its only mesh in one top-level object, so no cut leaves a whole file.
TEST(XFileReader, EveryTruncationFailsCleanly) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"text", fixtures::Bytes(fixtures::kNestedFrames)},
        {"binary", fixtures::NestedFramesBinary(false)},
        {"compressed", fixtures::Compress(fixtures::NestedFramesBinary(true), 64)},
    };
    for (const Case& c : cases) {
        // Every prefix, from empty up to one byte short of the whole, must be refused.
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + n);
            XMeshData m;
            EXPECT_FALSE(Read(cut, m)) << c.what << " cut to " << n << " bytes";
        }
    }
}

TEST(XFileReader, RefusesCorruptBinaryAndCompressedData) {
    // A Mesh body holding only token 99, which no writer method here emits.
    std::vector<uint8_t> unknownToken = fixtures::Binary().Name("Mesh").Open().Token(99).Close().bytes;
    std::vector<uint8_t> hugeName = fixtures::Binary().bytes;
    // A name token laid out as Name writes it, code 1 then a 32-bit length, but the length is far
    // larger than the one byte that follows.
    const uint8_t name[] = {1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    hugeName.insert(hugeName.end(), name, name + sizeof name);
    std::vector<uint8_t> badDeflate = fixtures::Compress(fixtures::NestedFramesBinary(false), 4096);
    // Index 26 is just past the first block's CK magic (16 header bytes, 4 total, 4 sizes, 2
    // magic), so only deflate data is flipped and every framing field stays valid.
    for (size_t i = 26; i < badDeflate.size(); ++i) badDeflate[i] ^= 0x5A;
    std::vector<uint8_t> badMagic = fixtures::Compress(fixtures::NestedFramesBinary(false), 4096);
    badMagic[24] = 'X';  // block must start with "CK"
    std::vector<uint8_t> overlong = fixtures::Compress(fixtures::NestedFramesBinary(false), 4096);
    // Bytes 16 and 17 are the low half of the total-size field; this input is far below 65536
    // bytes, so the upper half is zero and the file now claims 20 bytes, only 4 past the header.
    overlong[16] = 20;  // claims less than the block holds
    overlong[17] = 0;

    // Each corrupt buffer must be refused; Read also checks that a reason is given.
    for (const auto* bytes : {&unknownToken, &hugeName, &badDeflate, &badMagic, &overlong}) {
        XMeshData m;
        EXPECT_FALSE(Read(*bytes, m));
    }
}

}  // namespace
