// The subset of DirectInput 8 that Varnex uses, declared for the Linux build:
// the system keyboard and mouse, buffered reading and acquisition, and game
// controllers (enumeration, the joystick state, axis ranges). Names,
// signatures, layouts and values follow the DirectInput 8 documentation.
#pragma once

#include <windows.h>

#ifndef DIRECTINPUT_VERSION
// The version that DirectInput8Create is given. It is defined only when the includer has not
// chosen one.
#define DIRECTINPUT_VERSION 0x0800
#endif

// ---- Data formats and items -----------------------------------------------------
typedef struct _DIOBJECTDATAFORMAT {
    // Each entry maps one device item into the data buffer: dwOfs is where its value goes, and
    // pguid and dwType choose which items match.
    const GUID* pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
} DIOBJECTDATAFORMAT, *LPDIOBJECTDATAFORMAT;

typedef struct _DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    // The size in bytes of the buffer that GetDeviceState fills for this format, e.g.
    // sizeof(DIJOYSTATE2) for c_dfDIJoystick2.
    DWORD dwDataSize;
    DWORD dwNumObjs;
    LPDIOBJECTDATAFORMAT rgodf;
} DIDATAFORMAT, *LPDIDATAFORMAT;
typedef const DIDATAFORMAT* LPCDIDATAFORMAT;

typedef struct DIDEVICEOBJECTDATA {
    // One buffered event from GetDeviceData. dwOfs names the item (a DIK_ code for the keyboard, a
    // DIMOFS_ offset for the mouse), and for a key dwData has bit 0x80 set when it is pressed.
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;  // milliseconds
    // dwSequence grows with each event across devices, so keyboard and mouse events can be merged
    // in order.
    DWORD dwSequence;
    UINT_PTR uAppData;
} DIDEVICEOBJECTDATA, *LPDIDEVICEOBJECTDATA;

typedef struct _DIMOUSESTATE {
    // In the default relative mode lX and lY are the movement since the last read, and lZ is the
    // wheel.
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
} DIMOUSESTATE;

// Offsets into DIMOUSESTATE; buffered mouse events carry these in dwOfs.
#define DIMOFS_X offsetof(DIMOUSESTATE, lX)
#define DIMOFS_Y offsetof(DIMOUSESTATE, lY)
#define DIMOFS_Z offsetof(DIMOUSESTATE, lZ)
#define DIMOFS_BUTTON0 (offsetof(DIMOUSESTATE, rgbButtons) + 0)
#define DIMOFS_BUTTON1 (offsetof(DIMOUSESTATE, rgbButtons) + 1)
#define DIMOFS_BUTTON2 (offsetof(DIMOUSESTATE, rgbButtons) + 2)
#define DIMOFS_BUTTON3 (offsetof(DIMOUSESTATE, rgbButtons) + 3)

// The joystick state of c_dfDIJoystick2: position, then velocity, acceleration
// and force of every axis (272 bytes). Axes within their range, POV directions in
// hundredths of a degree clockwise from north (low word 0xFFFF when centred),
// buttons down when bit 0x80 is set.
typedef struct DIJOYSTATE2 {
    // With 4-byte LONG and DWORD, the position block is 6 axes and 2 sliders (32 bytes), then 16
    // bytes of POV and 128 of buttons, 176 in all. The velocity, acceleration and force blocks add
    // 32 bytes each, giving 272.
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    LONG lVX;
    LONG lVY;
    LONG lVZ;
    LONG lVRx;
    LONG lVRy;
    LONG lVRz;
    LONG rglVSlider[2];
    LONG lAX;
    LONG lAY;
    LONG lAZ;
    LONG lARx;
    LONG lARy;
    LONG lARz;
    LONG rglASlider[2];
    LONG lFX;
    LONG lFY;
    LONG lFZ;
    LONG lFRx;
    LONG lFRy;
    LONG lFRz;
    LONG rglFSlider[2];
} DIJOYSTATE2, *LPDIJOYSTATE2;

