// The game controller through InputDevices: our DirectInput joystick on the seam's
// scripted pad (an SDL virtual controller), read frame by frame, with the car, the
// man and the camera faked so that each frame's calls can be seen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "InputFakes.h"
#include "input/InputDevices.h"
#include "input/KeyTable.h"
#include "overlay/TextOverlay.h"
#include "state/GameState.h"
#include "vxhost.h"

using inputtest::Calls;
using inputtest::ResetCalls;
using Log = std::vector<std::string>;
using vxhost::PadAxis;
using vxhost::PadButton;

namespace {

const float kDt = 1.0f / 60.0f;

void Plug(bool plugged) { vxhost::ScriptPadPlug(vxhost::PresentCount(), plugged); }
void Move(PadAxis axis, double value) { vxhost::ScriptPadAxis(vxhost::PresentCount(), axis, value); }
void Press(PadButton button, bool down) { vxhost::ScriptPadButton(vxhost::PresentCount(), button, down); }

void RestPad() {
    for (int a = vxhost::PadLeftX; a <= vxhost::PadRightTrigger; ++a) Move(PadAxis(a), 0.0);
    for (int b = vxhost::PadA; b <= vxhost::PadDpadRight; ++b) Press(PadButton(b), false);
}

void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxhost::UseVirtualControllersOnly(true);
        Plug(true);
        Open();
    }
    void TearDown() override {
        RestPad();
        Plug(false);
        Frame();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Never released, as in the game; the devices live until the process ends.
        input = nullptr;
    }
    // A fresh InputDevices, in the car, that has found the pad if one is plugged in.
    void Open() {
        input = new InputDevices(nullptr, nullptr);
        input->Create();
        ResetCalls();
    }
    // One frame's controller read; returns its calls.
    Log Frame() {
        ResetCalls();
        input->ReadController(kDt);
        Log calls = Calls();
        ResetCalls();
        return calls;
    }
    Log Key(SDL_Scancode scancode, bool down) {
        ResetCalls();
        PushKey(scancode, down);
        input->ReadKeyboard();
        Log calls = Calls();
        ResetCalls();
        return calls;
    }
    InputDevices* input = nullptr;
};

}  // namespace

TEST_F(ControllerTest, SticksAndTriggersDriveTheCarAndTheMan) {
    struct Case {
        bool car;
        PadAxis axis;
        double value;
        Log calls;  // each frame while held
    };
    // 15% of each half is dead zone; the rest spreads over the whole half.
    const Case cases[] = {
        {true, vxhost::PadLeftX, 1.0, {"SetSteering(45)"}},          // full right: the steering's limit
        {true, vxhost::PadLeftX, -1.0, {"SetSteering(-45)"}},
        {true, vxhost::PadLeftX, 0.5, {"SetSteering(18.54)"}},       // (0.5 - 0.15) / 0.85 of 45
        {true, vxhost::PadLeftX, 0.1, {}},                           // inside the dead zone: nothing moved
        {true, vxhost::PadLeftY, -1.0, {}},                          // the car has no use for y
        {true, vxhost::PadRightTrigger, 1.0, {"SetThrottle(1)"}},
        {true, vxhost::PadRightTrigger, 0.5, {"SetThrottle(0.412)"}},
        {true, vxhost::PadRightX, 1.0, {}},                          // the view is the man's
        {false, vxhost::PadLeftY, -1.0, {"SetWalk(1)"}},             // up walks forwards
        {false, vxhost::PadLeftY, 0.5, {"SetWalk(-0.412)"}},
        {false, vxhost::PadLeftX, 1.0, {"SetStrafe(-1)"}},           // right steps along -L, as the Right key
        {false, vxhost::PadLeftX, -0.5, {"SetStrafe(0.412)"}},
        {false, vxhost::PadRightX, 1.0, {"MouseLook(2,20)"}},        // 2.5 rad/s = 20.8 counts a frame
        {false, vxhost::PadRightY, -1.0, {"MouseLook(1,-12)"}},      // up tilts up, 1.5 rad/s
        {false, vxhost::PadRightTrigger, 1.0, {}},
    };
    bool carMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.car ? "car " : "foot ") + std::to_string(c.axis) + " " + std::to_string(c.value));
        if (c.car != carMode) {
            Press(vxhost::PadA, true);  // A gets in or out, as P does
            EXPECT_EQ(Frame(), Log{carMode ? "View(8)" : "View(4)"});
            Press(vxhost::PadA, false);
            Frame();
            carMode = c.car;
        }
        Move(c.axis, c.value);
        EXPECT_EQ(Frame(), c.calls);
        if (c.axis != vxhost::PadRightX && c.axis != vxhost::PadRightY) {
            EXPECT_EQ(Frame(), c.calls) << "a stick held keeps acting";
        }
        // Unplugged and plugged in again: a pad that has driven nothing yet.
        Move(c.axis, 0.0);
        Plug(false);
        Frame();
        Plug(true);
        NoteDeviceChange();
        EXPECT_EQ(Frame(), Log{});
    }
}

