// Our DirectInput on SDL events: buffered items, overflow, repeats, the standard
// errors, focus loss, and scripted items from the automation seam.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dinput.h>

#include <vector>

#include "internal.h"
#include "vxhost.h"

namespace {

// Puts a synthetic key event on SDL's queue, which the keyboard device drains when it is read. A
// true `repeat` marks it as auto-repeat, and the keyboard tests expect such events to add no item.
void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// Sends a window focus change. The focus test expects the exclusive, foreground mouse to lose
// acquisition on `false`, while the background keyboard keeps buffering.
void PushFocus(bool gained) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

// Applies to the whole device through DIPH_DEVICE, with dwObj left at 0. The buffer test expects
// DIERR_ACQUIRED unless the device is unacquired first.
HRESULT SetBufferSize(IDirectInputDevice8A* device, DWORD items) {
    DIPROPDWORD p = {};
    p.diph.dwSize = sizeof(DIPROPDWORD);
    p.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    p.diph.dwHow = DIPH_DEVICE;
    p.dwData = items;
    return device->SetProperty(DIPROP_BUFFERSIZE, &p.diph);
}

class DirectInputTest : public ::testing::Test {
protected:
    // Version 0x0800 is required here, because 0x0700 is rejected with
    // DIERR_OLDDIRECTINPUTVERSION. Clearing the scripted items keeps anything a prior test queued
    // from merging into this test's reads.
    void SetUp() override {
        void* object = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8A, &object, nullptr), DI_OK);
        di = static_cast<IDirectInput8A*>(object);
        vxplat::Host().scripted.clear();
    }
    // Devices are released before the DirectInput object that created them. Flushing SDL's queue
    // drops events that were pushed but never read, so they cannot show up as items in the next
    // test.
    void TearDown() override {
        for (IDirectInputDevice8A* d : devices) d->Release();
        di->Release();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        vxplat::Host().scripted.clear();
    }
    // The format is chosen by comparing addresses, not GUID values, so callers pass the
    // GUID_SysKeyboard or GUID_SysMouse object itself. The device is recorded before its format is
    // set so that TearDown releases it even if a later expectation fails.
    IDirectInputDevice8A* Open(REFGUID guid, DWORD level) {
        IDirectInputDevice8A* device = nullptr;
        EXPECT_EQ(di->CreateDevice(guid, &device, nullptr), DI_OK);
        devices.push_back(device);
        EXPECT_EQ(device->SetDataFormat(&guid == &GUID_SysKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse), DI_OK);
        EXPECT_EQ(device->SetCooperativeLevel(nullptr, level), DI_OK);
        return device;
    }
    // Non-exclusive and background, so it keeps receiving keys after the window loses focus.
    IDirectInputDevice8A* Keyboard() {
        IDirectInputDevice8A* k = Open(GUID_SysKeyboard, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
        EXPECT_EQ(k->Acquire(), DI_OK);
        return k;
    }
    // Exclusive and foreground, so losing focus takes the acquisition away.
    IDirectInputDevice8A* Mouse() {
        IDirectInputDevice8A* m = Open(GUID_SysMouse, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
        EXPECT_EQ(m->Acquire(), DI_OK);
        return m;
    }
    // Reads up to `capacity` items; returns the result and fills `items`.
    HRESULT Read(IDirectInputDevice8A* device, std::vector<DIDEVICEOBJECTDATA>& items, DWORD capacity = 32,
                 DWORD flags = 0) {
        // Refills `items` with `capacity` zeroed records and passes that count in `n`. The device
        // overwrites `n` with the number it filled, and the resize trims to it; for example,
        // capacity 32 and 5 items leave a size of 5.
        items.assign(capacity, DIDEVICEOBJECTDATA{});
        DWORD n = capacity;
        HRESULT hr = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), items.data(), &n, flags);
        items.resize(n);
        return hr;
    }
    IDirectInput8A* di = nullptr;
    std::vector<IDirectInputDevice8A*> devices;
};

}  // namespace

