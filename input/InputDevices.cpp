// The player's input devices: opening DirectInput, the keyboard, the mouse and the
// game controller; once per frame, the keyboard's buffered items through the key
// table (Alt+Enter noted for the display), the mouse's items as the man's view,
// and the controller's state through the pad controls.
#include "input/InputDevices.h"

#include "drive/Drive.h"
#include "game/Pedestrian.h"
#include "input/DeviceSetup.h"
#include "input/KeyTable.h"
#include "state/GameState.h"
#include "state/Settings.h"

InputDevices* g_input = nullptr;
IDirectInputDevice8A* g_mouse = nullptr;
DIDEVICEOBJECTDATA g_keyItems[kKeyItemCount];

void InitInput(HINSTANCE hInstance, HWND hWnd) {
    g_input = new InputDevices(hInstance, hWnd);
    g_input->Create();
}

InputDevices::InputDevices(HINSTANCE hInstance, HWND hWnd)
    : m_carMode(true),
      m_hInstance(hInstance),
      m_hWnd(hWnd),
      m_directInput(nullptr),
      m_keyboard(nullptr),
      m_mouseUnacquired(false),
      m_altKeys(0),
      m_fullScreenToggle(false),
      m_lookCarry{0.0f, 0.0f} {}

bool InputDevices::Create() {
    m_carMode = true;
    void* directInput = nullptr;
    if (DirectInput8Create(m_hInstance, 0x0800, IID_IDirectInput8A, &directInput, nullptr) != DI_OK) {
        MessageBoxA(m_hWnd, "Impossible de cr\xE9" "er objet DirectInput", "Erreur critique", MB_OK);
        directInput = nullptr;
    }
    m_directInput = static_cast<IDirectInput8A*>(directInput);
    CreateKeyboard(m_hWnd);
    CreateMouse(m_hWnd);
    m_controller.Open(m_directInput, m_hWnd);
    return true;
}

bool InputDevices::CreateKeyboard(HWND hWnd) {
    SetUpKeyboard(m_directInput, hWnd, &m_keyboard);
    return true;
}

bool InputDevices::CreateMouse(HWND hWnd) {
    m_mouseUnacquired = !SetUpMouse(m_directInput, hWnd, &g_mouse) && g_mouse;
    return true;
}

void InputDevices::ReadKeyboard() {
    DWORD count = 0;
    bool missed = false;  // items were lost: the buffer was full, or the read failed
    if (m_keyboard) {
        count = kKeyItemCount;
        // DI_BUFFEROVERFLOW still delivers the items kept; a failed read delivers none.
        const HRESULT read = m_keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), g_keyItems, &count, 0);
        if (FAILED(read)) count = 0;
        if (count > kKeyItemCount) count = kKeyItemCount;
        missed = FAILED(read) || read == DI_BUFFEROVERFLOW;
    }
    g_drive.Keys(g_keyItems, count);
    if (!g_drive.Watching()) {
        for (DWORD i = 0; i < count; ++i) ApplyKey(g_keyItems[i], true);
    } else {
        // Watching a drive: the watcher's keys act on the watch, then the drive's own
        // keys of this frame act on the game (its Alt+Enter is not the watcher's).
        for (DWORD i = 0; i < count; ++i)
            if (!g_drive.WatcherKey(g_keyItems[i].dwOfs, (g_keyItems[i].dwData & 0x80) != 0))
                ApplyKey(g_keyItems[i], true);
        const DWORD recorded = g_drive.RecordedKeys(g_keyItems, kKeyItemCount);
        for (DWORD i = 0; i < recorded; ++i) ApplyKey(g_keyItems[i], false);
    }
    // Alt is followed through the items, which keep its timing against Enter's; when
    // some were lost (an Alt release among them would leave Alt held, and a plain
    // Enter would switch the screen), the keyboard's state puts it right.
    if (missed) m_altKeys = AltKeysNow();
}

