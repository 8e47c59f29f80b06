// The whole game under the automation host: WinMain opens the window, runs frames
// on the fixed clock until the window's close box is used, releases the device and
// returns 0.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>

#include "app/Globals.h"
#include "vxhost.h"

namespace {

// The SDL window titled "Varnex" (ids are small and handed out in order).
Uint32 GameWindowId() {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w && std::strcmp(SDL_GetWindowTitle(w), "Varnex") == 0) return id;
    }
    return 0;
}

TEST(ShellRun, ClosingTheWindowEndsTheGameWithStatusZero) {
    ASSERT_EQ(chdir(VARNEX_ASSETS), 0);
    vxhost::UseOffscreenSurface(true);
    vxhost::UseNonBlockingMessageBoxes(true);
    vxhost::UseFixedClock(1.0 / 60);

    static int frames = 0;
    static int width = 0, height = 0;
    static float fpsAtFrame10 = -1.0f;
    vxhost::SetPresentCallback([](int frame) {
        ++frames;
        if (frame == 0) {
            std::vector<uint8_t> rgba;
            vxhost::ReadBackBuffer(rgba, width, height);
        }
        if (frame == 10) fpsAtFrame10 = g_fpsShown;
        if (frame == 40) {  // the player clicks the close box
            SDL_Event e = {};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = GameWindowId();
            SDL_PushEvent(&e);
        }
        if (frame > 200) PostQuitMessage(1);  // closing failed: end the run anyway
    });

    int status = WinMain(reinterpret_cast<HINSTANCE>(1), NULL, const_cast<LPSTR>("--no-recording"), SW_SHOWDEFAULT);
    vxhost::SetPresentCallback(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(frames, 41);  // no frame after the close
    EXPECT_EQ(width, 800);  // back buffer of the 800 x 600 client area
    EXPECT_EQ(height, 600);
    EXPECT_EQ(fpsAtFrame10, 0.0f);  // nothing shown before the first half second closes
    EXPECT_EQ(g_fpsShown, 30.0f);   // 30 frames of 1/60 s fill the first window
    EXPECT_EQ(g_device, nullptr);   // released by Cleanup
    EXPECT_EQ(g_direct3d, nullptr);
}

}  // namespace
