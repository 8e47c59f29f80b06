// The pad as DirectInput shows it (see padlayout.h).
#include "dinput/padlayout.h"

#include <algorithm>
#include <cmath>

namespace vxplat {

namespace {

// Value for no direction, also written to the three unused POVs.
const DWORD kPovCentred = 0xFFFFFFFF;

bool IsTrigger(int axis) { return axis == vxhost::PadLeftTrigger || axis == vxhost::PadRightTrigger; }

// Where each axis sits in the joystick format.
const DWORD kAxisOffsets[JoystickAxes::kCount] = {DIJOFS_X, DIJOFS_Y, DIJOFS_Z, DIJOFS_RX, DIJOFS_RY};

// DirectInput button number of each pad button that has one.
const struct { vxhost::PadButton pad; int button; } kButtons[] = {
    {vxhost::PadA, 0},           {vxhost::PadB, 1},
    {vxhost::PadX, 2},           {vxhost::PadY, 3},
    {vxhost::PadLeftShoulder, 4}, {vxhost::PadRightShoulder, 5},
    {vxhost::PadBack, 6},        {vxhost::PadStart, 7},
    {vxhost::PadLeftStick, 8},   {vxhost::PadRightStick, 9},
};

// The D-pad as a POV direction, hundredths of a degree clockwise from north.
DWORD DpadDirection(const PadControls& pad) {
    // x is 1 for right, -1 for left and 0 for neither or both; y works the same way for up. The
    // table is indexed [y + 1][x + 1], so up with right gives directions[2][2], 4500, and down
    // alone gives directions[0][1], 18000. Opposite buttons cancel, so all four pressed reads as
    // centred.
    const int x = pad.buttons[vxhost::PadDpadRight] - pad.buttons[vxhost::PadDpadLeft];
    const int y = pad.buttons[vxhost::PadDpadUp] - pad.buttons[vxhost::PadDpadDown];
    const DWORD directions[3][3] = {{22500, 18000, 13500}, {27000, kPovCentred, 9000}, {31500, 0, 4500}};
    return directions[y + 1][x + 1];
}

// Our pads' instance GUIDs: the id, tagged.
const BYTE kInstanceTag[8] = {'V', 'x', 'P', 'a', 'd', 0, 0, 0};
// Windows names a product by its USB vendor and product ids, with this tag.
const BYTE kProductTag[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};

// A name in the device description: ASCII kept, anything else as '?'.
void CopyName(const char* name, CHAR (&out)[MAX_PATH]) {
    // Stops at MAX_PATH - 1 characters and always terminates; a null name gives an empty string.
    // Each non-ASCII byte becomes its own '?', so one multi-byte character turns into several.
    size_t i = 0;
    for (; name && name[i] && i + 1 < MAX_PATH; ++i)
        out[i] = static_cast<unsigned char>(name[i]) < 0x80 ? name[i] : '?';
    out[i] = '\0';
}

}  // namespace

double AxisPosition(int axis, int16_t reported) {
    // Negative trigger readings count as released, and 32767 reads as 1.0.
    if (IsTrigger(axis)) return std::max<int16_t>(reported, 0) / 32767.0;
    // Separate divisors make both ends exact: -32768 reads as -1.0 and 32767 as 1.0.
    return reported < 0 ? reported / 32768.0 : reported / 32767.0;
}

int16_t VirtualAxisValue(int axis, double position) {
    // A trigger spans -32768 at 0 to 32767 at 1. Position 0.5 gives lround(-0.5), which is -1,
    // since lround rounds halves away from zero.
    if (IsTrigger(axis)) return static_cast<int16_t>(std::lround(-32768.0 + std::clamp(position, 0.0, 1.0) * 65535.0));
    position = std::clamp(position, -1.0, 1.0);
    // -1 gives -32768 and 1 gives 32767, mirroring AxisPosition.
    return static_cast<int16_t>(std::lround(position < 0 ? position * 32768.0 : position * 32767.0));
}

int16_t ReportedAxis(int axis, int16_t virtualValue) {
    // The arithmetic fits in int32 because the largest product, 65535 * 32767, is below 2^31.
    // -32768 gives 0, 32767 gives 32767, and -1 (a half-pressed scripted trigger) gives 16383,
    // which AxisPosition reads as about 0.49998.
    if (!IsTrigger(axis)) return virtualValue;
    // The whole joystick axis onto 0..32767, rounded down.
    return static_cast<int16_t>((static_cast<int32_t>(virtualValue) + 32768) * 32767 / 65535);
}

LONG ScaleAxis(double position, const AxisSettings& axis) {
    // Clamped even though Set rejects values over 10000. At 10000 the magnitude, capped at 1,
    // always falls inside the zone, so the division below never sees zero.
    const double deadZone = std::min<DWORD>(axis.deadZone, 10000) / 10000.0;
    double magnitude = std::min(std::fabs(position), 1.0);
    magnitude = magnitude <= deadZone ? 0.0 : (magnitude - deadZone) / (1.0 - deadZone);
    // Example with the default range 0..65535 and dead zone 2000: position 0.6 gives (0.6 - 0.2) /
    // 0.8 = 0.5, then 32767.5 + 0.5 * 32767.5 = 49151.25, which rounds to 49151. Position -1 gives
    // 0, and the centre, 32767.5, rounds to 32768.
    const double half = (static_cast<double>(axis.max) - axis.min) / 2.0;
    const double centre = axis.min + half;
    return static_cast<LONG>(std::lround(centre + std::copysign(magnitude, position) * half));
}

bool JoystickAxes::Select(LPCDIPROPHEADER header, DWORD size, bool formatSet, int& first, int& last,
                          HRESULT& result) const {
    // This is the default error. DIPH_DEVICE needs dwObj 0 and selects all five axes; any dwHow
    // other than device or by-offset is invalid, and dwSize must be exactly that of DIPROPRANGE or
    // DIPROPDWORD.
    result = DIERR_INVALIDPARAM;
    if (!header || header->dwSize != size || header->dwHeaderSize != sizeof(DIPROPHEADER)) return false;
    if (header->dwHow == DIPH_DEVICE) {
        if (header->dwObj != 0) return false;
        first = 0;
        last = kCount;
        return true;
    }
    if (header->dwHow != DIPH_BYOFFSET) return false;
    // From here on, a missing format and an offset matching no axis both answer
    // DIERR_OBJECTNOTFOUND.
    result = DIERR_OBJECTNOTFOUND;
    if (!formatSet) return false;  // offsets mean something only in a data format
    for (int i = 0; i < kCount; ++i)
        if (kAxisOffsets[i] == header->dwObj) {
            first = i;
            last = i + 1;
            return true;
        }
    return false;
}

HRESULT JoystickAxes::Get(bool range, LPDIPROPHEADER header, bool formatSet) const {
    // One axis at a time: the device as a whole has no single range.
    if (!header || header->dwHow != DIPH_BYOFFSET) return DIERR_INVALIDPARAM;
    int first = 0, last = 0;
    HRESULT result;
    if (!Select(header, range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD), formatSet, first, last, result))
        return result;
    // By offset, Select names exactly one axis, so only first is read.
    if (range) {
        reinterpret_cast<LPDIPROPRANGE>(header)->lMin = m_axes[first].min;
        reinterpret_cast<LPDIPROPRANGE>(header)->lMax = m_axes[first].max;
    } else {
        reinterpret_cast<LPDIPROPDWORD>(header)->dwData = m_axes[first].deadZone;
    }
    return DI_OK;
}

