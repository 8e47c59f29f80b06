// Step tables of the keyboard and mouse set-up, with the game's failure texts.
#include "input/DeviceSetup.h"

namespace {

const char kCaption[] = "Erreur critique";
// Depth, in items, of each device's input buffer; both the keyboard and the mouse get it.
const DWORD kDeviceBufferItems = 16;

// Any result other than DI_OK opens the box, success codes such as S_FALSE included; the caller
// goes on with its next step either way.
void Report(HWND hWnd, HRESULT result, const char* message) {
    if (result != DI_OK) MessageBoxA(hWnd, message, kCaption, MB_OK);
}

// dwObj 0 with DIPH_DEVICE applies the property to the whole device rather than one object, and
// dwSize is the full DIPROPDWORD so DirectInput reads dwData.
HRESULT SetBufferSize(IDirectInputDevice8A* device) {
    DIPROPDWORD property;
    property.diph.dwSize = sizeof(DIPROPDWORD);
    property.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    property.diph.dwObj = 0;
    property.diph.dwHow = DIPH_DEVICE;
    property.dwData = kDeviceBufferItems;
    return device->SetProperty(DIPROP_BUFFERSIZE, &property.diph);
}

}  // namespace

void SetUpKeyboard(IDirectInput8A* directInput, HWND hWnd, IDirectInputDevice8A** keyboard) {
    *keyboard = nullptr;
    // The out pointer is cleared first, so the caller sees null whenever no device was created.
    if (!directInput) return;  // DirectInput itself failed and has been reported
    Report(hWnd, directInput->CreateDevice(GUID_SysKeyboard, keyboard, nullptr),
           "Impossible d'obtenir le device clavier");
    IDirectInputDevice8A* device = *keyboard;
    // The steps that follow need the device, so a failed creation ends set-up here.
    if (!device) return;
    Report(hWnd, device->SetDataFormat(&c_dfDIKeyboard), "Impossible de d\xE9" "finir le format de donn\xE9" "e");
    Report(hWnd, device->SetCooperativeLevel(hWnd, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND),
           "Impossible de sp\xE9" "cifi\xE9 le niveau de coop\xE9" "ration");
    Report(hWnd, SetBufferSize(device), "Impossible de d\xE9" "finir la taille du tampon du clavier");
    Report(hWnd, device->Acquire(), "Impossible d'acquirir le clavier");
}

bool SetUpMouse(IDirectInput8A* directInput, HWND hWnd, IDirectInputDevice8A** mouse) {
    *mouse = nullptr;
    if (!directInput) return false;
    Report(hWnd, directInput->CreateDevice(GUID_SysMouse, mouse, nullptr),
           "Impossible d'obtenir le device de la souris");
    IDirectInputDevice8A* device = *mouse;
    if (!device) return false;
    Report(hWnd, device->SetDataFormat(&c_dfDIMouse),
           "Impossible de d\xE9" "finir le format de donn\xE9" "e de la souris");
    Report(hWnd, device->SetCooperativeLevel(hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND),
           "Impossible  de d\xE9" "finir le niveau de coop\xE9" "ration de la souris");
    // The event is never waited on: the mouse is polled once per frame.
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    Report(hWnd, device->SetEventNotification(event), "Impossible  de notifier l'\xE9v\xE9nement ");
    Report(hWnd, SetBufferSize(device), "Impossible  de notifier les propri\xE9t\xE9s de la souris ");
    // The return rests on Acquire alone: earlier steps only report. A false return with a created
    // mouse lets the caller retry Acquire later.
    const HRESULT acquired = device->Acquire();
    Report(hWnd, acquired, "Impossible  d'acquirir la souris ");
    return acquired == DI_OK;
}
