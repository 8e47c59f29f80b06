// The game as it starts and runs a frame, on a recording device: the creation
// arguments and the start-up's order, then a whole frame of the shipped city with
// the car moving.
//
// A loss of the device in the middle of that drive: waited for, reset, set up again.
//
// Direct3DCreate9 is defined here, so that the game's start-up gets the fake
// Direct3D object below instead of the platform's.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <d3d9.h>
#include <d3dx9.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Direct3D.h"
#include "app/Display.h"
#include "app/Globals.h"
#include "app/RenderFrame.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "input/GameController.h"
#include "input/InputDevices.h"
#include "overlay/TextOverlay.h"
#include "scene/Camera.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"
#include "support/RecordingDevice.h"
#include "vxhost.h"
#include "world/CityMap.h"

namespace {

// Records what CreateDevice was asked for and answers with the recording device.
class FakeDirect3D : public IDirect3D9 {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    UINT GetAdapterCount() override { return 1; }
    HRESULT CreateDevice(UINT a, D3DDEVTYPE t, HWND w, DWORD flags, D3DPRESENT_PARAMETERS* p,
                         IDirect3DDevice9** out) override {
        ++creations;
        adapter = a;
        type = t;
        window = w;
        behaviour = flags;
        params = *p;
        *out = SUCCEEDED(result) ? device : nullptr;
        return result;
    }

    IDirect3DDevice9* device = nullptr;
    HRESULT result = D3D_OK;
    int creations = 0;
    UINT adapter = 99;
    D3DDEVTYPE type = D3DDEVTYPE_REF;
    HWND window = nullptr;
    DWORD behaviour = 0;
    D3DPRESENT_PARAMETERS params = {};
};

FakeDirect3D* g_fake = nullptr;  // what Direct3DCreate9 hands out (null: fails)
UINT g_sdkVersion = 0;

}  // namespace

IDirect3D9* WINAPI Direct3DCreate9(UINT SDKVersion) {
    g_sdkVersion = SDKVersion;
    return g_fake;
}

namespace {

const HWND kWindow = reinterpret_cast<HWND>(0x5EA);

void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// Removes and returns whether a WM_QUIT is waiting.
bool TakeQuit() {
    MSG msg;
    bool quit = false;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) quit |= msg.message == WM_QUIT;
    return quit;
}

// The game started in the shipped assets on a recording device. The scene, the
// meshes and the font live until the process ends, as in the game.
vxtest::RecordingDevice& StartedDevice() {
    static vxtest::RecordingDevice* device = [] {
        vxhost::UseNonBlockingMessageBoxes(true);
        auto* d = new vxtest::RecordingDevice;
        static FakeDirect3D direct3d;
        direct3d.device = d;
        g_fake = &direct3d;
        char previous[4096];
        EXPECT_NE(getcwd(previous, sizeof(previous)), nullptr);
        EXPECT_EQ(chdir(VARNEX_ASSETS), 0);
        testing::internal::CaptureStderr();  // the recording device's textures hold no mips: one message each
        EXPECT_EQ(InitDirect3D(kWindow), S_OK);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(chdir(previous), 0);
        return d;
    }();
    return *device;
}

// The device calls that mark the start-up's steps, repeats folded into one.
std::vector<std::string> StartUpSteps(const vxtest::RecordingDevice& device) {
    std::vector<std::string> steps;
    for (const vxtest::DeviceCall& c : device.Calls()) {
        std::string step;
        if (c.name == "SetRenderState" && c.args[0] == D3DRS_ZENABLE)
            step = c.args[1] == D3DZB_TRUE ? "depth test on" : "depth test off";
        else if (c.name == "SetRenderState" && c.args[0] == D3DRS_AMBIENT)
            step = c.args[1] == 0xFFFFFFFFu ? "white ambient" : "other ambient";
        else if (c.name == "SetRenderState")
            step = "render state " + std::to_string(c.args[0]);
        else if (c.name == "SetLight" || c.name == "LightEnable")
            step = c.name + " " + std::to_string(c.args[0]);
        else if (c.name == "CreateVertexBuffer" || c.name == "CreateIndexBuffer" || c.name == "CreateTexture")
            step = "resources";
        if (!step.empty() && (steps.empty() || steps.back() != step)) steps.push_back(step);
    }
    return steps;
}

