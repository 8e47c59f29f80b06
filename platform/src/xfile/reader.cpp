// The .x data objects D3DX reads (Frame, FrameTransformMatrix, Mesh, MeshNormals,
// MeshTextureCoords, MeshVertexColors, MeshMaterialList, Material,
// TextureFilename), merged into one mesh. Templates and other objects are skipped.
#include "xfile/xfile.h"

#include "xfile/inflate.h"
#include "xfile/lexer.h"

#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace vxplat {

namespace {

// Each nested Frame adds a ParseObject, ParseFrame and Children call chain, so this caps recursion
// for deeply nested frames. Top-level objects start at depth 0, so the first Frame is depth 1 and
// the 65th nested Frame fails.
const int kMaxFrameDepth = 64;

// The whole model read from a file may take at most this many bytes per byte of
// (unpacked) data, plus a fixed allowance: every allocation below is charged to
// this budget before it is made, so no count, and no repetition of counts over
// many objects, can make the model outgrow its file. Real models use a small
// fraction of it (text coordinates alone take more bytes than the floats they give).
const size_t kBudgetPerByte = 32;
// Example: a 10,000-byte body gives 1,048,576 + 32 × 10,000 = 1,368,576 bytes of budget for the
// whole model.
const size_t kBudgetBase = size_t(1) << 20;

// What each item costs in memory once read, for the budget.
const size_t kVertexCost = 3 * 4 + 36 + 8;   // the mesh's position, the output vertex, its first normal
// One faceSizes entry and one faceMaterials entry per face, 4 bytes each.
const size_t kFaceCost = 2 * 4;              // corner count, material index
// Charging 16 bytes per corner covers a triangle's three 4-byte indices and its 4-byte attribute.
// A face of n corners yields only n − 2 triangles, so this charge is always enough.
const size_t kCornerCost = 4 + 4 * 4;        // index, and at most one output triangle per corner
// 36 bytes for the extra output vertex, matching the output vertex in kVertexCost, and 64 bytes as
// an allowance for the unordered_map node that records the split.
const size_t kSplitCost = 36 + 64;           // a vertex split by its normals, and its entry in the split map

// A default-constructed Matrix is the identity. Frames without a FrameTransformMatrix keep it, and
// Finish skips meshes whose world matrix is still exactly this.
struct Matrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row-major, row vectors
    // The comparison is bytewise, so a value such as -0.0 or 1.0000001 counts as not identity. The
    // only effect is that Finish runs the transform loop anyway.
    bool IsIdentity() const {
        static const Matrix identity;
        return std::memcmp(m, identity.m, sizeof m) == 0;
    }
};

// a x b: apply a, then b.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    // Row-vector convention: a point p becomes p·a·b. Finish passes a frame's local matrix first
    // and its parent's world matrix second, so a child's own transform is applied before its
    // ancestors' transforms.
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

// ASCII-only case folding. Only TextureFilename is matched this way; every other object type is
// compared exactly.
bool SameIgnoringCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Clamps each channel to [0,1] and rounds it to 0..255. Example: {0.5, 0, 0, 1} gives red
// 0.5×255+0.5 = 128 = 0x80 and alpha 0xFF, so the result is 0xFF800000.
uint32_t ToColor(const float rgba[4]) {
    uint32_t c = 0;
    const int shifts[4] = {16, 8, 0, 24};  // r, g, b, a into 0xAARRGGBB
    for (int i = 0; i < 4; ++i) {
        float v = rgba[i] < 0 ? 0 : (rgba[i] > 1 ? 1 : rgba[i]);
        // NaN fails both comparisons of the clamp and passes through it unchanged. v == v is false
        // only for NaN, which becomes 0 here, before the float-to-integer conversion.
        if (!(v == v)) v = 0;  // NaN
        c |= static_cast<uint32_t>(v * 255.0f + 0.5f) << shifts[i];
    }
    return c;
}

// Opaque white diffuse; every other field keeps XMaterial's defaults. Merge uses this for meshes
// that have no material list.
XMaterial DefaultMaterial() {
    XMaterial m;
    m.material.Diffuse = {1, 1, 1, 1};
    return m;
}

