#include "ui/timeline/timeline_one_line.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "foundation/main_loop_wake.h"
#include "playback/playback_range.h"
#include "playback/scrub_position.h"
#include "playback/timeline_one_line_extras.h"
#include "playback/timeline_sources.h"
#include "settings/interface_state_level.h"
#include "ui/interface_helpers.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/transport_geometry.h"
#include "ui/toolkit/layout_helpers.h"

namespace {

constexpr int kWakeInput = 7;
constexpr int kScrubBackground = 221, kOneLineRangeFill = 16, kPlayhead = 229;

struct OneLineState {
    bool levels[2] = {false, false};
    int64_t drawn_frame = -1;
    float toggle[4] = {0, 0, 0, 0};
    int64_t toggle_frame = -1;
    float scrub[4] = {0, 0, 0, 0};
    TimelineRect bar;
    int64_t bar_frame = -1;
    bool folded_by_height = false;
    TimelineFormHeights heights;
};

OneLineState& State() {
    static OneLineState state;
    return state;
}

std::function<void(TimelineOneLineExtras&)>& ExtrasFiller() {
    static std::function<void(TimelineOneLineExtras&)> filler;
    return filler;
}

float Prime(float scale) { return scale > 0.0f ? scale : 1.0f; }

int32_t LevelIndex(int32_t level) { return level == 0 ? 0 : 1; }

void DrawChevron(ImDrawList* draw, const ImRect& box, bool up, bool hovered, float scale) {
    const float w = box.GetWidth(), h = box.GetHeight(), x = box.Min.x, y = box.Min.y;
    const uint32_t colour = ThemeColorU32(hovered ? kThemeText : kThemeDimText);
    const float line = std::max(1.5f * scale, 1.0f);
    draw->AddLine(ImVec2(x + 0.25f * w, y + 0.72f * h), ImVec2(x + 0.75f * w, y + 0.72f * h), colour, line);
    const float arm = up ? 0.48f : 0.34f, apex = up ? 0.28f : 0.56f;
    draw->AddLine(ImVec2(x + 0.30f * w, y + arm * h), ImVec2(x + 0.5f * w, y + apex * h), colour, line);
    draw->AddLine(ImVec2(x + 0.5f * w, y + apex * h), ImVec2(x + 0.70f * w, y + arm * h), colour, line);
}

// The scrub row: the clip as a thin bar with the range and the playhead;
// held down it puts the playhead under the pointer.
void DrawOneLineScrub(PlayerContext& context, const ImRect& row) {
    const int64_t count = context.frame_count;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float pad = std::round(3.0f * Prime(UiScale()));
    const ImRect bar(row.Min.x, row.Min.y + pad, row.Max.x, row.Max.y - pad);
    draw->AddRectFilled(bar.Min, bar.Max, ThemeColorU32(kScrubBackground), 2.0f);
    State().bar = {bar.Min.x, bar.Min.y, bar.Max.x, bar.Max.y, true};
    State().bar_frame = ImGui::GetFrameCount();
    const RangeEdgesX edges = RangeEdgesOnStrip(CurrentPlaybackRange(), count, bar.Min.x, bar.GetWidth());
    draw->AddRectFilled(ImVec2(edges.in_x, bar.Min.y), ImVec2(edges.out_x, bar.Max.y), ThemeColorU32(kOneLineRangeFill));
    const int32_t current = context.current_frame != nullptr ? *context.current_frame : 0;
    const float x = PlayheadX(current, count, bar.Min.x, bar.GetWidth());
    draw->AddLine(ImVec2(x, row.Min.y), ImVec2(x, row.Max.y), ThemeColorU32(kPlayhead), 2.0f);
    ImGui::SetCursorScreenPos(row.Min);
    ImGui::InvisibleButton("##OneLineScrub", ImVec2(std::max(row.GetWidth(), 1.0f), std::max(row.GetHeight(), 1.0f)));
    OneLineState& state = State();
    state.scrub[0] = row.Min.x, state.scrub[1] = row.Min.y, state.scrub[2] = row.Max.x, state.scrub[3] = row.Max.y;
    if (ImGui::IsItemActivated() && context.playing != nullptr) *context.playing = false;
    if (ImGui::IsItemActive() && context.current_frame != nullptr)
        *context.current_frame = ScrubIndexAt(ImGui::GetIO().MousePos.x - row.Min.x, row.GetWidth(), count);
}

}  // namespace

float OneLineTimelineHeight(float scale) {
    const OneLineTimelineRects rects = MakeOneLineTimelineRects(0.0f, scale);
    return rects.bar_bottom - rects.label_top;
}

float EditBandHeight() {
    if (!TimelineShowsEditView() || InterfaceLevel() != 1 || ImGui::GetCurrentContext() == nullptr) return 0.0f;
    const float height = StackedRowHeight(UiScale()) + ImGui::GetStyle().ItemSpacing.y;
    return height > 0.0f ? height : 0.0f;
}

bool OneLineChosen(int32_t level) { return State().levels[LevelIndex(level)]; }

void SetOneLineChosen(int32_t level, bool on) {
    State().levels[LevelIndex(level)] = on;
    RequestMainLoopWake(kWakeInput);
}

void SetOneLineExtrasFiller(std::function<void(TimelineOneLineExtras&)> filler) { ExtrasFiller() = std::move(filler); }

bool OneLineTimelineActive(int32_t level, bool themed, bool full_screen) {
    return full_screen && OneLineTimelineFolded(level, themed);
}

bool OneLineTimelineFolded(int32_t level, bool themed) {
    return themed && (OneLineChosen(level) || State().folded_by_height);
}

