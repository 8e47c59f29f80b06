// A game controller as DirectInput shows an Xbox-compatible pad, with no SDL in it:
// the pad's controls as positions, their place in the joystick state, the axes'
// range and dead zone, and the device's description. Shared by our joystick on SDL
// (joystick.cpp, controllers.cpp) and the Windows replay's scripted pad, so that
// both read a pad with the same arithmetic.
#pragma once

#include <windows.h>
#include <dinput.h>

#include <cstdint>

#include "vxhost.h"

namespace vxplat {

// The pad's controls as SDL's game controller API reports them, numbered as
// vxhost.h numbers them: sticks -1..1 (left and up negative), triggers 0..1.
struct PadControls {
    double axes[vxhost::PadRightTrigger + 1] = {};
    bool buttons[vxhost::PadDpadRight + 1] = {};
};

// A reported axis value as a position: a stick's -32768..32767 as -1..1, a
// trigger's 0..32767 as 0..1.
double AxisPosition(int axis, int16_t reported);

// The scripted pad is an SDL virtual game controller. A scripted position is set on
// its joystick axis as VirtualAxisValue (a trigger spans the whole axis, released at
// the minimum), and the game controller API reports that as ReportedAxis (a trigger
// scaled to 0..32767).
int16_t VirtualAxisValue(int axis, double position);
int16_t ReportedAxis(int axis, int16_t virtualValue);

// One axis's DirectInput properties.
struct AxisSettings {
    LONG min = 0;        // DIPROP_RANGE: the value at one end ...
    LONG max = 65535;    // ... and at the other
    DWORD deadZone = 0;  // DIPROP_DEADZONE, 0..10000: the part of each half reported as centred
};

// An axis position from -1 (the minimum end) to 1 (the maximum end) in an axis's
// range. Inside the dead zone it reads as the centre; beyond it the rest of the
// travel is spread over the whole half, so the value grows smoothly from the centre.
LONG ScaleAxis(double position, const AxisSettings& axis);

// The joystick's axes and their properties: X, Y (left stick), Z (both triggers),
// Rx, Ry (right stick).
class JoystickAxes {
public:
    static constexpr int kCount = 5;

    // DIPROP_RANGE (`range` true) or DIPROP_DEADZONE: read one axis by offset, or set
    // every axis (DIPH_DEVICE) or one. Offsets name axes only once a data format is
    // set (`formatSet`). DI_OK or the documented error.
    HRESULT Get(bool range, LPDIPROPHEADER header, bool formatSet) const;
    HRESULT Set(bool range, LPCDIPROPHEADER header, bool formatSet);

    // The pad's controls in the joystick format: the axes in their settings, both
    // triggers on Z (the left one towards the maximum, the right one towards the
    // minimum, so pressed together they cancel out), buttons A, B, X, Y, shoulders,
    // Back, Start, stick presses as 0..9, the D-pad as POV 0.
    void Fill(const PadControls& pad, DIJOYSTATE2& state) const;

private:
    // The axes a property header names, [first, last), or DIERR_* in `result`.
    bool Select(LPCDIPROPHEADER header, DWORD size, bool formatSet, int& first, int& last, HRESULT& result) const;

    AxisSettings m_axes[kCount];
};

// Whether a data format is the joystick format (compared by its layout).
bool IsJoystickFormat(const DIDATAFORMAT& format);

// The DirectInput description of a pad: a game pad of the standard kind, an
// instance GUID made from `id` (IsPadInstance finds the id again), the product from
// its USB vendor and product ids, the name in ASCII.
void DescribePad(uint32_t id, uint16_t vendor, uint16_t product, const char* name, DIDEVICEINSTANCEA& instance);
bool IsPadInstance(REFGUID guid, uint32_t& id);

}  // namespace vxplat
