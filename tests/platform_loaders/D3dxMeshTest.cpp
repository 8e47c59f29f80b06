// D3DXLoadMeshFromXA on files made by other tools, through an in-memory device:
// counts, materials, the vertex layout and one draw call per subset.
#include <gtest/gtest.h>
#include <d3dx9.h>

#include <cstring>

#include "FakeDevice.h"
#include "support/TestData.h"

namespace {

// Owns one load: the constructor runs D3DXLoadMeshFromXA on a new fake device, and the destructor
// releases what was loaded before checking that the device's last reference goes too. On a failed
// load, mesh and materials stay null.
struct Loaded {
    // Starts with the one reference this struct holds; a loaded mesh takes its own, so the count
    // only returns to zero after the mesh is released.
    fake::Device* device = new fake::Device();
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    HRESULT hr = E_FAIL;
    // Adjacency and effect instances are not asked for. Options default to system-memory buffers,
    // which the pool test varies.
    explicit Loaded(const std::string& file, DWORD options = D3DXMESH_SYSTEMMEM) {
        hr = D3DXLoadMeshFromXA(file.c_str(), options, device, nullptr, &materials, nullptr, &count, &mesh);
    }
    // Order matters: the mesh must be released before the device check, or its device reference
    // would leave the count at 1. A Release result of 0 also deletes the fake device.
    ~Loaded() {
        if (mesh) mesh->Release();
        if (materials) materials->Release();
        EXPECT_EQ(device->Release(), 0u) << "the mesh gives back its device reference";
    }
    // Reads the material buffer as an array of count entries; valid only after a successful load,
    // since materials stays null otherwise.
    const D3DXMATERIAL* Materials() const { return static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()); }
};

// For example, "ship.x" becomes VARNEX_TESTDATA + "/x/ship.x".
std::string TestFile(const char* name) { return std::string(VARNEX_TESTDATA) + "/x/" + name; }

TEST(D3DXLoadMeshFromX, FilesFromOtherTools) {
    VXTEST_NEEDS_TESTDATA();
    struct Case {
        const char* file;
        DWORD vertices, faces, materials, fvf;
        const char* firstTexture;  // nullptr: no material names a texture
    } cases[] = {
        {"cube_text.x", 24, 12, 1, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, nullptr},
        {"cube_binary.x", 24, 12, 1, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, nullptr},
        {"cube_bzip.x", 24, 12, 1, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, nullptr},  // same cube, zlib-packed
        {"cube_vertex_colors.x", 24, 12, 3, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1,
         "C:\\code\\sourceforge\\kwxport\\trunkMerged\\test\\data\\bottom.tga"},
        {"ship.x", 271, 228, 4, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, nullptr},  // {name} materials, quads
        {"car_five_meshes.x", 1051, 1850, 5, D3DFVF_XYZ | D3DFVF_NORMAL, nullptr},   // 64-bit floats, 3..10-gons
        {"eye_binary.x", 162, 320, 1, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, "Eye.bmp"},
    };
    // Each case loads into a fresh Loaded, so each device's reference count is checked on its own
    // at the end of the iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Loaded l(TestFile(c.file));
        ASSERT_EQ(l.hr, S_OK);
        EXPECT_EQ(l.mesh->GetNumVertices(), c.vertices);
        EXPECT_EQ(l.mesh->GetNumFaces(), c.faces);
        EXPECT_EQ(l.mesh->GetFVF(), c.fvf);
        ASSERT_EQ(l.count, c.materials);
        // The buffer must hold count materials before Materials()[0] is read below; only the first
        // material's texture name is compared.
        ASSERT_GE(l.materials->GetBufferSize(), c.materials * sizeof(D3DXMATERIAL));
        if (c.firstTexture)
            EXPECT_STREQ(l.Materials()[0].pTextureFilename, c.firstTexture);
        else
            EXPECT_EQ(l.Materials()[0].pTextureFilename, nullptr);

        // Every subset is one indexed triangle-list draw of its own faces; together they draw every face once.
        D3DXATTRIBUTERANGE table[16];
        // In and out: the table's capacity on entry, the number of attribute ranges on return,
        // which must be one per material.
        DWORD tableSize = 16;
        ASSERT_EQ(l.mesh->GetAttributeTable(table, &tableSize), S_OK);
        ASSERT_EQ(tableSize, c.materials);
        UINT drawn = 0;
        for (DWORD i = 0; i < c.materials; ++i) {
            // Cleared per subset, so the size check below counts only what this DrawSubset issued.
            l.device->draws.clear();
            ASSERT_EQ(l.mesh->DrawSubset(i), S_OK);
            // A material with no faces must issue no draw at all.
            if (table[i].FaceCount == 0) {
                EXPECT_TRUE(l.device->draws.empty());
                continue;
            }
            ASSERT_EQ(l.device->draws.size(), 1u);
            const fake::Draw& d = l.device->draws[0];
            EXPECT_EQ(d.primitives, table[i].FaceCount);
            // A triangle list takes three indices per face, so a subset starting at face 4 starts
            // at index 12.
            EXPECT_EQ(d.startIndex, table[i].FaceStart * 3);
            // Stride and FVF are the device state DrawSubset set before drawing, which the fake
            // copies into each Draw.
            EXPECT_EQ(d.stride, l.mesh->GetNumBytesPerVertex());
            EXPECT_EQ(d.fvf, c.fvf);
            // The declared vertex range must lie inside the mesh, e.g. minIndex 20 with 4 vertices
            // fits a 24-vertex cube.
            EXPECT_LE(d.minIndex + d.numVertices, c.vertices);
            drawn += d.primitives;
        }
        // The primitives of all subsets must add up to the mesh's face count.
        EXPECT_EQ(drawn, c.faces);
    }
}