void InputDevices::ApplyKey(const DIDEVICEOBJECTDATA& item, bool windowKeys) {
    const DWORD key = item.dwOfs;
    const bool down = (item.dwData & 0x80) != 0;
    if (windowKeys && (key == DIK_LMENU || key == DIK_RMENU)) {
        const unsigned bit = key == DIK_LMENU ? 1u : 2u;
        m_altKeys = down ? (m_altKeys | bit) : (m_altKeys & ~bit);
    } else if (windowKeys && down && g_settings.ActionOf(key) == kFullScreen &&
               (m_altKeys || (key != DIK_RETURN && key != DIK_NUMPADENTER))) {
        // Enter switches only with Alt held; another key bound by the player, alone.
        m_fullScreenToggle = !m_fullScreenToggle;
    }
    m_pad.KeyTouched(key, m_carMode);  // a key takes its control back from the pad
    DispatchKey(key, down, m_carMode);
}

unsigned InputDevices::AltKeysNow() {
    BYTE keys[256];
    if (!m_keyboard || FAILED(m_keyboard->GetDeviceState(sizeof(keys), keys))) return 0;
    return ((keys[DIK_LMENU] & 0x80) ? 1u : 0u) | ((keys[DIK_RMENU] & 0x80) ? 2u : 0u);
}

bool InputDevices::TakeFullScreenToggle() {
    const bool toggle = m_fullScreenToggle;
    m_fullScreenToggle = false;
    return toggle;
}

void InputDevices::ReadController(float elapsed) {
    DIJOYSTATE2 state;
    if (g_drive.Pad(state, m_controller.Read(state))) m_pad.Apply(state, elapsed, m_carMode);
    else m_pad.Release(m_carMode);
}

void InputDevices::ReadMouse() {
    DIDEVICEOBJECTDATA item;
    while (NextMouseItem(item)) {
        g_drive.MouseItem(item);
        if (!g_drive.Watching()) ApplyMouse(item);  // the watcher's mouse does not move the drive
    }
    for (const DIDEVICEOBJECTDATA& recorded : g_drive.RecordedMouse()) ApplyMouse(recorded);
}

bool InputDevices::NextMouseItem(DIDEVICEOBJECTDATA& item) {
    if (!g_mouse) return false;
    // After a failed Acquire the mouse is tried again each frame, so that it comes
    // back once the window is in front again.
    if (m_mouseUnacquired) {
        if (g_mouse->Acquire() != DI_OK) return false;
        m_mouseUnacquired = false;
    }
    memset(&item, 0, sizeof(item));
    DWORD count = 1;
    HRESULT result = g_mouse->GetDeviceData(sizeof(item), &item, &count, 0);
    if (result == DIERR_INPUTLOST) {
        if (g_mouse->Acquire() != DI_OK) {
            m_mouseUnacquired = true;
            return false;
        }
        count = 1;
        result = g_mouse->GetDeviceData(sizeof(item), &item, &count, 0);
    }
    return SUCCEEDED(result) && count != 0;
}

void InputDevices::ApplyMouse(const DIDEVICEOBJECTDATA& item) {
    if (item.dwOfs == DIMOFS_X || item.dwOfs == DIMOFS_Y) m_pad.MouseMoved();  // the view is the mouse's again
    const LONG counts = static_cast<LONG>(item.dwData);
    if (item.dwOfs == DIMOFS_X) Look(0, counts);
    else if (item.dwOfs == DIMOFS_Y) Look(1, g_settings.mouseInvertY ? -counts : counts);
}

void InputDevices::Look(int axis, LONG counts) {
    // The player's sensitivity scales the counts; fractions of a count wait for the
    // next item, so a low sensitivity still turns smoothly. At 1 the counts pass as read.
    const float scaled = static_cast<float>(counts) * g_settings.mouseSensitivity + m_lookCarry[axis];
    const int whole = static_cast<int>(scaled);  // towards zero
    m_lookCarry[axis] = scaled - static_cast<float>(whole);
    if (whole != 0 || g_settings.mouseSensitivity == 1.0f)
        g_pedestrian.MouseLook(axis == 0 ? Pedestrian::kHeadingAxis : Pedestrian::kPitchAxis, whole);
}