// Seven events yield five items: the auto-repeat and the second Escape press without a release are
// dropped. 0x80 means down and 0 means up, sequence numbers strictly increase, and timestamps
// never go back.
TEST_F(DirectInputTest, KeysArriveAsOrderedStateChangesWithDikCodes) {
    IDirectInputDevice8A* k = Keyboard();
    PushKey(SDL_SCANCODE_UP, true);
    PushKey(SDL_SCANCODE_UP, true, true);  // auto-repeat: not a change
    PushKey(SDL_SCANCODE_RCTRL, true);
    PushKey(SDL_SCANCODE_UP, false);
    PushKey(SDL_SCANCODE_F11, true);
    PushKey(SDL_SCANCODE_ESCAPE, true);
    PushKey(SDL_SCANCODE_ESCAPE, true);    // a second press without release is no change either
    std::vector<DIDEVICEOBJECTDATA> items;
    ASSERT_EQ(Read(k, items), DI_OK);
    const DWORD expected[][2] = {{DIK_UP, 0x80}, {DIK_RCONTROL, 0x80}, {DIK_UP, 0}, {DIK_F11, 0x80},
                                 {DIK_ESCAPE, 0x80}};
    ASSERT_EQ(items.size(), 5u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].dwOfs, expected[i][0]) << i;
        EXPECT_EQ(items[i].dwData, expected[i][1]) << i;
        if (i > 0) {
            EXPECT_GT(items[i].dwSequence, items[i - 1].dwSequence);
            EXPECT_GE(items[i].dwTimeStamp, items[i - 1].dwTimeStamp);
        }
    }
    // A read without DIGDD_PEEK consumes what it returned, so the buffer is now empty.
    ASSERT_EQ(Read(k, items), DI_OK);
    EXPECT_TRUE(items.empty());
}

// Eighteen changes arrive against 16 slots. The first 16 are kept, so item 0 is the first press
// and item 15 is the eighth release. The two dropped changes are never delivered, and the next
// read returns DI_OK with no items.
TEST_F(DirectInputTest, OverflowKeepsTheOldestAndIsReportedOnce) {
    IDirectInputDevice8A* k = Keyboard();
    for (int i = 0; i < 9; ++i) {  // 18 changes into a 16-item buffer
        PushKey(SDL_SCANCODE_A, true);
        PushKey(SDL_SCANCODE_A, false);
    }
    std::vector<DIDEVICEOBJECTDATA> items;
    EXPECT_EQ(Read(k, items), DI_BUFFEROVERFLOW);
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[0].dwData, 0x80u);
    EXPECT_EQ(items[15].dwData, 0u);
    EXPECT_EQ(Read(k, items), DI_OK);
    EXPECT_TRUE(items.empty());
}

