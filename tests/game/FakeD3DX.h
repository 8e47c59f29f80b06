// Stand-ins for the two D3DX loaders, for tests that need models without files or
// GL: a table of made-up models (file name -> materials) and texture names that
// fail. Defined weak, so a test binary that links the real loaders uses those;
// tests check LoadCalls() to be sure they ran against the stand-ins.
#pragma once

#include <d3dx9.h>

#include <map>
#include <string>
#include <vector>

namespace vxtest {

struct FakeMaterial {
    D3DMATERIAL9 material;
    const char* texture;  // null: no texture name
};

struct FakeD3DX {
    std::map<std::string, std::vector<FakeMaterial>> models;  // files that load
    std::vector<std::string> textureCalls;                    // names asked for
    int loadCalls = 0;
    // Texture names starting with "missing" fail to load.
    void Reset() { *this = FakeD3DX(); }
};

FakeD3DX& Fakes();

D3DMATERIAL9 MakeMaterial(float r, float g, float b);

}  // namespace vxtest
