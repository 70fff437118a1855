/*
 * Checks full-screen switching in three layers: the geometry that picks a monitor and the
 * rectangle to cover, the decision whether to present through the compositor, and the state change
 * that applies both to a window. The first two are tested as plain functions. The third runs on a
 * fake window that records what it is told, with hooks that count process snapshots and collect
 * log lines. Entering keeps the windowed rectangle in the state and leaving reads it back, so one
 * state object has to go through both calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/decode/proxies/clip_measure_tables.h"
#include "ui/layout/full_screen.h"

namespace {

TEST(FullScreenGeometryTest, PicksTheMonitorWithTheLargestOverlapOrTheNearest) {
    const std::vector<ScreenBox> monitors = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}, {-500, -500, 0, 0}};
    struct Case {
        ScreenBox rect;
        int32_t expected;
    };
    // The tie spans x 1420 to 2420, which is 500 px on either side of the boundary at 1920. The
    // rectangle at 5000 is 520 px past the second monitor's right edge, 4480. The one at -3000
    // lies closer to the empty monitor's corner than to the first monitor, yet the first is
    // picked.
    const Case cases[] = {
        {{100, 100, 800, 600}, 0},   {{1500, 100, 1000, 600}, 1},  // 580 wide on the second, 420 on the first
        {{1420, 100, 1000, 600}, 0},                               // a tie goes to the first
        {{5000, 100, 200, 200}, 1},                                // off every monitor: the nearest
        {{-3000, 100, 200, 200}, 0},                               // the empty monitor is never picked
    };
    for (const Case& c : cases) EXPECT_EQ(PickMonitorForRect(c.rect, monitors), c.expected) << c.rect.x;
    // With no monitors there is no index to return, so callers have to handle -1.
    EXPECT_EQ(PickMonitorForRect({0, 0, 10, 10}, {}), -1);
}

// The window becomes one pixel larger than its monitor. The extra strip goes to a side where it
// touches no other monitor; the cases below show the bottom tried before the right, and the right
// before the top.
TEST(FullScreenGeometryTest, ThroughTheCompositorTheWindowGrowsOnAFreeSide) {
    const ScreenBox left{0, 0, 1920, 1080};
    // Side by side: the bottom strip touches nothing.
    EXPECT_EQ(DwmPresentRect(left, {left, {1920, 0, 1920, 1080}}, true), (ScreenBox{0, 0, 1920, 1081}));
    // Stacked: the bottom strip touches the lower monitor, so the right side grows.
    EXPECT_EQ(DwmPresentRect(left, {left, {0, 1080, 1920, 1080}}, true), (ScreenBox{0, 0, 1921, 1080}));
    // Monitors below and to the right: the top strip.
    EXPECT_EQ(DwmPresentRect(left, {left, {0, 1080, 1920, 1080}, {1920, 0, 100, 1080}}, true),
              (ScreenBox{0, -1, 1920, 1081}));
    // Surrounded: the monitor itself.
    const std::vector<ScreenBox> all = {
        left, {0, 1080, 1920, 10}, {1920, 0, 10, 1080}, {0, -10, 1920, 10}, {-10, 0, 10, 1080}};
    // The list holds the covered monitor too, and it must not count as its own neighbour; here the
    // four others block every side.
    EXPECT_EQ(DwmPresentRect(left, all, true), left);
    EXPECT_EQ(DwmPresentRect(left, {left}, false), left);
    // An empty monitor rectangle comes back unchanged, without the extra pixel.
    EXPECT_EQ(DwmPresentRect({0, 0, 0, 1080}, {}, true), (ScreenBox{0, 0, 0, 1080}));
}

TEST(PresentDecisionTest, SettingThenRemoteSessionThenAToolDecide) {
    // The tool's name is matched without regard to case and reported in the spelling of the list.
    const std::vector<std::string> with_tool = {"bash", "X11vnc", "xrdp"};
    EXPECT_EQ(DecideDwmPresentation(true, true, with_tool), (DwmPresentDecision{true, DwmPresentReason::Setting, ""}));
    EXPECT_EQ(DecideDwmPresentation(false, true, with_tool),
              (DwmPresentDecision{true, DwmPresentReason::RemoteSession, ""}));
    EXPECT_EQ(DecideDwmPresentation(false, false, with_tool),
              (DwmPresentDecision{true, DwmPresentReason::RemoteTool, "X11vnc"}));
    // Names have to match whole: a known name with an ending added, or one that only contains part
    // of it, does not count.
    EXPECT_EQ(DecideDwmPresentation(false, false, {"anydesk.exe", "vncviewer", "xrdp.sh"}), DwmPresentDecision{});
    EXPECT_STREQ(DwmPresentReasonName(DwmPresentReason::RemoteTool), "remote_tool");
    EXPECT_STREQ(DwmPresentReasonName(DwmPresentReason::RemoteSession), "remote_session");
    EXPECT_STREQ(DwmPresentReasonName(DwmPresentReason::Setting), "setting");
    // A value outside the enumeration still gets a name.
    EXPECT_STREQ(DwmPresentReasonName(static_cast<DwmPresentReason>(9)), "off");
}

// Stands in for a native window. Setters write to plain public fields, which the tests read back
// and also set to arrange a starting state.
class FakeWindow final : public FullScreenWindowAccess {
public:
    ScreenBox Rect() const override { return rect; }
    bool IsMaximized() const override { return maximized; }
    // Puts back a rectangle unlike the starting one, so a test can tell a restored window from one
    // that never moved.
    void Restore() override {
        maximized = false;
        rect = restored;
    }
    // Fills the first monitor; without monitors the rectangle stays as it is.
    void Maximize() override {
        maximized = true;
        rect = monitors.empty() ? rect : monitors[0].box;
    }
    std::vector<FullScreenMonitor> Monitors() const override { return monitors; }
    void SetDecorated(bool on) override { decorated = on; }
    void SetResizable(bool on) override { resizable = on; }
    void RemoveSizeLimits() override { ++limits_removed; }
    void MoveAndResize(const ScreenBox& box) override { rect = box; }

    ScreenBox rect{300, 200, 1000, 700};
    ScreenBox restored{50, 60, 900, 600};
    bool maximized = false;
    bool decorated = false;
    bool resizable = true;
    int limits_removed = 0;
    std::vector<FullScreenMonitor> monitors = {{{0, 0, 1920, 1080}, 1.0f}, {{1920, 0, 2560, 1440}, 1.5f}};
};

class FullScreenTest : public testing::Test {
protected:
    FullScreenTest() {
        // The display box is shared outside the fixture and entering full screen changes it, so it
        // is set again for each test.
        SetDisplayBox(1920, 1080);
        hooks_.log = [this](const std::string& line) { log_.push_back(line); };
        // Counts its calls, so tests can tell whether the process list was read at all. The remote
        // session hook stays empty unless a test sets it.
        hooks_.process_names = [this] {
            ++snapshots_;
            return names_;
        };
    }

    FakeWindow window_;
    FullScreenState state_;
    FullScreenHooks hooks_;
    std::vector<std::string> names_;
    std::vector<std::string> log_;
    int snapshots_ = 0;
};

TEST_F(FullScreenTest, EnteringCoversTheWindowsMonitorAndLeavingPutsItBack) {
    // Lies wholly on the second monitor, so the box, the scale 1.5 and the display size must come
    // from there and not from the first.
    window_.rect = {2000, 100, 1000, 700};
    SetFullscreen(state_, &window_, true, hooks_);
    EXPECT_TRUE(state_.on);
    EXPECT_EQ(window_.rect, (ScreenBox{1920, 0, 2560, 1440}));
    EXPECT_FALSE(window_.resizable);
    EXPECT_FLOAT_EQ(state_.monitor_scale, 1.5f);
    EXPECT_EQ(DisplayBox(), (MeasuredClipSize{2560, 1440})) << "decode scales fit the full-screen monitor";
    EXPECT_FALSE(state_.not_exact);
    EXPECT_TRUE(log_.empty());

    SetFullscreen(state_, &window_, true, hooks_);  // already on: nothing
    // One snapshot after two calls shows that the second returned before deciding anything.
    EXPECT_EQ(snapshots_, 1);

    SetFullscreen(state_, &window_, false, hooks_);
    EXPECT_FALSE(state_.on);
    EXPECT_EQ(window_.rect, (ScreenBox{2000, 100, 1000, 700}));
    EXPECT_TRUE(window_.resizable);
    EXPECT_FALSE(window_.decorated) << "the main window draws its own title bar";
    EXPECT_EQ(window_.limits_removed, 1);
}

TEST_F(FullScreenTest, SmallWindowsAreNotKeptAsTheWindowedRectangle) {
    window_.rect = {10, 10, 150, 150};
    SetFullscreen(state_, &window_, true, hooks_);
    SetFullscreen(state_, &window_, false, hooks_);
    // 150 x 150 is too small to keep, so leaving uses the default windowed rectangle instead.
    EXPECT_EQ(window_.rect, (ScreenBox{100, 100, 1280, 720}));
}

TEST_F(FullScreenTest, AMaximisedWindowIsMaximisedAgainOnLeaving) {
    window_.maximized = true;
    window_.rect = {0, 0, 1920, 1080};
    SetFullscreen(state_, &window_, true, hooks_);
    EXPECT_FALSE(window_.maximized) << "restored before covering the monitor";
    // Neither the maximised rectangle nor the 900 x 600 that Restore gives replaces the default;
    // leaving relies on maximising again.
    EXPECT_EQ(state_.windowed, (ScreenBox{100, 100, 1280, 720})) << "the maximised size is not kept";
    SetFullscreen(state_, &window_, false, hooks_);
    EXPECT_TRUE(window_.maximized);
}

TEST_F(FullScreenTest, ARemoteToolMakesTheWindowOnePixelLargerAndIsLogged) {
    window_.rect = {100, 100, 800, 600};
    names_ = {"init", "x11vnc"};
    SetFullscreen(state_, &window_, true, hooks_);
    // The second monitor stands to the right, so the bottom side is free and the height grows from
    // 1080 to 1081.
    EXPECT_EQ(window_.rect, (ScreenBox{0, 0, 1920, 1081}));
    EXPECT_TRUE(state_.not_exact);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "[Fullscreen] presented through DWM: remote_tool (x11vnc)");

    SetFullscreen(state_, &window_, false, hooks_);
    EXPECT_FALSE(state_.not_exact);
    // Leaving clears the decision, so the reason for one full-screen period does not linger in the
    // state.
    EXPECT_EQ(state_.decision, DwmPresentDecision{});
}

TEST_F(FullScreenTest, ARemoteSessionTakesNoProcessSnapshot) {
    hooks_.remote_session = [] { return true; };
    SetFullscreen(state_, &window_, true, hooks_);
    // The session alone settles the decision, so the process list is not read, and the log line
    // below has no tool name in brackets.
    EXPECT_EQ(snapshots_, 0);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0], "[Fullscreen] presented through DWM: remote_session");
}

TEST_F(FullScreenTest, WithoutMonitorsTheFallbackRectangleIsCovered) {
    window_.monitors.clear();
    SetFullscreen(state_, &window_, true, hooks_);
    EXPECT_EQ(window_.rect, kFallbackFullScreenMonitor);
    // The state is still on from the call before. Without a window nothing can be put back, so it
    // must not claim to be off.
    SetFullscreen(state_, nullptr, false, hooks_);
    EXPECT_TRUE(state_.on) << "a null window changes nothing";
}

}  // namespace
