// Direct3D 9's fixed-function pipeline as GLSL ES 3.00 programs: one program per
// distinct key (the part of the device state that changes the code), generated
// and compiled the first time the key is drawn, and kept.
#pragma once

#include "glapi.h"

#include <d3d9.h>

#include <cstdint>
#include <string>

namespace vxplat {

// Every byte of a key takes part in comparing and hashing it: make it with MakeKey
// (zero-filled) and set fields only.
struct ProgramKey {
    static const int kStages = 2;
    static const int kLights = 8;
    enum Source : uint8_t { kMaterial, kColor1, kColor2 };
    enum LightType : uint8_t { kLightOff, kPoint, kSpot, kDirectional };

    // Vertices.
    uint8_t pretransformed, normal, diffuse, specular;
    // Lighting.
    uint8_t lit, normalize, localViewer, specularEnable;
    uint8_t diffuseSource, ambientSource, specularSource, emissiveSource;
    uint8_t lights[kLights];
    // Texture stages: how many are set up (up to the first DISABLE), and per stage its
    // operations and arguments. How many of them draw (a stage that reads a texture
    // it has none of does not, nor the ones after it) is a uniform, so that meshes
    // with and without textures share a program.
    uint8_t stages;
    struct Stage {
        uint8_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
        uint8_t texture;                    // the operations read the texture (else it counts as white)
        uint8_t texCoords;                  // the vertices carry the set the stage reads
        uint8_t borderU, borderV;           // D3DTADDRESS_BORDER, done in the program
    } stage[kStages];
    uint8_t alphaFunc;                      // D3DCMP_*, 0 when the alpha test is off
    uint8_t flat;                           // D3DSHADE_FLAT
};

// Attribute locations shared by every program.
enum Attribute : GLuint { kPosition, kNormal, kDiffuse, kSpecular, kTexCoord0, kTexCoord1 };

// The two uniform arrays of every program, each set in one call: the matrices, and
// the state both programs read (the fragment program's part first, then lighting).
struct UniformLayout {
    static const int kMatrices = 3;           // mat4: world-view, normal matrix, projection
    static const int kFragment = 4;           // vec4: texture factor, border 0, border 1, (alpha ref, stages drawn)
    static const int kLightVectors = 7;       // vec4s per light: toward it or its position, diffuse,
                                              // specular, ambient, attenuation and range, spot direction
                                              // and falloff, the cosines of the spot's cones
    // vec4: global ambient, material diffuse, ambient, specular, emissive, (power), the lights.
    static const int kLighting = 6 + ProgramKey::kLights * kLightVectors;
    static const int kState = kFragment + kLighting;
};

struct Program {
    GLuint name = 0;
    GLint matrices = -1, state = -1;
    // The values last sent to this program (uniforms belong to the program).
    bool matricesKnown = false;
    int stateKnown = 0;   // vec4s of uState known
    float matrixValues[UniformLayout::kMatrices * 16];
    float stateValues[UniformLayout::kState * 4];
};

// Whether the pipeline the key describes is one the programs draw; `why` names
// what is missing otherwise.
bool KeySupported(const ProgramKey& key, const char** why);

// The two sources of a key's program.
std::string VertexSource(const ProgramKey& key);
std::string FragmentSource(const ProgramKey& key);

// Compiles and links a key's program; false (with GL's log on stderr) on failure.
bool BuildProgram(const ProgramKey& key, Program* program);

}  // namespace vxplat