HRESULT JoystickAxes::Set(bool range, LPCDIPROPHEADER header, bool formatSet) {
    int first = 0, last = 0;
    HRESULT result;
    if (!Select(header, range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD), formatSet, first, last, result))
        return result;
    if (range) {
        const auto* r = reinterpret_cast<const DIPROPRANGE*>(header);
        // Every check happens before any axis changes, so a rejected call leaves all settings as
        // they were.
        if (r->lMin >= r->lMax) return DIERR_INVALIDPARAM;
        for (int i = first; i < last; ++i) {
            m_axes[i].min = r->lMin;
            m_axes[i].max = r->lMax;
        }
    } else {
        const DWORD deadZone = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (deadZone > 10000) return DIERR_INVALIDPARAM;
        for (int i = first; i < last; ++i) m_axes[i].deadZone = deadZone;
    }
    return DI_OK;
}

void JoystickAxes::Fill(const PadControls& pad, DIJOYSTATE2& state) const {
    // Zeroed first so the unused axes, the sliders and buttons 10 and up read 0. The D-pad buttons
    // appear only as POV 0.
    state = DIJOYSTATE2{};
    state.lX = ScaleAxis(pad.axes[vxhost::PadLeftX], m_axes[0]);
    state.lY = ScaleAxis(pad.axes[vxhost::PadLeftY], m_axes[1]);
    // Left minus right spans -1..1. The left trigger fully pressed alone reaches the maximum, both
    // fully pressed sit at the centre, and the dead zone applies to the difference.
    state.lZ = ScaleAxis(pad.axes[vxhost::PadLeftTrigger] - pad.axes[vxhost::PadRightTrigger], m_axes[2]);
    state.lRx = ScaleAxis(pad.axes[vxhost::PadRightX], m_axes[3]);
    state.lRy = ScaleAxis(pad.axes[vxhost::PadRightY], m_axes[4]);
    state.rgdwPOV[0] = DpadDirection(pad);
    for (int i = 1; i < 4; ++i) state.rgdwPOV[i] = kPovCentred;
    // 0x80 is the pressed bit.
    for (const auto& b : kButtons) state.rgbButtons[b.button] = pad.buttons[b.pad] ? 0x80 : 0;
}