// The frames of the car scale it by 3; its normals stay unit length. Vertex
// colours and texture coordinates reach the vertex buffer in FVF order.
TEST(D3DXLoadMeshFromX, VertexBufferLayout) {
    VXTEST_NEEDS_TESTDATA();
    Loaded car(TestFile("car_five_meshes.x"));
    ASSERT_EQ(car.hr, S_OK);
    float* v = nullptr;
    // The car's FVF is XYZ | NORMAL, so floats 0..2 are vertex 0's position and 3..5 its normal.
    ASSERT_EQ(car.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)), S_OK);
    // First vertex of mesh-hlights: (-0.527309, -0.208128, -1.703150) x 3, normal (-0.396697, 0.440842, -0.805164).
    EXPECT_NEAR(v[0], -0.527309f * 3, 1e-5);
    EXPECT_NEAR(v[2], -1.703150f * 3, 1e-5);
    EXPECT_NEAR(v[3], -0.396697f, 1e-3);
    // Sum of squared components; it is near 1 exactly when the length is, so no square root is
    // needed.
    float len = 0;
    for (int i = 0; i < 3; ++i) len += v[3 + i] * v[3 + i];
    EXPECT_NEAR(len, 1.0f, 1e-3);
    car.mesh->UnlockVertexBuffer();

    Loaded cube(TestFile("cube_vertex_colors.x"));
    ASSERT_EQ(cube.hr, S_OK);
    // XYZ 12 + normal 12 + diffuse 4 + one 2D texture coordinate 8 = 36 bytes, which puts the
    // colour at byte 24.
    ASSERT_EQ(cube.mesh->GetNumBytesPerVertex(), 36u);
    uint8_t* bytes = nullptr;
    ASSERT_EQ(cube.mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&bytes)), S_OK);
    DWORD color;
    // D3DCOLOR packs alpha in the top byte, then red, green and blue, so r=1, g=0, b=0, a=1 reads
    // as 0xFFFF0000; memcpy reads it from the byte buffer without a DWORD cast.
    std::memcpy(&color, bytes + 24, 4);
    EXPECT_EQ(color, 0xFFFF0000u);  // vertex 0: 1;0;0;1
    cube.mesh->UnlockVertexBuffer();
    DWORD* attributes = nullptr;
    // One attribute per face: face 0 uses material 0, and face 11, the last of 12, uses material
    // 2.
    ASSERT_EQ(cube.mesh->LockAttributeBuffer(0, &attributes), S_OK);
    EXPECT_EQ(attributes[0], 0u);
    EXPECT_EQ(attributes[11], 2u);
    cube.mesh->UnlockAttributeBuffer();
}

TEST(D3DXLoadMeshFromX, FailuresReportOneLineAndCreateNothing) {
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"missing file", "objets/none.x"},
        {"a folder", VARNEX_ASSETS},
        {"not a .x file", std::string(VARNEX_ASSETS) + "/textures/asphalt.jpg"},
    };
    // Stderr is captured only across the load, so the text checked is what the loader printed.
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        Loaded l(c.file);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(FAILED(l.hr)) << c.what;
        // Nothing is created on failure, so the destructor releases nothing, and its device check
        // shows the loader left no reference behind.
        EXPECT_EQ(l.mesh, nullptr);
        EXPECT_EQ(l.materials, nullptr);
        EXPECT_NE(err.find(c.file), std::string::npos) << err;
        // find returns the first '\n', which must also be the last character: exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
}

