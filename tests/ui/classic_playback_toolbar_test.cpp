// The classic theme's playback toolbar: one plain row, each control drawn
// by the same control hook as the skinned toolbar, at the classic sizes.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <imgui.h>

#include "playback/toolbar/classic_toolbar_metrics.h"
#include "playback/toolbar/toolbar_controls.h"
#include "settings/interface_state_appearance.h"
#include "tests/ui/headless_frame.h"
#include "ui/theme.h"
#include "ui/timeline/playback_toolbar.h"

namespace {

TEST(ClassicPlaybackToolbar, DrawsTheFieldsTheAbButtonAndTheButtonsInOneRow) {
    testsupport::HeadlessFrames frames(ImVec2(2400.0f, 200.0f));
    const int32_t theme = ActiveThemeId();
    SetActiveThemeId(kThemeClassic);
    std::vector<std::pair<int32_t, float>> drawn;
    std::vector<float> lefts;
    PlaybackToolbarBindings bindings;
    bool comparing = false;
    bindings.fill_model = [&](TimelineToolbarModel& model, const PlayerContext&) {
        model.scale = 1.0f;
        model.ab_mode_on = comparing;
    };
    bindings.hooks.draw = [&](int32_t control, float width, float height) {
        drawn.emplace_back(control, width);
        lefts.push_back(ImGui::GetCursorScreenPos().x);
        ImGui::Dummy(ImVec2(width, height));
    };
    SetPlaybackToolbarBindings(std::move(bindings));
    PlayerContext context;
    context.frame_count = 100;
    frames.Step(ImVec2(0, 0), false, [&] { RenderPlaybackToolbar(context, 100); });

    const ClassicToolbarMetrics m = ToolbarMetrics(2400.0f, 1.0f, 1.0f, false, false);
    ASSERT_EQ(drawn.size(), 18u);  // fps, px, A/B and controls 7 to 21
    EXPECT_EQ(drawn[0], std::make_pair(int32_t{kTlFps}, m.fps_width));
    EXPECT_EQ(drawn[1], std::make_pair(int32_t{kTlPixelAspect}, m.pixel_aspect_width));
    EXPECT_EQ(drawn[2], std::make_pair(int32_t{kTlAbMode}, m.icon_width));
    EXPECT_EQ(drawn[3], std::make_pair(int32_t{kTlPreviousMedia}, m.wide_width));
    EXPECT_EQ(drawn.back(), std::make_pair(int32_t{kTlWatermark}, m.icon_width));
    for (size_t i = 1; i < lefts.size(); ++i) EXPECT_GT(lefts[i], lefts[i - 1]) << "one row, left to right";

    // Comparing, the A/B view segments come between the A/B button and the transport.
    const float apart = lefts[3] - lefts[2];
    drawn.clear();
    lefts.clear();
    comparing = true;
    frames.Step(ImVec2(0, 0), false, [&] { RenderPlaybackToolbar(context, 100); });
    ASSERT_EQ(drawn.size(), 18u);
    const ClassicToolbarMetrics with_ab = ToolbarMetrics(2400.0f, 1.0f, 1.0f, false, true);
    EXPECT_FLOAT_EQ(lefts[3] - lefts[2], apart + with_ab.ab_width + with_ab.gap);

    // With a place for them, the drawing tools follow the A/B segments.
    bindings = PlaybackToolbarBindings{};
    bindings.fill_model = [&](TimelineToolbarModel& model, const PlayerContext&) {
        model.scale = 1.0f;
        model.ab_mode_on = true;
        model.paint_tools_shown = true;
    };
    bindings.hooks.draw = [&](int32_t control, float width, float height) {
        drawn.emplace_back(control, width);
        ImGui::Dummy(ImVec2(width, height));
    };
    SetPlaybackToolbarBindings(std::move(bindings));
    drawn.clear();
    frames.Step(ImVec2(0, 0), false, [&] { RenderPlaybackToolbar(context, 100); });
    const ClassicToolbarMetrics with_tools = ToolbarMetrics(2400.0f, 1.0f, 1.0f, true, true);
    ASSERT_EQ(drawn.size(), 22u);
    for (int32_t tool = kTlBrush; tool <= kTlShape; ++tool)
        EXPECT_EQ(drawn[static_cast<size_t>(tool)], std::make_pair(tool, with_tools.icon_width));
    EXPECT_EQ(drawn[7].first, kTlPreviousMedia);
    SetPlaybackToolbarBindings({});
    SetActiveThemeId(theme);
}

}  // namespace
