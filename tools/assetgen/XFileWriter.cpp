/*
 * Serialises a MeshBuilder into the text .x format. WriteXText emits the header, a frame with an
 * identity matrix, then the mesh: positions and faces, a normals block, texture coordinates and a
 * material list with each material written inline. Num gives fixed-decimal numbers and WriteList
 * gives the shared count-then-items layout. Because MeshBuilder keeps positions, normals and uvs
 * parallel, the same face index lists are valid for both positions and normals.
 */
#include "XFileWriter.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Fixed decimals, never "-0.0000", so the text is stable and diffs stay small.
std::string Num(float v, int decimals = 4)
{
    // The value is rounded before testing for zero, so e.g. -0.00004 at 4 decimals becomes -0.0,
    // compares equal to 0.0 and is replaced by +0.
    double scale = std::pow(10.0, decimals);
    double r = std::round(static_cast<double>(v) * scale) / scale;
    if (r == 0.0) r = 0.0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    return buf;
}

void WriteMaterial(std::string& out, const Material& m)
{
    out += "   Material " + m.name + " {\n";
    // Four colour components, then the double semicolon that closes the colour.
    out += "    " + Num(m.r, 3) + ";" + Num(m.g, 3) + ";" + Num(m.b, 3) + ";" + Num(m.a, 3) + ";;\n";
    out += "    " + Num(m.power, 1) + ";\n";
    out += "    " + Num(m.specular.x, 3) + ";" + Num(m.specular.y, 3) + ";" + Num(m.specular.z, 3) + ";;\n";
    out += "    " + Num(m.emissive.x, 3) + ";" + Num(m.emissive.y, 3) + ";" + Num(m.emissive.z, 3) + ";;\n";
    // A TextureFilename block is written only when a texture path is set; the path is placed
    // between quotes as it stands.
    if (!m.texture.empty()) out += "    TextureFilename {\n     \"" + m.texture + "\";\n    }\n";
    out += "   }\n";
}

// "a;b;c;" items separated by ",\n" and closed by ";\n".
template <typename F>
void WriteList(std::string& out, size_t count, const char* indent, F item)
{
    // The count line comes first; with a count of 0 nothing else is written.
    out += indent + std::to_string(count) + ";\n";
    for (size_t i = 0; i < count; ++i) {
        out += indent;
        item(i);
        out += i + 1 < count ? ",\n" : ";\n";
    }
}

void WriteFaces(std::string& out, const std::vector<Polygon>& polys, const char* indent)
{
    WriteList(out, polys.size(), indent, [&](size_t i) {
        const Polygon& p = polys[i];
        // Each face is its vertex count followed by comma-separated indices ending in a semicolon.
        out += std::to_string(p.indices.size()) + ";";
        for (size_t k = 0; k < p.indices.size(); ++k)
            out += std::to_string(p.indices[k]) + (k + 1 < p.indices.size() ? "," : ";");
    });
}

}  // namespace

std::string WriteXText(const MeshBuilder& mesh)
{
    std::string out = "xof 0303txt 0032\n\n";
    out += "Frame " + mesh.Name() + " {\n";
    out += " FrameTransformMatrix {\n"
           "  1.000000,0.000000,0.000000,0.000000,\n"
           "  0.000000,1.000000,0.000000,0.000000,\n"
           "  0.000000,0.000000,1.000000,0.000000,\n"
           "  0.000000,0.000000,0.000000,1.000000;;\n"
           " }\n";
    out += " Mesh " + mesh.Name() + "Mesh {\n";

    const auto& pos = mesh.Positions();
    WriteList(out, pos.size(), "  ", [&](size_t i) {
        out += Num(pos[i].x) + ";" + Num(pos[i].y) + ";" + Num(pos[i].z) + ";";
    });
    WriteFaces(out, mesh.Polygons(), "  ");

    out += "  MeshNormals {\n";
    const auto& nrm = mesh.Normals();
    WriteList(out, nrm.size(), "   ", [&](size_t i) {
        out += Num(nrm[i].x, 5) + ";" + Num(nrm[i].y, 5) + ";" + Num(nrm[i].z, 5) + ";";
    });
    // The face list is repeated because MeshNormals indexes its own normal array; the position
    // indices fit it since each vertex has one normal.
    WriteFaces(out, mesh.Polygons(), "   ");
    out += "  }\n";

    out += "  MeshTextureCoords {\n";
    const auto& uv = mesh.TexCoords();
    // One coordinate per vertex, in vertex order, with no face list.
    WriteList(out, uv.size(), "   ", [&](size_t i) { out += Num(uv[i].u) + ";" + Num(uv[i].v) + ";"; });
    out += "  }\n";

    out += "  MeshMaterialList {\n";
    // Material count, then one material index per face, then the materials in AddMaterial order,
    // so a face's number picks the material at that position.
    out += "   " + std::to_string(mesh.Materials().size()) + ";\n";
    const auto& polys = mesh.Polygons();
    out += "   " + std::to_string(polys.size()) + ";\n";
    for (size_t i = 0; i < polys.size(); ++i)
        out += "   " + std::to_string(polys[i].material) + (i + 1 < polys.size() ? ",\n" : ";\n");
    for (const Material& m : mesh.Materials()) WriteMaterial(out, m);
    out += "  }\n";

    out += " }\n}\n";
    return out;
}

}  // namespace assetgen
