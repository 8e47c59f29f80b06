// A recording written as a script and read back: what the replay and the watch get.
#include <gtest/gtest.h>

#include <cmath>

#include "dinput/padlayout.h"
#include "drive/PadPosition.h"
#include "drive/Recording.h"
#include "drive/Script.h"

namespace {

DIJOYSTATE2 Centred() {
    DIJOYSTATE2 state{};
    for (DWORD& pov : state.rgdwPOV) pov = 0xFFFFFFFF;
    return state;
}

Script ReadBack(const Recording& recording) {
    Script script;
    std::string error;
    EXPECT_TRUE(ParseScriptText(recording.Script("1.0-test-x", "2026-12-13 10:00:00"), "drive.txt", script, error))
        << error;
    return script;
}

TEST(Recording, WritesAScriptOfTheFramesAndWhatWasRead) {
    Recording r;
    DIJOYSTATE2 pad = Centred();
    r.BeginFrame(0.0171f);
    r.Key(DIK_UP, true);
    r.Mouse(DIMOFS_X, -12);
    r.Mouse(DIMOFS_Y, 7);
    r.Pad(nullptr);
    r.BeginFrame(0.0171f);  // the same time again: no step of its own
    r.Pad(&pad);            // plugged
    r.BeginFrame(0.25f);
    pad.lZ = -1000;         // the right trigger, fully
    pad.rgbButtons[0] = 0x80;
    pad.rgdwPOV[0] = 9000;  // the D-pad right
    r.Pad(&pad);
    r.DeviceLost();
    r.LostCheck();
    r.Key(DIK_UP, false);  // read while the device is lost: before the next frame runs
    r.LostCheck();
    r.BeginFrame(0.016f);
    r.Pad(nullptr);
    r.BeginFrame(0.016f);

    const Script s = ReadBack(r);
    EXPECT_EQ(s.recordedBuild, "1.0-test-x");
    EXPECT_EQ(s.frames, 5);
    const float steps[] = {0.0171f, 0.0171f, 0.25f, 0.016f, 0.016f};
    for (int f = 0; f < 5; ++f) EXPECT_EQ(s.StepAt(f), steps[f]) << f;

    struct Expected { ScriptEvent::Kind kind; int frame; };
    const Expected events[] = {
        {ScriptEvent::Key, 0}, {ScriptEvent::Mouse, 0}, {ScriptEvent::Mouse, 0},
        {ScriptEvent::PadPlug, 1},
        {ScriptEvent::PadAxis, 2},    // righttrigger 1
        {ScriptEvent::PadButton, 2},  // a
        {ScriptEvent::PadButton, 2},  // dpright
        {ScriptEvent::LoseDevice, 2},
        {ScriptEvent::Key, 3},
        {ScriptEvent::PadUnplug, 3},
    };
    ASSERT_EQ(s.events.size(), sizeof events / sizeof events[0]);
    for (size_t i = 0; i < s.events.size(); ++i) {
        EXPECT_EQ(s.events[i].kind, events[i].kind) << i;
        EXPECT_EQ(s.events[i].frame, events[i].frame) << i;
    }
    EXPECT_EQ(s.events[0].dik, static_cast<unsigned>(DIK_UP));
    EXPECT_EQ(s.events[1].dx, -12);  // each mouse item on its own line, in order
    EXPECT_EQ(s.events[2].dy, 7);
    EXPECT_EQ(s.events[4].padControl, 5);
    EXPECT_DOUBLE_EQ(s.events[4].padValue, 1.0);
    EXPECT_EQ(s.events[6].padControl, 14);
    EXPECT_EQ(s.events[7].lostChecks, 2);
    EXPECT_FALSE(s.events[8].down);
}

// Every value the game can read from a stick or the triggers comes back the same,
// both in the game's watch and through the replay's pad (the platform's arithmetic).
TEST(Recording, EveryPadValueComesBackThroughEitherPlayback) {
    vxplat::AxisSettings axis;
    axis.min = -1000;
    axis.max = 1000;
    axis.deadZone = 1500;
    for (LONG value = -1000; value <= 1000; ++value) {
        const double position = PadPosition(value);
        ASSERT_EQ(PadValue(position), value);
        // A stick, and a trigger pair (the left one towards the maximum).
        const int stick = vxhost::PadLeftX;
        const int trigger = value > 0 ? vxhost::PadLeftTrigger : vxhost::PadRightTrigger;
        const double stickAt = vxplat::AxisPosition(stick, vxplat::ReportedAxis(stick, vxplat::VirtualAxisValue(stick, position)));
        const double triggerAt =
            vxplat::AxisPosition(trigger, vxplat::ReportedAxis(trigger, vxplat::VirtualAxisValue(trigger, std::fabs(position))));
        ASSERT_EQ(vxplat::ScaleAxis(stickAt, axis), value);
        ASSERT_EQ(vxplat::ScaleAxis(value > 0 ? triggerAt : -triggerAt, axis), value);
    }
}

TEST(Recording, AnHourStaysAFewMegabytes) {
    // An hour at 60 frames a second, a key or a mouse item most frames.
    Recording r;
    DIJOYSTATE2 pad = Centred();
    for (int frame = 0; frame < 3600 * 60; ++frame) {
        r.BeginFrame(0.016f + (frame % 7) * 0.0001f);
        if (frame % 3 == 0) r.Key(DIK_LEFT, frame % 2 == 0);
        if (frame % 2 == 0) r.Mouse(DIMOFS_X, frame % 50 - 25);
        pad.lX = frame % 2000 - 1000;
        r.Pad(&pad);
    }
    EXPECT_LT(r.Bytes(), 4u << 20);
}

}  // namespace