// Object offsets in the joystick formats (the position block is common to all).
#define DIJOFS_X offsetof(DIJOYSTATE2, lX)
#define DIJOFS_Y offsetof(DIJOYSTATE2, lY)
#define DIJOFS_Z offsetof(DIJOYSTATE2, lZ)
#define DIJOFS_RX offsetof(DIJOYSTATE2, lRx)
#define DIJOFS_RY offsetof(DIJOYSTATE2, lRy)
#define DIJOFS_RZ offsetof(DIJOYSTATE2, lRz)
#define DIJOFS_SLIDER(n) (offsetof(DIJOYSTATE2, rglSlider) + (n) * sizeof(LONG))
#define DIJOFS_POV(n) (offsetof(DIJOYSTATE2, rgdwPOV) + (n) * sizeof(DWORD))
#define DIJOFS_BUTTON(n) (offsetof(DIJOYSTATE2, rgbButtons) + (n))

// ---- Properties -----------------------------------------------------------------
typedef struct DIPROPHEADER {
    // dwSize is the size of the whole property struct, e.g. sizeof(DIPROPRANGE), and dwHeaderSize
    // is sizeof(DIPROPHEADER). dwHow says how dwObj names the item.
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
} DIPROPHEADER, *LPDIPROPHEADER;
typedef const DIPROPHEADER* LPCDIPROPHEADER;

typedef struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
} DIPROPDWORD, *LPDIPROPDWORD;

// An axis range: the values reported from one end of the axis to the other.
typedef struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
} DIPROPRANGE, *LPDIPROPRANGE;
typedef const DIPROPRANGE* LPCDIPROPRANGE;

// DIPH_DEVICE with dwObj 0 addresses the whole device, and DIPH_BYOFFSET takes a data-format
// offset such as DIJOFS_X in dwObj.
#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1
#define DIPH_BYID 2

// Property identifiers are passed where a GUID reference is expected.
extern const GUID DIPROP_BUFFERSIZE_ID;
// Declared as GUID objects so that each binds to the REFGUID parameter of GetProperty and
// SetProperty.
extern const GUID DIPROP_RANGE_ID;
extern const GUID DIPROP_DEADZONE_ID;
#define DIPROP_BUFFERSIZE DIPROP_BUFFERSIZE_ID
#define DIPROP_RANGE DIPROP_RANGE_ID        // DIPROPRANGE
// With a dead zone of 2500, the quarter of the range nearest the centre reads as centred.
#define DIPROP_DEADZONE DIPROP_DEADZONE_ID  // DIPROPDWORD, 0..10000 of the range around the centre

// ---- Device enumeration -------------------------------------------------------------
typedef struct DIDEVICEINSTANCEA {
    // DirectInput fills this during enumeration. guidInstance is what CreateDevice takes to open
    // this one device.
    DWORD dwSize;
    GUID guidInstance;  // this device, for CreateDevice
    GUID guidProduct;
    DWORD dwDevType;    // low byte DI8DEVTYPE_*, second byte the subtype
    CHAR tszInstanceName[MAX_PATH];
    CHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
} DIDEVICEINSTANCEA, *LPDIDEVICEINSTANCEA;
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;
// The callback gets each device and the pvRef given to EnumDevices. Returning DIENUM_CONTINUE goes
// on to the next device and DIENUM_STOP ends the enumeration.
typedef BOOL(CALLBACK* LPDIENUMDEVICESCALLBACKA)(LPCDIDEVICEINSTANCEA lpddi, LPVOID pvRef);

#define DI8DEVCLASS_ALL 0
#define DI8DEVCLASS_DEVICE 1
#define DI8DEVCLASS_POINTER 2
#define DI8DEVCLASS_KEYBOARD 3
// DI8DEVCLASS_GAMECTRL limits EnumDevices to game controllers such as joysticks, gamepads and
// wheels.
#define DI8DEVCLASS_GAMECTRL 4

