// The automation seam and the small Win32 services: frame count and callback,
// scripted items, PNG writing, message boxes on stderr, pixels per inch, events.
#include <gtest/gtest.h>
#include <png.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "internal.h"
#include "vxhost.h"

namespace {

// The callback receives the frame number before it is counted, but PresentCount has already been
// increased when the callback runs. With a starting count of b, the first call records (b, b+1)
// and the second records (b+1, b+2). After the callback is cleared, the third present still
// counts, giving b+3, but it records nothing.
TEST(Host, PresentCountsFramesAndCallsBack) {
    std::vector<std::pair<int, int>> calls;  // (frame given, PresentCount seen)
    int before = vxhost::PresentCount();
    vxhost::SetPresentCallback([&](int frame) { calls.push_back({frame, vxhost::PresentCount()}); });
    vxplat::NotifyPresent();
    vxplat::NotifyPresent();
    vxhost::SetPresentCallback(nullptr);
    vxplat::NotifyPresent();
    EXPECT_EQ(vxhost::PresentCount(), before + 3);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{before, before + 1}, {before + 1, before + 2}}));
}

// Each scripted item keeps the frame it was given, and items stay in call order. A mouse move adds
// one item per axis with a non-zero delta, so the four calls here make four items.
TEST(Host, ScriptedItemsKeepFrameAndOrder) {
    auto& items = vxplat::Host().scripted;
    items.clear();
    vxhost::ScriptKey(4, 0x19, true);  // P down
    vxhost::ScriptMouse(4, -3, 0);     // no Y item for a zero move
    vxhost::ScriptMouse(5, 0, 7);
    vxhost::ScriptKey(5, 0x19, false);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].frame, 4);
    EXPECT_FALSE(items[0].mouse);
    EXPECT_EQ(items[0].ofs, 0x19u);
    // A key going down is stored as data 0x80 and a key going up as 0, as item 3 shows.
    EXPECT_EQ(items[0].data, 0x80u);
    EXPECT_TRUE(items[1].mouse);
    EXPECT_EQ(items[1].ofs, 0u);  // DIMOFS_X
    // Negative deltas are stored in the unsigned data field and read back by casting to int.
    EXPECT_EQ(static_cast<int>(items[1].data), -3);
    EXPECT_EQ(items[2].ofs, 4u);  // DIMOFS_Y
    EXPECT_EQ(items[2].data, 7u);
    EXPECT_EQ(items[3].data, 0u);
    items.clear();
}

TEST(Host, BackBufferReaderAndPngRoundTrip) {
    std::vector<uint8_t> out;
    int w = 0, h = 0;
    // With no reader installed, ReadBackBuffer reports failure rather than returning an empty
    // image.
    vxplat::SetBackBufferReader(nullptr);
    EXPECT_FALSE(vxhost::ReadBackBuffer(out, w, h));
    // Three by two RGBA pixels need 24 bytes, four per pixel. The alpha bytes are not all 255, so
    // the round trip also checks that alpha survives.
    const std::vector<uint8_t> picture = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0,
                                          10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    vxplat::SetBackBufferReader([&](std::vector<uint8_t>& rgba, int& width, int& height) {
        rgba = picture;
        width = 3;
        height = 2;
        return true;
    });
    ASSERT_TRUE(vxhost::ReadBackBuffer(out, w, h));
    // The reader is cleared so that later tests start with no back buffer.
    vxplat::SetBackBufferReader(nullptr);

    std::string path = testing::TempDir() + "shell_roundtrip.png";
    ASSERT_TRUE(vxhost::WritePng(path, out, w, h));
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(back, picture);  // top row first, alpha kept
    std::remove(path.c_str());

    // A 4 x 2 image needs 32 bytes but only 24 are supplied, so WritePng refuses it.
    EXPECT_FALSE(vxhost::WritePng(path, out, 4, 2));  // fewer pixels than the size says
    EXPECT_FALSE(vxhost::WritePng("/nonexistent-dir/x.png", out, 3, 2));
}

// Non-blocking message boxes print to stderr and answer IDOK at once. The title and text go on one
// line, the newline becomes a space and the single-byte text is converted to UTF-8.
TEST(Win32, NonBlockingMessageBoxIsOneUtf8LineOnStderr) {
    vxhost::UseNonBlockingMessageBoxes(true);
    testing::internal::CaptureStderr();
    int answer = MessageBoxA(NULL, "Impossible d'ouvrir le fichier\nd\xE9j\xE0 vu", "Erreur", MB_OK);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(err, "MessageBox: Erreur: Impossible d'ouvrir le fichier d\xC3\xA9j\xC3\xA0 vu\n");

    // Control bytes (a name from a file) cannot clear the terminal or forge a line.
    testing::internal::CaptureStderr();
    // Escape and bell bytes are written as \xNN, and the CR and the LF each become a space.
    MessageBoxA(NULL, "maps/\x1B[2J\r\nMessageBox: x\a.ldo", "Erreur\x1B", MB_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "MessageBox: Erreur\\x1B: maps/\\x1B[2J  MessageBox: x\\x07.ldo\n");
}

TEST(Win32, PixelsPerInchAndSmallServices) {
    HDC dc = GetDC(NULL);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    // The override changes what GetDeviceCaps reports, and it is set back to 96 so that other
    // tests see the default.
    vxhost::SetLogPixelsY(120);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
    vxhost::SetLogPixelsY(96);
    EXPECT_EQ(ReleaseDC(NULL, dc), 1);

    EXPECT_EQ(lstrlenA("Varnex"), 6);
    // A null string counts as length 0.
    EXPECT_EQ(lstrlenA(nullptr), 0);

    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(CloseHandle(e));
    // Closing a handle a second time fails.
    EXPECT_FALSE(CloseHandle(e));  // closed already
}

TEST(Win32, ModuleFileNameIsThisProgramCutToFit) {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(path).size(), length);
    EXPECT_NE(std::string(path).find("shell_platform_test"), std::string::npos) << path;

    char small[4] = "xxx";
    // When the buffer is too small, the answer is the buffer size, 4, rather than the path length.
    EXPECT_EQ(GetModuleFileNameA(NULL, small, sizeof small), 4u);  // too small: the whole size answered
    EXPECT_EQ(small[3], '\0');                                      // and cut, terminated
    EXPECT_EQ(std::string(small), std::string(path, 3));
}

}  // namespace
