// Device set-up: every failing step shows its own message and set-up goes on;
// a device that could not be created is never called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/DeviceSetup.h"
#include "vxhost.h"

using Log = std::vector<std::string>;

namespace {

// A device whose steps answer DI_OK except the one named in `failing`.
class StepDevice : public IDirectInputDevice8A {
public:
    // Names the one step that answers DIERR_GENERIC. An empty string, or "CreateDevice", lets
    // every device step succeed.
    std::string failing;
    // Records every device step in call order, so whole sequences can be compared.
    Log calls;

    HRESULT Step(const char* name) {
        calls.push_back(name);
        return failing == name ? DIERR_GENERIC : DI_OK;
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetProperty(REFGUID, LPDIPROPHEADER) override { return DI_OK; }
    // The only property expected is DIPROP_BUFFERSIZE for the whole device, with 16 items. Its
    // header must be sized for a DIPROPDWORD.
    HRESULT SetProperty(REFGUID guid, LPCDIPROPHEADER header) override {
        const DIPROPDWORD* p = reinterpret_cast<const DIPROPDWORD*>(header);
        EXPECT_TRUE(IsEqualGUID(guid, DIPROP_BUFFERSIZE));
        EXPECT_EQ(p->diph.dwSize, sizeof(DIPROPDWORD));
        EXPECT_EQ(p->diph.dwHeaderSize, sizeof(DIPROPHEADER));
        EXPECT_EQ(p->diph.dwHow, DWORD(DIPH_DEVICE));
        EXPECT_EQ(p->dwData, 16u);
        return Step("SetProperty");
    }
    HRESULT Acquire() override { return Step("Acquire"); }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD, LPVOID) override { return DI_OK; }
    HRESULT GetDeviceData(DWORD, LPDIDEVICEOBJECTDATA, LPDWORD, DWORD) override { return DI_OK; }
    // Any format other than c_dfDIKeyboard is logged as the mouse. It fails under its own method
    // name rather than through Step, because the logged name differs from that name.
    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override {
        calls.push_back(format == &c_dfDIKeyboard ? "Format(keyboard)" : "Format(mouse)");
        return failing == "SetDataFormat" ? DIERR_GENERIC : DI_OK;
    }
    HRESULT SetEventNotification(HANDLE) override { return Step("SetEventNotification"); }
    // The flags become a label. The keyboard must ask for nonexclusive background and the mouse
    // for exclusive foreground. Any other combination logs Level(?), so the sequence comparison
    // fails.
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        calls.push_back(flags == (DISCL_NONEXCLUSIVE | DISCL_BACKGROUND) ? "Level(nonexclusive background)"
                        : flags == (DISCL_EXCLUSIVE | DISCL_FOREGROUND) ? "Level(exclusive foreground)"
                                                                         : "Level(?)");
        return failing == "SetCooperativeLevel" ? DIERR_GENERIC : DI_OK;
    }
    HRESULT Poll() override { return DI_NOEFFECT; }
};

// Hands out its single StepDevice. When failCreate is set, it gives null with DIERR_DEVICENOTREG
// instead, so creation failure is played by the factory, not the device.
class StepInput : public IDirectInput8A {
public:
    StepDevice device;
    bool failCreate = false;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT CreateDevice(REFGUID, LPDIRECTINPUTDEVICE8A* out, LPUNKNOWN outer) override {
        // The setup code must not pass an aggregating outer object.
        EXPECT_EQ(outer, nullptr);
        *out = failCreate ? nullptr : &device;
        return failCreate ? DIERR_DEVICENOTREG : DI_OK;
    }
    HRESULT EnumDevices(DWORD, LPDIENUMDEVICESCALLBACKA, LPVOID, DWORD) override { return DI_OK; }
};

struct StepCase {
    bool mouse;
    const char* failing;   // the step that fails ("" for none, "CreateDevice")
    const char* message;   // the message shown, UTF-8 as it reaches stderr ("" for none)
};

