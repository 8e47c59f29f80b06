/*
 * Reads the two comma-separated map list formats and probes meshes loaded through D3DX for the
 * asset tests. ReadModelList and ReadPlacementList share ReadLines, which parses a leading integer
 * count and hands each later line, split by Fields, to a per-format lambda that stops the read on
 * the first malformed line. LoadModel copies out materials and texture names so that MeshBounds
 * and FaceBoundsWithTexture can filter faces by them. Both of those walk the locked mesh buffers
 * through VisitFaces. InAssets switches the working directory so relative asset paths resolve, and
 * restores it when destroyed.
 */
#include "AssetProbe.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace assettest {

namespace {

// Splits a data line into its comma-terminated fields; text after the last comma is dropped.
std::vector<std::string> Fields(const char* line)
{
    std::vector<std::string> out;
    const char* start = line;
    // A line with no comma yields no fields, so the callers' size checks reject it.
    for (const char* p = line; *p; ++p)
        if (*p == ',') {
            out.emplace_back(start, p);
            start = p + 1;
        }
    return out;
}

template <typename F>
bool ReadLines(const std::string& path, int& header, F onLine)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    char line[256];
    // The first line must begin with an integer; a missing or non-numeric header fails the whole
    // read before any data line is parsed.
    bool ok = std::fgets(line, sizeof line, f) && std::sscanf(line, "%d", &header) == 1;
    while (ok && std::fgets(line, sizeof line, f)) ok = onLine(Fields(line));
    std::fclose(f);
    return ok;
}

}  // namespace

bool ReadModelList(const std::string& path, int& header, std::vector<ModelLine>& lines)
{
    return ReadLines(path, header, [&](const std::vector<std::string>& f) {
        char name[256];
        ModelLine m{};
        // Exactly five fields are needed: number, path, radius, length, width. For example
        // "7,objets/a.x,3.5,4,2," fills all five; %255s stops at whitespace, so only the path's
        // first word is kept.
        if (f.size() != 5 || std::sscanf(f[0].c_str(), "%d", &m.number) != 1 ||
            std::sscanf(f[1].c_str(), "%255s", name) != 1 || std::sscanf(f[2].c_str(), "%f", &m.radius) != 1 ||
            std::sscanf(f[3].c_str(), "%f", &m.length) != 1 || std::sscanf(f[4].c_str(), "%f", &m.width) != 1)
            return false;
        m.path = name;
        lines.push_back(m);
        return true;
    });
}

bool ReadPlacementList(const std::string& path, int& header, std::vector<PlacementLine>& lines)
{
    return ReadLines(path, header, [&](const std::vector<std::string>& f) {
        PlacementLine p{};
        // Five fields in the order model number, x, y, z, yaw; any field that does not start with
        // a number rejects the line.
        if (f.size() != 5 || std::sscanf(f[0].c_str(), "%d", &p.model) != 1 ||
            std::sscanf(f[1].c_str(), "%f", &p.x) != 1 || std::sscanf(f[2].c_str(), "%f", &p.y) != 1 ||
            std::sscanf(f[3].c_str(), "%f", &p.z) != 1 || std::sscanf(f[4].c_str(), "%f", &p.yaw) != 1)
            return false;
        lines.push_back(p);
        return true;
    });
}

InAssets::InAssets()
{
    char buf[4096];
    if (getcwd(buf, sizeof buf)) m_previous = buf;
    // A failed chdir is only reported, not thrown, so the test goes on in the old directory.
    if (chdir(VARNEX_ASSETS) != 0) std::perror("chdir " VARNEX_ASSETS);
}

InAssets::~InAssets()
{
    // Restores only when getcwd succeeded in the constructor; an empty m_previous leaves the
    // directory as it is.
    if (!m_previous.empty() && chdir(m_previous.c_str()) != 0) std::perror("chdir back");
}

// Grows lo and hi per axis, so the first point sets both: adding (1,2,3) and then (-1,5,0) gives
// lo (-1,2,0) and hi (1,5,3).
void Bounds::Add(const float* p)
{
    for (int i = 0; i < 3; ++i) {
        if (p[i] < lo[i]) lo[i] = p[i];
        if (p[i] > hi[i]) hi[i] = p[i];
    }
}