void UpdateTimelineFoldByHeight(float room, const TimelineFormHeights& heights, float scale) {
    State().heights = heights;
    const float full_minimum = heights.default_full;
    const float one_line = OneLineTimelineHeight(scale);
    // The margin spans the gap to the full form's need: the switch holds its
    // side until the room crosses that need, never flickering between the two.
    const OneLineChoice choice =
        OneLineSwitch(room, State().folded_by_height, one_line, full_minimum, std::max(full_minimum - one_line, 0.0f));
    if (choice.one_line == State().folded_by_height) return;
    State().folded_by_height = choice.one_line;
    RequestMainLoopWake(kWakeInput);
}

bool TimelineFoldedByHeight() { return State().folded_by_height; }

bool TimelineIsCompact() {
    return TimelineFullScreen() && OneLineTimelineActive(InterfaceLevel(), UsesThemedStyle(), true);
}

bool TimelineFoldedNow() {
    return TimelineFullScreen() ? TimelineIsCompact() : OneLineTimelineFolded(InterfaceLevel(), UsesThemedStyle());
}

bool DrawTimelineOneLine(PlayerContext& context) {
    if (!TimelineFoldedNow()) return false;
    State().drawn_frame = ImGui::GetFrameCount();
    if (context.frame_count <= 0) return true;
    const float s = Prime(UiScale());
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImRect inner = window->InnerRect;
    const float work_left = window->WorkRect.Min.x, work_right = window->WorkRect.Max.x;
    // In the edit view the scrub row holds the edit band; where the band's
    // room is added (the Complete level) it is drawn whole, with its texts.
    const bool edit_view = TimelineShowsEditView();
    const float band_room = EditBandHeight();
    const float scrub_bottom = MakeOneLineTimelineRects(inner.Min.y, s).label_bottom + band_room;
    const float buttons = TimelineCornerButtonsWidth(s);
    ImGui::PushClipRect(inner.Min, inner.Max, true);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    ImGui::SetCursorScreenPos(ImVec2(work_left, scrub_bottom));
    TimelineOneLineExtras extras;
    if (ExtrasFiller()) ExtrasFiller()(extras);
    extras.available_width = std::max(work_right - work_left - buttons, 1.0f);
    context.one_line_extras = &extras;
    RenderPlaybackToolbar(context, context.frame_count);
    context.one_line_extras = nullptr;
    if (edit_view) {
        std::fill(std::begin(State().scrub), std::end(State().scrub), 0.0f);
        // Clear of the corner buttons, which sit on the band's row.
        const float band_right = std::max(work_right - buttons, work_left + 1.0f);
        DrawTimelineEditBand(context, EditBandRect{work_left, inner.Min.y, band_right, scrub_bottom}, band_room <= 0.0f);
    } else {
        DrawOneLineScrub(context, ImRect(work_left, inner.Min.y, work_right, scrub_bottom));
    }
    ImGui::PopStyleVar();
    ImGui::PopClipRect();
    return true;
}

TimelineRect OneLineScrubBar() {
    const OneLineState& state = State();
    const bool now = ImGui::GetCurrentContext() != nullptr && state.bar_frame == ImGui::GetFrameCount();
    return now ? state.bar : TimelineRect{};
}

float TimelineCornerButtonsWidth(float scale) {
    return 4.0f * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x) + std::round(6.0f * scale);
}

void DrawOneLineToggle(float scale) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || window->SkipItems || !UsesThemedStyle()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float side = ImGui::GetFrameHeight();
    // Slots 1 to 3 hold the copy and pin buttons and the panel menu's chip.
    const float x = window->Pos.x + window->Size.x - style.FramePadding.x - side * 4.0f - style.ItemInnerSpacing.x * 3.0f;
    const float y = window->Pos.y + style.WindowPadding.y;
    const ImRect box(ImVec2(x, y), ImVec2(x + side, y + side));
    const int32_t level = InterfaceLevel();
    const bool folded = OneLineChosen(level);
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    const ImGuiID id = window->GetID("##TimelineOneLine");
    bool hovered = false, held = false;
    const bool pressed = ImGui::ItemAdd(box, id) && ImGui::ButtonBehavior(box, id, &hovered, &held);
    if (hovered || held)
        window->DrawList->AddRectFilled(box.Min, box.Max,
                                        ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered),
                                        style.FrameRounding);
    DrawChevron(window->DrawList, box, folded, hovered, scale);
    ImGui::PopClipRect();
    if (hovered)
        ImGui::SetTooltip("%s", folded ? "Full timeline: the thumbnails, the tabs and every group back"
                                       : "One-line timeline: the playback buttons and the scrub only");
    OneLineState& state = State();
    state.toggle[0] = box.Min.x, state.toggle[1] = box.Min.y, state.toggle[2] = box.Max.x, state.toggle[3] = box.Max.y;
    state.toggle_frame = ImGui::GetFrameCount();
    if (pressed) SetOneLineChosen(level, !folded);
}

nlohmann::json OneLineJson() {
    const OneLineState& state = State();
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    const auto rect = [](const float r[4]) { return nlohmann::json::array({r[0], r[1], r[2], r[3]}); };
    return {{"drawn", state.drawn_frame >= 0 && now - state.drawn_frame < 4},
            {"one_line_px", OneLineTimelineHeight(UiScale())},
            {"full_min_px", state.heights.full_minimum},
            {"thumbs_min_px", state.heights.thumbs_minimum},
            {"toggle", state.toggle_frame >= 0 && now - state.toggle_frame < 4 ? rect(state.toggle) : nlohmann::json()},
            {"scrub", rect(state.scrub)},
            {"levels", {{"essential", state.levels[0]}, {"complete", state.levels[1]}}},
            {"by_height", state.folded_by_height}};
}
