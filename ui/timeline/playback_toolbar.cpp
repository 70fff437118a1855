/*
 * Builds the toolbar's model from the player's state and draws it as the classic row or the
 * skinned one. RenderPlaybackToolbar chooses the row; both start from DefaultPlaybackToolbarModel
 * and let the fill_model binding change it before drawing. Clicks go out through the process-wide
 * bindings, each tested before its call because it may be unset. What was drawn is kept in a
 * record chosen by the current window, so this has to run inside the toolbar's own window.
 */
#include "ui/timeline/playback_toolbar.h"

#include <algorithm>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "playback/ab_compare/ab_compare_state.h"
#include "playback/toolbar/classic_toolbar_metrics.h"
#include "playback/toolbar/frame_counter_texts.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/transport/loop_settings.h"
#include "playback/toolbar/timeline_one_line_extras.h"
#include "playback/timeline/timeline_snapshot.h"
#include "playback/timeline/timeline_sources.h"
#include "settings/interface_state_appearance.h"
#include "settings/preference_store.h"
#include "ui/shortcut_label.h"
#include "ui/theme.h"
#include "ui/theme_style.h"
#include "ui/themed_tabs.h"
#include "ui/timeline/timeline_toolbar.h"

namespace {

PlaybackToolbarBindings& Bindings() {
    static PlaybackToolbarBindings bindings;
    DOVRANE_MAIN_THREAD_STATIC(bindings);
    return bindings;
}

// The control can be shown yet disabled: its place comes from decision_control_shown, its use from
// whether a current row exists.
void FillOneLine(const TimelineOneLineExtras& extras, ToolbarOneLineModel& model) {
    model.present = true;
    model.paint_control_shown = extras.paint_control_shown;
    model.paint_bar_active = extras.paint_bar_active;
    model.decision_tooltip = extras.tooltip;
    model.decision_control_shown = extras.decision_control_shown;
    model.decision_control_enabled = extras.current_row_exists;
    model.decision_values = extras.decision_values;
    model.current_decision = extras.current_decision;
    model.decision_menu = extras.draw_status_pill;
}

// The record of the toolbar being drawn: the version board's own window keeps
// its toolbar apart from the timeline's.
PlaybackToolbarRecord& ShownToolbarRecord() {
    // The Read variant looks at the current window without marking it as written to.
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    const bool board = window != nullptr && window->Name != nullptr && IsVersionBoardWindowName(window->Name);
    return board ? VersionBoardToolbarLastDraw() : PlaybackToolbarLastDraw();
}

// The right and bottom edges are left out, so two controls that touch never both claim the
// pointer. The rectangle alone is not enough: the window or one of its children must also be
// hovered, which rules out a pointer over something on top.
bool PointerOverControl(const TimelineToolbarOut& out, int32_t control) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    for (const ToolbarControlRect& slot : out.slots)
        if (slot.control == control && slot.rect.drawn && mouse.x >= slot.rect.x0 && mouse.x < slot.rect.x1 &&
            mouse.y >= slot.rect.y0 && mouse.y < slot.rect.y1)
            return ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
    return false;
}

// The A/B view segments of the classic row: three joined buttons.
void DrawClassicAbSegments(const TimelineToolbarModel& model, float width, float height) {
    static constexpr const char* kLabels[3] = {"A##ABViewSeg", "A/B##ABViewSeg", "B##ABViewSeg"};
    // Each part is rounded to whole pixels, so the sum can miss the width slightly: 104 gives 31,
    // 42 and 31, but 101 gives 30, 40 and 30.
    const float widths[3] = {std::round(0.3f * width), std::round(0.4f * width), std::round(0.3f * width)};
    // The view shown: 0 A alone, 1 the wipe (also with its difference), 2 B alone.
    const int32_t shown = model.ab_mode == 3 ? 1 : model.ab_mode;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    for (int32_t view = 0; view < 3; ++view) {
        if (view > 0) ImGui::SameLine();
        // Fixed before the button runs, so the colour push and pop stay paired even when the click
        // changes the mode.
        const bool selected = view == shown;
        if (selected) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button(kLabels[view], ImVec2(widths[view], height)) && Bindings().run_ab_mode)
            Bindings().run_ab_mode(view);
        if (selected) ImGui::PopStyleColor();
        // Popping a colour submits no item, so this still asks about the button above.
        if (ImGui::IsItemHovered() && !model.ab_mode_tooltips[view].empty())
            SetTooltipInMainViewport("%s", model.ab_mode_tooltips[view].c_str());
    }
    ImGui::PopStyleVar();
}

