// The device lost in the middle of a drive (its GL context with it, or not), and
// Alt+Enter to full screen and back: each run is held against the same drive without
// them, frame by frame and picture by picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Picture.h"
#include "ReplayRun.h"

namespace {

class DisplayE2E : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "varnex-display-XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_dir = pattern;
        m_base = RunReplay("drive_chase.txt", "", "--resources", m_dir);
        ASSERT_EQ(m_base.status, 0) << m_base.errors;
        ASSERT_EQ(m_base.rows.size(), 100u);
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    Picture Shot(const std::string& name) {
        Picture p;
        EXPECT_TRUE(p.Load(m_dir + "/" + name)) << name;
        return p;
    }

    std::string m_dir;
    ReplayRun m_base;  // the drive without loss or full screen
};

// Mean colour of each of `cols` x `rows` blocks covering the picture.
std::vector<double> Blocks(const Picture& p, int cols, int rows) {
    std::vector<double> means;
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < cols; ++bx)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                int n = 0;
                for (int y = by * p.height / rows; y < (by + 1) * p.height / rows; ++y)
                    for (int x = bx * p.width / cols; x < (bx + 1) * p.width / cols; ++x, ++n) sum += p.At(x, y)[c];
                means.push_back(sum / n);
            }
    return means;
}

TEST_F(DisplayE2E, ALostDeviceComesBackAndTheDriveGoesOnFromWhereItWas) {
    ReplayRun lost = RunReplay("drive_chase_lost.txt", "", "--resources", m_dir);
    ASSERT_EQ(lost.status, 0) << lost.errors;
    // Every frame's state as without the loss: the car neither jumped nor stood still.
    EXPECT_EQ(lost.rows, m_base.rows);
    // The lost frame drew nothing (its picture is still the one before), the car
    // moving meanwhile; twenty frames on, the picture is the one without the loss.
    EXPECT_NE(Shot("chase59.png").rgba, Shot("chase60.png").rgba);
    EXPECT_EQ(Shot("lost60.png").rgba, Shot("lost59.png").rgba);
    EXPECT_EQ(Shot("lost80.png").rgba, Shot("chase80.png").rgba);
    // Nothing leaked and nothing is missing: the buffers made again replaced the old ones.
    EXPECT_NE(m_base.resources, "");
    EXPECT_EQ(lost.resources, m_base.resources);
}

TEST_F(DisplayE2E, ALostContextComesBackEmptyAndEverythingIsMadeAgain) {
    ReplayRun lost = RunReplay("drive_chase_context.txt", "", "--resources", m_dir);
    ASSERT_EQ(lost.status, 0) << lost.errors;
    EXPECT_EQ(lost.rows, m_base.rows);
    // Nothing drawn while the context was away (the back buffer still holds the
    // frame before, or, in a browser, which takes the buffer with the context, is
    // empty); after it, every texture, buffer and program made again from what the
    // device kept: the very picture of the drive that never lost it.
    const Picture during = Shot("context60.png");
    bool empty = true;
    for (size_t i = 0; i + 2 < during.rgba.size(); i += 4)
        empty = empty && during.rgba[i] == 0 && during.rgba[i + 1] == 0 && during.rgba[i + 2] == 0;
    EXPECT_TRUE(during.rgba == Shot("context59.png").rgba || empty);
    EXPECT_EQ(Shot("context80.png").rgba, Shot("chase80.png").rgba);
    EXPECT_EQ(lost.resources, m_base.resources);
}

TEST(DisplayLostE2E, EscapeQuitsWhileTheDeviceIsLost) {
    ReplayRun run = RunReplay("lost_escape.txt", "open");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.rows.size(), 31u) << "frame 30, the lost one, was the last";
}

TEST_F(DisplayE2E, AltEnterGoesFullScreenAndBackWithTheWindowsBackBuffer) {
    ReplayRun full = RunReplay("drive_chase_fullscreen.txt", "", "--resources", m_dir);
    ASSERT_EQ(full.status, 0) << full.errors;
    EXPECT_EQ(full.rows, m_base.rows);
    EXPECT_EQ(full.resources, m_base.resources);

    // Full screen on the offscreen driver's 1024 x 768 display, after a loss there
    // too: the same view as in the window (the same 4:3 aspect), drawn larger.
    const Picture window = Shot("chase25.png"), screen = Shot("full25.png");
    ASSERT_EQ(screen.width, 1024);
    ASSERT_EQ(screen.height, 768);
    const std::vector<double> a = Blocks(window, 16, 12), b = Blocks(screen, 16, 12);
    double difference = 0;
    for (size_t i = 0; i < a.size(); ++i) difference += std::abs(a[i] - b[i]);
    EXPECT_LT(difference / a.size(), 3.0) << "mean difference of the blocks' colours";

    // Back in the window: its 800 x 600 back buffer and the very picture of the drive
    // that never left it.
    const Picture back = Shot("full45.png");
    EXPECT_EQ(back.width, 800);
    EXPECT_EQ(back.height, 600);
    EXPECT_EQ(back.rgba, Shot("chase45.png").rgba);
}

}  // namespace
