// The main loop: the seconds per frame under each timer and under the host's fixed
// clock, messages before frames, and closing the window ending the loop.
#include <gtest/gtest.h>

#include <mmsystem.h>
#include <windows.h>

#include <vector>

#include "app/MainLoop.h"
#include "internal.h"
#include "os/sdl/sdl.h"
#include "vxhost.h"

namespace {

TEST(FrameElapsed, TurnsTimerTicksIntoSeconds) {
    struct Case {
        LONGLONG last, now;
        bool counter;
        float secondsPerCount;
        float expected;
    } cases[] = {
        {5000, 5000, false, 0.001f, 0.0f},               // two frames within one millisecond
        {5000, 5016, false, 0.001f, 16 * 0.001f},        // 16 ms
        {0xFFFFFFFFLL, 0, false, 0.001f, 0.001f},        // the 32-bit ms timer wraps: 1 ms, not -49 days
        {0xFFFFFFF0LL, 0x10, false, 0.001f, 32 * 0.001f},
        {100, 101, true, 1.0f / 60.0f, 0.0166666675f},   // one count of a 60 Hz counter
        {1000, 990, true, 0.001f, -10 * 0.001f},         // the counter is not wrapped: a step back stays negative
        {0, 3000000, true, 1.0f / 3000000.0f, 1.0f},     // a 3 MHz counter, one second
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameElapsed(c.now, c.last, c.counter, c.secondsPerCount), c.expected)
            << "last " << c.last << " now " << c.now;
}

TEST(InitTimer, PrefersTheHighResolutionCounter) {
    LONGLONG last = -1;
    float secondsPerCount = 0.0f;
    ASSERT_TRUE(InitTimer(last, secondsPerCount));
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(secondsPerCount, 1.0f / static_cast<float>(frequency.QuadPart));
    float elapsed = FrameElapsed(ReadTimer(true), last, true, secondsPerCount);
    EXPECT_GE(elapsed, 0.0f);
    EXPECT_LT(elapsed, 1.0f);
}

TEST(InitTimer, MillisecondTimerGivesZeroOnTheSameTick) {
    // Read the millisecond timer right after it ticks, then again at once: with
    // both readings on one tick the frame's elapsed time is exactly zero.
    DWORD start = timeGetTime();
    while (timeGetTime() == start) {}
    LONGLONG last = ReadTimer(false);
    LONGLONG now = ReadTimer(false);
    if (now != last) GTEST_SKIP() << "the machine was too slow to read twice within 1 ms";
    EXPECT_EQ(FrameElapsed(now, last, false, 0.001f), 0.0f);
}

TEST(FixedClock, EveryFrameIsExactlyTheStep) {
    const double steps[] = {1.0 / 60, 1.0 / 30, 1.0 / 50, 1.0 / 120, 1.0 / 144, 0.01, 0.02, 0.1, 0.025, 0.3};
    for (double step : steps) {
        vxhost::UseFixedClock(step);
        MainLoopState s;
        ResetMainLoop(s);
        s.usePerformanceCounter = InitTimer(s.lastCount, s.secondsPerCount);
        ASSERT_TRUE(s.usePerformanceCounter);
        for (int frame = 0; frame < 3; ++frame) {
            LONGLONG now = ReadTimer(true);
            EXPECT_EQ(FrameElapsed(now, s.lastCount, true, s.secondsPerCount), static_cast<float>(step))
                << "step " << step << " frame " << frame;
            s.lastCount = now;
        }
    }
    vxhost::UseFixedClock(0.0);
    LONGLONG frequency = 0, perCall = 0;
    vxplat::ChooseFixedClock(1.0 / 60, &frequency, &perCall);
    EXPECT_EQ(frequency, 60);  // a whole number of frames per second: one count per read
    EXPECT_EQ(perCall, 1);
    EXPECT_EQ(perCall * (1.0f / frequency), 0.0166666675f);
}

// ---- The loop with a real window ----------------------------------------------

const UINT kTestMessage = 0x0401;  // WM_USER + 1

std::vector<UINT> g_messages;  // messages the window procedure saw, in order
int g_frames = 0;
int g_messagesAtFirstFrame = -1;
void (*g_onFrame)(int frame) = nullptr;
HWND g_window = NULL;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_messages.push_back(message);
    return MainWindowProc(hWnd, message, wParam, lParam);
}

void CountingFrame(float) {
    if (g_frames == 0) g_messagesAtFirstFrame = static_cast<int>(g_messages.size());
    ++g_frames;
    if (g_onFrame) g_onFrame(g_frames);
    if (g_frames > 1000) PostQuitMessage(99);  // the loop failed to end: stop the test anyway
}

HWND MakeWindow() {
    vxhost::UseOffscreenSurface(true);
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "LoopTest";
        EXPECT_NE(RegisterClassA(&wc), 0);
        registered = true;
    }
    g_messages.clear();
    g_frames = 0;
    g_messagesAtFirstFrame = -1;
    g_window = CreateWindowExA(0, "looptest", "Loop", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, NULL,
                               NULL, NULL, NULL);
    return g_window;
}

void RunLoop() {
    MainLoopState s;
    ResetMainLoop(s);
    s.usePerformanceCounter = InitTimer(s.lastCount, s.secondsPerCount);
    RunMainLoop(s, CountingFrame);
    EXPECT_EQ(s.msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(s.msg.wParam, 0u);
}

TEST(MainLoop, HandlesWaitingMessagesBeforeAFrameAndEndsOnClose) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_EQ(g_messages, std::vector<UINT>{WM_CREATE});
    PostMessageA(hwnd, kTestMessage, 0, 0);
    PostMessageA(hwnd, kTestMessage, 0, 0);
    g_onFrame = [](int frame) {
        if (frame == 3) PostMessageA(g_window, WM_CLOSE, 0, 0);
    };
    RunLoop();
    g_onFrame = nullptr;

    EXPECT_EQ(g_messagesAtFirstFrame, 3);  // WM_CREATE and both posted messages
    EXPECT_EQ(g_frames, 3);                // no frame after the close
    EXPECT_EQ(g_messages, (std::vector<UINT>{WM_CREATE, kTestMessage, kTestMessage, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(PostMessageA(hwnd, kTestMessage, 0, 0));  // the window is gone
    EXPECT_NE(vxos::SdlWindow(vxplat::OsWindow(hwnd)), nullptr);      // but its SDL window (and GL context) lives on

    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));  // one quit message, not two
}

TEST(MainLoop, TheCloseBoxEndsTheLoop) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(vxos::SdlWindow(vxplat::OsWindow(hwnd)), nullptr);
    g_onFrame = [](int frame) {
        if (frame != 2) return;
        SDL_Event e = {};  // what the window manager's close button produces
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        e.window.windowID = SDL_GetWindowID(vxos::SdlWindow(vxplat::OsWindow(g_window)));
        SDL_PushEvent(&e);
    };
    RunLoop();
    g_onFrame = nullptr;
    EXPECT_EQ(g_frames, 2);
    EXPECT_EQ(g_messages, (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
}

}  // namespace
