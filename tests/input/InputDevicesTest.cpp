// Buffered reading through InputDevices: real DirectInput devices fed with SDL
// events, and a scripted mouse for the read results SDL cannot produce on demand.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <deque>
#include <utility>
#include <vector>

#include "InputFakes.h"
#include "input/InputDevices.h"

using inputtest::Calls;
using inputtest::ResetCalls;
using inputtest::TakeQuit;
using Log = std::vector<std::string>;

namespace {

void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

void PushMotion(int dx, int dy) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
}

// One InputDevices on the real platform devices for the whole suite (the game
// opens them once too).
class BufferedReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        input = new InputDevices(nullptr, nullptr);
        input->Create();
    }
    void SetUp() override {
        input->ReadKeyboard();  // drain anything left
        input->ReadMouse();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        TakeQuit();
        ResetCalls();
    }
    static InputDevices* input;
};
InputDevices* BufferedReadTest::input = nullptr;

}  // namespace

TEST_F(BufferedReadTest, StartsInTheCarAndAppliesKeysInOrder) {
    EXPECT_TRUE(input->IsCarMode());
    PushKey(SDL_SCANCODE_UP, true);
    PushKey(SDL_SCANCODE_LEFT, true);
    PushKey(SDL_SCANCODE_UP, false);
    PushKey(SDL_SCANCODE_P, true);
    PushKey(SDL_SCANCODE_LEFT, false);  // released on foot
    input->ReadKeyboard();
    EXPECT_EQ(Calls(), (Log{"Accelerate(2)", "Steer(-1)", "ReleaseThrottle", "View(8)", "SetStrafe(0)"}));
    EXPECT_FALSE(input->IsCarMode());
    PushKey(SDL_SCANCODE_P, false);
    PushKey(SDL_SCANCODE_P, true);
    input->ReadKeyboard();
    EXPECT_TRUE(input->IsCarMode());
    ResetCalls();
    input->ReadKeyboard();  // a read with nothing new calls nothing
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BufferedReadTest, AHeldKeyGivesNoRepeats) {
    PushKey(SDL_SCANCODE_RCTRL, true);
    for (int i = 0; i < 5; ++i) PushKey(SDL_SCANCODE_RCTRL, true, true);
    input->ReadKeyboard();
    PushKey(SDL_SCANCODE_RCTRL, true, true);
    input->ReadKeyboard();
    PushKey(SDL_SCANCODE_RCTRL, false);
    input->ReadKeyboard();
    EXPECT_EQ(Calls(), (Log{"Brake(1)", "Brake(1)"}));  // one on the press, one on the release
}

TEST_F(BufferedReadTest, MoreThanSixteenChangesKeepTheOldestSixteen) {
    for (int i = 0; i < 10; ++i) {  // 20 changes
        PushKey(SDL_SCANCODE_DOWN, true);
        PushKey(SDL_SCANCODE_DOWN, false);
    }
    input->ReadKeyboard();
    ASSERT_EQ(Calls().size(), 16u);
    EXPECT_EQ(Calls().front(), "Accelerate(-1)");
    EXPECT_EQ(Calls().back(), "ReleaseThrottle");
    ResetCalls();
    input->ReadKeyboard();  // the lost changes do not come later
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BufferedReadTest, EscapeQuitsAndTheRestOfTheReadStillApplies) {
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PushKey(SDL_SCANCODE_UP, true);
    input->ReadKeyboard();
    EXPECT_EQ(Calls(), (Log{"Accelerate(2)"}));
    EXPECT_TRUE(TakeQuit());
    PushKey(SDL_SCANCODE_UP, false);
    PushKey(SDL_SCANCODE_ESCAPE, false);
    input->ReadKeyboard();
    EXPECT_TRUE(TakeQuit());  // the release quits again
}

