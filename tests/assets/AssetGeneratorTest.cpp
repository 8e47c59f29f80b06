// The committed textures, models, maps and sounds are exactly what the generator makes.
#include "AssetGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads a whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<char> Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AssetGenerator, ReproducesTheCommittedFilesByteForByte)
{
    fs::path out = fs::path(testing::TempDir()) / "varnex-assetgen";
    // The output directory is cleared first so that files left from an earlier run are not
    // compared.
    fs::remove_all(out);
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(assetgen::GenerateAssets(out.string(), written, error)) << error;

    // Each generated file must also be committed, and the two must be byte-identical.
    for (const std::string& rel : written) {
        fs::path committed = fs::path(VARNEX_ASSETS) / rel;
        ASSERT_TRUE(fs::exists(committed)) << rel << " is generated but not committed";
        EXPECT_TRUE(Bytes(committed) == Bytes(out / rel)) << rel << " differs from the generator's output";
    }

    // Nothing stale: every committed texture, model and sound comes from the generator.
    for (const char* dir : {"textures", "objets", "sounds"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(VARNEX_ASSETS) / dir)) {
            // Directories are skipped, since only regular files are compared.
            if (!entry.is_regular_file()) continue;
            // generic_string gives '/' separators, so the path is in a single form for the search
            // through written. Maps are left out of this check.
            std::string rel = fs::relative(entry.path(), VARNEX_ASSETS).generic_string();
            EXPECT_NE(std::find(written.begin(), written.end(), rel), written.end())
                << rel << " is committed but no longer generated";
        }
    fs::remove_all(out);
}

}  // namespace