// One Mesh object as the file gives it, before merging.
struct MeshPart {
    // Three floats per vertex. faceSizes holds each face's corner count, and faceIndices holds all
    // corners back to back as vertex indices.
    std::vector<float> positions;
    std::vector<uint32_t> faceSizes, faceIndices;
    // normals are indexed through normalFaceIndices, which run face by face parallel to
    // faceIndices, not per vertex. hasNormals is true only after a block with at least one normal
    // was read.
    bool hasNormals = false;
    std::vector<float> normals;
    std::vector<uint32_t> normalFaceSizes, normalFaceIndices;
    // Two floats per vertex, by vertex index. The count is not tied to the vertex count; AddVertex
    // writes zeros for vertices past the end.
    bool hasTexcoords = false;
    std::vector<float> texcoords;
    bool hasColors = false;
    // One 0xAARRGGBB per vertex; vertices the file does not list stay opaque white.
    std::vector<uint32_t> colors;
    bool hasMaterialList = false;
    // materials holds the list's materials in order. faceMaterials holds one index into them per
    // face, checked against the declared count.
    std::vector<XMaterial> materials;
    std::vector<uint32_t> faceMaterials;
};

// Vertices [begin, end) of the output belong to a mesh under frame `frame`.
struct VertexRange {
    // Covers the mesh's own vertices and the split copies appended after them, so Finish
    // transforms both. A frame of -1 means the mesh lies outside any Frame and is left as read.
    size_t begin, end;
    int frame;
};

struct FrameNode {
    // The parent index into m_frames is -1 for a top-level frame. A parent is always pushed before
    // its children, so the parent's index is always smaller.
    int parent;
    Matrix local;
};

// Recursive descent over the lexer's tokens. Every method returns false to unwind as soon as
// anything fails, and Fail records the reason. Each Mesh is merged into m_out when its body
// closes, and Finish applies the frame transforms once the whole file is read.
class XParser {
public:
    // The budget is computed from the size the lexer will read, which is the unpacked size for
    // compressed files.
    XParser(XLexer& lexer, size_t dataSize, XMeshData& out, std::string& error)
        : m_lex(lexer), m_out(out), m_error(error), m_budget(kBudgetBase + kBudgetPerByte * dataSize) {}