// Alt+Enter follows Alt through the items read, in and across reads; a read that
// lost items takes Alt from the keyboard's state, so an Alt release lost to a full
// buffer leaves a later Enter a plain Enter.
TEST_F(BufferedReadTest, AltEnterFollowsAltThroughTheItemsOrTheKeyboardsState) {
    struct Case {
        const char* what;
        std::vector<std::pair<SDL_Scancode, bool>> keys;  // pushed, then one read
        bool toggle;
    } cases[] = {
        {"left Alt held", {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_RETURN, true}}, true},
        {"right Alt held, keypad Enter", {{SDL_SCANCODE_RALT, true}, {SDL_SCANCODE_KP_ENTER, true}}, true},
        {"Enter alone", {{SDL_SCANCODE_RETURN, true}}, false},
        {"a chord typed within one frame", {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_RETURN, true},
                                            {SDL_SCANCODE_RETURN, false}, {SDL_SCANCODE_LALT, false}}, true},
        {"Alt let go before Enter", {{SDL_SCANCODE_LALT, true}, {SDL_SCANCODE_LALT, false},
                                     {SDL_SCANCODE_RETURN, true}}, false},
    };
    for (const Case& c : cases) {
        for (const auto& key : c.keys) PushKey(key.first, key.second);
        input->ReadKeyboard();
        EXPECT_EQ(input->TakeFullScreenToggle(), c.toggle) << c.what;
        for (const auto& key : c.keys) PushKey(key.first, false);
        input->ReadKeyboard();
    }

    // A chord split over two reads, Alt already let go when Enter is read.
    PushKey(SDL_SCANCODE_LALT, true);
    input->ReadKeyboard();
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_RETURN, false);
    PushKey(SDL_SCANCODE_LALT, false);
    input->ReadKeyboard();
    EXPECT_TRUE(input->TakeFullScreenToggle());

    PushKey(SDL_SCANCODE_LALT, true);
    input->ReadKeyboard();
    for (int i = 0; i < 8; ++i) {  // 16 items fill the buffer: the release is dropped
        PushKey(SDL_SCANCODE_A, true);
        PushKey(SDL_SCANCODE_A, false);
    }
    PushKey(SDL_SCANCODE_LALT, false);
    input->ReadKeyboard();
    PushKey(SDL_SCANCODE_RETURN, true);
    input->ReadKeyboard();
    EXPECT_FALSE(input->TakeFullScreenToggle());
    PushKey(SDL_SCANCODE_RETURN, false);
    input->ReadKeyboard();
}

TEST_F(BufferedReadTest, EachMouseItemTurnsTheManOnce) {
    input->ReadMouse();
    EXPECT_TRUE(Calls().empty());  // no items, no MouseLook
    PushMotion(5, -3);
    PushMotion(0, 2);
    PushMotion(-7, 0);
    input->ReadMouse();
    EXPECT_EQ(Calls(), (Log{"MouseLook(2,5)", "MouseLook(1,-3)", "MouseLook(1,2)", "MouseLook(2,-7)"}));
    ResetCalls();
    input->ReadMouse();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(BufferedReadTest, MouseMovesTheManAlsoInTheCar) {
    ASSERT_TRUE(input->IsCarMode());
    PushMotion(4, 0);
    input->ReadMouse();
    EXPECT_EQ(Calls(), (Log{"MouseLook(2,4)"}));
}

// ---- A scripted mouse ---------------------------------------------------------------

namespace {

struct Read {
    HRESULT result;
    DWORD count;  // items reported
    DWORD ofs;
    DWORD data;
};

class ScriptedMouse : public IDirectInputDevice8A {
public:
    std::deque<Read> reads;         // answered in turn; then DI_OK with no item
    std::deque<HRESULT> acquires;   // answered in turn; then DI_OK
    Log log;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetProperty(REFGUID, LPDIPROPHEADER) override { return DI_OK; }
    HRESULT SetProperty(REFGUID, LPCDIPROPHEADER) override { return DI_OK; }
    HRESULT Acquire() override {
        log.push_back("Acquire");
        if (acquires.empty()) return DI_OK;
        HRESULT r = acquires.front();
        acquires.pop_front();
        return r;
    }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD, LPVOID) override { return DI_OK; }
    HRESULT GetDeviceData(DWORD size, LPDIDEVICEOBJECTDATA items, LPDWORD count, DWORD flags) override {
        log.push_back("Read");
        EXPECT_EQ(size, sizeof(DIDEVICEOBJECTDATA));
        EXPECT_EQ(*count, 1u);  // one item at a time
        EXPECT_EQ(flags, 0u);
        Read r = {DI_OK, 0, 0, 0};
        if (!reads.empty()) {
            r = reads.front();
            reads.pop_front();
        }
        *count = r.count;
        if (r.count) {
            items->dwOfs = r.ofs;
            items->dwData = r.data;
        }
        return r.result;
    }
    HRESULT SetDataFormat(LPCDIDATAFORMAT) override { return DI_OK; }
    HRESULT SetEventNotification(HANDLE) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT Poll() override { return DI_NOEFFECT; }
};

class ScriptedMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_mouse;
        g_mouse = &mouse;
        ResetCalls();
    }
    void TearDown() override { g_mouse = saved; }
    ScriptedMouse mouse;
    IDirectInputDevice8A* saved = nullptr;
    InputDevices input{nullptr, nullptr};
};

}  // namespace