TEST_F(DirectInputTest, CapacityPeekRecordSizeAndBufferSize) {
    IDirectInputDevice8A* k = Keyboard();
    for (SDL_Scancode s : {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3}) PushKey(s, true);
    std::vector<DIDEVICEOBJECTDATA> items;
    // A peek with capacity 2 returns DIK_1 and DIK_2 but keeps them. The plain read that follows
    // returns the same two, which leaves DIK_3 buffered.
    ASSERT_EQ(Read(k, items, 2, DIGDD_PEEK), DI_OK);  // peeking leaves the items
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(Read(k, items, 2), DI_OK);               // n in = capacity
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwOfs, DWORD(DIK_1));
    EXPECT_EQ(items[1].dwOfs, DWORD(DIK_2));
    // A caller built for 32-bit Windows passes 20-byte records: packed at 20 bytes.
    unsigned char records[2 * 20];
    // 0xCD fills the buffer as a marker so that any write beyond the returned records would show.
    memset(records, 0xCD, sizeof(records));
    DWORD n = 2;
    // There is room for two 20-byte records, but only DIK_3 remains, so `n` comes back as 1. Its
    // dwOfs is the first 4 bytes.
    ASSERT_EQ(k->GetDeviceData(20, reinterpret_cast<DIDEVICEOBJECTDATA*>(records), &n, 0), DI_OK);
    ASSERT_EQ(n, 1u);
    DWORD ofs;
    memcpy(&ofs, records, 4);
    EXPECT_EQ(ofs, DWORD(DIK_3));
    EXPECT_EQ(records[20], 0xCD);  // nothing written past the one record
    n = 1;
    // A 12-byte record is smaller than any accepted size and is refused.
    EXPECT_EQ(k->GetDeviceData(12, reinterpret_cast<DIDEVICEOBJECTDATA*>(records), &n, 0), DIERR_INVALIDPARAM);

    // The buffer size property: set while unacquired, read back.
    EXPECT_EQ(SetBufferSize(k, 4), DIERR_ACQUIRED);
    // The buffer size can only change while the device is unacquired, which is why the earlier
    // attempt failed with DIERR_ACQUIRED.
    ASSERT_EQ(k->Unacquire(), DI_OK);
    ASSERT_EQ(SetBufferSize(k, 4), DI_OK);
    DIPROPDWORD p = {};
    p.diph.dwSize = sizeof(DIPROPDWORD);
    p.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    ASSERT_EQ(k->GetProperty(DIPROP_BUFFERSIZE, &p.diph), DI_OK);
    EXPECT_EQ(p.dwData, 4u);
    ASSERT_EQ(k->Acquire(), DI_OK);
    // Five presses into the 4-item buffer, so the read reports overflow and returns the oldest
    // four.
    for (SDL_Scancode s : {SDL_SCANCODE_4, SDL_SCANCODE_5, SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8})
        PushKey(s, true);
    EXPECT_EQ(Read(k, items), DI_BUFFEROVERFLOW);
    EXPECT_EQ(items.size(), 4u);
}

// Each call is made before the step it depends on, so it answers with that step's error and sets
// `n` to 0.
TEST_F(DirectInputTest, ReadsBeforeSetUpAnswerTheDocumentedErrors) {
    IDirectInputDevice8A* device = nullptr;
    ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
    devices.push_back(device);
    DIDEVICEOBJECTDATA item;
    DWORD n = 1;
    EXPECT_EQ(device->GetDeviceData(sizeof(item), &item, &n, 0), DIERR_NOTINITIALIZED);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
    EXPECT_EQ(device->SetDataFormat(&c_dfDIMouse), DIERR_INVALIDPARAM);  // not the keyboard's format
    ASSERT_EQ(device->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // This Q arrives while the device is unacquired, so the read after Acquire finds it gone: `n`
    // is 0.
    PushKey(SDL_SCANCODE_Q, true);  // not acquired: not buffered
    n = 1;
    EXPECT_EQ(device->GetDeviceData(sizeof(item), &item, &n, 0), DIERR_NOTACQUIRED);
    EXPECT_EQ(n, 0u);
    // Exclusive and non-exclusive together conflict and are refused. Acquire then succeeds without
    // any cooperative level having been set.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    ASSERT_EQ(device->Acquire(), DI_OK);
    // Acquiring an already acquired device changes nothing and says so.
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    n = 1;
    EXPECT_EQ(device->GetDeviceData(sizeof(item), &item, &n, 0), DI_OK);
    EXPECT_EQ(n, 0u);

    IDirectInputDevice8A* other = nullptr;
    // No device has this GUID, so creation fails with DIERR_DEVICENOTREG.
    const GUID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(di->CreateDevice(unknown, &other, nullptr), DIERR_DEVICENOTREG);
    void* object = nullptr;
    // The too-old version fails and leaves `object` null.
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(object, nullptr);
}

// One motion event becomes two items, X then Y, holding relative values read back as signed. Wheel
// y of -1 becomes a Z of -120. SDL's right button becomes DIMOFS_BUTTON1.
TEST_F(DirectInputTest, MouseMotionWheelAndButtonsAsItems) {
    IDirectInputDevice8A* m = Mouse();
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = -4;
    e.motion.yrel = 6;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    std::vector<DIDEVICEOBJECTDATA> items;
    ASSERT_EQ(Read(m, items), DI_OK);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].dwOfs, DWORD(DIMOFS_X));
    EXPECT_EQ(LONG(items[0].dwData), -4);
    EXPECT_EQ(items[1].dwOfs, DWORD(DIMOFS_Y));
    EXPECT_EQ(LONG(items[1].dwData), 6);
    EXPECT_EQ(items[2].dwOfs, DWORD(DIMOFS_Z));
    EXPECT_EQ(LONG(items[2].dwData), -120);
    EXPECT_EQ(items[3].dwOfs, DWORD(DIMOFS_BUTTON1));
    EXPECT_EQ(items[3].dwData, 0x80u);
}

