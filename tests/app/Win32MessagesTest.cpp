// The message queue and windows: order, filters, the quit message, the default
// processing of WM_CLOSE, and a window procedure refusing WM_CREATE.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "internal.h"
#include "os/sdl/sdl.h"
#include "vxhost.h"

namespace {

std::vector<UINT> g_seen;
LRESULT g_createResult = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(message);
    if (message == WM_CREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        EXPECT_STREQ(cs->lpszName, "Fen\xEAtre");
        EXPECT_EQ(cs->cx, 320);
        return g_createResult;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND Make() {
    vxhost::UseOffscreenSurface(true);
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "QueueTest";
        RegisterClassA(&wc);
        registered = true;
        EXPECT_EQ(RegisterClassA(&wc), 0) << "a class registers once";
    }
    g_seen.clear();
    return CreateWindowExA(0, "QueueTest", "Fen\xEAtre", WS_OVERLAPPEDWINDOW, 10, 10, 320, 200, NULL, NULL, NULL,
                           NULL);
}

void Drain() {
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {}
}

TEST(Messages, PostedInOrderThenQuitWhateverTheFilter) {
    HWND a = Make();
    HWND b = Make();
    Drain();
    PostMessageA(a, 0x401, 1, 0);
    PostMessageA(b, 0x402, 2, 0);
    PostMessageA(NULL, 0x403, 3, 0);  // a thread message
    PostQuitMessage(7);
    PostMessageA(a, 0x404, 4, 0);     // posted after the quit: still comes first

    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));  // only b's
    EXPECT_EQ(m.message, 0x402u);
    ASSERT_TRUE(PeekMessageA(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));  // only thread messages
    EXPECT_EQ(m.message, 0x403u);
    ASSERT_TRUE(PeekMessageA(&m, NULL, 0x404, 0x404, PM_NOREMOVE));  // a range; left in the queue
    EXPECT_EQ(m.message, 0x404u);
    ASSERT_TRUE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, 0x401u);
    EXPECT_EQ(m.hwnd, a);
    EXPECT_EQ(m.wParam, 1u);
    ASSERT_TRUE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, 0x404u);

    // WM_QUIT passes a window filter and a range that excludes it, and PM_NOREMOVE keeps it.
    ASSERT_TRUE(PeekMessageA(&m, b, 0x500, 0x600, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.hwnd, nullptr);
    ASSERT_TRUE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_FALSE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
}

TEST(Windows, CloseDestroysThroughTheDefaultProcessing) {
    HWND hwnd = Make();
    ASSERT_NE(hwnd, nullptr);
    RECT r;
    ASSERT_TRUE(GetClientRect(hwnd, &r));
    EXPECT_EQ(r.right, 320);  // the size asked for is the client area
    EXPECT_EQ(r.bottom, 200);
    SDL_Window* sdl = vxos::SdlWindow(vxplat::OsWindow(hwnd));
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "Fen\xC3\xAAtre");  // title converted from Windows-1252
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_OPENGL);

    PostMessageA(hwnd, WM_CLOSE, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, NULL, 0, 0, PM_REMOVE));
    DispatchMessageA(&m);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));

    // A destroyed window takes no more messages; its SDL window stays for the device.
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_FALSE(GetClientRect(hwnd, &r));
    EXPECT_FALSE(PostMessageA(hwnd, WM_CLOSE, 0, 0));
    m.hwnd = hwnd;
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(vxos::SdlWindow(vxplat::OsWindow(hwnd)), sdl);
    EXPECT_FALSE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN);
}

TEST(Windows, RefusedCreationAndUnknownClass) {
    g_createResult = -1;
    EXPECT_EQ(Make(), nullptr);
    g_createResult = 0;
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL), nullptr);
}

}  // namespace
