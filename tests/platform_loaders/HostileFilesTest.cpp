// Models and textures as an attacker would write them, each built here from a few
// lines: refused with its reason (one escaped line on stderr) or loaded, and, where
// it matters, the peak memory of the load measured in a child process, so that a
// count the data cannot back costs nothing and a picture costs about its texture.
#include <gtest/gtest.h>
#include <d3dx9.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "FakeDevice.h"
#include "XFileFixtures.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kMeasurable = false;  // the sanitizer's shadow and quarantine change every figure
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool kMeasurable = false;
#else
const bool kMeasurable = true;
#endif
#else
const bool kMeasurable = true;
#endif

using Bytes = std::vector<uint8_t>;

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

struct Outcome {
    int status = -1;    // of the child: 0 when it finished
    HRESULT hr = E_FAIL;
    long peakKb = 0;    // resident memory the load added at its peak
    long textureKb = 0; // what the texture made holds
    std::string log;    // what the load wrote on stderr
};

// Loads `file` as a model or a texture in a child process, so that a crash or a
// runaway allocation cannot take the test binary with it, on the in-memory device.
Outcome LoadInChild(const std::string& file, bool texture) {
    const std::string logPath = testing::TempDir() + "hostile_load.log";
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    Outcome out;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (!std::freopen(logPath.c_str(), "w", stderr)) _exit(3);
        fake::Device* device = new fake::Device();
        if (FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {  // the peak starts from now
            std::fputs("5", reset);
            std::fclose(reset);
        }
        const long before = StatusKb("VmRSS:");
        if (texture) {
            IDirect3DTexture9* t = nullptr;
            out.hr = D3DXCreateTextureFromFileA(device, file.c_str(), &t);
            if (t)
                for (const auto& level : static_cast<fake::Texture*>(t)->levels) out.textureKb += level.bytes.size() / 1024;
        } else {
            ID3DXMesh* mesh = nullptr;
            ID3DXBuffer* materials = nullptr;
            DWORD count = 0;
            out.hr = D3DXLoadMeshFromXA(file.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr, &materials, nullptr, &count,
                                        &mesh);
        }
        out.peakKb = StatusKb("VmHWM:") - before;
        std::fflush(stderr);
        const long values[3] = {long(out.hr), out.peakKb, out.textureKb};
        _exit(write(channel[1], values, sizeof values) == sizeof values ? 0 : 4);
    }
    close(channel[1]);
    long values[3] = {};
    if (read(channel[0], values, sizeof values) == sizeof values) {
        out.hr = static_cast<HRESULT>(values[0]);
        out.peakKb = values[1];
        out.textureKb = values[2];
    }
    close(channel[0]);
    waitpid(child, &out.status, 0);
    std::ifstream log(logPath, std::ios::binary);
    out.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    std::remove(logPath.c_str());
    return out;
}

// ---- Files ------------------------------------------------------------------------

const std::string kTriangle = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ";

Bytes Text(const std::string& body) { return fixtures::Bytes("xof 0303txt 0032\n" + body); }

// A mesh whose material list counts `count` materials and holds none, then `blanks` spaces.
std::string EmptyMaterialList(uint32_t count, size_t blanks) {
    return kTriangle + "MeshMaterialList { " + std::to_string(count) + "; 1; 0;; " + std::string(blanks, ' ') + "} }";
}

// A named material with a long texture name, referenced again and again.
Bytes ManyReferences(size_t nameLength, uint32_t references) {
    std::string text = "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" +
                       std::string(nameLength, 't') + "\"; } }\n" + kTriangle + "MeshMaterialList { " +
                       std::to_string(references) + "; 1; 0;; ";
    for (uint32_t i = 0; i < references; ++i) text += "{M}";
    return Text(text + " } }");
}

// A compressed file whose only block claims 65535 bytes from 3 bytes of deflate data.
Bytes ClaimingBlock() {
    Bytes file = fixtures::Bytes("xof 0303tzip0032");
    const uint8_t rest[] = {0x0F, 0, 1, 0, 0xFF, 0xFF, 5, 0, 'C', 'K', 0x03, 0x00, 0x00};
    file.insert(file.end(), rest, rest + sizeof rest);
    return file;
}

