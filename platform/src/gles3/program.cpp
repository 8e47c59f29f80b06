// GLSL ES 3.00 programs for the fixed-function pipeline. The vertex program
// transforms and lights in camera space as Direct3D does (sum of the lights'
// terms, clamped after summing, alpha from the diffuse source); the fragment
// program runs the texture stages, adds the specular colour and does the alpha test.
#include "gles3/program.h"

#include <cstdio>
#include <string>

namespace vxplat {

namespace {

bool OpSupported(uint8_t op) { return op >= D3DTOP_DISABLE && op <= D3DTOP_BLENDFACTORALPHA; }

bool ArgSupported(uint8_t arg) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: case D3DTA_CURRENT: case D3DTA_TEXTURE: case D3DTA_TFACTOR: case D3DTA_SPECULAR: return true;
    default: return false;  // TEMP and CONSTANT: no result register or per-stage constant here
    }
}

// A stage argument as a vec4 expression.
std::string Arg(uint8_t arg, int stage) {
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "vDiffuse"; break;
    case D3DTA_TEXTURE: base = "texel"; break;
    case D3DTA_TFACTOR: base = "uState[0]"; break;
    case D3DTA_SPECULAR: base = "vSpecular"; break;
    default: base = stage == 0 ? "vDiffuse" : "current"; break;  // CURRENT: the diffuse colour at stage 0
    }
    if (arg & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
    if (arg & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
    return base;
}

// One half of a stage: `part` is ".rgb" or ".a".
std::string Op(uint8_t op, uint8_t arg1, uint8_t arg2, int stage, const char* part) {
    const std::string a = "(" + Arg(arg1, stage) + ")" + part, b = "(" + Arg(arg2, stage) + ")" + part;
    switch (op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE: return a + " * " + b;
    case D3DTOP_MODULATE2X: return "2.0 * " + a + " * " + b;
    case D3DTOP_MODULATE4X: return "4.0 * " + a + " * " + b;
    case D3DTOP_ADD: return a + " + " + b;
    case D3DTOP_ADDSIGNED: return a + " + " + b + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a + " + " + b + " - 0.5)";
    case D3DTOP_SUBTRACT: return a + " - " + b;
    case D3DTOP_ADDSMOOTH: return a + " + " + b + " * (1.0 - " + a + ")";
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + b + ", " + a + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + b + ", " + a + ", texel.a)";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + b + ", " + a + ", uState[0].a)";
    default: return std::string("current") + part;  // DISABLE: what the stage before gave
    }
}

const char* Compare(uint8_t func) {
    switch (func) {
    case D3DCMP_NEVER: return nullptr;
    case D3DCMP_LESS: return "<";
    case D3DCMP_EQUAL: return "==";
    case D3DCMP_LESSEQUAL: return "<=";
    case D3DCMP_GREATER: return ">";
    case D3DCMP_NOTEQUAL: return "!=";
    default: return ">=";  // GREATEREQUAL
    }
}

std::string MaterialColor(uint8_t source, int materialIndex) {
    if (source == ProgramKey::kColor1) return "diffuseIn";
    if (source == ProgramKey::kColor2) return "specularIn";
    return "uState[" + std::to_string(UniformLayout::kFragment + materialIndex) + "]";
}

GLuint Compile(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        fprintf(stderr, "varnex: a generated %s program does not compile: %s\n",
                type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool KeySupported(const ProgramKey& key, const char** why) {
    for (int s = 0; s < key.stages; ++s) {
        const ProgramKey::Stage& st = key.stage[s];
        if (!OpSupported(st.colorOp) || !OpSupported(st.alphaOp)) {
            *why = "a texture stage operation the shaders do not have";
            return false;
        }
        if (!ArgSupported(st.colorArg1) || !ArgSupported(st.colorArg2) || !ArgSupported(st.alphaArg1) ||
            !ArgSupported(st.alphaArg2)) {
            *why = "a texture stage argument the shaders do not have (TEMP or CONSTANT)";
            return false;
        }
    }
    return true;
}

std::string VertexSource(const ProgramKey& k) {
    std::string s =
        "#version 300 es\n"
        "layout(location = 0) in vec4 aPosition;\n"
        "layout(location = 1) in vec3 aNormal;\n"
        "layout(location = 2) in vec4 aDiffuse;\n"
        "layout(location = 3) in vec4 aSpecular;\n"
        "layout(location = 4) in vec4 aTexCoord0;\n"
        "layout(location = 5) in vec4 aTexCoord1;\n"
        "uniform mat4 uMatrices[3];\n";
    if (k.lit) s += "uniform highp vec4 uState[" + std::to_string(UniformLayout::kState) + "];\n";
    const char* flat = k.flat ? "flat " : "";
    s += std::string(flat) + "out vec4 vDiffuse;\n" + flat + "out vec4 vSpecular;\n";
    s += "out vec2 vTexCoord0;\nout vec2 vTexCoord1;\nvoid main() {\n";
    // D3DCOLOR is bytes B, G, R, A: read as four normalised bytes, then swapped.
    s += k.diffuse ? "    vec4 diffuseIn = aDiffuse.zyxw;\n" : "    vec4 diffuseIn = vec4(1.0);\n";
    s += k.specular ? "    vec4 specularIn = aSpecular.zyxw;\n" : "    vec4 specularIn = vec4(0.0);\n";
    if (k.pretransformed) {
        s += "    gl_Position = uMatrices[2] * vec4(aPosition.xyz, 1.0);\n";
    } else {
        s += "    vec4 eye = uMatrices[0] * vec4(aPosition.xyz, 1.0);\n"
             "    gl_Position = uMatrices[2] * eye;\n";
    }
    if (!k.lit) {
        s += "    vDiffuse = diffuseIn;\n    vSpecular = specularIn;\n";
    } else {
        // A vertex without a normal lights with N.L = 0.
        s += k.normal ? "    vec3 n = mat3(uMatrices[1]) * aNormal;\n" : "    vec3 n = vec3(0.0);\n";
        if (k.normal && k.normalize) s += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
        s += "    vec4 md = " + MaterialColor(k.diffuseSource, 1) + ";\n";
        s += "    vec4 ma = " + MaterialColor(k.ambientSource, 2) + ";\n";
        s += "    vec4 ms = " + MaterialColor(k.specularSource, 3) + ";\n";
        s += "    vec4 me = " + MaterialColor(k.emissiveSource, 4) + ";\n";
        s += "    vec3 ambient = uState[" + std::to_string(UniformLayout::kFragment) + "].rgb, diffuse = vec3(0.0), specular = vec3(0.0);\n";
        if (k.specularEnable)
            s += k.localViewer ? "    vec3 toEye = -normalize(eye.xyz);\n" : "    vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
        s += "    vec3 l;\n    float att, ndl;\n";
        for (int i = 0; i < ProgramKey::kLights; ++i) {
            if (k.lights[i] == ProgramKey::kLightOff) continue;
            auto L = [&](int v) {
                return "uState[" + std::to_string(UniformLayout::kFragment + 6 + i * UniformLayout::kLightVectors + v) + "]";
            };
            s += "    // light " + std::to_string(i) + "\n";
            if (k.lights[i] == ProgramKey::kDirectional) {
                s += "    l = " + L(0) + ".xyz;\n    att = 1.0;\n";
            } else {
                s += "    l = " + L(0) + ".xyz - eye.xyz;\n"
                     "    {\n        float d = length(l);\n        l /= max(d, 1e-20);\n"
                     "        att = d > " + L(4) + ".w ? 0.0 : 1.0 / max(" + L(4) + ".x + " + L(4) + ".y * d + " + L(4) +
                     ".z * d * d, 1e-20);\n";
                if (k.lights[i] == ProgramKey::kSpot)
                    s += "        float rho = dot(-l, " + L(5) + ".xyz);\n"
                         "        att *= rho > " + L(6) + ".x ? 1.0 : rho <= " + L(6) + ".y ? 0.0 : pow((rho - " + L(6) +
                         ".y) / (" + L(6) + ".x - " + L(6) + ".y), " + L(5) + ".w);\n";
                s += "    }\n";
            }
            s += "    ambient += " + L(3) + ".rgb * att;\n";
            s += "    ndl = max(dot(n, l), 0.0);\n";
            s += "    diffuse += " + L(1) + ".rgb * (ndl * att);\n";
            if (k.specularEnable)
                s += "    if (ndl > 0.0) specular += " + L(2) +
                     ".rgb * (pow(max(dot(n, normalize(l + toEye)), 1e-30), uState[" +
                     std::to_string(UniformLayout::kFragment + 5) + "].x) * att);\n";
        }
        s += "    vDiffuse = vec4(clamp(me.rgb + ma.rgb * ambient + md.rgb * diffuse, 0.0, 1.0), md.a);\n";
        s += "    vSpecular = vec4(clamp(ms.rgb * specular, 0.0, 1.0), 0.0);\n";
    }
    s += "    vTexCoord0 = aTexCoord0.xy;\n    vTexCoord1 = aTexCoord1.xy;\n}\n";
    return s;
}

std::string FragmentSource(const ProgramKey& k) {
    const char* flat = k.flat ? "flat " : "";
    std::string s = "#version 300 es\nprecision highp float;\n";
    s += std::string(flat) + "in vec4 vDiffuse;\n" + flat + "in vec4 vSpecular;\n";
    s += "in vec2 vTexCoord0;\nin vec2 vTexCoord1;\n"
         "uniform sampler2D uTexture0;\nuniform sampler2D uTexture1;\n"
         "uniform highp vec4 uState[" + std::to_string(UniformLayout::kState) + "];\n"
         "out vec4 fragColor;\n"
         "void main() {\n"
         "    vec4 current = vDiffuse, texel = vec4(1.0), result;\n";
    for (int i = 0; i < k.stages; ++i) {
        const ProgramKey::Stage& st = k.stage[i];
        const std::string n = std::to_string(i);
        const std::string coord = st.texCoords ? "vTexCoord" + n : "vec2(0.0)";
        s += "    if (uState[3].y > " + n + ".5) {  // stage " + n + " draws\n";
        s += st.texture ? "    texel = texture(uTexture" + n + ", " + coord + ");\n" : "    texel = vec4(1.0);\n";
        if (st.texture && (st.borderU || st.borderV)) {
            std::string outside;
            if (st.borderU) outside += coord + ".x < 0.0 || " + coord + ".x > 1.0";
            if (st.borderU && st.borderV) outside += " || ";
            if (st.borderV) outside += coord + ".y < 0.0 || " + coord + ".y > 1.0";
            s += "    if (" + outside + ") texel = uState[" + std::to_string(1 + i) + "];\n";
        }
        s += "    result.rgb = " + Op(st.colorOp, st.colorArg1, st.colorArg2, i, ".rgb") + ";\n";
        s += "    result.a = " +
             (st.alphaOp == D3DTOP_DISABLE ? std::string(i == 0 ? "vDiffuse.a" : "current.a")
                                           : Op(st.alphaOp, st.alphaArg1, st.alphaArg2, i, ".a")) +
             ";\n";
        s += "    current = clamp(result, 0.0, 1.0);\n    }\n";
    }
    if (k.specularEnable) s += "    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
    if (k.alphaFunc) {
        // Direct3D compares the 8-bit alpha with the 8-bit reference.
        const char* cmp = Compare(k.alphaFunc);
        if (!cmp) s += "    discard;\n";
        else s += std::string("    if (!(floor(current.a * 255.0 + 0.5) ") + cmp + " uState[3].x)) discard;\n";
    }
    s += "    fragColor = current;\n}\n";
    return s;
}

bool BuildProgram(const ProgramKey& key, Program* p) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, VertexSource(key));
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, FragmentSource(key)) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    p->name = glCreateProgram();
    glAttachShader(p->name, vs);
    glAttachShader(p->name, fs);
    glLinkProgram(p->name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p->name, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p->name, sizeof(log), nullptr, log);
        fprintf(stderr, "varnex: a generated program does not link: %s\n", log);
        glDeleteProgram(p->name);
        p->name = 0;
        return false;
    }
    p->matrices = glGetUniformLocation(p->name, "uMatrices");
    p->state = glGetUniformLocation(p->name, "uState");
    // The samplers read units 0 and 1 for good.
    glUseProgram(p->name);
    const GLint t0 = glGetUniformLocation(p->name, "uTexture0"), t1 = glGetUniformLocation(p->name, "uTexture1");
    if (t0 >= 0) glUniform1i(t0, 0);
    if (t1 >= 0) glUniform1i(t1, 1);
    return true;
}

}  // namespace vxplat
