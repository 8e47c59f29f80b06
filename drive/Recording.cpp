#include "drive/Recording.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "drive/PadPosition.h"
#include "drive/Script.h"
#include "state/KeyNames.h"

namespace {

// What each packed item is; its data follows.
enum Tag : uint8_t {
    kFrame = 1,     // float elapsed, 4 bytes
    kKeyDown,       // DIK code, 1 byte
    kKeyUp,         // DIK code, 1 byte
    kMouseX,        // counts, varint
    kMouseY,        // counts, varint
    kPadPlug,
    kPadUnplug,
    kPadAxis,       // axis 0..4, 1 byte; value, varint
    kPadButtonDown, // button 0..9, 1 byte
    kPadButtonUp,   // button 0..9, 1 byte
    kPadPov,        // direction + 1 (0: centred), varint
    kDeviceLost,    // checks that found it lost, 4 bytes, counted afterwards
};

const int kPadAxes = 5;
const DWORD kPovCentred = 0xFFFFFFFF;

// Reads what Recording packed.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : m_bytes(bytes), m_at(0) {}
    bool More() const { return m_at < m_bytes.size(); }
    uint8_t Byte() { return m_bytes[m_at++]; }
    uint32_t Word() {
        uint32_t w = 0;
        std::memcpy(&w, &m_bytes[m_at], 4);
        m_at += 4;
        return w;
    }
    int64_t Varint() {
        uint64_t z = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = Byte();
            z |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
    }
    // The next tag, without taking it; 0 at the end.
    uint8_t Peek() const { return More() ? m_bytes[m_at] : 0; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_at;
};

// Writes the packed items as script lines.
class ScriptWriter {
public:
    explicit ScriptWriter(std::string& out) : m_out(out), m_steps(0), m_lastStep(0.0f) {
        for (double& a : m_axes) a = 0.0;
        for (bool& d : m_dpad) d = false;
    }

    // The elapsed time of `frame`: up to eight frames share a line; a frame whose
    // time is the one before's needs none.
    void Step(int frame, float seconds) {
        if (frame > 0 && seconds == m_lastStep) {
            FlushSteps();
            return;
        }
        m_lastStep = seconds;
        if (m_steps == 8) FlushSteps();
        if (m_steps == 0) {
            m_line = std::to_string(frame) + " dt";
        }
        m_line += " " + FormatSeconds(seconds);
        ++m_steps;
    }
    void FlushSteps() {
        if (m_steps == 0) return;
        m_out += m_line + "\n";
        m_steps = 0;
    }
    void Line(int frame, const std::string& text) { m_out += std::to_string(frame) + " " + text + "\n"; }

    // A script axis (numbered as the script's pad axes) moved to `position`.
    void Axis(int frame, int axis, double position) {
        if (m_axes[axis] == position) return;
        m_axes[axis] = position;
        char value[32];
        std::snprintf(value, sizeof value, "%.6g", position);
        Line(frame, std::string("pad ") + PadAxisName(axis) + " " + value);
    }
    // The joystick's Z axis holds both triggers: the left one towards the maximum.
    void Triggers(int frame, LONG z) {
        Axis(frame, 4, z > 0 ? PadPosition(z) : 0.0);
        Axis(frame, 5, z < 0 ? -PadPosition(z) : 0.0);
    }
    void Pov(int frame, DWORD pov) {
        static const char* const kNames[4] = {"dpup", "dpright", "dpdown", "dpleft"};
        bool held[4];
        PovToDpad(pov, held);
        for (int i = 0; i < 4; ++i) {
            if (held[i] == m_dpad[i]) continue;
            m_dpad[i] = held[i];
            Line(frame, std::string("pad ") + kNames[i] + (held[i] ? " down" : " up"));
        }
    }

private:
    std::string& m_out;
    std::string m_line;     // the elapsed times not written yet
    int m_steps;            // how many are on m_line
    float m_lastStep;       // the last frame's elapsed time
    double m_axes[6];       // the script's pad positions so far
    bool m_dpad[4];
};

}  // namespace

Recording::Recording()
    : m_frames(0), m_lostChecksAt(0), m_readWhileLostAt(0), m_padPlugged(false), m_padPov(kPovCentred) {
    for (LONG& a : m_padAxes) a = 0;
    for (BYTE& b : m_padButtons) b = 0;
    m_bytes.reserve(1 << 16);
}

void Recording::Varint(int64_t value) {
    uint64_t z = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);  // small of either sign
    do {
        uint8_t b = z & 0x7F;
        z >>= 7;
        m_bytes.push_back(z ? (b | 0x80) : b);
    } while (z);
}

void Recording::BeginFrame(float elapsed) {
    uint8_t bytes[5] = {kFrame};
    std::memcpy(bytes + 1, &elapsed, 4);
    // Keys and mouse read while the device was lost were read before this frame, as
    // a replay reads them (the lost frame is over): they are this frame's.
    const size_t at = m_readWhileLostAt ? m_readWhileLostAt : m_bytes.size();
    m_bytes.insert(m_bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes, bytes + 5);
    m_readWhileLostAt = 0;
    ++m_frames;
}