void Be32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Be32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Be32(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// An 8-bit grey PNG, every pixel 0x80; with `rows` below `height`, the data stops short.
Bytes GreyPng(uint32_t width, uint32_t height, uint32_t rows) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Be32(header, width);
    Be32(header, height);
    const uint8_t rest[] = {8, 0, 0, 0, 0};
    header.insert(header.end(), rest, rest + 5);
    Chunk(png, "IHDR", header);
    Bytes raw(size_t(width) + 1, 0x80), packed(compressBound(static_cast<uLong>(raw.size() * rows)) + 64);
    raw[0] = 0;  // filter: none
    z_stream zs{};
    deflateInit(&zs, 9);
    zs.next_out = packed.data();
    zs.avail_out = static_cast<uInt>(packed.size());
    for (uint32_t y = 0; y < rows; ++y) {
        zs.next_in = raw.data();
        zs.avail_in = static_cast<uInt>(raw.size());
        deflate(&zs, y + 1 == rows ? Z_FINISH : Z_NO_FLUSH);
    }
    packed.resize(packed.size() - zs.avail_out);
    deflateEnd(&zs);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

// A baseline JPEG of the game's, its frame header made to say 16384 x 16384, cut
// 100 bytes into its scan.
Bytes TruncatedHugeJpeg() {
    std::ifstream in(std::string(VARNEX_ASSETS) + "/textures/asphalt.jpg", std::ios::binary);
    Bytes jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] != 0xFF) continue;
        if (jpeg[i + 1] == 0xC0) {
            const uint8_t size[4] = {0x40, 0x00, 0x40, 0x00};
            std::memcpy(&jpeg[i + 5], size, 4);
        } else if (jpeg[i + 1] == 0xDA) {
            jpeg.resize(i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]) + 100);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no scan in the JPEG";
    return jpeg;
}

// A run-length TGA header for 16384 x 16384 true-colour pixels, and 100 bytes.
Bytes HugeRleTga() {
    Bytes tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40, 24, 0x20};
    for (int i = 0; i < 25; ++i) tga.insert(tga.end(), {0xFF, 1, 2, 3});
    return tga;
}

// A DDS header whose four-character code is a terminal escape sequence.
Bytes EscapeCodeDds() {
    Bytes dds(128, 0);
    std::memcpy(dds.data(), "DDS ", 4);
    const uint32_t fields[][2] = {{4, 124}, {12, 4}, {16, 4}, {80, 0x4}, {84, 0x4A325B1B}};  // "\x1B[2J"
    for (const auto& f : fields) std::memcpy(&dds[f[0]], &f[1], 4);
    return dds;
}

// Whether every byte is printable ASCII, lines ending in a line feed.
bool Printable(const std::string& log) {
    for (char c : log)
        if ((c < 0x20 || c > 0x7E) && c != '\n') return false;
    return true;
}

