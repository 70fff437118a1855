// The scopes' decisions that need no window: the colour panel block's fold,
// open-in-window, drag and double-click, the "scopes" arguments and figures,
// the probe's freezing and label placement, the pipette text, the capture
// rectangle and the technical check's request and "+N more".
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <limits>

#include "app/shared_state/main_loop_state.h"

#include "app/automation/colour/scopes_commands.h"
#include "app/colour_panel/scopes_capture.h"
#include "app/colour_panel/scopes_probe.h"
#include "app/colour_panel/scopes_window.h"
#include "app/viewport/technical_check_overlay.h"
#include "tests/support/temp_dir.h"
#include "viewer/viewer_draw_state.h"

namespace {

using nlohmann::json;

TEST(ScopesBlockActions, FoldOpenInWindowDragAndDefault) {
    ColorPanelScopesState block;
    ScopesBlockChange c = ApplyScopesBlockAction(ScopesBlockAction::kFold, block, false, 0, 1, 800);
    EXPECT_TRUE(c.block.collapsed);
    c = ApplyScopesBlockAction(ScopesBlockAction::kFold, c.block, false, 0, 1, 800);
    EXPECT_FALSE(c.block.collapsed);

    // Open in window: two saves while the window is closed, one while open.
    c = ApplyScopesBlockAction(ScopesBlockAction::kOpenInWindow, block, false, 0, 1, 800);
    EXPECT_TRUE(c.block.in_window);
    EXPECT_TRUE(c.window_open);
    EXPECT_EQ(c.saves, 2);
    EXPECT_TRUE(ScopesBlockFolded(c.block, true));
    EXPECT_EQ(ApplyScopesBlockAction(ScopesBlockAction::kOpenInWindow, block, true, 0, 1, 800).saves, 1);
    // Fold while in the window unfolds.
    c = ApplyScopesBlockAction(ScopesBlockAction::kFold, c.block, true, 0, 1, 800);
    EXPECT_FALSE(c.block.in_window);
    EXPECT_FALSE(c.block.collapsed);

    // A drag past half the panel stops there; never below 72 x scale.
    c = ApplyScopesBlockAction(ScopesBlockAction::kDrag, block, false, 900, 2, 800);
    EXPECT_FLOAT_EQ(c.block.height, 200.0f);
    EXPECT_EQ(c.saves, 0);
    EXPECT_FLOAT_EQ(ApplyScopesBlockAction(ScopesBlockAction::kDragEnd, block, false, 10, 1, 100).block.height, 72.0f);
    block.height = 300;
    EXPECT_FLOAT_EQ(ApplyScopesBlockAction(ScopesBlockAction::kDoubleClick, block, false, 0, 1, 800).block.height,
                    0.0f);
}

TEST(ScopesCommandArgs, RefusalsAndAbsentValues) {
    EXPECT_TRUE(ParseScopesIpcArgs(nullptr, nullptr).ok);
    EXPECT_FALSE(ParseScopesIpcArgs(nullptr, nullptr).open_given);
    EXPECT_EQ(ParseScopesIpcArgs(1, "Histogram").refusal, "'open' must be true or false");
    EXPECT_EQ(ParseScopesIpcArgs(true, "Histogram").refusal,
              "'kind' must be histogram, parade, waveform or vectorscope");
    EXPECT_EQ(ParseScopesIpcArgs(nullptr, 3).refusal, "'kind' must be histogram, parade, waveform or vectorscope");
    const ScopesIpcArgs args = ParseScopesIpcArgs(false, "waveform");
    EXPECT_TRUE(args.ok && args.open_given && !args.open && args.kind_given);
    EXPECT_EQ(args.kind, 2);
}

TEST(ScopesCommandArgs, FiguresWithoutResultsAreZero) {
    json object = json::object();
    ClipStatsJson(nullptr, object);
    EXPECT_EQ(object["samples"], 0);
    EXPECT_EQ(object["step"], 1);
    EXPECT_EQ(object["clip"]["black_channel"], json::array({0, 0, 0}));
    EXPECT_EQ(object["histogram"]["bins"], 0);
    EXPECT_TRUE(object["histogram"]["luma"].empty());
    // The window names the measures as the colour panel does.
    EXPECT_EQ(ScopesClipLabel(nullptr, false), "Clipped blacks 0.0 %");
    EXPECT_EQ(ScopesClipLabel(nullptr, true), "Whites 0.0 %");
}

TEST(ScopesProbeRules, FreezingAndLabelPlacement) {
    ProbeHost host;
    ScopeReadoutView view;
    ApplyProbeFreeze(host, {true, false, false, ProbeReading{}}, view);
    EXPECT_FALSE(host.frozen);  // nothing valid under the pointer
    ProbeReading live;
    live.valid = true;
    ApplyProbeFreeze(host, {true, false, false, live}, view);
    EXPECT_TRUE(host.frozen && view.froze);
    view = {};
    ApplyProbeFreeze(host, {false, false, true, ProbeReading{}}, view);
    EXPECT_FALSE(host.frozen);
    EXPECT_TRUE(view.unfroze);

    const ScopeRect room{0, 0, 300, 200};
    const ScopeRect above_right = PlaceProbeLabel({100, 100}, 50, 20, 8, room);
    EXPECT_FLOAT_EQ(above_right.x0, 108.0f);
    EXPECT_FLOAT_EQ(above_right.y0, 72.0f);
    const ScopeRect flipped = PlaceProbeLabel({290, 10}, 50, 20, 8, room);
    EXPECT_FLOAT_EQ(flipped.x0, 232.0f);  // left of the anchor near the right edge
    EXPECT_FLOAT_EQ(flipped.y0, 18.0f);   // below it near the top
    const ScopeRect centred = PlaceProbeLabel({20, 10}, 35, 16, 8, {0, 0, 40, 20});
    EXPECT_FLOAT_EQ(centred.x0, 3.0f);
}

TEST(ScopesProbeRules, PipetteTexts) {
    EXPECT_EQ(PipetteText(0.0005f, 0.0f, 0.0009f, 1.0f, true), "R: 0.0005\nG: 0.0000\nB: 0.0009\nBlack (0.0)");
    const std::string preview = PipetteText(0.5f, 0.5f, 0.5f, 0.5f, true);
    EXPECT_EQ(preview.substr(preview.rfind('\n') + 1), "preview (1/2)");
    EXPECT_EQ(PipetteText(1, 1, 1, 1, false), "");
}

TEST(ScopesCapture, FramebufferRectangleFromTheBottom) {
    FramebufferCut cut{10.2f, 20.0f, 110.0f, 70.0f, 2.0f, 2.0f, 400, 300};
    int32_t rect[4];
    ASSERT_TRUE(FramebufferRectOf(cut, rect));
    EXPECT_EQ(rect[0], 20);
    EXPECT_EQ(rect[1], 300 - 140);
    EXPECT_EQ(rect[2], 200);
    EXPECT_EQ(rect[3], 100);
    cut.right = cut.left;
    EXPECT_FALSE(FramebufferRectOf(cut, rect));
}

TEST(TechnicalCheckOverlayText, RequestAndMoreLines) {
    TechnicalCheckOverlayFacts facts;
    facts.path = "/shots/a.####.exr";
    facts.frame_count = 3;
    facts.movie = false;
    testsupport::TempDir dir;
    std::vector<std::string> files;
    for (const char* name : {"a.1001.exr", "a.1002.exr", "a.1003.exr", "a.1004.exr", "a.1006.exr"}) {
        files.push_back((dir / name).string());
        if (std::string(name) != "a.1003.exr") testsupport::WriteWholeFile(files.back(), "x");
    }
    // The missing a.1003.exr keeps its place and reads as a gap; a gap in the
    // list itself stays a gap.
    EXPECT_EQ(TechnicalCheckRequestOf(facts, files).frame_numbers,
              (std::vector<int32_t>{1001, 1002, 1002, 1004, 1006}));
    EXPECT_TRUE(TechnicalCheckRequestOf(facts, {"/s/a.1001.exr", "/s/plate.exr"}).frame_numbers.empty());
    EXPECT_EQ(TechnicalCheckMoreText(5, 0, 5), "");
    EXPECT_EQ(TechnicalCheckMoreText(1000, 40, 5), "+1035 more");
}

}  // namespace