void Recording::Key(DWORD key, bool down) {
    m_bytes.push_back(down ? kKeyDown : kKeyUp);
    m_bytes.push_back(static_cast<uint8_t>(key));
}

void Recording::Mouse(DWORD axis, LONG counts) {
    m_bytes.push_back(axis == DIMOFS_X ? kMouseX : kMouseY);
    Varint(counts);
}

void Recording::Pad(const DIJOYSTATE2* state) {
    if (!state) {
        if (m_padPlugged) m_bytes.push_back(kPadUnplug);
        m_padPlugged = false;
        return;
    }
    if (!m_padPlugged) m_bytes.push_back(kPadPlug);
    m_padPlugged = true;
    const LONG axes[kPadAxes] = {state->lX, state->lY, state->lZ, state->lRx, state->lRy};
    for (int i = 0; i < kPadAxes; ++i) {
        if (axes[i] == m_padAxes[i]) continue;
        m_padAxes[i] = axes[i];
        m_bytes.push_back(kPadAxis);
        m_bytes.push_back(static_cast<uint8_t>(i));
        Varint(axes[i]);
    }
    for (int i = 0; i < kPadButtonCount; ++i) {
        const BYTE pressed = state->rgbButtons[i] & 0x80;
        if (pressed == m_padButtons[i]) continue;
        m_padButtons[i] = pressed;
        m_bytes.push_back(pressed ? kPadButtonDown : kPadButtonUp);
        m_bytes.push_back(static_cast<uint8_t>(i));
    }
    if (state->rgdwPOV[0] != m_padPov) {
        m_padPov = state->rgdwPOV[0];
        m_bytes.push_back(kPadPov);
        Varint(static_cast<int64_t>(static_cast<uint32_t>(m_padPov + 1)));
    }
}

void Recording::DeviceLost() {
    m_bytes.push_back(kDeviceLost);
    m_lostChecksAt = m_bytes.size();
    m_bytes.insert(m_bytes.end(), 4, 0);
    m_readWhileLostAt = m_bytes.size();
}

void Recording::LostCheck() {
    if (m_lostChecksAt == 0) return;
    uint32_t checks = 0;
    std::memcpy(&checks, &m_bytes[m_lostChecksAt], 4);
    ++checks;
    std::memcpy(&m_bytes[m_lostChecksAt], &checks, 4);
}

std::string Recording::Script(const char* build, const char* when) const {
    std::string out;
    out.reserve(m_bytes.size() * 3);
    out += std::string("recorded ") + build + " " + when + "\n";
    out += "# A drive recorded by Varnex: each frame's elapsed time (FRAME dt SECONDS...) and what\n"
           "# the game read in it. Play it with: varnex --play FILE, or varnex-replay FILE.\n";
    ScriptWriter w(out);
    Reader r(m_bytes);
    int frame = -1;
    DWORD pov = kPovCentred;
    while (r.More()) {
        const uint8_t tag = r.Byte();
        if (tag == kFrame) {
            ++frame;
            uint32_t bits = r.Word();
            float elapsed;
            std::memcpy(&elapsed, &bits, 4);
            // A frame with items starts a line of its own, after them.
            if (r.Peek() != kFrame && r.Peek() != 0) {
                w.FlushSteps();
                while (r.Peek() != kFrame && r.More()) {
                    const uint8_t t = r.Byte();
                    switch (t) {
                        case kKeyDown:
                        case kKeyUp: w.Line(frame, "key " + KeyNameOf(r.Byte()) + (t == kKeyDown ? " down" : " up")); break;
                        case kMouseX: w.Line(frame, "mouse " + std::to_string(r.Varint()) + " 0"); break;
                        case kMouseY: w.Line(frame, "mouse 0 " + std::to_string(r.Varint())); break;
                        case kPadPlug: w.Line(frame, "pad plug"); break;
                        case kPadUnplug: w.Line(frame, "pad unplug"); break;
                        case kPadAxis: {
                            const int axis = r.Byte();
                            const LONG value = static_cast<LONG>(r.Varint());
                            if (axis == 2) w.Triggers(frame, value);
                            else w.Axis(frame, axis < 2 ? axis : axis - 1, PadPosition(value));  // Rx, Ry: the right stick
                            break;
                        }
                        case kPadButtonDown:
                        case kPadButtonUp:
                            w.Line(frame, std::string("pad ") + PadButtonName(kPadButtonInScript[r.Byte() % kPadButtonCount]) +
                                              (t == kPadButtonDown ? " down" : " up"));
                            break;
                        case kPadPov:
                            pov = static_cast<DWORD>(r.Varint()) - 1;
                            w.Pov(frame, pov);
                            break;
                        case kDeviceLost: w.Line(frame, "lose-device " + std::to_string(r.Word())); break;
                        default: break;
                    }
                }
            }
            w.Step(frame, elapsed);
        }
    }
    w.FlushSteps();
    out += "frames " + std::to_string(m_frames) + "\nend\n";
    return out;
}
