// The key table: one table of single items, then the rules that need sequences.
#include <gtest/gtest.h>

#include <dinput.h>

#include "InputFakes.h"
#include "input/KeyTable.h"
#include "overlay/TextOverlay.h"

extern TextOverlay g_textOverlay;

using inputtest::Calls;
using inputtest::ResetCalls;
using inputtest::TakeQuit;
using Log = std::vector<std::string>;

namespace {

struct KeyCase {
    DWORD key;
    bool car;      // carMode before the item
    bool down;
    Log calls;     // calls on the car, the man and the camera, in order
    int page;      // overlay page after the item (starting from page 0)
    bool carAfter;
    bool quit;
};

const KeyCase kCases[] = {
    {DIK_ESCAPE, true, true, {}, 0, true, true},
    {DIK_ESCAPE, false, false, {}, 0, false, true},                 // the release quits too
    {DIK_H, true, true, {}, 1, true, false},
    {DIK_H, false, true, {}, 1, false, false},
    {DIK_H, true, false, {}, 0, true, false},                       // releases do nothing
    {DIK_F9, true, true, {}, 2, true, false},
    {DIK_F9, false, true, {}, 2, false, false},
    {DIK_F11, true, true, {}, 3, true, false},
    {DIK_F11, false, true, {}, 3, false, false},
    {DIK_P, true, true, {"View(8)"}, 0, false, false},              // to the man, his view
    {DIK_P, false, true, {"View(4)"}, 0, true, false},              // back to the car, mode 4
    {DIK_P, true, false, {}, 0, true, false},
    {DIK_UP, true, true, {"Accelerate(2)"}, 0, true, false},
    {DIK_UP, true, false, {"ReleaseThrottle"}, 0, true, false},
    {DIK_UP, false, true, {"SetWalk(1)"}, 0, false, false},
    {DIK_UP, false, false, {"SetWalk(0)"}, 0, false, false},
    {DIK_DOWN, true, true, {"Accelerate(-1)"}, 0, true, false},     // reverse is half the forward amount
    {DIK_DOWN, true, false, {"ReleaseThrottle"}, 0, true, false},
    {DIK_DOWN, false, true, {"SetWalk(-1)"}, 0, false, false},
    {DIK_DOWN, false, false, {"SetWalk(0)"}, 0, false, false},
    {DIK_LEFT, true, true, {"Steer(-1)"}, 0, true, false},
    {DIK_LEFT, true, false, {"CentreSteering"}, 0, true, false},
    {DIK_LEFT, false, true, {"SetStrafe(1)"}, 0, false, false},     // on foot left is +1
    {DIK_LEFT, false, false, {"SetStrafe(0)"}, 0, false, false},
    {DIK_RIGHT, true, true, {"Steer(1)"}, 0, true, false},
    {DIK_RIGHT, true, false, {"CentreSteering"}, 0, true, false},
    {DIK_RIGHT, false, true, {"SetStrafe(-1)"}, 0, false, false},
    {DIK_RIGHT, false, false, {"SetStrafe(0)"}, 0, false, false},
    {DIK_RCONTROL, true, true, {"Brake(1)"}, 0, true, false},
    {DIK_RCONTROL, true, false, {"Brake(1)"}, 0, true, false},      // the release brakes again
    {DIK_RCONTROL, false, true, {}, 0, false, false},
    {DIK_F1, true, true, {"View(0)"}, 0, true, false},
    {DIK_F1, false, true, {}, 0, false, false},                     // listed on the man's page, does nothing
    {DIK_F2, true, true, {"View(1)"}, 0, true, false},
    {DIK_F2, false, true, {"View(8)"}, 0, false, false},
    {DIK_F3, true, true, {"View(2)"}, 0, true, false},
    {DIK_F4, true, true, {"View(3)"}, 0, true, false},
    {DIK_F4, false, true, {}, 0, false, false},
    {DIK_F5, true, true, {"View(4)"}, 0, true, false},
    {DIK_F6, true, true, {"View(5)"}, 0, true, false},
    {DIK_F7, true, true, {"View(6)"}, 0, true, false},
    {DIK_F8, true, true, {"View(7)"}, 0, true, false},
    {DIK_F8, true, false, {}, 0, true, false},
    {DIK_F8, false, true, {}, 0, false, false},
    {DIK_M, true, true, {"ToggleMute"}, 0, true, false},            // sound off and on, in the car...
    {DIK_M, false, true, {"ToggleMute"}, 0, false, false},          // ...and on foot
    {DIK_M, true, false, {}, 0, true, false},
    {DIK_F10, true, true, {}, 0, true, false},                      // keys outside the table
    {DIK_A, false, true, {}, 0, false, false},
    {DIK_LCONTROL, true, true, {}, 0, true, false},
};

class KeyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        TakeQuit();
        ResetCalls();
        g_textOverlay.SetPage(0);
    }
};

}  // namespace

TEST_F(KeyTableTest, EachItemMakesTheCallsOfItsRow) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "key 0x" << std::hex << c.key << (c.car ? " car" : " foot")
                                          << (c.down ? " press" : " release"));
        SetUp();
        bool carMode = c.car;
        DispatchKey(c.key, c.down, carMode);
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_EQ(g_textOverlay.GetPage(), c.page);
        EXPECT_EQ(carMode, c.carAfter);
        EXPECT_EQ(TakeQuit(), c.quit);
    }
}

TEST_F(KeyTableTest, PTwiceInOneFrameEndsInTheStartingVehicleWithTheSecondView) {
    bool carMode = true;
    DispatchKey(DIK_P, true, carMode);
    DispatchKey(DIK_P, false, carMode);
    DispatchKey(DIK_P, true, carMode);
    EXPECT_TRUE(carMode);
    EXPECT_EQ(Calls(), (Log{"View(8)", "View(4)"}));
}

TEST_F(KeyTableTest, UpPressedAndReleasedInOneFrameBothApplyInOrder) {
    bool carMode = true;
    DispatchKey(DIK_UP, true, carMode);
    DispatchKey(DIK_UP, false, carMode);
    EXPECT_EQ(Calls(), (Log{"Accelerate(2)", "ReleaseThrottle"}));
}

TEST_F(KeyTableTest, AnArrowReleasedAfterPGoesToTheOtherVehicle) {
    bool carMode = false;
    DispatchKey(DIK_UP, true, carMode);   // the man starts walking
    DispatchKey(DIK_P, true, carMode);    // into the car
    DispatchKey(DIK_UP, false, carMode);  // the car's throttle is released; the man walks on
    EXPECT_EQ(Calls(), (Log{"SetWalk(1)", "View(4)", "ReleaseThrottle"}));
}

TEST_F(KeyTableTest, HFromEveryPage) {
    const int expected[] = {1, 0, 0, 0};  // H toggles 0 and 1; a setup page goes back to the hint
    bool carMode = true;
    for (int page = 0; page < 4; ++page) {
        g_textOverlay.SetPage(page);
        DispatchKey(DIK_H, true, carMode);
        EXPECT_EQ(g_textOverlay.GetPage(), expected[page]) << "from page " << page;
    }
    g_textOverlay.SetPage(2);
    DispatchKey(DIK_H, true, carMode);
    DispatchKey(DIK_H, true, carMode);
    EXPECT_EQ(g_textOverlay.GetPage(), 1);  // a second H shows the help menu
}