    // Reads top-level items until End. Objects found here belong to no frame (-1) and start at
    // depth 0.
    bool Run() {
        for (;;) {
            XToken t = m_lex.Next();
            switch (t.type) {
            case XTokenType::End:
                return Finish();
            case XTokenType::Error:
                return Fail(t.text);
            case XTokenType::Template:
                // Template definitions only describe layouts; their bodies are skipped unread.
                if (!OpenBody(nullptr, "template") || !SkipBody()) return false;
                break;
            case XTokenType::Name:
                if (!ParseObject(t.text, -1, 0)) return false;
                break;
            // A top-level reference is skipped as a plain brace block.
            case XTokenType::OpenBrace:  // a stray reference: nothing to read in it
                if (!SkipBody()) return false;
                break;
            case XTokenType::CloseBrace:
                // Some exporters close one object too many at the end of the file.
                // Only there is it harmless: anything after it is a broken file.
                while (m_lex.Peek().type == XTokenType::CloseBrace) m_lex.Next();
                // The loop swallows any run of extra '}'. It fails unless the file then ends.
                if (m_lex.Peek().type != XTokenType::End) return Fail("unexpected '}' at top level");
                // The stray brace is reported in the output's warnings rather than as an error.
                m_out.warnings.push_back("stray '}' after the last object, ignored");
                break;
            default:
                return Fail("unexpected value at top level");
            }
        }
    }

private:
    // Keeps only the first reason, so a later failure reported while unwinding cannot replace it.
    // It always returns false, so callers can write return Fail(...).
    bool Fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        return false;
    }

    // After an object's type: optional name, '{', optional GUID.
    bool OpenBody(std::string* name, const char* type) {
        if (m_lex.Peek().type == XTokenType::Name) {
            XToken t = m_lex.Next();
            if (name) *name = std::move(t.text);
        }
        XToken t = m_lex.Next();
        if (t.type == XTokenType::Error) return Fail(t.text);
        if (t.type != XTokenType::OpenBrace) return Fail(std::string("expected '{' after ") + type);
        // The GUID is optional and is read and dropped.
        if (m_lex.Peek().type == XTokenType::Guid) m_lex.Next();
        return true;
    }

    // After '{': everything up to the matching '}'.
    bool SkipBody() {
        // Only braces are counted. Names, numbers, strings and GUIDs inside the block are
        // discarded, so nested objects and references vanish with their parent.
        int depth = 1;
        while (depth > 0) {
            XToken t = m_lex.Next();
            if (t.type == XTokenType::OpenBrace) ++depth;
            else if (t.type == XTokenType::CloseBrace) --depth;
            else if (t.type == XTokenType::End) return Fail("unexpected end of file (missing '}')");
            else if (t.type == XTokenType::Error) return Fail(t.text);
        }
        return true;
    }

    // After '{' of a reference: "{ name }", "{ <guid> }" or "{ name <guid> }".
    bool ReadReference(std::string& name) {
        // Only the first name is kept. A second Name token is not a Guid, so it fails as
        // malformed.
        for (;;) {
            XToken t = m_lex.Next();
            if (t.type == XTokenType::CloseBrace) return true;
            if (t.type == XTokenType::Name && name.empty()) name = std::move(t.text);
            else if (t.type == XTokenType::Error) return Fail(t.text);
            else if (t.type != XTokenType::Guid) return Fail("malformed reference");
        }
    }

    bool ReadUInt(uint32_t& v, const char* what) {
        XToken t = m_lex.Next();
        // Numbers arrive as doubles. The range check keeps the cast to uint32_t defined, so
        // negative values and values above 2^32 − 1 are rejected.
        if (t.type == XTokenType::Integer && t.number >= 0 && t.number <= 4294967295.0) {
            v = static_cast<uint32_t>(t.number);
            return true;
        }
        if (t.type == XTokenType::Error) return Fail(t.text);
        if (t.type == XTokenType::End) return Fail(std::string("unexpected end of file in ") + what);
        return Fail(std::string("expected an integer for ") + what);
    }

    // A count of items of `values` numbers each, which the rest of the data must hold.
    bool ReadCount(uint32_t& v, uint32_t values, const char* what) {
        if (!ReadUInt(v, what)) return false;
        // The product is taken in 64 bits, so a huge count cannot wrap. Example: with 100 text
        // bytes left, (100+1)/2 = 50 numbers fit, so a vertex count of 20 (60 numbers) fails
        // before anything is allocated.
        if (!m_lex.CanHold(uint64_t(v) * values)) return Fail(std::string(what) + " larger than the file");
        return true;
    }

    // Takes `count` items of `each` bytes from the model's budget, before they are allocated.
    bool Charge(uint64_t count, size_t each, const char* what) {
        // Each charge is made before the matching resize or push, so a refused charge stops the
        // parse with nothing allocated for it.
        const uint64_t bytes = count * each;  // counts are 32-bit, costs small: no overflow
        if (bytes > m_budget) return Fail(std::string(what) + ": more than a model of this file's size may hold");
        m_budget -= static_cast<size_t>(bytes);
        return true;
    }

    // Integer tokens are accepted as numbers too, so a whole value written without a point still
    // reads. Values are narrowed from double to float.
    bool ReadFloats(float* v, size_t n, const char* what) {
        for (size_t i = 0; i < n; ++i) {
            XToken t = m_lex.Next();
            if (t.type == XTokenType::Float || t.type == XTokenType::Integer) {
                v[i] = static_cast<float>(t.number);
                continue;
            }
            if (t.type == XTokenType::Error) return Fail(t.text);
            if (t.type == XTokenType::End) return Fail(std::string("unexpected end of file in ") + what);
            return Fail(std::string("expected a number in ") + what);
        }
        return true;
    }

    // Face lists: count, then per face a corner count and that many indices below `limit`.
    // Replaces what `sizes` and `indices` held.
    bool ReadFaces(std::vector<uint32_t>& sizes, std::vector<uint32_t>& indices, uint32_t limit, const char* what) {
        uint32_t faces;
        if (!ReadCount(faces, 1, what) || !Charge(faces, kFaceCost, what)) return false;
        // sizes is allocated in one step after its charge, while indices grow face by face. Each
        // face's corners are charged before they are pushed.
        sizes.assign(faces, 0);
        indices.clear();
        for (uint32_t f = 0; f < faces; ++f) {
            uint32_t n;
            // Every corner count is checked against the bytes left and charged, so the total of
            // corners over all faces is bounded one face at a time.
            if (!ReadCount(n, 1, what) || !Charge(n, kCornerCost, what)) return false;
            sizes[f] = n;
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t index;
                if (!ReadUInt(index, what)) return false;
                // The limit is the vertex count for Mesh faces and the normal count for
                // MeshNormals faces. Merge therefore indexes positions and normals without further
                // checks. Faces of fewer than three corners are accepted here.
                if (index >= limit)
                    return Fail(std::string(what) + ": index " + std::to_string(index) + " out of range");
                indices.push_back(index);
            }
        }
        return true;
    }

    // Children of an object, up to its '}': calls onChild(type) for each data
    // object (positioned after the type) and onReference(name) for each reference.
    template <typename OnChild, typename OnReference>
    bool Children(const char* where, OnChild onChild, OnReference onReference) {
        for (;;) {
            XToken t = m_lex.Next();
            switch (t.type) {
            case XTokenType::CloseBrace:
                return true;
            case XTokenType::Name:
                if (!onChild(t.text)) return false;
                break;
            case XTokenType::OpenBrace: {
                std::string name;
                if (!ReadReference(name) || !onReference(name)) return false;
                break;
            }
            case XTokenType::Template:
                if (!OpenBody(nullptr, "template") || !SkipBody()) return false;
                break;
            case XTokenType::Error:
                return Fail(t.text);
            case XTokenType::End:
                return Fail(std::string("unexpected end of file in ") + where);
            default:
                return Fail(std::string("unexpected value in ") + where);
            }
        }
    }

    // Reads an unhandled object's optional name, brace and GUID, then drops its whole body.
    bool SkipObject(const std::string& type) { return OpenBody(nullptr, type.c_str()) && SkipBody(); }
    // Frames, meshes and materials ignore references; only a material list resolves them.
    static bool IgnoreReference(const std::string&) { return true; }

    // Depth grows only through Frame, so meshes and materials do not count toward kMaxFrameDepth.
    bool ParseObject(const std::string& type, int frame, int depth) {
        if (type == "Frame") return ParseFrame(frame, depth + 1);
        if (type == "Mesh") return ParseMesh(frame);
        // A Material outside a material list is read only for its side effect: if it is named,
        // ParseMaterial stores it in m_named for later references. The local copy is dropped.
        if (type == "Material") {
            XMaterial material;
            return ParseMaterial(material);
        }
        return SkipObject(type);
    }

    bool ParseFrame(int parent, int depth) {
        if (depth > kMaxFrameDepth) return Fail("frames nested too deeply");
        if (!OpenBody(nullptr, "Frame")) return false;
        // Charged before m_frames grows.
        if (!Charge(1, sizeof(FrameNode) + sizeof(Matrix), "Frame")) return false;
        // m_frames can reallocate while children are read, so the lambda reaches this frame by
        // index rather than holding a reference to it.
        int self = static_cast<int>(m_frames.size());
        m_frames.push_back(FrameNode{parent, Matrix()});
        return Children(
            "Frame",
            [&](const std::string& type) {
                if (type == "FrameTransformMatrix") {
                    Matrix local;
                    if (!OpenBody(nullptr, "FrameTransformMatrix") || !ReadFloats(local.m, 16, "FrameTransformMatrix"))
                        return false;
                    // A second FrameTransformMatrix in the same frame overwrites the first.
                    m_frames[self].local = local;
                    // Anything after the 16 floats inside the matrix body is skipped.
                    return SkipBody();
                }
                // Nested frames and meshes take this frame as their parent.
                return ParseObject(type, self, depth);
            },
            IgnoreReference);
    }

    bool ParseMesh(int frame) {
        MeshPart part;
        if (!OpenBody(nullptr, "Mesh")) return false;
        uint32_t vertices;
        // The extra charge covers this mesh's VertexRange and a possible default material added by
        // Merge.
        if (!ReadCount(vertices, 3, "Mesh vertex count") || !Charge(vertices, kVertexCost, "Mesh vertices") ||
            !Charge(1, sizeof(VertexRange) + sizeof(XMaterial), "Mesh"))
            return false;
        // ReadCount has bounded vertices by the bytes left, so this resize is limited by the
        // file's size.
        part.positions.resize(size_t(vertices) * 3);
        if (!ReadFloats(part.positions.data(), part.positions.size(), "Mesh vertices")) return false;
        if (!ReadFaces(part.faceSizes, part.faceIndices, vertices, "Mesh faces")) return false;
        bool ok = Children(
            "Mesh",
            [&](const std::string& type) {
                if (type == "MeshNormals") return ParseNormals(part);
                if (type == "MeshTextureCoords") return ParseTexcoords(part);
                if (type == "MeshVertexColors") return ParseColors(part);
                if (type == "MeshMaterialList") return ParseMaterialList(part);
                return SkipObject(type);
            },
            IgnoreReference);
        // Merging waits for the closing brace because normals, coordinates, colours and materials
        // can come in any order inside the mesh.
        return ok && Merge(part, frame);
    }

    // A second block of a mesh replaces the first, normals and their faces together.
    bool ParseNormals(MeshPart& part) {
        if (!OpenBody(nullptr, "MeshNormals")) return false;
        // Cleared first, so a block with count 0 leaves the mesh without normals.
        part.hasNormals = false;
        uint32_t count;
        if (!ReadCount(count, 3, "MeshNormals count") || !Charge(count, 3 * sizeof(float), "MeshNormals"))
            return false;
        // Example: 24 normals give 72 floats.
        part.normals.resize(size_t(count) * 3);
        if (!ReadFloats(part.normals.data(), part.normals.size(), "MeshNormals")) return false;
        if (!ReadFaces(part.normalFaceSizes, part.normalFaceIndices, count, "MeshNormals faces")) return false;
        part.hasNormals = count > 0;
        return SkipBody();
    }

    bool ParseTexcoords(MeshPart& part) {
        if (!OpenBody(nullptr, "MeshTextureCoords")) return false;
        uint32_t count;
        // The count is not compared with the vertex count. Extra pairs are ignored, and missing
        // ones become zeros in AddVertex.
        if (!ReadCount(count, 2, "MeshTextureCoords count") || !Charge(count, 2 * sizeof(float), "MeshTextureCoords"))
            return false;
        part.texcoords.resize(size_t(count) * 2);
        if (!ReadFloats(part.texcoords.data(), part.texcoords.size(), "MeshTextureCoords")) return false;
        part.hasTexcoords = true;
        return SkipBody();
    }

    bool ParseColors(MeshPart& part) {
        if (!OpenBody(nullptr, "MeshVertexColors")) return false;
        uint32_t count;
        // The colour array is sized by the mesh's vertex count, not by the listed count, so the
        // charge uses that same number.
        size_t vertices = part.positions.size() / 3;
        // Each entry takes five numbers: a vertex index and four floats.
        if (!ReadCount(count, 5, "MeshVertexColors count") || !Charge(vertices, sizeof(uint32_t), "MeshVertexColors"))
            return false;
        // Vertices not listed stay opaque white. A later entry for the same index overwrites an
        // earlier one.
        part.colors.assign(vertices, 0xFFFFFFFFu);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index;
            float rgba[4];
            if (!ReadUInt(index, "MeshVertexColors") || !ReadFloats(rgba, 4, "MeshVertexColors")) return false;
            if (index >= vertices) return Fail("MeshVertexColors: index " + std::to_string(index) + " out of range");
            part.colors[index] = ToColor(rgba);
        }
        part.hasColors = true;
        return SkipBody();
    }

    bool ParseMaterialList(MeshPart& part) {
        if (!OpenBody(nullptr, "MeshMaterialList")) return false;
        // A second list of a mesh replaces the first.
        part.materials.clear();
        part.hasMaterialList = false;
        uint32_t materials, faces;
        // Only the face indices are charged here; each material is charged as it is added.
        if (!ReadCount(materials, 1, "MeshMaterialList count") || !ReadCount(faces, 1, "MeshMaterialList face count") ||
            !Charge(faces, sizeof(uint32_t), "MeshMaterialList"))
            return false;
        // The face count in the list need not equal the mesh's face count; Merge handles shorter
        // and longer lists.
        part.faceMaterials.assign(faces, 0);
        for (uint32_t f = 0; f < faces; ++f) {
            if (!ReadUInt(part.faceMaterials[f], "MeshMaterialList")) return false;
            // Indices are checked against the declared count, which the resize at the end
            // enforces, so they stay valid in Merge.
            if (part.faceMaterials[f] >= materials)
                return Fail("MeshMaterialList: material " + std::to_string(part.faceMaterials[f]) + " out of range");
        }
        bool ok = Children(
            "MeshMaterialList",
            [&](const std::string& type) {
                if (type != "Material") return SkipObject(type);
                XMaterial material;
                // An inline material is charged after it is parsed, once its texture name length
                // is known.
                if (!ParseMaterial(material) || !Charge(1, MaterialCost(material), "MeshMaterialList")) return false;
                part.materials.push_back(std::move(material));
                return true;
            },
            [&](const std::string& name) {
                // A reference copies the named material as it stands at this point in the file. A
                // later material of the same name does not change lists already read.
                auto it = m_named.find(name);
                if (it == m_named.end()) return Fail("material {" + name + "} not found");
                if (!Charge(1, MaterialCost(it->second), "MeshMaterialList")) return false;
                part.materials.push_back(it->second);
                return true;
            });
        if (!ok) return false;
        // Every material the list counts must be there; extra ones are not used.
        if (part.materials.size() < materials)
            return Fail("MeshMaterialList counts " + std::to_string(materials) + " materials but holds " +
                        std::to_string(part.materials.size()));
        // The check above means this resize only drops extra materials.
        part.materials.resize(materials);
        // A list declaring zero materials can only have zero faces, since any index would be out
        // of range. The mesh then falls back to the shared default material in Merge.
        part.hasMaterialList = materials > 0;
        return true;
    }

    bool ParseMaterial(XMaterial& out) {
        std::string name;
        if (!OpenBody(&name, "Material")) return false;
        // Eleven floats in order: diffuse RGBA, specular power, specular RGB, emissive RGB.
        float v[11];
        if (!ReadFloats(v, 11, "Material")) return false;
        D3DMATERIAL9& m = out.material;
        m.Diffuse = {v[0], v[1], v[2], v[3]};
        m.Power = v[4];
        // The file gives no alpha for specular or emissive, so both get 1. Ambient is zero because
        // the file gives none.
        m.Specular = {v[5], v[6], v[7], 1};
        m.Emissive = {v[8], v[9], v[10], 1};
        m.Ambient = {0, 0, 0, 0};
        bool ok = Children(
            "Material",
            [&](const std::string& type) {
                // TextureFilename is matched ignoring case; any other child object is skipped.
                if (!SameIgnoringCase(type, "TextureFilename")) return SkipObject(type);
                if (!OpenBody(nullptr, "TextureFilename")) return false;
                XToken t = m_lex.Next();
                if (t.type == XTokenType::Error) return Fail(t.text);
                if (t.type != XTokenType::String) return Fail("expected a string in TextureFilename");
                out.hasTexture = true;
                out.textureName = std::move(t.text);
                return SkipBody();
            },
            IgnoreReference);
        // Unnamed materials and failed parses are not stored in m_named.
        if (!ok || name.empty()) return ok;
        // A later material of the same name is the one later references find.
        if (!Charge(1, MaterialCost(out) + name.size(), "Material")) return false;
        m_named[name] = out;
        return true;
    }

    // Counts the struct plus its texture name's characters.
    static size_t MaterialCost(const XMaterial& m) { return sizeof(XMaterial) + m.textureName.size(); }

    // Appends a mesh to the output in its own coordinates; Finish moves it.
    bool Merge(const MeshPart& part, int frame) {
        // base is the output index of this mesh's vertex 0, so vertex v lands at base + v unless
        // it is split.
        size_t base = m_out.VertexCount();
        // The count came from a uint32_t, so it fits back into one.
        uint32_t vertices = static_cast<uint32_t>(part.positions.size() / 3);
        // The meshes without a material list share one default material, added
        // where the first of them comes: the file gives them none, so they are one
        // subset of the merged mesh.
        if (!part.hasMaterialList && m_defaultMaterial == kNoMaterial) {
            // The default material's index is fixed by the first mesh that needs it; later such
            // meshes reuse it.
            m_defaultMaterial = static_cast<uint32_t>(m_out.materials.size());
            m_out.materials.push_back(DefaultMaterial());
        }
        const uint32_t materialBase =
            part.hasMaterialList ? static_cast<uint32_t>(m_out.materials.size()) : m_defaultMaterial;
        // Flags combine over all meshes. Every stream keeps one entry per vertex even for meshes
        // lacking it, and Read clears a stream no mesh supplied.
        m_out.hasNormals |= part.hasNormals;
        m_out.hasTexcoords |= part.hasTexcoords;
        m_out.hasColors |= part.hasColors;

        // Original vertices first.
        for (uint32_t v = 0; v < vertices; ++v) AddVertex(part, v, -1);

        // Corners: a vertex used with a normal other than its first one is split.
        std::vector<int64_t> firstNormal(vertices, -1);
        // Maps (vertex << 32 | normal) to the output copy that carries that normal, so each
        // distinct pair adds one vertex however many corners use it. Example: cube vertex 5 used
        // with normals 0, 1 and 2 keeps normal 0 and gains two copies.
        std::unordered_map<uint64_t, uint32_t> splits;
        // Normals apply only when their face list has as many faces as the mesh. Within it, a face
        // uses them only if its corner count matches; otherwise its corners keep the original
        // vertices.
        bool normalsAligned = part.hasNormals && part.normalFaceSizes.size() == part.faceSizes.size();
        size_t corner = 0, normalCorner = 0;
        std::vector<uint32_t> face;
        for (size_t f = 0; f < part.faceSizes.size(); ++f) {
            uint32_t n = part.faceSizes[f];
            bool faceNormals = normalsAligned && part.normalFaceSizes[f] == n;
            face.clear();
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t v = part.faceIndices[corner + k];
                uint32_t out = static_cast<uint32_t>(base + v);
                if (faceNormals) {
                    uint32_t q = part.normalFaceIndices[normalCorner + k];
                    // A different normal index whose three floats are bit-identical to the first
                    // one reuses the vertex without splitting. Being bytewise, the test treats 0.0
                    // and -0.0 as different.
                    if (firstNormal[v] < 0) {
                        firstNormal[v] = q;
                        SetNormal(base + v, &part.normals[size_t(q) * 3]);
                    } else if (firstNormal[v] != q &&
                               std::memcmp(&part.normals[size_t(firstNormal[v]) * 3], &part.normals[size_t(q) * 3],
                                           3 * sizeof(float)) != 0) {
                        uint64_t key = (uint64_t(v) << 32) | q;
                        auto it = splits.find(key);
                        if (it == splits.end()) {
                            if (!Charge(1, kSplitCost, "MeshNormals")) return false;
                            // The copy's index is the vertex count before AddVertex appends it.
                            it = splits.emplace(key, static_cast<uint32_t>(m_out.VertexCount())).first;
                            AddVertex(part, v, static_cast<int64_t>(q));
                        }
                        out = it->second;
                    }
                }
                face.push_back(out);
            }
            corner += n;
            // The normal cursor advances by the normal face's own size even for a face whose sizes
            // differ, so later faces stay aligned.
            if (normalsAligned) normalCorner += part.normalFaceSizes[f];

            // Fan of triangles, each with the face's material.
            uint32_t material = 0;
            if (part.hasMaterialList && !part.faceMaterials.empty())
                material = part.faceMaterials[f < part.faceMaterials.size() ? f : part.faceMaterials.size() - 1];
            // Fan triangulation: a quad (a, b, c, d) becomes (a, b, c) and (a, c, d). Faces of
            // fewer than three corners add nothing.
            for (uint32_t k = 2; k < n; ++k) {
                m_out.indices.push_back(face[0]);
                m_out.indices.push_back(face[k - 1]);
                m_out.indices.push_back(face[k]);
                // One attribute per triangle, parallel to each triple of indices.
                m_out.attributes.push_back(materialBase + material);
            }
        }

        // Appended only after the triangles, at the offset materialBase recorded above.
        if (part.hasMaterialList)
            m_out.materials.insert(m_out.materials.end(), part.materials.begin(), part.materials.end());
        // The range ends after the split copies, so Finish transforms them with the mesh.
        m_ranges.push_back(VertexRange{base, m_out.VertexCount(), frame});
        ++m_meshes;
        return true;
    }

    // Appends one entry to every stream, so positions, normals, colours and texcoords stay the
    // same length. A normal index of -1 writes a zero normal.
    void AddVertex(const MeshPart& part, uint32_t v, int64_t normal) {
        m_out.positions.insert(m_out.positions.end(), &part.positions[size_t(v) * 3], &part.positions[size_t(v) * 3] + 3);
        if (normal >= 0)
            m_out.normals.insert(m_out.normals.end(), &part.normals[size_t(normal) * 3],
                                 &part.normals[size_t(normal) * 3] + 3);
        else
            m_out.normals.insert(m_out.normals.end(), 3, 0.0f);
        m_out.colors.push_back(part.hasColors ? part.colors[v] : 0xFFFFFFFFu);
        // A vertex beyond the texcoord array gets (0, 0).
        bool uv = part.hasTexcoords && size_t(v) * 2 + 1 < part.texcoords.size();
        m_out.texcoords.push_back(uv ? part.texcoords[size_t(v) * 2] : 0.0f);
        m_out.texcoords.push_back(uv ? part.texcoords[size_t(v) * 2 + 1] : 0.0f);
    }

    // Overwrites the normal of a vertex AddVertex has already appended.
    void SetNormal(size_t vertex, const float* n) { std::memcpy(&m_out.normals[vertex * 3], n, 3 * sizeof(float)); }

    // Frame transforms: positions by the world matrix, normals by its inverse
    // transpose, renormalised.
    bool Finish() {
        // A file whose meshes were all read still fails if there is none at all, or if none of
        // them produced a triangle.
        if (m_meshes == 0) return Fail("no mesh in the file");
        if (m_out.TriangleCount() == 0) return Fail("the meshes have no faces");
        // Parents have smaller indices than their children, so one forward pass finds every
        // parent's world matrix already computed.
        std::vector<Matrix> world(m_frames.size());
        for (size_t i = 0; i < m_frames.size(); ++i)
            world[i] = m_frames[i].parent < 0 ? m_frames[i].local
                                              : Multiply(m_frames[i].local, world[m_frames[i].parent]);
        for (const VertexRange& r : m_ranges) {
            // Meshes outside any frame, and frames whose world matrix is exactly the identity, are
            // left as read.
            if (r.frame < 0 || world[r.frame].IsIdentity()) continue;
            const float* m = world[r.frame].m;
            // Cofactors of the 3x3 part, signed by its determinant: the inverse transpose up to scale.
            float c[9] = {m[5] * m[10] - m[6] * m[9], m[6] * m[8] - m[4] * m[10], m[4] * m[9] - m[5] * m[8],
                          m[2] * m[9] - m[1] * m[10], m[0] * m[10] - m[2] * m[8], m[1] * m[8] - m[0] * m[9],
                          m[1] * m[6] - m[2] * m[5], m[2] * m[4] - m[0] * m[6], m[0] * m[5] - m[1] * m[4]};
            // The cofactor matrix equals the determinant times the inverse transpose. Multiplying
            // by the determinant's sign makes it a positive multiple, and normalising removes the
            // scale. Example: a mirror with m[0] = -1 gives c[0] = 1 and det = -1, so normal
            // (1,0,0) becomes (-1,0,0).
            float det = m[0] * c[0] + m[1] * c[1] + m[2] * c[2];
            float sign = det < 0 ? -1.0f : 1.0f;
            for (size_t v = r.begin; v < r.end; ++v) {
                float* p = &m_out.positions[v * 3];
                float x = p[0], y = p[1], z = p[2];
                // Row vector times matrix, with the translation in m[12..14].
                p[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
                p[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
                p[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
                float* n = &m_out.normals[v * 3];
                float nx = n[0], ny = n[1], nz = n[2];
                float tx = sign * (nx * c[0] + ny * c[3] + nz * c[6]);
                float ty = sign * (nx * c[1] + ny * c[4] + nz * c[7]);
                float tz = sign * (nx * c[2] + ny * c[5] + nz * c[8]);
                float len = std::sqrt(tx * tx + ty * ty + tz * tz);
                // A zero-length result, such as a vertex that never got a normal, is left
                // unchanged instead of dividing by zero.
                if (len > 0) {
                    n[0] = tx / len;
                    n[1] = ty / len;
                    n[2] = tz / len;
                }
            }
        }
        return true;
    }

    XLexer& m_lex;
    XMeshData& m_out;
    std::string& m_error;
    size_t m_budget;                                      // bytes the model may still allocate
    std::unordered_map<std::string, XMaterial> m_named;  // named materials, for {name} references
    std::vector<FrameNode> m_frames;
    std::vector<VertexRange> m_ranges;
    int m_meshes = 0;
    static const uint32_t kNoMaterial = 0xFFFFFFFFu;
    uint32_t m_defaultMaterial = kNoMaterial;            // where the shared default material is
};

}  // namespace

namespace {

// The 16-byte header holds the magic at 0, a version at 4 that is not read, the format at 8 and
// the float size at 12.
bool Read(const uint8_t* data, size_t size, XMeshData& out, std::string& error) {
    if (size < 16 || std::memcmp(data, "xof ", 4) != 0) {
        error = "not a DirectX .x file";
        return false;
    }
    const char* format = reinterpret_cast<const char*>(data + 8);
    bool text = std::memcmp(format, "txt ", 4) == 0, binary = std::memcmp(format, "bin ", 4) == 0;
    bool textZip = std::memcmp(format, "tzip", 4) == 0, binaryZip = std::memcmp(format, "bzip", 4) == 0;
    if (!text && !binary && !textZip && !binaryZip) {
        error = "unknown .x format '" + std::string(format, 4) + "'";
        return false;
    }
    // Anything other than "0064" or "0032" is rejected; "0064" makes binary floats 64-bit.
    bool doubles = std::memcmp(data + 12, "0064", 4) == 0;
    if (!doubles && std::memcmp(data + 12, "0032", 4) != 0) {
        error = "unknown float size '" + std::string(reinterpret_cast<const char*>(data + 12), 4) + "'";
        return false;
    }
    std::vector<uint8_t> unpacked;
    const uint8_t* body = data + 16;
    size_t bodySize = size - 16;
    // Compressed bodies are inflated first, so the lexer and the budget both work on the unpacked
    // bytes.
    if (textZip || binaryZip) {
        if (!InflateXFile(body, bodySize, unpacked, error)) return false;
        body = unpacked.data();
        bodySize = unpacked.size();
    }
    XLexer lexer(body, bodySize, binary || binaryZip, doubles);
    XParser parser(lexer, bodySize, out, error);
    if (!parser.Run()) return false;
    // Streams no mesh supplied are emptied, so callers can test their sizes.
    if (!out.hasNormals) out.normals.clear();
    if (!out.hasColors) out.colors.clear();
    if (!out.hasTexcoords) out.texcoords.clear();
    return true;
}

}  // namespace

// out is reset before reading and again on any failure, so a caller sees either a complete model
// or an empty one with error set. Allocation failures that still escape the budget become an "out
// of memory" error instead of an exception.
bool ReadXFile(const uint8_t* data, size_t size, XMeshData& out, std::string& error) {
    out = XMeshData();
    error.clear();
    try {
        if (Read(data, size, out, error)) return true;
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    } catch (const std::length_error&) {
        error = "out of memory";
    }
    out = XMeshData();
    return false;
}

}  // namespace vxplat