TEST_F(ControllerTest, TheViewTurnsSmoothlyAtLowDeflection) {
    Press(vxhost::PadA, true);
    Frame();
    // 0.2 of the stick: 0.0588 of 2.5 rad/s past the dead zone, 1.2 counts a frame at 60 Hz.
    Move(vxhost::PadRightX, 0.2);
    int counts = 0;
    for (int i = 0; i < 60; ++i)
        for (const std::string& call : Frame()) counts += std::stoi(call.substr(call.find(',') + 1));
    EXPECT_NEAR(counts, (0.2 - 0.15) / 0.85 * 2.5 * 500, 1.5);  // a second's worth, not 60 whole counts
}

TEST_F(ControllerTest, LeftTriggerWorksTheBrakePedalLikeRightCtrl) {
    Move(vxhost::PadLeftTrigger, 0.8);
    EXPECT_EQ(Frame(), (Log{"Brake(1)"}));  // the press
    EXPECT_EQ(Frame(), Log{});              // held: nothing more
    Move(vxhost::PadLeftTrigger, 0.4);
    EXPECT_EQ(Frame(), Log{});              // still down: it lets go only below a quarter
    Move(vxhost::PadLeftTrigger, 0.0);
    EXPECT_EQ(Frame(), (Log{"Brake(1)"}));  // the release
}

TEST_F(ControllerTest, ButtonsActOnTheirPress) {
    SetCameraMode(1);
    const int page = g_textOverlay.GetPage();
    Press(vxhost::PadStart, true);
    Frame();
    EXPECT_EQ(g_textOverlay.GetPage(), page == 0 ? 1 : 0);  // Start = H
    Frame();
    EXPECT_EQ(g_textOverlay.GetPage(), page == 0 ? 1 : 0);  // held: once
    Press(vxhost::PadStart, false);
    Press(vxhost::PadBack, true);
    Frame();
    EXPECT_EQ(g_textOverlay.GetPage(), 2);                  // Back = F9
    Press(vxhost::PadBack, false);
    Frame();

    // The shoulders step through the car's views 0..7, round and round.
    const struct { PadButton button; const char* view; } steps[] = {
        {vxhost::PadRightShoulder, "View(2)"}, {vxhost::PadLeftShoulder, "View(1)"},
        {vxhost::PadLeftShoulder, "View(0)"},  {vxhost::PadLeftShoulder, "View(7)"},
        {vxhost::PadRightShoulder, "View(0)"},
    };
    for (const auto& s : steps) {
        Press(s.button, true);
        EXPECT_EQ(Frame(), Log{s.view});
        Press(s.button, false);
        Frame();
    }
    // On foot the view stays the man's.
    Press(vxhost::PadA, true);
    EXPECT_EQ(Frame(), Log{"View(8)"});
    Press(vxhost::PadRightShoulder, true);
    EXPECT_EQ(Frame(), Log{});
}

