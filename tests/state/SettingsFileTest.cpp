// The settings file: what each setting changes, and the line each bad one gives.
#include <gtest/gtest.h>

#include <dinput.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "state/KeyNames.h"
#include "state/SettingsFile.h"

namespace {

// Each test gets a fresh directory from mkdtemp, with the settings file path inside it, so tests
// never see each other's files.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vxsettingsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_path = m_dir + "/varnex.ini";
    }
    void TearDown() override {
        std::remove(m_path.c_str());
        // Also removes the path as a folder, for a test that made a directory there; whichever of
        // the two calls does not apply just fails.
        rmdir(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    // Loads `text` as the settings file; the problems, one per line, without the file's name.
    std::string Load(const std::string& text, Settings& settings) {
        // The temporary stream is flushed and closed at the end of this statement, before
        // LoadSettings opens the file. Binary mode keeps the line ends as written.
        std::ofstream(m_path, std::ios::binary) << text;
        std::vector<std::string> problems;
        LoadSettings(m_path, settings, problems);
        std::string lines;
        for (const std::string& p : problems) {
            // Every problem must begin with the file's path, which is then cut off, so
            // expectations read as ":2: ..." and no problems give an empty string.
            EXPECT_EQ(p.compare(0, m_path.size(), m_path), 0) << p;
            lines += p.substr(m_path.size()) + "\n";
        }
        return lines;
    }
    std::string m_dir, m_path;
};

TEST_F(SettingsFile, ACompleteFileSetsEverything) {
    Settings s;
    // Section and key names match whatever their case, since [World] and SOLID_CITY are accepted
    // with no problems.
    EXPECT_EQ(Load("; AZERTY\n"
                   "[keys]\n"
                   "throttle_up = Z\nthrottle_down = S\nleft = Q\nright = D\n"
                   "brake = SPACE, RCONTROL\n"
                   "mute = SEMICOLON\n"
                   "fullscreen = F12\n"
                   "[mouse]\nsensitivity = 2.5\ninvert_y = 1\n"
                   "[pad]\ndead_zone = 25\ninvert_right_y = 1\n"
                   "[sound]\nvolume = 40\nmuted = 1\n"
                   "[display]\nfullscreen = 1\nwidth = 1280\nheight = 720\n"
                   "[World]\nSOLID_CITY = 1\n",
                   s),
              "");
    EXPECT_EQ(s.ActionOf(DIK_Z), kThrottleUp);
    EXPECT_EQ(s.ActionOf(DIK_UP), kNoAction);  // a binding replaces the default key
    EXPECT_EQ(s.ActionOf(DIK_SPACE), kBrake);
    EXPECT_EQ(s.ActionOf(DIK_RCONTROL), kBrake);
    EXPECT_EQ(s.ActionOf(DIK_SEMICOLON), kMute);
    EXPECT_EQ(s.ActionOf(DIK_M), kNoAction);
    EXPECT_EQ(s.ActionOf(DIK_P), kGetInOut);  // not bound: as ever
    EXPECT_EQ(s.ActionOf(DIK_F12), kFullScreen);
    EXPECT_EQ(s.ActionOf(DIK_RETURN), kNoAction);
    EXPECT_FLOAT_EQ(s.mouseSensitivity, 2.5f);
    EXPECT_TRUE(s.mouseInvertY);
    // The dead zone is stored times 100, so 25 becomes 2500.
    EXPECT_EQ(s.padDeadZone, 2500u);
    EXPECT_TRUE(s.padInvertRightY);
    EXPECT_EQ(s.volume, 40);
    EXPECT_TRUE(s.muted);
    EXPECT_TRUE(s.fullScreen);
    EXPECT_EQ(s.windowWidth, 1280);
    EXPECT_EQ(s.windowHeight, 720);
    EXPECT_TRUE(s.solidCity);
}

TEST_F(SettingsFile, TheReadmesExampleIsTheDefaults) {
    // Reads the README relative to the asset directory and loads the first fenced block after the
    // Settings heading as a settings file.
    std::ifstream readme(VARNEX_ASSETS "/../README.md");
    std::string line, text;
    bool inSettings = false, inBlock = false;
    while (std::getline(readme, line)) {
        // Lines before the heading are skipped. After it, the first fence opens the block and the
        // next one closes it, and only the lines between are kept.
        if (line == "## Settings") inSettings = true;
        else if (inSettings && line == "```" && !inBlock) inBlock = true;
        else if (inBlock && line == "```") break;
        else if (inBlock) text += line + "\n";
    }
    // Guards against an empty or missing block, which would load with no problems and compare
    // equal to the defaults anyway.
    ASSERT_NE(text.find("[world]"), std::string::npos);
    Settings s;
    EXPECT_EQ(Load(text, s), "");
    // A default-constructed Settings is the reference: the README's block must give every key
    // binding and each compared value as the defaults have them.
    const Settings defaults;
    for (int a = 0; a < kActionCount; ++a)
        for (int k = 0; k < Settings::kKeysPerAction; ++k) EXPECT_EQ(s.keys[a][k], defaults.keys[a][k]) << ActionName(Action(a));
    EXPECT_EQ(s.mouseSensitivity, defaults.mouseSensitivity);
    EXPECT_EQ(s.padDeadZone, defaults.padDeadZone);
    EXPECT_EQ(s.volume, defaults.volume);
    EXPECT_EQ(s.windowWidth, defaults.windowWidth);
    EXPECT_EQ(s.solidCity, defaults.solidCity);
}

TEST_F(SettingsFile, EachBadSettingGivesItsLineAndKeepsItsDefault) {
    const struct {
        const char* text;
        const char* lines;
    } cases[] = {
        {"[sounds]\nvolume=5\n", ":1: unknown section [sounds]\n"},
        {"[sound]\nloudness=5\n", ":2: unknown key loudness in [sound]\n"},
        {"[keys]\njump=SPACE\n", ":2: unknown action jump in [keys]\n"},
        {"[keys]\nmute=KEYM\n", ":2: unknown key name KEYM\n"},
        {"[keys]\nmute=\n", ":2: mute names no key\n"},
        {"[keys]\nmute=A,B,C\n", ":2: mute has more than two keys\n"},
        {"[sound]\nvolume=101\n", ":2: volume is out of range (0 to 100): 101\n"},
        {"[sound]\nvolume=loud\n", ":2: volume is not a number: \"loud\"\n"},
        {"[mouse]\nsensitivity=0\n", ":2: sensitivity is out of range (0.1 to 10): 0\n"},
        {"[world]\nsolid_city=yes\n", ":2: solid_city must be 0 or 1, not \"yes\"\n"},
        {"volume=5\n", ":1: volume=5 is outside any section\n"},
        {"[sound]\nvolume\n", ":2: not a key=value line\n"},
        {"[sound]\nvolume=5\nvolume=6\n", ":3: volume again in [sound]: only the first is read\n"},
        {"[sound]\n[display]\n[sound]\nvolume=5\n", ":3: [sound] again: only the first [sound] is read\n"},
        // Two actions on one key: the later binding loses the key.
        {"[keys]\nmute=SPACE\nbrake=SPACE\n", ":3: SPACE is already bound to mute (line 2); brake does not get it\n"},
        // A key taken from the only default key of another action.
        {"[keys]\nmute=P\n", ":2: P was the key of get_in_out, which now has none\n"},
    };
    // A fresh Settings per case, so each expected line is the only problem that text gives.
    for (const auto& c : cases) {
        Settings s;
        EXPECT_EQ(Load(c.text, s), c.lines) << c.text;
    }
}

TEST_F(SettingsFile, GoodSettingsApplyBesideBadOnes) {
    Settings s;
    EXPECT_EQ(Load("[sound]\nvolume=200\nmuted=1\n[keys]\nmute=SPACE\nbrake=SPACE,LCONTROL\n", s),
              ":2: volume is out of range (0 to 100): 200\n"
              ":6: SPACE is already bound to mute (line 5); brake does not get it\n");
    // The refused 200 leaves the default 100.
    EXPECT_EQ(s.volume, 100);
    EXPECT_TRUE(s.muted);
    EXPECT_EQ(s.ActionOf(DIK_SPACE), kMute);
    EXPECT_EQ(s.ActionOf(DIK_LCONTROL), kBrake);  // the key it could have
    // RCONTROL gets nothing, because brake's binding here named only SPACE and LCONTROL.
    EXPECT_EQ(s.ActionOf(DIK_RCONTROL), kNoAction);
}

TEST_F(SettingsFile, AFileThatCannotServeIsTreatedAsMissingWithOneLine) {
    Settings s;
    std::vector<std::string> problems;
    LoadSettings(m_dir + "/none.ini", s, problems);  // missing: quietly the defaults
    EXPECT_TRUE(problems.empty());

    ASSERT_EQ(mkdir(m_path.c_str(), 0700), 0);  // a folder
    LoadSettings(m_path, s, problems);
    ASSERT_EQ(problems.size(), 1u);
    // The message carries a reason in parentheses after the path; only its fixed part is checked.
    EXPECT_NE(problems[0].find(": cannot be read ("), std::string::npos) << problems[0];
    rmdir(m_path.c_str());

    problems.clear();
    std::string huge = "[sound]\nvolume=5\n";
    // 70 x 1024 = 71680 filler bytes push the file past 64 KiB = 65536 bytes.
    huge += std::string(70 * 1024, ';') + "\n";
    EXPECT_EQ(Load(huge, s), ": larger than 64 KiB, not a settings file; defaults used\n");
    EXPECT_EQ(s.volume, 100);
}

TEST(KeyNames, NamesAndCodesBothWays) {
    const struct {
        const char* name;
        DWORD code;
    } cases[] = {
        {"ESCAPE", 0x01}, {"F1", 0x3B}, {"F11", 0x57}, {"RCONTROL", 0x9D}, {"DIK_P", 0x19}, {"semicolon", 0x27},
        {"0xC8", 0xC8},   {"0x00", 0},  {"0x100", 0},  {"0x", 0},          {"NOSUCHKEY", 0}, {"", 0},
    };
    // Names match regardless of case and with or without DIK_, and hex text names one byte.
    // Out-of-range, empty-hex, zero, unknown or empty names all give 0.
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
    EXPECT_EQ(KeyNameOf(DIK_SEMICOLON), "SEMICOLON");
    // A code with no name comes back as its hex text, which KeyCodeFromName reads back to the same
    // code.
    EXPECT_EQ(KeyNameOf(0x54), "0x54");
}

}  // namespace
