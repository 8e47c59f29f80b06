// Our .x reader against assimp's importer on the same files, both from memory in
// the same process. Prints each pair of timings and the ratio (assimp / ours).
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xfile/xfile.h"

namespace {

// Every model of the game, then the larger files made by other tools.
std::vector<std::string> ModelFiles() {
    std::vector<std::string> files;
    // The .x files found anywhere under the assets' objets folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(VARNEX_ASSETS) + "/objets"))
        if (entry.path().extension() == ".x") files.push_back(entry.path().string());
    // Sorted, because directory iteration order is unspecified; this keeps runs and table rows
    // comparable.
    std::sort(files.begin(), files.end());
    for (const char* name : {"car_five_meshes.x", "ship.x", "eye_binary.x", "cube_bzip.x"})
        files.push_back(std::string(VARNEX_TESTDATA) + "/x/" + name);
    return files;
}

// Without a '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is kept.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::vector<uint8_t> ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, and nothing is reported here.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Ours(const std::vector<uint8_t>& bytes) {
    vxplat::XMeshData mesh;
    std::string error;
    bool ok = vxplat::ReadXFile(bytes.data(), bytes.size(), mesh, error);
    // Touching the result keeps the optimizer from dropping the read.
    benchmark::DoNotOptimize(mesh.indices.data());
    return ok;
}

// Triangulated, as ours: the closest assimp gets to what D3DX hands back.
bool Theirs(const std::vector<uint8_t>& bytes) {
    Assimp::Importer importer;
    // The "x" hint gives assimp the format, since a buffer in memory has no file extension.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_Triangulate, "x");
    benchmark::DoNotOptimize(scene);
    return scene != nullptr;
}

void BM_Ours(benchmark::State& state, const std::string& file) {
    std::vector<uint8_t> bytes = ReadTestFile(file);
    for (auto _ : state)
        if (!Ours(bytes)) state.SkipWithError("read failed");
    // The byte count lets the benchmark library report throughput per file.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_Assimp(benchmark::State& state, const std::string& file) {
    std::vector<uint8_t> bytes = ReadTestFile(file);
    for (auto _ : state)
        if (!Theirs(bytes)) state.SkipWithError("import failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// Mean seconds per call over about a quarter of a second.
template <typename F>
double SecondsPerCall(F call, const std::vector<uint8_t>& bytes) {
    using Clock = std::chrono::steady_clock;
    int calls = 0;
    Clock::time_point start = Clock::now();
    double elapsed = 0;
    // At least one call is made, even if it takes longer than the quarter second. Example: 1000
    // calls in 0.25 s give 250 microseconds per call.
    do {
        call(bytes);
        ++calls;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < 0.25);
    return elapsed / calls;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> files = ModelFiles();
    for (const std::string& file : files) {
        // Registered before Initialize, so a filter given on the command line can select among
        // these names.
        benchmark::RegisterBenchmark(("ours/" + BaseName(file)).c_str(), BM_Ours, file);
        benchmark::RegisterBenchmark(("assimp/" + BaseName(file)).c_str(), BM_Assimp, file);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // After the library's run, a second, simpler timing pass builds the side-by-side table; a
    // ratio above 1 means assimp is slower.
    double oursTotal = 0, assimpTotal = 0;
    std::printf("\n%-22s %12s %12s %8s\n", "file", "ours (us)", "assimp (us)", "ratio");
    for (const std::string& file : files) {
        std::vector<uint8_t> bytes = ReadTestFile(file);
        double ours = SecondsPerCall(Ours, bytes), assimp = SecondsPerCall(Theirs, bytes);
        oursTotal += ours;
        assimpTotal += assimp;
        std::printf("%-22s %12.1f %12.1f %7.2fx\n", BaseName(file).c_str(), ours * 1e6, assimp * 1e6, assimp / ours);
    }
    // This is a ratio of summed means, so the largest files weigh the most.
    std::printf("all files: assimp takes %.2fx the time of our reader\n", assimpTotal / oursTotal);
    benchmark::Shutdown();
    return 0;
}