// The classic theme's row: the fields, the A/B button and segments, the
// drawing tools when they have a place, then the transport and view buttons,
// each drawn by the same control drawer as the skinned toolbar.
void RenderClassicPlaybackToolbar(PlayerContext& context, int64_t frame_count) {
    const PlaybackToolbarBindings& bindings = Bindings();
    TimelineToolbarModel model = DefaultPlaybackToolbarModel(context, frame_count);
    if (bindings.fill_model) bindings.fill_model(model, context);
    const float available = ImGui::GetContentRegionAvail().x;
    // Read after fill_model, so a scale set by the binding counts; zero or less becomes 1.
    const float s = model.scale > 0.0f ? model.scale : 1.0f;
    const bool tools_shown = model.paint_tools_shown;
    const bool compare = model.ab_mode_on;
    const ClassicToolbarMetrics m =
        ToolbarMetrics(available, s, ClassicToolbarUnit(available, s, tools_shown, compare), tools_shown, compare);
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + m.left_margin);
    // The spacing between items is the metrics' own gap, which the hit test for the A/B menu below
    // relies on.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(m.gap, ImGui::GetStyle().ItemSpacing.y));
    const auto draw = [&](int32_t control, float width) {
        // The control's number keeps the ids apart when controls use the same label.
        ImGui::PushID(control);
        if (bindings.hooks.draw) {
            bindings.hooks.draw(control, width, m.button_height);
        } else {
            // Without a drawer an empty item holds the place, so the rest of the row stays where
            // the metrics put it.
            ImGui::Dummy(ImVec2(width, m.button_height));
        }
        ImGui::PopID();
    };
    // The group turns the row into one item, whose hover and rectangle are read after EndGroup.
    ImGui::BeginGroup();
    draw(kTlFps, m.fps_width);
    ImGui::SameLine();
    draw(kTlPixelAspect, m.pixel_aspect_width);
    ImGui::SameLine();
    draw(kTlAbMode, m.icon_width);
    if (compare && m.ab_width > 0.0f) {
        ImGui::SameLine();
        DrawClassicAbSegments(model, m.ab_width, m.button_height);
    }
    // Walks the control numbers from brush to shape, so those must stay consecutive and in drawing
    // order.
    for (int32_t tool = kTlBrush; tools_shown && tool <= kTlShape; ++tool) {
        ImGui::SameLine();
        draw(tool, m.icon_width);
    }
    // This range also depends on the order of the numbers: those up to kTlNextMedia get the wide
    // width, the later ones the icon width.
    for (int32_t control = kTlPreviousMedia; control <= kTlWatermark; ++control) {
        ImGui::SameLine();
        const bool wide = control <= kTlNextMedia;
        draw(control, wide ? m.wide_width : m.icon_width);
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();
    if (model.ab_mode_on && bindings.open_ab_menu && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
        ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup)) {
        // The group's hover covers the whole row: the menu belongs to the A/B part only.
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // With the row at 10, widths 60 and 50 and a gap of 4, the A/B part starts at 10 + 60 + 50
        // + 8 = 128. An icon of 24 and segments of 120 end it before 128 + 24 + 4 + 120 = 276.
        const float ab_left = ImGui::GetItemRectMin().x + m.fps_width + m.pixel_aspect_width + 2.0f * m.gap;
        if (mouse.x >= ab_left && mouse.x < ab_left + m.icon_width + m.gap + m.ab_width) bindings.open_ab_menu();
    }
    // Called on every frame and not just on the click, as an ImGui popup must be submitted each
    // frame to stay open.
    if (bindings.draw_ab_menu) bindings.draw_ab_menu();
}

}  // namespace