TEST(HostileFiles, AreRefusedOrLoadedInProportionToTheirData) {
    struct Case {
        const char* what;
        std::string name;   // file name, in a folder of its own
        Bytes bytes;
        bool texture;
        const char* reason;     // nullptr: loads
        double maxPeakMb;       // 0: not measured
        double maxPeakTextures; // for a texture that loads: peak over the texture's own size
    } cases[] = {
        // A count backed by blanks only: the compressed form costs its unpacked size, no more.
        {"compressed, 48 MB of blanks behind a count of 20,000,000 materials", "blanks.x",
         fixtures::Compress(Text(EmptyMaterialList(20000000, 48u << 20)), 32768), false,
         "MeshMaterialList counts 20000000 materials but holds 0", 80, 0},
        {"1 MB of text behind a count of 400,000 materials", "count.x", Text(EmptyMaterialList(400000, 1u << 20)),
         false, "MeshMaterialList counts 400000 materials but holds 0", 12, 0},
        {"a count larger than the rest of the file", "larger.x", Text(EmptyMaterialList(4000000, 100)), false,
         "MeshMaterialList count larger than the file", 4, 0},
        {"a material list holding fewer materials than it counts", "fewer.x",
         Text(kTriangle + "MeshMaterialList { 3; 1; 0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }"), false,
         "MeshMaterialList counts 3 materials but holds 1", 0, 0},
        {"20,000 references to a material with a 60 KB texture name", "references.x", ManyReferences(60000, 20000),
         false, "MeshMaterialList: more than a model of this file's size may hold", 16, 0},
        {"a compressed block claiming more than deflate can make of its data", "claim.x", ClaimingBlock(), false,
         "compressed block claims more than its data can hold", 0, 0},
        {"control bytes in the format name", "format.x", fixtures::Bytes("xof 0303\x1B[2J0032"), false,
         "unknown .x format '\\x1B[2J'", 0, 0},
        {"a JPEG declaring 16384 x 16384 with 100 bytes of its scan", "huge.jpg", TruncatedHugeJpeg(), true,
         "the data is too short for a 16384x16384 picture", 8, 0},
        {"a PNG declaring 16384 x 16384 with 16 rows of data", "huge.png", GreyPng(16384, 16384, 16), true,
         "the data is too short for a 16384x16384 picture", 8, 0},
        {"a run-length TGA declaring 16384 x 16384 with 100 bytes", "huge.tga", HugeRleTga(), true,
         "truncated TGA pixels", 8, 0},
        {"a DDS four-character code made of an escape sequence", "code.dds", EscapeCodeDds(), true,
         "unsupported DDS format '\\x1B[2J'", 0, 0},
        // Valid pictures: about the texture they make, no second copy of the picture.
        {"a 4096 x 4096 PNG", "square.png", GreyPng(4096, 4096, 4096), true, nullptr, 0, 1.15},
        {"a 3000 x 3000 PNG, resized to 4096 x 4096", "odd.png", GreyPng(3000, 3000, 3000), true, nullptr, 0, 1.5},
    };
    char folder[] = "/tmp/vx_hostile_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = std::string(folder) + "/" + c.name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        const Outcome out = LoadInChild(path, c.texture);
        ASSERT_EQ(out.status, 0) << "the load must neither crash nor abort";
        const bool loads = !c.reason;
        EXPECT_EQ(SUCCEEDED(out.hr), loads) << std::hex << out.hr << "\n" << out.log;
        if (loads) {
            EXPECT_EQ(out.log, "");
        } else {
            EXPECT_EQ(std::count(out.log.begin(), out.log.end(), '\n'), 1) << out.log;
            EXPECT_TRUE(Printable(out.log)) << out.log;
            EXPECT_NE(out.log.find(": " + std::string(c.reason) + "\n"), std::string::npos) << out.log;
        }
        std::printf("    %-70s peak %6.1f MB, texture %6.1f MB\n", c.what, out.peakKb / 1024.0, out.textureKb / 1024.0);
        if (kMeasurable && c.maxPeakMb > 0) {
            EXPECT_LE(out.peakKb / 1024.0, c.maxPeakMb);
        }
        if (kMeasurable && c.maxPeakTextures > 0) {
            EXPECT_LE(double(out.peakKb) / out.textureKb, c.maxPeakTextures) << out.textureKb / 1024 << " MB of texture";
        }
        std::remove(path.c_str());
    }
    rmdir(folder);
    // A texture name with ESC, CR, LF and BEL that forges a log line of its own:
    // escaped, on one line.
    const Outcome forged = LoadInChild("tex\x1B[2J\r\nD3DXCreateTextureFromFileA: forged\a.png", true);
    EXPECT_EQ(forged.log,
              "D3DXCreateTextureFromFileA: tex\\x1B[2J\\x0D\\x0AD3DXCreateTextureFromFileA: forged\\x07.png: file not "
              "found\n");
}

}  // namespace
