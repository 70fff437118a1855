#include "ui/timeline/playback_toolbar.h"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "playback/ab_compare_state.h"
#include "playback/frame_counter_texts.h"
#include "playback/frame_index_label.h"
#include "playback/loop_settings.h"
#include "playback/timeline_one_line_extras.h"
#include "playback/timeline_snapshot.h"
#include "playback/timeline_sources.h"
#include "settings/preference_store.h"
#include "ui/theme_style.h"
#include "ui/timeline/timeline_toolbar.h"

namespace {

PlaybackToolbarBindings& Bindings() {
    static PlaybackToolbarBindings bindings;
    return bindings;
}

void FillOneLine(const TimelineOneLineExtras& extras, ToolbarOneLineModel& model) {
    model.present = true;
    model.paint_control_shown = extras.paint_control_shown;
    model.paint_bar_active = extras.paint_bar_active;
    model.decision_tooltip = extras.tooltip;
    model.decision_control_shown = extras.decision_control_shown;
    model.decision_control_enabled = extras.current_row_exists;
    model.decision_values = extras.decision_values;
    model.current_decision = extras.current_decision;
}

bool PointerOverControl(const TimelineToolbarOut& out, int32_t control) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const ToolbarControlRect& slot : out.slots)
        if (slot.control == control && slot.rect.drawn && mouse.x >= slot.rect.x0 && mouse.x < slot.rect.x1 &&
            mouse.y >= slot.rect.y0 && mouse.y < slot.rect.y1)
            return ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    return false;
}

}  // namespace

void SetPlaybackToolbarBindings(PlaybackToolbarBindings bindings) { Bindings() = std::move(bindings); }

void SetPlaybackToolbarAbMenu(std::function<void()> open_menu, std::function<void()> draw_menu) {
    Bindings().open_ab_menu = std::move(open_menu);
    Bindings().draw_ab_menu = std::move(draw_menu);
}

int32_t ToolbarAbMode(const AbCompareState& state) {
    if (state.difference && state.view == AbView::Wipe) return 3;
    return static_cast<int32_t>(state.view);
}

TimelineToolbarModel DefaultPlaybackToolbarModel(const PlayerContext& context, int64_t frame_count) {
    TimelineToolbarModel model;
    model.scale = UiScale();
    model.loop_mode = PlaybackLoopSettings().loop_mode;
    model.playing = context.playing != nullptr && *context.playing;
    if (const AbCompareState* compare = LiveCompareState()) {
        model.ab_mode_on = compare->ab_mode;
        model.ab_mode = ToolbarAbMode(*compare);
    }
    const double fps = ShownClipFps();
    const int64_t current = context.current_frame != nullptr ? *context.current_frame : 0;
    const FrameCounterTexts texts =
        MakeFrameCounterTexts(TimelineStartNumber(), static_cast<int32_t>(current), static_cast<int32_t>(frame_count),
                              Preferences().display_in_timecode,
                              [fps](int64_t frame) { return TimelineTimecode(frame, fps); });
    model.counter_first_line = texts.primary;
    model.counter_second_line = texts.frame_tip;
    model.counter_single_line = texts.combined;
    model.counter_tooltip = "Ctrl+Click to toggle between Frame and Timecode";
    if (context.one_line_extras != nullptr) FillOneLine(*context.one_line_extras, model.one_line);
    return model;
}

void RenderSkinPlaybackToolbar(PlayerContext& context, int64_t frame_count, float width) {
    const PlaybackToolbarBindings& bindings = Bindings();
    TimelineToolbarModel model = DefaultPlaybackToolbarModel(context, frame_count);
    if (bindings.fill_model) bindings.fill_model(model, context);
    TimelineToolbarOut out = DrawTimelineToolbar(model, bindings.hooks, width);
    out.interface_frame = ImGui::GetFrameCount();
    if (out.counter_ctrl_clicked) Preferences().display_in_timecode = !Preferences().display_in_timecode;
    if (out.ab_mode_chosen >= 0 && bindings.run_ab_mode) bindings.run_ab_mode(out.ab_mode_chosen);
    if (model.ab_mode_on && bindings.open_ab_menu && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
        (PointerOverControl(out, kTlAbSegmented) || PointerOverControl(out, kTlAbMode)))
        bindings.open_ab_menu();
    if (bindings.draw_ab_menu) bindings.draw_ab_menu();
    if (out.decision_chosen >= 0 && context.one_line_extras != nullptr && context.one_line_extras->decide) {
        context.one_line_extras->decide(out.decision_chosen);
    }
    PlaybackToolbarLastDraw().out = std::move(out);
}

void RenderPlaybackToolbar(PlayerContext& context, int64_t frame_count) {
    float width = ImGui::GetContentRegionAvail().x;
    if (context.one_line_extras != nullptr) width = context.one_line_extras->available_width;
    RenderSkinPlaybackToolbar(context, frame_count, std::max(width, 1.0f));
    PlaybackToolbarRecord& record = PlaybackToolbarLastDraw();
    record.frame = ImGui::GetFrameCount();
    record.bottom_y = ImGui::GetCursorScreenPos().y;
}