// A file with one '}' too many at its end loads, with one line naming the file; its
// two meshes without a material list make one subset with one default material.
TEST(D3DXLoadMeshFromX, StrayClosingBraceIsOneWarningLine) {
    // Comes from the loader-files directory rather than the test-data set, and the test runs
    // without VXTEST_NEEDS_TESTDATA.
    const std::string file = std::string(VARNEX_LOADER_FILES) + "/stray_brace.x";
    testing::internal::CaptureStderr();
    Loaded l(file);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(l.hr, S_OK) << err;
    // The whole stderr text is compared, so this warning must be the only output, in exactly this
    // form.
    EXPECT_EQ(err, "D3DXLoadMeshFromXA: " + file + ": stray '}' after the last object, ignored\n");
    EXPECT_EQ(l.mesh->GetNumVertices(), 7u);
    EXPECT_EQ(l.mesh->GetNumFaces(), 3u);
    ASSERT_EQ(l.count, 1u);
    // The default material has diffuse red 1 and no texture name.
    EXPECT_EQ(l.Materials()[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(l.Materials()[0].pTextureFilename, nullptr);
}

TEST(D3DXLoadMeshFromX, IndexWidthFollowsTheOptions) {
    VXTEST_NEEDS_TESTDATA();
    Loaded narrow(TestFile("cube_text.x"));
    // D3DXMESH_32BIT asks for 32-bit indices; without it the same file gets 16-bit ones.
    Loaded wide(TestFile("cube_text.x"), D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT);
    ASSERT_EQ(narrow.hr, S_OK);
    ASSERT_EQ(wide.hr, S_OK);
    IDirect3DIndexBuffer9* ib = nullptr;
    D3DINDEXBUFFER_DESC desc;
    ASSERT_EQ(narrow.mesh->GetIndexBuffer(&ib), S_OK);
    ib->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
    // 12 faces × 3 indices × 2 bytes = 72 bytes.
    EXPECT_EQ(desc.Size, 12u * 3 * 2);
    // GetIndexBuffer hands back an added reference, which is given back here.
    ib->Release();
    ASSERT_EQ(wide.mesh->GetIndexBuffer(&ib), S_OK);
    ib->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX32);
    ib->Release();
}

// The buffers' pool and usage follow the load options as D3DX picks them: a mesh
// loaded for system memory or the managed pool survives a device reset, one loaded
// with no pool option sits in the default pool and must be released before it.
TEST(D3DXLoadMeshFromX, BufferPoolAndUsageFollowTheOptions) {
    VXTEST_NEEDS_TESTDATA();
    struct Case {
        DWORD options;
        D3DPOOL vbPool, ibPool;
        DWORD vbUsage, ibUsage;
    } cases[] = {
        {D3DXMESH_SYSTEMMEM, D3DPOOL_SYSTEMMEM, D3DPOOL_SYSTEMMEM, 0, 0},
        {D3DXMESH_MANAGED, D3DPOOL_MANAGED, D3DPOOL_MANAGED, 0, 0},
        {0, D3DPOOL_DEFAULT, D3DPOOL_DEFAULT, 0, 0},
        {D3DXMESH_VB_MANAGED | D3DXMESH_IB_SYSTEMMEM | D3DXMESH_WRITEONLY, D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM,
         D3DUSAGE_WRITEONLY, D3DUSAGE_WRITEONLY},
        {D3DXMESH_VB_DYNAMIC | D3DXMESH_IB_WRITEONLY, D3DPOOL_DEFAULT, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC,
         D3DUSAGE_WRITEONLY},
    };
    for (const Case& c : cases) {
        // The options are printed in hex so the flag bits are readable in a failure.
        SCOPED_TRACE(testing::Message() << "options 0x" << std::hex << c.options);
        Loaded l(TestFile("cube_text.x"), c.options);
        ASSERT_EQ(l.hr, S_OK);
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
        ASSERT_EQ(l.mesh->GetVertexBuffer(&vb), S_OK);
        ASSERT_EQ(l.mesh->GetIndexBuffer(&ib), S_OK);
        D3DVERTEXBUFFER_DESC vbDesc;
        D3DINDEXBUFFER_DESC ibDesc;
        vb->GetDesc(&vbDesc);
        ib->GetDesc(&ibDesc);
        // Pool and usage come straight from the desc the fake recorded when D3DX created each
        // buffer.
        EXPECT_EQ(vbDesc.Pool, c.vbPool);
        EXPECT_EQ(ibDesc.Pool, c.ibPool);
        EXPECT_EQ(vbDesc.Usage, c.vbUsage);
        EXPECT_EQ(ibDesc.Usage, c.ibUsage);
        // Both Get calls added a reference, released before the next case.
        vb->Release();
        ib->Release();
    }
}

}  // namespace