TEST_F(ScriptedMouseTest, InputLossReacquiresOnceAndReadsAgain) {
    mouse.reads = {{DIERR_INPUTLOST, 0, 0, 0}, {DI_OK, 1, DIMOFS_X, DWORD(-12)}, {DI_OK, 1, DIMOFS_Y, 3}};
    input.ReadMouse();
    EXPECT_EQ(mouse.log, (Log{"Read", "Acquire", "Read", "Read", "Read"}));
    EXPECT_EQ(Calls(), (Log{"MouseLook(2,-12)", "MouseLook(1,3)"}));
}

TEST_F(ScriptedMouseTest, OtherItemsAndFailuresEndTheLoopWithoutAcquire) {
    mouse.reads = {{DI_OK, 1, DIMOFS_Z, 120},        // wheel: nothing
                   {DI_OK, 1, DIMOFS_BUTTON0, 0x80},  // button: nothing
                   {DIERR_NOTACQUIRED, 1, DIMOFS_X, 5},  // a failure ends the loop, its count is not trusted
                   {DI_OK, 1, DIMOFS_X, 9}};
    input.ReadMouse();
    EXPECT_EQ(mouse.log, (Log{"Read", "Read", "Read"}));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ScriptedMouseTest, AFailedReacquireIsRetriedOnLaterFramesUntilItWorks) {
    mouse.reads = {{DIERR_INPUTLOST, 0, 0, 0}};
    mouse.acquires = {DIERR_OTHERAPPHASPRIO, DIERR_OTHERAPPHASPRIO};
    input.ReadMouse();  // loss, re-acquire refused: no read
    EXPECT_EQ(mouse.log, (Log{"Read", "Acquire"}));
    mouse.log.clear();
    input.ReadMouse();  // still in the background
    EXPECT_EQ(mouse.log, (Log{"Acquire"}));
    mouse.log.clear();
    mouse.reads = {{DI_OK, 1, DIMOFS_X, 1}};
    input.ReadMouse();  // back in front
    EXPECT_EQ(mouse.log, (Log{"Acquire", "Read", "Read"}));
    EXPECT_EQ(Calls(), (Log{"MouseLook(2,1)"}));
}

TEST(InputDevicesTest, ReadsSkipMissingDevices) {
    IDirectInputDevice8A* saved = g_mouse;
    g_mouse = nullptr;
    InputDevices input(nullptr, nullptr);  // never created: no keyboard, no mouse
    input.ReadKeyboard();
    input.ReadMouse();
    EXPECT_TRUE(input.IsCarMode());
    g_mouse = saved;
}
