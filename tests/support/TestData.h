// The test files made by other tools (real .x, DDS and JPEG files) are read from
// ../shared/testdata beside the checkout. A clone without that folder skips the
// tests that read them, with one line naming the folder, rather than failing on
// files that are not there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace vxtest {

inline bool HaveTestData() {
    std::error_code error;
    return std::filesystem::is_directory(VARNEX_TESTDATA, error);
}

}  // namespace vxtest

// At the top of a test that reads the shared files.
#define VXTEST_NEEDS_TESTDATA()                                                        \
    do {                                                                               \
        if (!vxtest::HaveTestData()) GTEST_SKIP() << "no folder " VARNEX_TESTDATA;    \
    } while (0)
