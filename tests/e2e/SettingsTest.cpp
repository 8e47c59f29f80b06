// Settings files held against runs without one: each setting seen working in the
// whole game, and bad files reported on stderr while the game plays on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Picture.h"
#include "ReplayRun.h"
#include "WaveProbe.h"

namespace {

class SettingsE2E : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "varnex-settings-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // Runs `script` with `settings` as the settings file ("" for none), in the test's folder.
    ReplayRun Run(const std::string& script, const std::string& settings, const std::string& extra = "") {
        std::string args = extra;
        if (!settings.empty()) {
            const std::string path = m_dir + "/varnex.ini";
            std::ofstream(path, std::ios::binary) << settings;
            args += " --settings " + path;
        }
        return RunReplay(script, "", args, m_dir);
    }
    std::string m_dir;
};

TEST_F(SettingsE2E, AReboundKeyDrivesAndItsOldKeyNoLonger) {
    const ReplayRun plain = Run("settings_keys.txt", "");
    const ReplayRun bound = Run("settings_keys.txt", "[keys]\nthrottle_up = W\n");
    ASSERT_EQ(bound.status, 0) << bound.errors;
    EXPECT_EQ(bound.errors, "");
    // Without the file W does nothing and UP drives; with it, the other way round.
    EXPECT_EQ(plain.At(59, "car_speed"), 0);
    EXPECT_GT(plain.Last("car_throttle"), 0);
    EXPECT_GT(bound.At(59, "car_speed"), 5);
    EXPECT_EQ(bound.At(59, "car_throttle"), bound.Last("car_throttle"));  // UP changed nothing
}

TEST_F(SettingsE2E, AnAzertyPlayersMKeyMutesThroughABinding) {
    ReplaySound plain, azerty;
    const std::string wav = m_dir + "/sound.wav";
    ReplayRun run = Run("mute_azerty.txt", "", "--wav " + wav);
    ASSERT_TRUE(plain.Load(wav));
    EXPECT_GT(plain.Power(60, 119), 1e-4);  // without the binding the key mutes nothing

    run = Run("mute_azerty.txt", "[keys]\nmute = SEMICOLON\n", "--wav " + wav);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_TRUE(azerty.Load(wav));
    EXPECT_GT(azerty.Power(50, 59), 1e-4);
    EXPECT_TRUE(azerty.Silent(60, 119));
    EXPECT_GT(azerty.Power(120, 179), 1e-4);
}

TEST_F(SettingsE2E, MouseSensitivityScalesTheTurnAndInvertFlipsTheTilt) {
    const ReplayRun plain = Run("man_look.txt", "");
    const ReplayRun twice = Run("man_look.txt", "[mouse]\nsensitivity = 2\ninvert_y = 1\n");
    ASSERT_EQ(twice.status, 0) << twice.errors;
    const double turn = plain.Last("man_yaw") - plain.At(5, "man_yaw");
    const double tilt = plain.Last("man_pitch") - plain.At(5, "man_pitch");
    ASSERT_NE(turn, 0);
    ASSERT_NE(tilt, 0);
    EXPECT_NEAR(twice.Last("man_yaw") - twice.At(5, "man_yaw"), 2 * turn, 1e-6);
    EXPECT_NEAR(twice.Last("man_pitch") - twice.At(5, "man_pitch"), -2 * tilt, 1e-6);
}

TEST_F(SettingsE2E, VolumeZeroIsSilentAndMutedStartsSilent) {
    const std::string wav = m_dir + "/sound.wav";
    for (const char* settings : {"[sound]\nvolume = 0\n", "[sound]\nmuted = 1\n"}) {
        ReplaySound sound;
        const ReplayRun run = Run("mute_azerty.txt", settings, "--wav " + wav);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_TRUE(sound.Load(wav));
        EXPECT_GT(run.Last("car_speed"), 10);  // the car drove
        EXPECT_TRUE(sound.Silent(0, 59)) << settings;
    }
}

TEST_F(SettingsE2E, TheDisplaySettingsReachTheDevice) {
    const struct {
        const char* settings;
        int width, height;
    } cases[] = {
        {"", 800, 600},                                      // the game as ever
        {"[display]\nfullscreen = 1\n", 1024, 768},          // full screen: the offscreen display's size
        {"[display]\nwidth = 640\nheight = 400\n", 640, 400},  // the window's size
    };
    for (const auto& c : cases) {
        const ReplayRun run = Run("settings_display.txt", c.settings);
        ASSERT_EQ(run.status, 0) << c.settings << run.errors;
        Picture shot;
        ASSERT_TRUE(shot.Load(m_dir + "/start.png"));
        EXPECT_EQ(shot.width, c.width) << c.settings;
        EXPECT_EQ(shot.height, c.height) << c.settings;
    }
}

TEST_F(SettingsE2E, ASolidCityStopsTheCarAtABuildingTheUsualCityLetsItThrough) {
    const ReplayRun plain = Run("hit_straight.txt", "");
    const ReplayRun solid = Run("hit_straight.txt", "[world]\nsolid_city = 1\n");
    ASSERT_EQ(solid.status, 0) << solid.errors;
    const int hit = FirstCarHit(solid);
    EXPECT_EQ(hit, 192);  // out of the U-turn into a building beside the street
    EXPECT_GT(plain.At(hit, "car_speed"), 35);  // which is not one of the five: the usual city drives through
    EXPECT_GT(FirstCarHit(plain), hit + 50);
    for (int f = 0; f < hit; ++f) ASSERT_EQ(plain.rows[f], solid.rows[f]) << "frame " << f;  // the same until then
}

TEST_F(SettingsE2E, ABadFileIsReportedLineByLineAndTheRestApplies) {
    const ReplayRun run = Run("settings_keys.txt", "[keys]\nthrottle_up = W\nbrake = NOSUCHKEY\n[sound]\nvolume = 300\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    // The file as the tool names it (under Wine, on its drive Z:), then the line and the reason.
    const std::string path = run.errors.substr(0, run.errors.find(":3:"));
    EXPECT_EQ(path.substr(path.size() - m_dir.size() - 11), m_dir + "/varnex.ini");
    EXPECT_EQ(run.errors, path + ":3: unknown key name NOSUCHKEY\n" + path + ":5: volume is out of range (0 to 100): 300\n");
    EXPECT_GT(run.At(59, "car_speed"), 5);  // the good binding applies
}

TEST_F(SettingsE2E, WithoutAFileTheStateLogIsTheSameByteForByte) {
    // A settings file in the usual place is not read by replays; an empty one changes nothing.
    const std::string home = m_dir + "/home";
    std::system(("mkdir -p '" + home + "/varnex' && printf '[keys]\\nthrottle_up = W\\n' > '" + home +
                 "/varnex/varnex.ini'").c_str());
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const ReplayRun plain = Run("drive_chase.txt", "");
    unsetenv("XDG_CONFIG_HOME");
    const ReplayRun empty = Run("drive_chase.txt", "; nothing set\n");
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(plain.rows.size(), empty.rows.size());
    for (size_t f = 0; f < plain.rows.size(); ++f) ASSERT_EQ(plain.rows[f], empty.rows[f]) << "frame " << f;
    EXPECT_GT(plain.Last("car_speed"), 0);  // UP drove: the usual file's binding was not read
}

}  // namespace