LoadedModel LoadModel(IDirect3DDevice9* device, const std::string& path)
{
    LoadedModel out;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    out.result = D3DXLoadMeshFromXA(path.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr, &materials, nullptr, &count,
                                    &out.mesh);
    // Returns early with result holding the failing HRESULT; callers check it before using mesh.
    if (FAILED(out.result)) return out;
    const D3DXMATERIAL* m = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    for (DWORD i = 0; i < count; ++i) {
        out.materials.push_back(m[i]);
        // Names are copied into std::string before the buffer is released, with "" for a material
        // without a texture, so textures[i] lines up with materials[i].
        out.textures.push_back(m[i].pTextureFilename ? m[i].pTextureFilename : "");
        out.materials.back().pTextureFilename = nullptr;  // the buffer goes away below
    }
    // Only the material buffer is released here; the mesh goes back to the caller.
    materials->Release();
    return out;
}

namespace {

// Calls `visit(attribute, position)` for the three corners of every face.
template <typename F>
void VisitFaces(ID3DXMesh* mesh, F visit)
{
    void* vertices = nullptr;
    void* indices = nullptr;
    DWORD* attributes = nullptr;
    DWORD stride = mesh->GetNumBytesPerVertex();
    // Indices are 16- or 32-bit depending on the mesh's 32-bit option; each vertex is read at
    // index * stride and its first three floats are taken as the position.
    bool wide = (mesh->GetOptions() & D3DXMESH_32BIT) != 0;
    // Buffers are unlocked in reverse order of locking, and any failed lock skips the walk so the
    // visitor is never called.
    if (FAILED(mesh->LockVertexBuffer(0, &vertices))) return;
    if (SUCCEEDED(mesh->LockIndexBuffer(0, &indices))) {
        if (SUCCEEDED(mesh->LockAttributeBuffer(0, &attributes))) {
            for (DWORD f = 0; f < mesh->GetNumFaces(); ++f)
                for (int k = 0; k < 3; ++k) {
                    DWORD index = wide ? static_cast<const DWORD*>(indices)[f * 3 + k]
                                       : static_cast<const WORD*>(indices)[f * 3 + k];
                    float p[3];
                    std::memcpy(p, static_cast<const char*>(vertices) + index * stride, sizeof p);
                    // The visitor gets the face number, that face's attribute id and one corner
                    // position.
                    visit(f, attributes[f], p);
                }
            mesh->UnlockAttributeBuffer();
        }
        mesh->UnlockIndexBuffer();
    }
    mesh->UnlockVertexBuffer();
}

}  // namespace

Bounds MeshBounds(ID3DXMesh* mesh, bool (*keep)(const D3DXMATERIAL&, const std::string&), const LoadedModel* model)
{
    // If no corner passes, b keeps its inverted defaults with lo above hi.
    Bounds b;
    VisitFaces(mesh, [&](DWORD, DWORD attribute, const float* p) {
        // With no filter every corner counts; with one, the attribute must index a loaded
        // material, so model must be non-null whenever keep is given.
        if (!keep || (attribute < model->materials.size() &&
                      keep(model->materials[attribute], model->textures[attribute])))
            b.Add(p);
    });
    return b;
}

std::vector<Bounds> FaceBoundsWithTexture(const LoadedModel& model, const std::string& texture)
{
    // Holds one Bounds per face, indexed by face number, plus a flag for faces that matched; the
    // texture test is a substring match, so "asphalt" matches any name containing it.
    std::vector<Bounds> faces(model.mesh->GetNumFaces());
    std::vector<bool> used(faces.size());
    VisitFaces(model.mesh, [&](DWORD face, DWORD attribute, const float* p) {
        if (attribute < model.textures.size() && model.textures[attribute].find(texture) != std::string::npos) {
            faces[face].Add(p);
            used[face] = true;
        }
    });
    std::vector<Bounds> out;
    for (size_t i = 0; i < faces.size(); ++i)
        if (used[i]) out.push_back(faces[i]);
    return out;
}

}  // namespace assettest