namespace {

// The viewer as it starts, for the case's life: the probe reads through the
// viewer's grade, which another case (a command's example) may have left set.
class UngradedViewer {
public:
    UngradedViewer() {
        MainViewerDrawState() = ViewerDrawState{};
        MainViewerViewSwitches() = ViewerViewSwitches{};
    }
    ~UngradedViewer() {
        MainViewerDrawState() = kept_draw_;
        MainViewerViewSwitches() = kept_switches_;
    }
    UngradedViewer(const UngradedViewer&) = delete;
    UngradedViewer& operator=(const UngradedViewer&) = delete;

private:
    ViewerDrawState kept_draw_ = MainViewerDrawState();
    ViewerViewSwitches kept_switches_ = MainViewerViewSwitches();
};

// The probe marks the colour the viewer shows: a pixel with an infinite
// channel is drawn black, so it is read as black.
TEST(ScopesCapture, NonFinitePixelsReadAsTheViewerDrawsThem) {
    const UngradedViewer viewer;
    FrameDataPtr frame = MakeFrameData();
    frame->width = 1;
    frame->height = 1;
    frame->gl_type = kGlFloat;
    frame->has_alpha = false;
    const float pixel[3] = {std::numeric_limits<float>::infinity(), 0.5f, 0.5f};
    frame->byte_size = sizeof pixel;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(reinterpret_cast<const uint8_t*>(pixel),
                                                           reinterpret_cast<const uint8_t*>(pixel) + sizeof pixel);
    MainLoopState state;
    float rgb[3] = {-1, -1, -1};
    ASSERT_TRUE(SamplePixelAt(state, frame, nullptr, 0.5f, 0.5f, rgb));
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    EXPECT_EQ(rgb[2], 0.0f);
}

}  // namespace
