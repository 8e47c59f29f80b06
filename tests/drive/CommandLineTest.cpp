#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

TEST(CommandLine, SplitsAsWindowsDoes) {
    const struct { const char* line; std::vector<std::string> args; } cases[] = {
        {"", {}},
        {"  --play   a.txt ", {"--play", "a.txt"}},
        {"\"C:\\My Drives\\d.txt\"", {"C:\\My Drives\\d.txt"}},  // a dropped file with spaces
        {"a\\\\b", {"a\\\\b"}},                                  // backslashes alone stay
        {"\"a\\\"b\"", {"a\"b"}},                                // \" is a quote
        {"\"a\\\\\" b", {"a\\", "b"}},                           // \\" is a backslash, then the quote closes
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, Options) {
    CommandLine o = ParseCommandLine("--state-log s.csv \"my drive.txt\"");
    EXPECT_EQ(o.play, "my drive.txt");  // a bare file is a drive to watch
    EXPECT_EQ(o.stateLog, "s.csv");
    EXPECT_TRUE(o.error.empty());
    EXPECT_TRUE(ParseCommandLine("--no-recording").noRecording);

    const char* bad[] = {"--play", "--frobnicate", "a.txt b.txt"};
    for (const char* line : bad) EXPECT_FALSE(ParseCommandLine(line).error.empty()) << line;
}

}  // namespace
