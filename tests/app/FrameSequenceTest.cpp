// The per-frame sequence and the device setup on a recording device: the order of
// a frame, a zero elapsed time, a failed BeginScene, the light, and the release
// order at exit.
#include <gtest/gtest.h>

#include <d3d9.h>

#include <string>
#include <vector>

#include "app/Direct3D.h"
#include "app/Globals.h"
#include "app/RenderFrame.h"
#include "app/WinMain.h"
#include "game/Car.h"
#include "game/Pedestrian.h"
#include "input/InputDevices.h"
#include "scene/SceneRoot.h"
#include "state/GameState.h"
#include "support/RecordingDevice.h"

namespace {

uint64_t Bits(float f) {
    uint32_t u;
    memcpy(&u, &f, sizeof(u));
    return u;
}

// The car's stepped state, to see whether a frame stepped it.
std::vector<float> CarState() {
    std::vector<float> s;
    for (int w = 0; w < 4; ++w) s.push_back(g_car.GetWheelSpin(w));
    s.push_back(g_car.GetLocalVelocity().x);
    s.push_back(g_car.GetVelocity().x);
    s.push_back(g_car.GetVelocity().z);
    return s;
}

class FrameSequence : public testing::Test {
protected:
    void SetUp() override {
        g_device = &m_device;
        g_sceneRoot = new SceneRoot(&m_device);
        g_sceneRoot->CreateCamera(nullptr, Vector3(30, 4, 0), Vector3(0, 10, -10), -1);
        g_input = new InputDevices(NULL, NULL);  // no devices opened: reads do nothing
        g_fpsFrames = g_fpsShown = g_fpsTime = 0.0f;
        g_car.SetScale(1, 1, 1);
        g_car.Accelerate(5.0f);  // throttle 0.5, so that a step shows
        m_device.ClearLog();
    }
    void TearDown() override {
        delete g_input;
        g_input = nullptr;
        g_sceneRoot = nullptr;  // the scene root is never destroyed in the game either
        g_device = nullptr;
    }
    vxtest::RecordingDevice m_device;
};

TEST_F(FrameSequence, ClearsBeginsDrawsEndsAndPresentsInThatOrder) {
    RenderFrame(1.0f / 60);
    std::vector<std::string> names = m_device.CallNames();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "Clear");
    EXPECT_EQ(names[1], "BeginScene");
    EXPECT_EQ(names[names.size() - 2], "EndScene");
    EXPECT_EQ(names.back(), "Present");
    EXPECT_EQ(m_device.Count("Present"), 1);
    const vxtest::DeviceCall& clear = m_device.Calls()[0];
    EXPECT_EQ(clear.args, (std::vector<uint64_t>{0, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC8C8C8u, Bits(1.0f), 0}));

    EXPECT_TRUE(m_device.TransformWasSet(D3DTS_VIEW));  // the camera followed and set the view
    EXPECT_EQ(g_car.GetScale(), Vector3(2.5f, 2.5f, 2.5f));
    EXPECT_EQ(g_fpsFrames, 1.0f);
    EXPECT_FLOAT_EQ(g_fpsTime, 1.0f / 60);
}

TEST_F(FrameSequence, ZeroElapsedDrawsButDoesNotStepTheCar) {
    RenderFrame(1.0f / 60);
    std::vector<float> before = CarState();
    m_device.ClearLog();
    RenderFrame(0.0f);  // a second frame on the same timer tick
    EXPECT_EQ(CarState(), before);
    EXPECT_EQ(m_device.Count("EndScene"), 1);
    EXPECT_EQ(g_fpsFrames, 2.0f);  // counted all the same
    RenderFrame(1.0f / 60);
    EXPECT_NE(CarState(), before);
}

TEST_F(FrameSequence, FailedBeginSceneOnlyClearsAndPresents) {
    m_device.beginSceneResult = D3DERR_INVALIDCALL;
    std::vector<float> before = CarState();
    RenderFrame(1.0f / 60);
    EXPECT_EQ(m_device.CallNames(), (std::vector<std::string>{"Clear", "BeginScene", "Present"}));
    EXPECT_EQ(CarState(), before);
    EXPECT_EQ(g_car.GetScale(), Vector3(1, 1, 1));
    EXPECT_EQ(g_fpsFrames, 0.0f);
    EXPECT_EQ(g_fpsTime, 0.0f);
}

TEST(DeviceSetup, LightOneAndWhiteAmbient) {
    vxtest::RecordingDevice device;
    g_device = &device;
    SetupLights();
    g_device = nullptr;

    D3DLIGHT9 light;
    ASSERT_EQ(device.GetLight(1, &light), D3D_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Diffuse.g, 0.85f);
    EXPECT_EQ(light.Diffuse.b, 0.85f);
    EXPECT_EQ(light.Diffuse.a, 0.0f);
    EXPECT_EQ(light.Specular.r + light.Specular.g + light.Specular.b + light.Specular.a, 4.0f);
    EXPECT_EQ(light.Ambient.r + light.Ambient.g + light.Ambient.b + light.Ambient.a, 0.0f);
    EXPECT_EQ(light.Direction.x, 1.0f);  // unnormalised
    EXPECT_EQ(light.Direction.y, -4.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    EXPECT_EQ(light.Range + light.Falloff + light.Attenuation0 + light.Theta + light.Phi, 0.0f);
    BOOL on = FALSE;
    device.GetLightEnable(1, &on);
    EXPECT_TRUE(on);
    EXPECT_EQ(device.Count("SetLight"), 1);  // light 0 is left alone
    EXPECT_EQ(device.RenderState(D3DRS_AMBIENT), 0xFFFFFFFFu);
    EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(TRUE));
}

// Release order at exit, logged by both fakes.
std::vector<std::string> g_released;

class LoggedDevice : public vxtest::RecordingDevice {
public:
    ULONG Release() override {
        g_released.push_back("device");
        return 0;
    }
};

class LoggedDirect3D : public IDirect3D9 {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override {
        g_released.push_back("direct3d");
        return 0;
    }
    UINT GetAdapterCount() override { return 1; }
    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override {
        return E_FAIL;
    }
};

TEST(Cleanup, ReleasesTheDeviceBeforeTheDirect3DObject) {
    LoggedDevice device;
    LoggedDirect3D direct3d;
    struct Case {
        bool withDevice;
        std::vector<std::string> expected;
    } cases[] = {
        {true, {"device", "direct3d"}},
        {false, {"direct3d"}},  // CreateDevice failed: the Direct3D object is still released
    };
    for (const Case& c : cases) {
        g_released.clear();
        g_direct3d = &direct3d;
        g_device = c.withDevice ? &device : nullptr;
        Cleanup();
        EXPECT_EQ(g_released, c.expected);
        EXPECT_EQ(g_device, nullptr);
        EXPECT_EQ(g_direct3d, nullptr);
        Cleanup();  // a second call releases nothing more
        EXPECT_EQ(g_released, c.expected);
    }
}

}  // namespace
