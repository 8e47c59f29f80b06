// Creation, scenes, clearing, presentation and release of the device.
#include "DeviceFixture.h"

#include "vxhost.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <windows.h>

namespace {

TEST_F(DeviceTest, BackBufferTakesTheClientAreaAndReportsItsSize) {
    EXPECT_EQ(m_params.BackBufferWidth, static_cast<UINT>(kWidth));
    EXPECT_EQ(m_params.BackBufferHeight, static_cast<UINT>(kHeight));
    D3DVIEWPORT9 vp;
    ASSERT_EQ(m_device->GetViewport(&vp), D3D_OK);
    EXPECT_EQ(vp.Width, static_cast<DWORD>(kWidth));
    EXPECT_EQ(vp.Height, static_cast<DWORD>(kHeight));
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1.0f);
    IDirect3D9* d3d = nullptr;
    ASSERT_EQ(m_device->GetDirect3D(&d3d), D3D_OK);
    EXPECT_EQ(d3d, m_d3d);
    d3d->Release();
}

TEST_F(DeviceTest, SceneBracketsMustPair) {
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);  // a frame then skips its drawing
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
}

TEST_F(DeviceTest, ClearFillsTheViewportOrRectanglesInsideIt) {
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC8C8C8, 1.0f, 0), D3D_OK);
    ExpectPixel(0, 0, {200, 200, 200, 255}, 0);
    ExpectPixel(kWidth - 1, kHeight - 1, {200, 200, 200, 255}, 0);

    // Rectangles are in pixels from the top-left corner, clipped to the viewport.
    D3DVIEWPORT9 vp = {0, 0, 32, 24, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&vp), D3D_OK);
    const D3DRECT rect = {10, 5, 40, 30};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ExpectPixel(10, 5, {0, 0, 255, 255}, 0);
    ExpectPixel(31, 23, {0, 0, 255, 255}, 0);
    ExpectPixel(9, 5, {200, 200, 200, 255}, 0);
    ExpectPixel(10, 4, {200, 200, 200, 255}, 0);
    ExpectPixel(32, 10, {200, 200, 200, 255}, 0);  // outside the viewport
    ExpectPixel(20, 24, {200, 200, 200, 255}, 0);

    EXPECT_EQ(m_device->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST(DeviceCreation, WithoutDepthBufferDepthIsOffAndCannotBeCleared) {
    vxhost::UseOffscreenSurface(true);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "VarnexDeviceCreation";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "VarnexDeviceCreation", "", WS_OVERLAPPEDWINDOW, 0, 0, 40, 30, nullptr, nullptr,
                                  nullptr, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(Direct3DCreate9(31), nullptr);  // another SDK version

    D3DPRESENT_PARAMETERS pp = {};
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.BackBufferWidth = 20;  // an explicit size wins over the client area
    pp.BackBufferHeight = 10;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, window, 0, &pp, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    EXPECT_LT(d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(0x1234), 0, &pp, &device), 0);
    EXPECT_EQ(device, nullptr);

    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &pp, &device), D3D_OK);
    DWORD z = 99;
    device->GetRenderState(D3DRS_ZENABLE, &z);
    EXPECT_EQ(z, static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 vp;
    device->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 20u);
    EXPECT_EQ(vp.Height, 10u);
    // Released in the other order, the Direct3D object lives on until the device goes.
    EXPECT_EQ(d3d->Release(), 1u);
    EXPECT_EQ(device->Release(), 0u);
    DestroyWindow(window);
}

TEST_F(DeviceTest, ResourcesReleasedAfterTheDeviceTouchNoDeadContext) {
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(64, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
              D3D_OK);
    m_device->SetTexture(0, texture);
    m_device->SetStreamSource(0, vb, 0, 12);
    EXPECT_EQ(m_device->Release(), 0u);  // the game releases only the device and the Direct3D object
    m_offscreen->ForgetDevice();
    m_device = nullptr;
    IDirect3DDevice9* none = nullptr;
    EXPECT_EQ(texture->GetDevice(&none), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);  // still usable memory
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->Release(), 0u);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(ib->Release(), 0u);
}

// Present stretches the fixed-size back buffer over the window as it is now.
TEST_F(DeviceTest, PresentScalesTheBackBufferToAResizedWindow) {
    int presented = -1;
    vxhost::SetPresentCallback([&](int frame) { presented = frame; });
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const D3DRECT left = {0, 0, kWidth / 2, kHeight};
    m_device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);

    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, kWidth * 2, kHeight);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_GE(presented, 0);
    vxhost::SetPresentCallback(nullptr);

    // The window's own surface: red over its left half, now 64 pixels wide.
    std::vector<uint8_t> px(static_cast<size_t>(kWidth) * 2 * kHeight * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth * 2, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    auto red = [&](int x) { return px[(static_cast<size_t>(kHeight / 2) * kWidth * 2 + x) * 4]; };
    EXPECT_EQ(red(2), 255);
    EXPECT_EQ(red(kWidth - 4), 255);
    EXPECT_EQ(red(kWidth + 3), 0);
    EXPECT_EQ(red(2 * kWidth - 2), 0);
    // The back buffer itself keeps its size.
    Pixel(0, 0);
    EXPECT_EQ(m_readWidth, kWidth);
    EXPECT_EQ(m_readHeight, kHeight);
}

}  // namespace