TEST(StartUp, CreatesAWindowedDeviceThenSetsUpDepthSceneLightAndFontInThatOrder) {
    vxtest::RecordingDevice& device = StartedDevice();
    const FakeDirect3D& d3d = *g_fake;

    EXPECT_EQ(g_sdkVersion, 32u);
    EXPECT_EQ(d3d.creations, 1);
    EXPECT_EQ(d3d.adapter, static_cast<UINT>(D3DADAPTER_DEFAULT));
    EXPECT_EQ(d3d.type, D3DDEVTYPE_HAL);
    EXPECT_EQ(d3d.window, kWindow);
    EXPECT_EQ(d3d.behaviour, static_cast<DWORD>(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
    // Zero-filled, then: discard swap, windowed, a 16-bit depth buffer. Zero also
    // means the client area's size, the display's format, one back buffer and
    // presentation on the vertical retrace.
    D3DPRESENT_PARAMETERS want = {};
    want.SwapEffect = D3DSWAPEFFECT_DISCARD;
    want.Windowed = TRUE;
    want.EnableAutoDepthStencil = TRUE;
    want.AutoDepthStencilFormat = D3DFMT_D16;
    EXPECT_EQ(memcmp(&d3d.params, &want, sizeof(want)), 0)
        << "windowed " << d3d.params.Windowed << ", depth " << d3d.params.EnableAutoDepthStencil << " format "
        << d3d.params.AutoDepthStencilFormat << ", interval " << d3d.params.PresentationInterval << ", swap "
        << d3d.params.SwapEffect << ", size " << d3d.params.BackBufferWidth << "x" << d3d.params.BackBufferHeight;

    // The depth test before the scene is loaded, the light and ambient level after
    // it, the font last.
    EXPECT_EQ(StartUpSteps(device), (std::vector<std::string>{"depth test on", "resources", "SetLight 1", "LightEnable 1",
                                                               "white ambient", "resources"}));
    EXPECT_NE(g_textOverlay.GetFont(), nullptr);
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));  // left at its default
    BOOL on = FALSE;
    EXPECT_EQ(device.GetLightEnable(1, &on), D3D_OK);
    EXPECT_TRUE(on);
    D3DLIGHT9 light;
    EXPECT_EQ(device.GetLight(0, &light), D3DERR_INVALIDCALL) << "light 0 is never set";
}

// Without a Direct3D object or a device, start-up stops there: no scene, light or font.
TEST(StartUp, StopsAtAMissingDirect3DObjectOrDevice) {
    vxhost::UseNonBlockingMessageBoxes(true);
    vxtest::RecordingDevice device;
    FakeDirect3D d3d;
    d3d.device = &device;
    d3d.result = D3DERR_NOTAVAILABLE;
    struct Case {
        const char* what;
        FakeDirect3D* created;
        int creations;
    } cases[] = {
        {"no Direct3D object", nullptr, 0},
        {"no HAL device", &d3d, 1},
    };
    SceneRoot* const root = g_sceneRoot;
    ID3DXFont* const font = g_textOverlay.GetFont();
    IDirect3D9* const direct3d = g_direct3d;  // a started game's, when another test started it
    IDirect3DDevice9* const started = g_device;
    FakeDirect3D* const fake = g_fake;
    for (const Case& c : cases) {
        g_fake = c.created;
        g_direct3d = nullptr;
        g_device = nullptr;
        EXPECT_EQ(InitDirect3D(kWindow), E_FAIL) << c.what;
        EXPECT_EQ(g_direct3d, c.created) << c.what << ": kept for Cleanup to release";
        EXPECT_EQ(g_device, nullptr) << c.what;
        EXPECT_EQ(d3d.creations, c.creations) << c.what;
        EXPECT_EQ(g_sceneRoot, root) << c.what << ": no scene built";
        EXPECT_EQ(g_textOverlay.GetFont(), font) << c.what << ": no font made";
    }
    g_fake = fake;
    g_direct3d = direct3d;
    g_device = started;
}