#define DI8DEVTYPE_DEVICE 0x11
#define DI8DEVTYPE_MOUSE 0x12
#define DI8DEVTYPE_KEYBOARD 0x13
#define DI8DEVTYPE_JOYSTICK 0x14
#define DI8DEVTYPE_GAMEPAD 0x15
#define DI8DEVTYPE_DRIVING 0x16
#define DI8DEVTYPEGAMEPAD_STANDARD 2
#define DIDEVTYPE_HID 0x00010000
// Example: a dwDevType of 0x00010215 gives type 0x15 (DI8DEVTYPE_GAMEPAD) and subtype 0x02
// (DI8DEVTYPEGAMEPAD_STANDARD), and has DIDEVTYPE_HID set.
#define GET_DIDEVICE_TYPE(dwDevType) ((BYTE)(dwDevType))
#define GET_DIDEVICE_SUBTYPE(dwDevType) ((BYTE)((dwDevType) >> 8))

#define DIEDFL_ALLDEVICES 0x00000000
// DIEDFL_ATTACHEDONLY skips devices that are installed but not plugged in.
#define DIEDFL_ATTACHEDONLY 0x00000001
#define DIEDFL_FORCEFEEDBACK 0x00000100

#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

// ---- Cooperative levels and flags -------------------------------------------------
#define DISCL_EXCLUSIVE 0x00000001
// SetCooperativeLevel takes one of EXCLUSIVE or NONEXCLUSIVE together with one of FOREGROUND or
// BACKGROUND. A foreground device loses acquisition when its window is deactivated.
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008
#define DISCL_NOWINKEY 0x00000010

// Reads buffered events without removing them, so the next GetDeviceData returns them again.
#define DIGDD_PEEK 0x00000001

// ---- Results --------------------------------------------------------------------
#define DI_OK S_OK
// These successes share S_FALSE and cannot be told apart by value; SUCCEEDED() holds for each of
// them.
#define DI_NOTATTACHED S_FALSE
#define DI_BUFFEROVERFLOW S_FALSE
#define DI_PROPNOEFFECT S_FALSE
#define DI_NOEFFECT S_FALSE
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047Eu)
#define DIERR_BETADIRECTINPUTVERSION ((HRESULT)0x80070481u)
#define DIERR_BADDRIVERVER ((HRESULT)0x80070077u)
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154u)
#define DIERR_NOTFOUND ((HRESULT)0x80070002u)
// Same value as DIERR_NOTFOUND, so the two cannot be told apart.
#define DIERR_OBJECTNOTFOUND ((HRESULT)0x80070002u)
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOINTERFACE E_NOINTERFACE
#define DIERR_GENERIC E_FAIL
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_UNSUPPORTED E_NOTIMPL
#define DIERR_NOTINITIALIZED ((HRESULT)0x80070015u)
#define DIERR_ALREADYINITIALIZED ((HRESULT)0x800704DFu)
#define DIERR_OTHERAPPHASPRIO E_ACCESSDENIED
// After DIERR_INPUTLOST or DIERR_NOTACQUIRED the device must be acquired again before its state
// can be read.
#define DIERR_INPUTLOST ((HRESULT)0x8007001Eu)
#define DIERR_ACQUIRED ((HRESULT)0x800700AAu)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000Cu)
#define DIERR_NOTBUFFERED ((HRESULT)0x80040207u)
#define DIERR_UNPLUGGED ((HRESULT)0x80040209u)

// ---- Interfaces -----------------------------------------------------------------
struct IDirectInputDevice8A : public IUnknown {
    // Settings such as DIPROP_BUFFERSIZE are set while the device is not acquired.
    virtual HRESULT GetProperty(REFGUID rguidProp, LPDIPROPHEADER pdiph) = 0;
    virtual HRESULT SetProperty(REFGUID rguidProp, LPCDIPROPHEADER pdiph) = 0;
    // Acquire comes after SetDataFormat and SetCooperativeLevel. GetDeviceState and GetDeviceData
    // fail until it succeeds.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // cbData must equal the dwDataSize of the format chosen with SetDataFormat, e.g.
    // sizeof(DIJOYSTATE2).
    virtual HRESULT GetDeviceState(DWORD cbData, LPVOID lpvData) = 0;
    // On entry *pdwInOut holds how many events fit in rgdod, and on return how many were read.
    // DI_BUFFEROVERFLOW means some events were lost.
    virtual HRESULT GetDeviceData(DWORD cbObjectData, LPDIDEVICEOBJECTDATA rgdod, LPDWORD pdwInOut,
                                  DWORD dwFlags) = 0;
    virtual HRESULT SetDataFormat(LPCDIDATAFORMAT lpdf) = 0;
    virtual HRESULT SetEventNotification(HANDLE hEvent) = 0;
    virtual HRESULT SetCooperativeLevel(HWND hwnd, DWORD dwFlags) = 0;
    // For a polled device, as many game controllers are, Poll refreshes the state that
    // GetDeviceState then returns.
    virtual HRESULT Poll() = 0;
};
// The A-suffixed and unsuffixed names all denote the same ANSI interface.
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8;
typedef IDirectInputDevice8A IDirectInputDevice8;

