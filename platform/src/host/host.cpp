// The automation seam: the host's choices, the frame count kept by Present, and the
// back-buffer reader the device registers (PNG writing: png_libpng.cpp, png_stb.cpp).
#include "internal.h"
#include "vxhost.h"

#include <algorithm>

#include <cstdio>

namespace vxplat {

HostState& Host() {
    static HostState state;
    return state;
}

namespace {

std::function<bool(std::vector<uint8_t>&, int&, int&)>& BackBufferReader() {
    static std::function<bool(std::vector<uint8_t>&, int&, int&)> reader;
    return reader;
}

std::function<ResourceCount()>& ResourceCounter() {
    static std::function<ResourceCount()> counter;
    return counter;
}

}  // namespace

void NotifyPresent() {
    HostState& h = Host();
    int frame = h.presentCount++;  // the next frame's reads see the new count
    if (h.fixedClockSound) MixFixedClockFrame();  // the frame's sound, before the host looks at it
    if (h.onPresent) h.onPresent(frame);
}

void SetBackBufferReader(std::function<bool(std::vector<uint8_t>&, int&, int&)> reader) {
    BackBufferReader() = std::move(reader);
}

void SetResourceCounter(std::function<ResourceCount()> counter) { ResourceCounter() = std::move(counter); }

}  // namespace vxplat

namespace vxhost {

using vxplat::Host;

void UseFixedClock(double secondsPerFrame) { Host().fixedStep = secondsPerFrame > 0.0 ? secondsPerFrame : 0.0; }

bool ScriptElapsed(int frame, float seconds) {
    Host().frameSteps.Add(frame, seconds);
    return true;
}

void UseOffscreenSurface(bool offscreen) { Host().offscreen = offscreen; }

void UseRenderer(Renderer renderer) { Host().renderer = static_cast<int>(renderer); }

void UseNonBlockingMessageBoxes(bool nonBlocking) { Host().nonBlockingMessageBoxes = nonBlocking; }

void SetLogPixelsY(int dpi) { Host().logPixelsY = dpi > 0 ? dpi : 96; }

void SetPresentCallback(std::function<void(int frame)> callback) { Host().onPresent = std::move(callback); }

bool ScriptKey(int frame, unsigned dik, bool down) {
    Host().scripted.push_back({frame, false, static_cast<DWORD>(dik), down ? 0x80u : 0u});
    return true;
}

bool ScriptMouse(int frame, int dx, int dy) {
    const DWORD kOfsX = 0, kOfsY = 4;  // DIMOFS_X, DIMOFS_Y
    if (dx != 0) Host().scripted.push_back({frame, true, kOfsX, static_cast<DWORD>(dx)});
    if (dy != 0) Host().scripted.push_back({frame, true, kOfsY, static_cast<DWORD>(dy)});
    return true;
}

namespace {

void ScheduleLoss(int frame, int lostChecks, bool context) {
    auto& losses = Host().losses;
    vxplat::HostState::DeviceLoss loss{frame, lostChecks > 0 ? lostChecks : 0, context};
    auto at = std::upper_bound(losses.begin(), losses.end(), loss,
                               [](const auto& a, const auto& b) { return a.frame < b.frame; });
    losses.insert(at, loss);
}

}  // namespace

bool ScriptDeviceLoss(int frame, int lostChecks) {
    ScheduleLoss(frame, lostChecks, false);
    return true;
}

bool ScriptContextLoss(int frame, int lostChecks) {
    ScheduleLoss(frame, lostChecks, true);
    return true;
}

bool CountDeviceResources(DeviceResources& left) {
    auto& counter = vxplat::ResourceCounter();
    const vxplat::ResourceCount c = counter ? counter() : vxplat::ResourceCount();
    left = DeviceResources{c.deviceReferences, c.resources, c.references, c.defaultPool};
    return true;
}

bool ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
    auto& reader = vxplat::BackBufferReader();
    return reader && reader(rgba, width, height);
}

int PresentCount() { return Host().presentCount; }

bool UseFixedClockSound(std::function<void(const int16_t* stereo, int frames)> sink) {
    Host().fixedClockSound = true;
    Host().soundSink = std::move(sink);
    Host().soundCarry = 0.0;
    return true;
}

void UseNoSoundDevice(bool none) { Host().noSoundDevice = none; }

}  // namespace vxhost