// One frame of the shipped city in the chase view, the car moving into an obstacle.
class WholeFrame : public testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        device = &StartedDevice();
        g_input = new InputDevices(NULL, NULL);  // no devices: the reads find nothing
        g_sceneRoot->GetActiveCamera()->SetViewMode(2);
        g_car.Accelerate(5.0f);
        for (int i = 0; i < 30; ++i) RenderFrame(kDt);

        // Obstacle slot 98 (index 97) moved right in front of the car, its near face
        // half a unit behind the car's front corners.
        const Vector3 p = g_car.GetPosition();
        ASSERT_EQ(g_car.GetYaw(), 0.0f);  // heading -z, straight on
        MeshObject& obstacle = g_cityMap.Placement(97);
        obstacle.SetPosition(Vector3(p.x, 0.0f, p.z - g_car.GetLength() / 2 - 10.0f + 0.5f));
        obstacle.SetYaw(0.0f);
        obstacle.SetLength(20.0f);
        obstacle.SetWidth(20.0f);
        obstacle.SetRadius(15.0f);
    }
    void TearDown() override {
        delete g_input;
        g_input = nullptr;
    }

    // What each draw of the frame is, by the vertices it reads.
    std::string Kind(const vxtest::DrawRecord& d) {
        if (d.call == "DrawPrimitiveUP" && (d.fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) return "overlay";
        if (Reads(d, g_car)) return "car";
        if (Reads(d, g_pedestrian)) return "man";
        for (int i = 0; i < CityMap::kModelSlots; ++i)
            if (g_cityMap.IsModelLoaded(i) && Reads(d, g_cityMap.Model(i))) return "city";
        return "sky and billboard";
    }
    static bool Reads(const vxtest::DrawRecord& d, const MeshObject& object) {
        if (!object.GetMesh()) return false;
        IDirect3DVertexBuffer9* vb = nullptr;
        object.GetMesh()->GetVertexBuffer(&vb);
        vb->Release();
        return d.stream0 == vb;
    }

    vxtest::RecordingDevice* device = nullptr;
};

TEST_F(WholeFrame, CollidesStepsFollowsThenDrawsSkyCityCarAndOverlayAndPresents) {
    // The frame's game state, worked out in order on copies: collisions on the
    // positions the last frame left, then both steps.
    auto city = std::make_unique<CityMap>(g_cityMap);
    Car car = g_car;
    Pedestrian man = g_pedestrian;
    city->Collide(car);
    ASSERT_NE(car.GetPosition(), g_car.GetPosition()) << "the car was pushed out of the obstacle";
    city->Collide(man);
    car.SetScale(2.5f, 2.5f, 2.5f);
    car.Step(kDt);
    man.Step(kDt);
    // Stepping first would end elsewhere: the order shows.
    auto otherCity = std::make_unique<CityMap>(g_cityMap);
    Car stepFirst = g_car;
    stepFirst.Step(kDt);
    otherCity->Collide(stepFirst);
    ASSERT_NE(stepFirst.GetPosition(), car.GetPosition());

    device->ClearLog();
    RenderFrame(kDt);

    EXPECT_EQ(g_car.GetPosition(), car.GetPosition());
    EXPECT_EQ(g_car.GetVelocity(), car.GetVelocity());
    EXPECT_EQ(g_car.GetYaw(), car.GetYaw());
    EXPECT_EQ(g_pedestrian.GetPosition(), man.GetPosition());

    // The camera followed the car where this frame's step left it, and every draw
    // of the world saw that view.
    Camera* camera = g_sceneRoot->GetActiveCamera();
    EXPECT_EQ(camera->GetLookAt(), car.GetPosition());
    const Vector3 eye = camera->GetPosition(), at = car.GetPosition(), up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);

    // The whole frame, consecutive calls of one kind folded.
    std::vector<std::string> frame;
    size_t draw = 0;
    for (const vxtest::DeviceCall& c : device->Calls()) {
        std::string step;
        if (c.name == "Clear" || c.name == "BeginScene" || c.name == "EndScene" || c.name == "Present") {
            step = c.name;
        } else if (c.name == "SetTransform" && c.args[0] == D3DTS_VIEW) {
            step = "view";
        } else if (c.name.compare(0, 4, "Draw") == 0) {
            const vxtest::DrawRecord& d = device->Draws()[draw++];
            step = Kind(d);
            if (step != "overlay") {
                EXPECT_EQ(memcmp(&d.view, &view, sizeof(view)), 0) << "a draw of the " << step << " saw another view";
            }
        }
        if (!step.empty() && (frame.empty() || frame.back() != step)) frame.push_back(step);
    }
    EXPECT_EQ(draw, device->Draws().size());
    EXPECT_EQ(frame, (std::vector<std::string>{"Clear", "BeginScene", "view", "sky and billboard", "city", "car",
                                               "overlay", "EndScene", "Present"}));
}

