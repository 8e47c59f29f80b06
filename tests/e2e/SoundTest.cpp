// The game's sound, from the WAV of scripted runs (varnex-replay --wav): the engine
// rising with speed, squeal in a slide, the bang of a crash, the rhythm of footsteps,
// M, and what a missing device or a broken file leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ReplayRun.h"
#include "WaveProbe.h"

namespace {

// Runs a script with its sound written to a WAV file and read back.
ReplayRun RunWithSound(const std::string& script, ReplaySound& sound, const std::string& root = "") {
    // Named by the process too: other runs of the tests may share the temporary folder.
    const std::string wav = testing::TempDir() + "/varnex-" + std::to_string(getpid()) + "-" + script + ".wav";
    ReplayRun run = RunReplay(script, root, "--wav " + wav);
    EXPECT_TRUE(sound.Load(wav)) << wav;
    std::remove(wav.c_str());
    EXPECT_EQ(sound.Frames(), static_cast<int>(run.rows.size()));  // one frame of sound per frame
    return run;
}

TEST(SoundE2E, TheEngineIsClearlyHigherAtSpeedThanAtRest) {
    ReplaySound sound;
    ReplayRun run = RunWithSound("engine_rise.txt", sound);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    ASSERT_GT(run.At(359, "car_speed"), 35);
    // The strongest line of the spectrum is the engine's fundamental (nothing else plays).
    const double rest = StrongestFrequency(sound.Mono(10, 55), sound.rate, 20, 400);
    const double speed = StrongestFrequency(sound.Mono(310, 359), sound.rate, 20, 400);
    EXPECT_NEAR(rest, 45, 2);  // idle: the sample as recorded
    EXPECT_GT(speed, 1.8 * rest) << rest << " Hz at rest, " << speed << " Hz at speed";
}

TEST(SoundE2E, AHardSteeringSlideSquealsWhereStraightDrivingDoesNot) {
    ReplaySound sound;
    ReplayRun run = RunWithSound("steer_left.txt", sound);  // -10 degrees at 39 units/s in frame 120
    ASSERT_EQ(run.status, 0) << run.errors;
    // The squeal's band, above the engine's harmonics; the front tyres slide for about 12 frames.
    const double straight = BandPower(sound.Mono(108, 119), sound.rate, 2000, 8000);
    const double slide = BandPower(sound.Mono(120, 131), sound.rate, 2000, 8000);
    const double turning = BandPower(sound.Mono(200, 211), sound.rate, 2000, 8000);  // settled in the turn
    EXPECT_GT(slide, 100 * straight) << "slide " << slide << ", straight " << straight;
    EXPECT_LT(turning, 2 * straight) << "turning " << turning << ", straight " << straight;
}

TEST(SoundE2E, ACrashGivesATransientInTheFramesAfterTheCollision) {
    ReplaySound sound;
    ReplayRun run = RunWithSound("hit_left_near.txt", sound);  // into a wall at 34 units/s
    ASSERT_EQ(run.status, 0) << run.errors;
    const int hit = FirstCarHit(run);
    ASSERT_GT(hit, 10);
    const double before = sound.Power(hit - 10, hit - 1);
    EXPECT_GT(sound.Power(hit, hit + 2), 5 * before);
    EXPECT_LT(sound.Power(hit + 60, hit + 70), 2 * before);  // and it dies away
}

TEST(SoundE2E, WalkingGivesStepsAtASteadyRhythmAndStandingNone) {
    ReplaySound sound;
    ReplayRun run = RunWithSound("footsteps.txt", sound);  // walks frames 10 to 129, then stands
    ASSERT_EQ(run.status, 0) << run.errors;
    // Onsets: frames whose high-frequency power jumps above a quarter of the loudest
    // frame's (the idling engine stays below 1.5 kHz).
    std::vector<double> power;
    for (int f = 0; f < sound.Frames(); ++f) power.push_back(BandPower(sound.Mono(f, f), sound.rate, 1500, 10000));
    double loudest = 0;
    for (double p : power) loudest = std::max(loudest, p);
    std::vector<int> onsets;
    for (int f = 1; f < sound.Frames(); ++f)
        if (power[f] > 0.25 * loudest && power[f - 1] <= 0.25 * loudest) onsets.push_back(f);
    ASSERT_EQ(onsets.size(), 5u);
    EXPECT_EQ(onsets.front(), 10);  // the first step as he sets off
    for (size_t i = 1; i < onsets.size(); ++i) EXPECT_EQ(onsets[i] - onsets[i - 1], 24) << "step " << i;
    EXPECT_EQ(onsets.back(), 106);  // then he stands: no more
}

TEST(SoundE2E, MSilencesEverythingAndMAgainBringsTheSoundBack) {
    ReplaySound sound;
    ReplayRun run = RunWithSound("mute.txt", sound);
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_GT(sound.Power(50, 59), 1e-4);
    EXPECT_TRUE(sound.Silent(60, 119));
    EXPECT_GT(sound.Power(120, 179), 1e-4);
    EXPECT_GT(run.At(179, "car_speed"), run.At(60, "car_speed"));  // the car drove on all along
}

TEST(SoundE2E, NoDeviceOrABrokenFileLeavesOneLineAndTheRestPlaying) {
    // Without an audio device: one line, and the game runs.
    ReplayRun silent = RunReplay("escape.txt", "open", "--no-sound");
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.errors, "sound: no audio device (DirectSound 0x88780078); the game plays without sound\n");
    EXPECT_EQ(silent.rows.size(), 11u);

    // A root whose engine.wav is text and whose footstep.wav is missing.
    ReplaySound sound;
    ReplayRun run = RunWithSound("steer_left.txt", sound, "bad_sounds");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.errors,
              "sounds/engine.wav: not a RIFF WAVE file; that sound stays silent\n"
              "sounds/footstep.wav: cannot be opened; that sound stays silent\n");
    EXPECT_TRUE(sound.Silent(0, 119));  // no engine...
    EXPECT_GT(sound.Power(120, 135), 1e-4);  // ...but the tyres squeal
}

}  // namespace