// The right stick turns the view only once it moves: where it rests when the pad is
// found is not a move. The mouse takes the view back, as a key takes its control.
TEST_F(ControllerTest, TheRightStickTurnsTheViewOnlyAfterItMoves) {
    auto turns = [](const Log& calls) {
        for (const std::string& call : calls)
            if (call.rfind("MouseLook(", 0) == 0) return true;
        return false;
    };
    Press(vxhost::PadA, true);
    Move(vxhost::PadRightX, 0.5);  // a make whose axis rests off centre
    Move(vxhost::PadRightY, -0.5);
    EXPECT_EQ(Frame(), Log{"View(8)"});
    EXPECT_EQ(Frame(), Log{});

    Move(vxhost::PadRightX, 0.6);
    EXPECT_TRUE(turns(Frame()));
    EXPECT_TRUE(turns(Frame())) << "a stick held keeps turning";

    SDL_Event motion = {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 3;
    SDL_PushEvent(&motion);
    input->ReadMouse();
    EXPECT_EQ(Frame(), Log{}) << "the mouse took the view back";
    Move(vxhost::PadRightY, 0.0);
    EXPECT_TRUE(turns(Frame()));
}

TEST_F(ControllerTest, KeysAndPadTakeTurnsWhicheverMovedLast) {
    Move(vxhost::PadLeftX, 0.5);
    Move(vxhost::PadRightTrigger, 1.0);
    EXPECT_EQ(Frame(), (Log{"SetSteering(18.54)", "SetThrottle(1)"}));
    // A key takes its control back and goes on from the car's value; the other stays the pad's.
    EXPECT_EQ(Key(SDL_SCANCODE_LEFT, true), Log{"Steer(-1)"});
    EXPECT_EQ(Frame(), Log{"SetThrottle(1)"});
    EXPECT_EQ(Key(SDL_SCANCODE_LEFT, false), Log{"CentreSteering"});
    EXPECT_EQ(Key(SDL_SCANCODE_UP, true), Log{"Accelerate(2)"});
    EXPECT_EQ(Frame(), Log{});  // stick and trigger held still: the keys keep both
    // Moving the stick again takes the steering back.
    Move(vxhost::PadLeftX, 0.6);
    EXPECT_EQ(Frame(), Log{"SetSteering(23.805)"});
    EXPECT_EQ(Key(SDL_SCANCODE_UP, false), Log{"ReleaseThrottle"});
    EXPECT_EQ(Frame(), Log{"SetSteering(23.805)"});
}

TEST_F(ControllerTest, UnpluggedThePadLetsGoAndPluggedAgainItWorksAgain) {
    Move(vxhost::PadLeftX, -1.0);
    Move(vxhost::PadRightTrigger, 1.0);
    Move(vxhost::PadLeftTrigger, 0.0);
    Frame();
    EXPECT_EQ(Key(SDL_SCANCODE_UP, true), Log{"Accelerate(2)"});  // the keys hold the throttle now
    Plug(false);
    EXPECT_EQ(Frame(), Log{"SetSteering(0)"});  // only what the pad held comes back to rest
    EXPECT_EQ(Frame(), Log{});

    // Plugged in again: found after the device change the window hears of, not before.
    Plug(true);
    EXPECT_EQ(Frame(), Log{});
    NoteDeviceChange();
    EXPECT_EQ(Frame(), (Log{"SetSteering(-45)", "SetThrottle(1)"}));  // the pad's positions are news again
}

TEST_F(ControllerTest, OnFootTheManStopsWhenThePadGoes) {
    Press(vxhost::PadA, true);
    Frame();
    Move(vxhost::PadLeftY, -1.0);
    Move(vxhost::PadLeftX, 1.0);
    EXPECT_EQ(Frame(), (Log{"SetWalk(1)", "SetStrafe(-1)"}));
    Plug(false);
    EXPECT_EQ(Frame(), (Log{"SetWalk(0)", "SetStrafe(0)"}));
}

TEST_F(ControllerTest, WithoutAControllerNothingHappensAndNothingIsShown) {
    Plug(false);
    Frame();
    testing::internal::CaptureStderr();
    Open();
    Move(vxhost::PadLeftX, 1.0);  // a pad that is not there
    EXPECT_EQ(Frame(), Log{});
    NoteDeviceChange();           // something else was plugged in: still no controller
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