bool IsJoystickFormat(const DIDATAFORMAT& format) {
    // Only these four header fields are compared, not the flags or the object list, so any format
    // with the same sizes and object count passes.
    return format.dwSize == c_dfDIJoystick2.dwSize && format.dwObjSize == c_dfDIJoystick2.dwObjSize &&
           format.dwDataSize == c_dfDIJoystick2.dwDataSize && format.dwNumObjs == c_dfDIJoystick2.dwNumObjs;
}

void DescribePad(uint32_t id, uint16_t vendor, uint16_t product, const char* name, DIDEVICEINSTANCEA& instance) {
    instance = DIDEVICEINSTANCEA{};
    instance.dwSize = sizeof(DIDEVICEINSTANCEA);
    // Data2 and Data3 stay 0 and Data4 gets the tag; IsPadInstance checks exactly these to recover
    // the id from Data1.
    instance.guidInstance = GUID{static_cast<DWORD>(id), 0, 0, {}};
    std::copy(kInstanceTag, kInstanceTag + 8, instance.guidInstance.Data4);
    // The vendor goes in the low 16 bits and the product in the high 16: vendor 0x1234 and product
    // 0x5678 give Data1 0x56781234.
    instance.guidProduct = GUID{static_cast<DWORD>(vendor) | (static_cast<DWORD>(product) << 16), 0, 0, {}};
    std::copy(kProductTag, kProductTag + 8, instance.guidProduct.Data4);
    // The type goes in the low byte and the subtype in the next byte, plus the HID flag.
    instance.dwDevType = DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8) | DIDEVTYPE_HID;
    CopyName(name, instance.tszInstanceName);
    CopyName(name, instance.tszProductName);
    instance.wUsagePage = 0x01;  // HID generic desktop
    instance.wUsage = 0x05;      // game pad
}

bool IsPadInstance(REFGUID guid, uint32_t& id) {
    // GUIDs not made by DescribePad, such as the system keyboard's, fail the tag test. The id is
    // written only on success.
    if (!std::equal(kInstanceTag, kInstanceTag + 8, guid.Data4) || guid.Data2 != 0 || guid.Data3 != 0) return false;
    id = guid.Data1;
    return true;
}

}  // namespace vxplat
