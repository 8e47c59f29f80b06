// The automation seam: the host's choices, the frame count kept by Present, the
// back-buffer reader the device registers, and PNG writing for screenshots.
#include "internal.h"
#include "vxhost.h"

#include <png.h>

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

void UseOffscreenSurface(bool offscreen) { Host().offscreen = offscreen; }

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

bool ScriptDeviceLoss(int frame, int lostChecks) {
    auto& losses = Host().losses;
    vxplat::HostState::DeviceLoss loss{frame, lostChecks > 0 ? lostChecks : 0};
    auto at = std::upper_bound(losses.begin(), losses.end(), loss,
                               [](const auto& a, const auto& b) { return a.frame < b.frame; });
    losses.insert(at, loss);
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

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {  // libpng reports write errors by longjmp
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace vxhost