struct IDirectInput8A : public IUnknown {
    virtual HRESULT CreateDevice(REFGUID rguid, LPDIRECTINPUTDEVICE8A* lplpDirectInputDevice,
                                 LPUNKNOWN pUnkOuter) = 0;
    // dwDevType takes a DI8DEVCLASS_ or DI8DEVTYPE_ value, and dwFlags takes the DIEDFL_ flags.
    virtual HRESULT EnumDevices(DWORD dwDevType, LPDIENUMDEVICESCALLBACKA lpCallback, LPVOID pvRef,
                                DWORD dwFlags) = 0;
};
typedef IDirectInput8A* LPDIRECTINPUT8A;
typedef IDirectInput8A* LPDIRECTINPUT8;
typedef IDirectInput8A IDirectInput8;

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput8A;
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIJoystick2;

// dwVersion is DIRECTINPUT_VERSION and riidltf is IID_IDirectInput8A. The IDirectInput8A pointer
// comes back through ppvOut.
HRESULT WINAPI DirectInput8Create(HINSTANCE hinst, DWORD dwVersion, REFIID riidltf, LPVOID* ppvOut,
                                  LPUNKNOWN punkOuter);

// ---- Keyboard scan codes ------------------------------------------------------------
#define DIK_ESCAPE 0x01
// Scan codes index the keyboard state of c_dfDIKeyboard and arrive as dwOfs in buffered keyboard
// events. The digits run 1 to 9 and then 0, from 0x02 to 0x0B.
#define DIK_1 0x02
#define DIK_2 0x03
#define DIK_3 0x04
#define DIK_4 0x05
#define DIK_5 0x06
#define DIK_6 0x07
#define DIK_7 0x08
#define DIK_8 0x09
#define DIK_9 0x0A
#define DIK_0 0x0B
#define DIK_MINUS 0x0C
#define DIK_EQUALS 0x0D
#define DIK_BACK 0x0E
#define DIK_TAB 0x0F
#define DIK_Q 0x10
#define DIK_W 0x11
#define DIK_E 0x12
#define DIK_R 0x13
#define DIK_T 0x14
#define DIK_Y 0x15
#define DIK_U 0x16
#define DIK_I 0x17
#define DIK_O 0x18
#define DIK_P 0x19
#define DIK_LBRACKET 0x1A
#define DIK_RBRACKET 0x1B
#define DIK_RETURN 0x1C
#define DIK_LCONTROL 0x1D
#define DIK_A 0x1E
#define DIK_S 0x1F
#define DIK_D 0x20
#define DIK_F 0x21
#define DIK_G 0x22
#define DIK_H 0x23
#define DIK_J 0x24
#define DIK_K 0x25
#define DIK_L 0x26
#define DIK_SEMICOLON 0x27
#define DIK_APOSTROPHE 0x28
#define DIK_GRAVE 0x29
#define DIK_LSHIFT 0x2A
#define DIK_BACKSLASH 0x2B
#define DIK_Z 0x2C
#define DIK_X 0x2D
#define DIK_C 0x2E
#define DIK_V 0x2F
#define DIK_B 0x30
#define DIK_N 0x31
#define DIK_M 0x32
#define DIK_COMMA 0x33
#define DIK_PERIOD 0x34
#define DIK_SLASH 0x35
#define DIK_RSHIFT 0x36
#define DIK_MULTIPLY 0x37
#define DIK_LMENU 0x38
#define DIK_SPACE 0x39
#define DIK_CAPITAL 0x3A
#define DIK_F1 0x3B
#define DIK_F2 0x3C
#define DIK_F3 0x3D
#define DIK_F4 0x3E
#define DIK_F5 0x3F
#define DIK_F6 0x40
#define DIK_F7 0x41
#define DIK_F8 0x42
#define DIK_F9 0x43
#define DIK_F10 0x44
#define DIK_NUMLOCK 0x45
#define DIK_SCROLL 0x46
// The keypad digits follow the keypad's rows, not number order: 7, 8, 9 at 0x47..0x49, 4, 5, 6 at
// 0x4B..0x4D and 1, 2, 3 at 0x4F..0x51.
#define DIK_NUMPAD7 0x47
#define DIK_NUMPAD8 0x48
#define DIK_NUMPAD9 0x49
#define DIK_SUBTRACT 0x4A
#define DIK_NUMPAD4 0x4B
#define DIK_NUMPAD5 0x4C
#define DIK_NUMPAD6 0x4D
#define DIK_ADD 0x4E
#define DIK_NUMPAD1 0x4F
#define DIK_NUMPAD2 0x50
#define DIK_NUMPAD3 0x51
#define DIK_NUMPAD0 0x52
#define DIK_DECIMAL 0x53
#define DIK_OEM_102 0x56
// F11 and F12 do not follow F10 (0x44), and F13 to F15 sit further on from 0x64.
#define DIK_F11 0x57
#define DIK_F12 0x58
#define DIK_F13 0x64
#define DIK_F14 0x65
#define DIK_F15 0x66
#define DIK_KANA 0x70
#define DIK_ABNT_C1 0x73
#define DIK_CONVERT 0x79
#define DIK_NOCONVERT 0x7B
#define DIK_YEN 0x7D
#define DIK_ABNT_C2 0x7E
#define DIK_NUMPADEQUALS 0x8D
#define DIK_PREVTRACK 0x90
#define DIK_STOP 0x95
#define DIK_NEXTTRACK 0x99
// Some keys are a main-block twin with bit 0x80 set: DIK_NUMPADENTER 0x9C is DIK_RETURN 0x1C +
// 0x80, and DIK_RCONTROL 0x9D is DIK_LCONTROL 0x1D + 0x80.
#define DIK_NUMPADENTER 0x9C
#define DIK_RCONTROL 0x9D
#define DIK_MUTE 0xA0
#define DIK_CALCULATOR 0xA1
#define DIK_PLAYPAUSE 0xA2
#define DIK_MEDIASTOP 0xA4
#define DIK_VOLUMEDOWN 0xAE
#define DIK_VOLUMEUP 0xB0
#define DIK_WEBHOME 0xB2
#define DIK_NUMPADCOMMA 0xB3
#define DIK_DIVIDE 0xB5
#define DIK_SYSRQ 0xB7
#define DIK_RMENU 0xB8
#define DIK_PAUSE 0xC5
// The navigation keys sit 0x80 above keypad keys: DIK_HOME 0xC7 is DIK_NUMPAD7 0x47 + 0x80, DIK_UP
// 0xC8 is DIK_NUMPAD8 + 0x80, and LEFT, RIGHT and DOWN match NUMPAD4, 6 and 2 the same way.
#define DIK_HOME 0xC7
#define DIK_UP 0xC8
#define DIK_PRIOR 0xC9
#define DIK_LEFT 0xCB
#define DIK_RIGHT 0xCD
#define DIK_END 0xCF
#define DIK_DOWN 0xD0
#define DIK_NEXT 0xD1
#define DIK_INSERT 0xD2
#define DIK_DELETE 0xD3
#define DIK_LWIN 0xDB
#define DIK_RWIN 0xDC
#define DIK_APPS 0xDD
#define DIK_POWER 0xDE
#define DIK_SLEEP 0xDF
#define DIK_WAKE 0xE3
#define DIK_WEBSEARCH 0xE5
#define DIK_WEBFAVORITES 0xE6
#define DIK_WEBREFRESH 0xE7
#define DIK_WEBSTOP 0xE8
#define DIK_WEBFORWARD 0xE9
#define DIK_WEBBACK 0xEA
#define DIK_MYCOMPUTER 0xEB
#define DIK_MAIL 0xEC
#define DIK_MEDIASELECT 0xED