// The frames that find the device lost only ask whether it can be reset, pausing in
// between. The default-pool buffers are let go before Reset (one still held elsewhere
// makes Reset fail, and the next frame tries again) and made again after it, with
// start-up's device state. The first frame back steps the car by the last frame's
// time, however long the device was lost.
TEST_F(WholeFrame, ALostDeviceIsWaitedForThenResetAndSetUpAsAtStart) {
    auto defaultPool = [this] {
        std::vector<const IUnknown*> live;
        for (const auto& vb : device->VertexBuffers())
            if (vb->pool == D3DPOOL_DEFAULT && vb->RefCount() > 0) live.push_back(vb.get());
        for (const auto& ib : device->IndexBuffers())
            if (ib->pool == D3DPOOL_DEFAULT && ib->RefCount() > 0) live.push_back(ib.get());
        return live;
    };
    const std::vector<const IUnknown*> before = defaultPool();
    ASSERT_EQ(before.size(), 3u);  // the sky's vertices and indices, the billboard's vertices
    vxtest::RecordingVertexBuffer* sky = nullptr;
    for (const auto& vb : device->VertexBuffers())
        if (vb.get() == before[0] || vb.get() == before[1] || vb.get() == before[2])
            if (vb->fvf == (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1)) sky = vb.get();
    ASSERT_NE(sky, nullptr);

    device->lost = true;
    RenderFrame(kDt);  // its Present tells the game
    const Vector3 where = g_car.GetPosition();

    device->ClearLog();
    const auto start = std::chrono::steady_clock::now();
    RenderFrame(kDt);
    RenderFrame(kDt);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(device->CallNames(), (std::vector<std::string>{"TestCooperativeLevel", "TestCooperativeLevel"}));
    EXPECT_GE(ms, 2.0 * Display::kLostPauseMs);
    EXPECT_EQ(g_car.GetPosition(), where);

    // Reset may be tried now, but the sky's vertices are still held elsewhere.
    sky->AddRef();
    device->resettable = true;
    device->ClearLog();
    RenderFrame(kDt);
    EXPECT_EQ(device->CallNames(),
              (std::vector<std::string>{"TestCooperativeLevel", "SetStreamSource", "SetIndices", "Reset"}));
    EXPECT_TRUE(device->lost);
    sky->Release();

    device->ClearLog();
    RenderFrame(kDt);
    ASSERT_FALSE(device->lost);
    ASSERT_GE(device->Calls().size(), 2u);
    EXPECT_EQ(device->Calls()[0].name, "TestCooperativeLevel");
    EXPECT_EQ(device->Calls()[1].name, "Reset");
    EXPECT_EQ(device->Calls()[1].args, (std::vector<uint64_t>{800, 600, TRUE}));  // the back buffer made at start
    EXPECT_EQ(StartUpSteps(*device),
              (std::vector<std::string>{"depth test on", "resources", "SetLight 1", "LightEnable 1", "white ambient"}));
    EXPECT_EQ(device->SamplerState(0, D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));  // the billboard's
    EXPECT_EQ(device->SamplerState(0, D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(device->SamplerState(0, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_POINT));
    EXPECT_EQ(device->Count("Present"), 0);  // that frame only brought the device back
    const std::vector<const IUnknown*> after = defaultPool();
    EXPECT_EQ(after.size(), 3u);
    for (const IUnknown* buffer : after) EXPECT_EQ(std::count(before.begin(), before.end(), buffer), 0);

    // Five seconds went by: the first frame back steps the car by one frame's time.
    auto city = std::make_unique<CityMap>(g_cityMap);
    Car car = g_car;
    city->Collide(car);
    car.SetScale(2.5f, 2.5f, 2.5f);
    car.Step(kDt);
    device->ClearLog();
    RenderFrame(5.0f);
    EXPECT_EQ(g_car.GetPosition(), car.GetPosition());
    EXPECT_EQ(g_car.GetVelocity(), car.GetVelocity());
    EXPECT_EQ(device->Count("Present"), 1);
}

// While the device is lost the keyboard is still read each frame: keys pressed and
// released meanwhile all arrive (the device's buffer holds 16 items), and Escape
// quits without waiting for the screen to come back.
TEST_F(WholeFrame, KeysAreReadWhileTheDeviceIsLost) {
    delete g_input;
    g_input = new InputDevices(NULL, NULL);
    g_input->Create();  // the platform's keyboard and mouse, fed with SDL events
    RenderFrame(kDt);
    PushKey(SDL_SCANCODE_UP, true);
    RenderFrame(kDt);
    const float held = g_car.GetThrottle();

    device->lost = true;
    RenderFrame(kDt);  // its Present tells the game
    for (int frame = 0; frame < 3; ++frame) {  // 24 items the game has no use for
        for (int i = 0; i < 4; ++i) {
            PushKey(SDL_SCANCODE_A, true);
            PushKey(SDL_SCANCODE_A, false);
        }
        RenderFrame(kDt);
    }
    PushKey(SDL_SCANCODE_UP, false);
    RenderFrame(kDt);

    EXPECT_FALSE(TakeQuit());
    PushKey(SDL_SCANCODE_ESCAPE, true);
    RenderFrame(kDt);
    ASSERT_TRUE(device->lost);
    EXPECT_TRUE(TakeQuit());
    PushKey(SDL_SCANCODE_ESCAPE, false);
    RenderFrame(kDt);
    TakeQuit();

    device->resettable = true;
    RenderFrame(kDt);
    ASSERT_FALSE(device->lost);
    RenderFrame(kDt);
    EXPECT_EQ(g_car.GetThrottle(), held - 0.15f) << "Up's release eased the throttle off";
}

// A device change makes the next controller read look for a controller, which may
// take long: the frame after it steps the car by the last frame's time, not by the
// time the search took.
TEST_F(WholeFrame, TheFrameAfterAControllerSearchIsClamped) {
    NoteDeviceChange();
    RenderFrame(kDt);
    auto city = std::make_unique<CityMap>(g_cityMap);
    Car car = g_car;
    city->Collide(car);
    car.SetScale(2.5f, 2.5f, 2.5f);
    car.Step(kDt);
    RenderFrame(2.0f);
    EXPECT_EQ(g_car.GetPosition(), car.GetPosition());

    // Without a device change frames take their own time.
    car = g_car;
    city = std::make_unique<CityMap>(g_cityMap);
    city->Collide(car);
    car.Step(0.1f);
    RenderFrame(0.1f);
    EXPECT_EQ(g_car.GetPosition(), car.GetPosition());
}

}  // namespace
