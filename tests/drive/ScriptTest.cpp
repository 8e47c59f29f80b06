#include <gtest/gtest.h>

#include "drive/Script.h"

namespace {

TEST(ReplayScript, DirectivesKeepFileOrderAndDefaults) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScriptText("# a drive\n"
                                "5 key UP down   # press\n"
                                "2 mouse 10 0\n"
                                "\n"
                                "5 key up up\n"
                                "9 shot end.png\n",
                                "drive.txt", s, error))
        << error;
    EXPECT_DOUBLE_EQ(s.dt, 0.0166666675);
    EXPECT_EQ(s.frames, 10);  // one past the last directive's frame
    ASSERT_EQ(s.events.size(), 4u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::Key);
    EXPECT_EQ(s.events[0].dik, 0xC8u);
    EXPECT_TRUE(s.events[0].down);
    EXPECT_EQ(s.events[1].kind, ScriptEvent::Mouse);
    EXPECT_EQ(s.events[1].dx, 10);
    EXPECT_EQ(s.events[2].dik, 0xC8u);  // names are case-insensitive
    EXPECT_FALSE(s.events[2].down);
    EXPECT_EQ(s.events[3].file, "end.png");
    EXPECT_EQ(s.events[3].line, 6);
}

TEST(ReplayScript, ErrorsNameFileAndLine) {
    const struct { const char* text; const char* where; } cases[] = {
        {"dt 0\n", "s.txt:1:"},                       // a step must be positive
        {"frames ten\n", "s.txt:1:"},
        {"\n\n3 key NOSUCH down\n", "s.txt:3:"},
        {"3 key UP sideways\n", "s.txt:1:"},
        {"3 mouse 1.5 0\n", "s.txt:1:"},
        {"3 shot\n", "s.txt:1:"},
        {"3 jump\n", "s.txt:1:"},
        {"-1 key UP down\n", "s.txt:1:"},
        {"go\n", "s.txt:1:"},
        {"1 pad plug\n2 pad plugged\n", "s.txt:2:"},
        {"2 pad leftx 1.5\n", "s.txt:1:"},           // sticks -1..1
        {"2 pad righttrigger -0.1\n", "s.txt:1:"},   // triggers 0..1
        {"2 pad lefty\n", "s.txt:1:"},
        {"2 pad guide down\n", "s.txt:1:"},          // not a button scripts may press
        {"2 pad a pressed\n", "s.txt:1:"},
        {"2 pad unplug now\n", "s.txt:1:"},
        {"4 lose-device -1\n", "s.txt:1:"},         // checks before it can be reset: 0 or more
        {"4 lose-device 2 now\n", "s.txt:1:"},
        {"3 dt\n", "s.txt:1:"},
        {"3 dt 0.01 -0.01\n", "s.txt:1:"},                // elapsed times are not negative
        {"3 dt 0.01 0.02\n4 dt 0.03\n", "s.txt:2:"},      // frame 4 has its time already
        {"recorded 1.0-linux\n", "s.txt:1:"},
        {"recorded b d t\n1 dt 0.01\n\n", "s.txt:3:"},  // a recording cut short: no 'end'
        {"end\n1 key UP down\n", "s.txt:2:"},            // nothing after the end
    };
    for (const auto& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScriptText(c.text, "s.txt", s, error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(ReplayScript, DeviceLossWaitsThreeChecksUnlessTold) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScriptText("40 lose-device\n60 lose-device 0\n70 lose-context 5\n", "loss.txt", s, error))
        << error;
    ASSERT_EQ(s.events.size(), 3u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::LoseDevice);
    EXPECT_EQ(s.events[0].frame, 40);
    EXPECT_EQ(s.events[0].lostChecks, 3);
    EXPECT_EQ(s.events[1].lostChecks, 0);
    EXPECT_EQ(s.events[2].kind, ScriptEvent::LoseContext);
    EXPECT_EQ(s.events[2].lostChecks, 5);
}

TEST(ReplayScript, PadDirectives) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScriptText("0 pad plug\n"
                                "1 pad righttrigger 1\n"
                                "2 pad LeftX -0.25\n"
                                "3 pad dpleft down\n"
                                "4 pad start up\n"
                                "5 pad unplug\n",
                                "pad.txt", s, error))
        << error;
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].kind, ScriptEvent::PadPlug);
    EXPECT_EQ(s.events[1].kind, ScriptEvent::PadAxis);
    EXPECT_EQ(s.events[1].padControl, 5);  // numbered as SDL's controller axes
    EXPECT_DOUBLE_EQ(s.events[1].padValue, 1.0);
    EXPECT_EQ(s.events[2].padControl, 0);  // names are case-insensitive
    EXPECT_DOUBLE_EQ(s.events[2].padValue, -0.25);
    EXPECT_EQ(s.events[3].kind, ScriptEvent::PadButton);
    EXPECT_EQ(s.events[3].padControl, 13);
    EXPECT_TRUE(s.events[3].down);
    EXPECT_EQ(s.events[4].padControl, 6);
    EXPECT_FALSE(s.events[4].down);
    EXPECT_EQ(s.events[5].kind, ScriptEvent::PadUnplug);
    EXPECT_EQ(s.frames, 6);
}

TEST(ReplayScript, ExplicitFrameCountAndStep) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScriptText("dt 0.02\nframes 3\n", "s", s, error)) << error;
    EXPECT_DOUBLE_EQ(s.dt, 0.02);
    EXPECT_EQ(s.frames, 3);
}

TEST(ReplayScript, PerFrameElapsedTimesHoldUntilTheNext) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScriptText("recorded 1.0-linux-x 2026-12-13 10:00:00\n"
                                "dt 0.02\n"
                                "3 dt 0.0171 0.033\n"
                                "10 dt 0.5\n"
                                "end\n",
                                "drive.txt", s, error))
        << error;
    EXPECT_EQ(s.recordedBuild, "1.0-linux-x");
    const struct { int frame; float seconds; } cases[] = {
        {0, 0.02f}, {2, 0.02f},      // before the first: the script's step
        {3, 0.0171f}, {4, 0.033f},   // one line, consecutive frames
        {9, 0.033f},                 // held
        {10, 0.5f}, {500, 0.5f},
    };
    for (const auto& c : cases) EXPECT_EQ(s.StepAt(c.frame), c.seconds) << c.frame;
    EXPECT_EQ(s.frames, 11);  // the last elapsed time's frame counts
}

TEST(ReplayScript, ElapsedTimesReadBackAsTheSameFloat) {
    const float cases[] = {0.0f, 0.016666668f, 0.00029343f, 0.21953996f, 1e-7f, 3.4e5f, 0.1f, 0.5f};
    for (float seconds : cases) {
        float back = -1.0f;
        const std::string text = FormatSeconds(seconds);
        EXPECT_TRUE(ParseSeconds(text, back)) << text;
        EXPECT_EQ(back, seconds) << text;
    }
    EXPECT_EQ(FormatSeconds(0.5f), "0.5");  // no more digits than it takes
}

}  // namespace