// Replaces the whole set, the two A/B menu functions included, so SetPlaybackToolbarAbMenu has to
// be called after this.
void SetPlaybackToolbarBindings(PlaybackToolbarBindings bindings) { Bindings() = std::move(bindings); }

void SetPlaybackToolbarAbMenu(std::function<void()> open_menu, std::function<void()> draw_menu) {
    Bindings().open_ab_menu = std::move(open_menu);
    Bindings().draw_ab_menu = std::move(draw_menu);
}

// The difference counts only in the wipe view; with A or B alone the view's own number is returned
// even if it is on.
int32_t ToolbarAbMode(const AbCompareState& state) {
    if (state.difference && state.view == AbView::Wipe) return 3;
    return static_cast<int32_t>(state.view);
}

TimelineToolbarModel DefaultPlaybackToolbarModel(const PlayerContext& context, int64_t frame_count) {
    TimelineToolbarModel model;
    model.scale = UiScale();
    model.loop_mode = PlaybackLoopSettings().loop_mode;
    // Null pointers in the context are allowed: no playing flag means stopped, no current frame
    // means 0. Without a compare state the model keeps its A/B defaults.
    model.playing = context.playing != nullptr && *context.playing;
    if (const AbCompareState* compare = LiveCompareState()) {
        model.ab_mode_on = compare->ab_mode;
        model.ab_mode = ToolbarAbMode(*compare);
    }
    const double fps = ShownClipFps();
    const int64_t current = context.current_frame != nullptr ? *context.current_frame : 0;
    const FrameCounterTexts texts = MakeFrameCounterTexts(
        TimelineStartNumber(), static_cast<int32_t>(current), static_cast<int32_t>(frame_count),
        Preferences().display_in_timecode, [fps](int64_t frame) { return TimelineTimecode(frame, fps); });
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
    // The counter's texts were made before the draw, so the switch shows on the next frame.
    if (out.counter_ctrl_clicked) Preferences().display_in_timecode = !Preferences().display_in_timecode;
    if (out.ab_mode_chosen >= 0 && bindings.run_ab_mode) bindings.run_ab_mode(out.ab_mode_chosen);
    if (model.ab_mode_on && bindings.open_ab_menu && ImGui::IsMouseClicked(ImGuiMouseButton_Right) &&
        (PointerOverControl(out, kTlAbSegmented) || PointerOverControl(out, kTlAbMode)))
        bindings.open_ab_menu();
    if (bindings.draw_ab_menu) bindings.draw_ab_menu();
    // A decision is passed on only when the one-line extras exist and carry a handler.
    if (out.decision_chosen >= 0 && context.one_line_extras != nullptr && context.one_line_extras->decide) {
        context.one_line_extras->decide(out.decision_chosen);
    }
    // Moved last, because the checks above still read the slots and the choices. The frame and the
    // bottom are filled in by RenderPlaybackToolbar.
    ShownToolbarRecord().out = std::move(out);
}

void RenderPlaybackToolbar(PlayerContext& context, int64_t frame_count) {
    float width = ImGui::GetContentRegionAvail().x;
    // The extras bring their own width, which replaces the free width of the window.
    if (context.one_line_extras != nullptr) width = context.one_line_extras->available_width;
    // The one-line timeline keeps the skinned row: its extras live there.
    if (ActiveThemeId() == kThemeClassic && context.one_line_extras == nullptr) {
        RenderClassicPlaybackToolbar(context, frame_count);
    } else {
        RenderSkinPlaybackToolbar(context, frame_count, std::max(width, 1.0f));
    }
    PlaybackToolbarRecord& record = ShownToolbarRecord();
    record.frame = ImGui::GetFrameCount();
    // The cursor stands just below the row at this point, so anything drawn in between would shift
    // the recorded bottom.
    record.bottom_y = ImGui::GetCursorScreenPos().y;
}