// Each row pairs a device and a failing step with its own message text. The mouse has a
// SetEventNotification step that the keyboard lacks.
const StepCase kCases[] = {
    {false, "", ""},
    {false, "CreateDevice", "Impossible d'obtenir le device clavier"},
    {false, "SetDataFormat", "Impossible de d\u00e9finir le format de donn\u00e9e"},
    {false, "SetCooperativeLevel", "Impossible de sp\u00e9cifi\u00e9 le niveau de coop\u00e9ration"},
    {false, "SetProperty", "Impossible de d\u00e9finir la taille du tampon du clavier"},
    {false, "Acquire", "Impossible d'acquirir le clavier"},
    {true, "", ""},
    {true, "CreateDevice", "Impossible d'obtenir le device de la souris"},
    {true, "SetDataFormat", "Impossible de d\u00e9finir le format de donn\u00e9e de la souris"},
    {true, "SetCooperativeLevel", "Impossible  de d\u00e9finir le niveau de coop\u00e9ration de la souris"},
    {true, "SetEventNotification", "Impossible  de notifier l'\u00e9v\u00e9nement "},
    {true, "SetProperty", "Impossible  de notifier les propri\u00e9t\u00e9s de la souris "},
    {true, "Acquire", "Impossible  d'acquirir la souris "},
};

}  // namespace

TEST(DeviceSetupTest, EachFailingStepShowsItsMessageAndSetUpGoesOn) {
    // The expected text below is what each shown message box writes to stderr, in the form
    // "MessageBox: <title>: <text>".
    vxhost::UseNonBlockingMessageBoxes(true);
    // A failing step does not stop set-up, so every case other than CreateDevice expects the
    // complete list.
    const Log keyboardSteps = {"Format(keyboard)", "Level(nonexclusive background)", "SetProperty", "Acquire"};
    const Log mouseSteps = {"Format(mouse)", "Level(exclusive foreground)", "SetEventNotification", "SetProperty",
                            "Acquire"};
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(std::string(c.mouse ? "mouse " : "keyboard ") + c.failing);
        StepInput input;
        input.failCreate = std::string(c.failing) == "CreateDevice";
        input.device.failing = c.failing;
        // Starts null so the test can see what set-up writes back.
        IDirectInputDevice8A* device = nullptr;
        testing::internal::CaptureStderr();
        bool acquired = false;
        if (c.mouse)
            acquired = SetUpMouse(&input, nullptr, &device);
        else
            SetUpKeyboard(&input, nullptr, &device);
        const std::string shown = testing::internal::GetCapturedStderr();
        // Example: a failing keyboard Acquire expects "MessageBox: Erreur critique: Impossible
        // d'acquirir le clavier" followed by a newline. An empty message expects no output at all.
        const std::string expected = *c.message ? std::string("MessageBox: Erreur critique: ") + c.message + "\n" : "";
        EXPECT_EQ(shown, expected);
        if (input.failCreate) {
            EXPECT_EQ(device, nullptr);
            EXPECT_TRUE(input.device.calls.empty());  // a device that does not exist is never called
        } else {
            EXPECT_EQ(device, &input.device);
            EXPECT_EQ(input.device.calls, c.mouse ? mouseSteps : keyboardSteps);
        }
        // Only the mouse set-up reports a result. It is false only when Acquire or creation
        // failed, so a failing SetProperty still counts as acquired.
        if (c.mouse) {
            const std::string failing = c.failing;
            EXPECT_EQ(acquired, failing != "Acquire" && failing != "CreateDevice");
        }
    }
}

TEST(DeviceSetupTest, WithoutDirectInputThereIsNothingToOpen) {
    vxhost::UseNonBlockingMessageBoxes(true);
    // A non-null starting value shows that set-up overwrites the output even when there is no
    // DirectInput.
    IDirectInputDevice8A* keyboard = reinterpret_cast<IDirectInputDevice8A*>(1);
    IDirectInputDevice8A* mouse = reinterpret_cast<IDirectInputDevice8A*>(1);
    testing::internal::CaptureStderr();
    SetUpKeyboard(nullptr, nullptr, &keyboard);
    // With a null DirectInput, neither device is created, no message is shown, and the mouse
    // reports failure.
    EXPECT_FALSE(SetUpMouse(nullptr, nullptr, &mouse));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(keyboard, nullptr);
    EXPECT_EQ(mouse, nullptr);
}