// Motion pushed after the focus loss never reaches the mouse. The first read reports
// DIERR_INPUTLOST, and later reads report DIERR_NOTACQUIRED.
TEST_F(DirectInputTest, LosingFocusLosesTheForegroundMouseButNotTheBackgroundKeyboard) {
    IDirectInputDevice8A* k = Keyboard();
    IDirectInputDevice8A* m = Mouse();
    PushFocus(false);
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 3;
    SDL_PushEvent(&e);  // in the background: the exclusive mouse sees nothing
    PushKey(SDL_SCANCODE_W, true);
    std::vector<DIDEVICEOBJECTDATA> items;
    EXPECT_EQ(Read(m, items), DIERR_INPUTLOST);
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(Read(m, items), DIERR_NOTACQUIRED);      // the loss is reported once
    // While the window is in the background, reacquiring is refused with DIERR_OTHERAPPHASPRIO.
    EXPECT_EQ(m->Acquire(), DIERR_OTHERAPPHASPRIO);    // not while in the background
    ASSERT_EQ(Read(k, items), DI_OK);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwOfs, DWORD(DIK_W));
    PushFocus(true);
    ASSERT_EQ(m->Acquire(), DI_OK);
    // The same event again, with xrel 3 and yrel 0, yields a single item. A zero Y is therefore
    // not buffered, whereas the earlier -4/6 motion gave two items.
    SDL_PushEvent(&e);
    ASSERT_EQ(Read(m, items), DI_OK);
    EXPECT_EQ(items.size(), 1u);
}

// Scripted items are keyed by the present count. Only those for the current frame merge into a
// read, and they are placed before the SDL items with lower sequence numbers. The item for frame +
// 1 stays queued.
TEST_F(DirectInputTest, ScriptedItemsOfTheFrameComeFirstAndOnlyOnce) {
    IDirectInputDevice8A* k = Keyboard();
    IDirectInputDevice8A* m = Mouse();
    const int frame = vxplat::Host().presentCount;
    vxhost::ScriptKey(frame, DIK_P, true);
    vxhost::ScriptKey(frame + 1, DIK_H, true);  // a later frame's item waits
    vxhost::ScriptMouse(frame, 7, -2);
    PushKey(SDL_SCANCODE_LEFT, true);
    std::vector<DIDEVICEOBJECTDATA> items;
    ASSERT_EQ(Read(k, items), DI_OK);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwOfs, DWORD(DIK_P));
    EXPECT_EQ(items[0].dwData, 0x80u);
    EXPECT_EQ(items[1].dwOfs, DWORD(DIK_LEFT));
    EXPECT_LT(items[0].dwSequence, items[1].dwSequence);
    ASSERT_EQ(Read(k, items), DI_OK);
    EXPECT_TRUE(items.empty());  // merged once per frame
    // The scripted mouse move of 7, -2 arrives as an X item of 7 followed by a Y item of -2.
    ASSERT_EQ(Read(m, items), DI_OK);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwOfs, DWORD(DIMOFS_X));
    EXPECT_EQ(LONG(items[0].dwData), 7);
    EXPECT_EQ(LONG(items[1].dwData), -2);
}
