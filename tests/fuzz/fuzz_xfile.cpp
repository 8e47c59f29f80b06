// Fuzzes the .x reader (text, binary and compressed forms) on any bytes.
#include <cstddef>
#include <cstdint>

#include "xfile/xfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vxplat::XMeshData mesh;
    std::string error;
    if (vxplat::ReadXFile(data, size, mesh, error)) {
        // What the mesh builder relies on: indices below the vertex count, attributes below the material count.
        for (uint32_t index : mesh.indices)
            if (index >= mesh.VertexCount()) __builtin_trap();
        for (uint32_t attribute : mesh.attributes)
            if (attribute >= mesh.materials.size()) __builtin_trap();
    }
    return 0;
}
