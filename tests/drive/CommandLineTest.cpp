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

    const char* bad[] = {"--play", "--frobnicate", "a.txt b.txt", "--settings", "--settings \"\""};
    for (const char* line : bad) EXPECT_FALSE(ParseCommandLine(line).error.empty()) << line;
}

TEST(CommandLine, SettingsAndScreen) {
    CommandLine o = ParseCommandLine("--settings \"my file.ini\" --fullscreen");
    EXPECT_EQ(o.settingsFile, "my file.ini");
    EXPECT_EQ(o.screen, CommandLine::kFullScreen);
    EXPECT_EQ(ParseCommandLine("--fullscreen --windowed").screen, CommandLine::kWindowed);  // the last one counts
    EXPECT_EQ(ParseCommandLine("").screen, CommandLine::kScreenFromSettings);
    EXPECT_TRUE(ParseCommandLine("--no-settings").noSettings);
}

TEST(CommandLine, QuotedArgumentsComeBackWhole) {
    for (const std::string arg : {"plain", "with space", "", "end\\", "q\"uote", "C:\\a b\\", "\\\\\""})
        EXPECT_EQ(SplitCommandLine(QuoteArgument(arg).c_str()), std::vector<std::string>{arg}) << arg;
}

}  // namespace
