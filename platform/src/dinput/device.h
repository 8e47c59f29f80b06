// DirectInput on the system's events: the system keyboard and mouse devices, fed
// by an event watch, read in buffered mode. Shared by the dinput*.cpp files only.
#pragma once

#include <dinput.h>

#include "com.h"
#include "internal.h"

namespace vxplat {

enum class DInputKind { Keyboard, Mouse };

class DInputDevice final : public Counted<IDirectInputDevice8A> {
public:
    static constexpr DWORD kDefaultBufferSize = 16;  // items kept between reads
    static constexpr DWORD kMaxBufferSize = 1024;    // larger requests are clamped

    explicit DInputDevice(DInputKind kind);
    ~DInputDevice();

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;

    HRESULT GetProperty(REFGUID rguidProp, LPDIPROPHEADER pdiph) override;
    HRESULT SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD cbData, LPVOID lpvData) override;
    HRESULT GetDeviceData(DWORD cbObjectData, LPDIDEVICEOBJECTDATA rgdod, LPDWORD pdwInOut,
                          DWORD dwFlags) override;
    HRESULT SetDataFormat(LPCDIDATAFORMAT lpdf) override;
    HRESULT SetEventNotification(HANDLE hEvent) override;
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwFlags) override;
    HRESULT Poll() override;

    // Every event, as the watch sees it.
    void OnEvent(const vxos::Event& event);

    HANDLE GetNotificationEvent() const { return m_event; }

private:
    struct Item {
        DWORD ofs;
        DWORD data;
        DWORD time;      // ms
        DWORD sequence;
    };

    bool Receiving() const;                       // acquired and allowed to see input now
    void PushBack(DWORD ofs, DWORD data, DWORD time);
    void PushFront(DWORD ofs, DWORD data, DWORD time);
    Item& At(DWORD i) { return m_items[(m_head + i) % m_bufferSize]; }
    void Flush();
    void MergeScripted();
    void SetRelativeMouse(bool on);
    void OnKey(const vxos::Event& key);
    void OnMouseButton(int button, bool down, DWORD time);

    DInputKind m_kind;
    LPCDIDATAFORMAT m_format = nullptr;
    DWORD m_cooperation = 0;      // DISCL_* flags, 0 until set
    uint32_t m_windowId = 0;      // window of the cooperative level, 0 if none
    HANDLE m_event = nullptr;     // stored, never signalled (the game polls)
    bool m_acquired = false;
    bool m_lost = false;          // focus lost while acquired: next read reports it
    bool m_relative = false;      // this device turned the relative mouse on
    bool m_overflow = false;      // items were dropped since the last read
    int m_scriptFrame = -1;       // frame whose scripted items are already merged

    DWORD m_bufferSize = kDefaultBufferSize;
    DWORD m_head = 0;
    DWORD m_count = 0;
    Item m_items[kMaxBufferSize];

    bool m_keyDown[256] = {};     // keyboard state, to keep only changes
    bool m_buttonDown[4] = {};
    LONG m_motion[3] = {};        // mouse movement since the last GetDeviceState
};

// Device registry and the event watch feeding it (dinput.cpp).
void RegisterInputDevice(DInputDevice* device);
void UnregisterInputDevice(DInputDevice* device);
// Whether a window counts as the foreground one: a window we have never seen
// lose focus does (a new window is in front on Windows), as does any window
// when the host runs offscreen.
bool InputWindowInForeground(uint32_t windowId);
// Next DirectInput sequence number, shared by all devices.
DWORD NextInputSequence();

}  // namespace vxplat
