/*
 * Draws the folded timeline, a scrub row above one toolbar row, and settles once per interface
 * frame whether and how high the window takes that form. The decision stores the heights it was
 * given and hands out a height left pending by the toggle; the toggle, drawn later, reads those
 * stored heights to prepare the next request. Drawing runs the toolbar first and the scrub row
 * after it, sharing the extras filled at the start. Pointer input on the scrub row writes the
 * player's current frame and the playback range before they are read for painting, so a drag shows
 * at once. Results stay in function-local statics, many stamped with the ImGui frame number, and
 * the report and scrub bar queries compare those stamps with the present frame.
 */
#include "ui/timeline/timeline_one_line.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/transport/playback_range.h"
#include "playback/timeline/scrub_position.h"
#include "playback/panels/session_ui_rect.h"
#include "playback/toolbar/timeline_one_line_extras.h"
#include "playback/timeline/timeline_sources.h"
#include "settings/interface_state_level.h"
#include "settings/preference_store.h"
#include "ui/interface_helpers.h"
#include "ui/layout/title_bar_button.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/theme_style.h"
#include "ui/timeline/fullscreen_timeline_edge.h"
#include "ui/timeline/one_line_auto.h"
#include "ui/timeline/playback_toolbar.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/transport_geometry.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"

namespace {

constexpr int kOneLineWakeInput = 7;
constexpr int kScrubBackground = 221, kOneLineRangeFill = 16, kPlayhead = 229;
// The badge's number in the deepest background reads on the accent fill.
constexpr int kScrubRangeEdge = 226, kDrawingMark = 224, kBadgeFill = 231, kBadgeText = kThemeDeepestBackground;

// What outlives a frame: rectangles as x0, y0, x1, y1, and frame stamps that are -1 until the
// thing first happens. The heights are those of the latest decision, so a toggle press before the
// first decision would find zeros.
struct OneLineState {
    int64_t drawn_frame = -1;
    float toggle[4] = {0, 0, 0, 0};
    int64_t toggle_frame = -1;
    float scrub[4] = {0, 0, 0, 0};
    TimelineRect bar;
    int64_t bar_frame = -1;
    TimelineFormHeights heights;
    float panel_height = 0.0f;
    float one_line_height = 0.0f;  // the window's, as the last decision had it
    float pending_request = 0.0f;  // the toggle's, given to the split by the next decision
    int64_t decided_frame = -1;
};

OneLineState& State() {
    static OneLineState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Empty until a filler is set, so it has to be tested before the call; calling an empty
// std::function throws.
std::function<void(TimelineOneLineExtras&)>& ExtrasFiller() {
    static std::function<void(TimelineOneLineExtras&)> filler;
    DOVRANE_MAIN_THREAD_STATIC(filler);
    return filler;
}

// The frames of the row on screen that carry drawings, as the extras last gave them.
std::function<std::vector<int32_t>(int32_t count)>& ExtrasAnnotatedFrames() {
    static std::function<std::vector<int32_t>(int32_t count)> frames;
    DOVRANE_MAIN_THREAD_STATIC(frames);
    return frames;
}

// Maps every level but 0 to 1, so a level out of range still gives one of the two indices.
int32_t LevelIndex(int32_t level) { return level == 0 ? 0 : 1; }

// A line at 72% of the box's height with a chevron above it. In a box 20 px high the upward form
// has its arms at 9.6 px and its tip at 5.6 px; the downward one has them at 6.8 px and 11.2 px.
// The toggle passes its folded state as `up`.
void DrawOneLineChevron(ImDrawList* draw, const ImRect& box, bool up, bool hovered, float scale) {
    const float w = box.GetWidth(), h = box.GetHeight(), x = box.Min.x, y = box.Min.y;
    const uint32_t colour = ThemeColorU32(hovered ? kThemeText : kThemeDimText);
    const float line = std::max(1.5f * scale, 1.0f);
    draw->AddLine(ImVec2(x + 0.25f * w, y + 0.72f * h), ImVec2(x + 0.75f * w, y + 0.72f * h), colour, line);
    const float arm = up ? 0.48f : 0.34f, apex = up ? 0.28f : 0.56f;
    draw->AddLine(ImVec2(x + 0.30f * w, y + arm * h), ImVec2(x + 0.5f * w, y + apex * h), colour, line);
    draw->AddLine(ImVec2(x + 0.5f * w, y + apex * h), ImVec2(x + 0.70f * w, y + arm * h), colour, line);
}

// A label drawn on the scrub row, for "status".
struct LabelBox {
    std::string text;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool drawn = false;
};

// The labels and marks are emptied at the start of each scrub row draw and filled again, while the
// Shift anchor and the menu's fields have to last from frame to frame.
struct ScrubBarState {
    int32_t anchor_frame = -1;  // where a Shift drag took hold
    float anchor_x = 0.0f;
    // Frame index under the pointer at the right click, kept because the pointer has moved onto an
    // entry by the time one is chosen.
    int32_t menu_frame = 0;
    // The open menu's entries as drawn, for "status" (empty while closed).
    std::vector<std::pair<std::string, LabelBox>> menu_entries;
    int64_t menu_drawn_frame = -1;
    // Frames the menu has been open in a row; back to 0 as soon as it is found closed.
    int32_t menu_open_frames = 0;
    std::vector<float> marks;
    LabelBox first, last, current;
};

ScrubBarState& Scrub() {
    static ScrubBarState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Draws the text on whole pixels and gives the rectangle it took.
LabelBox DrawTextWithRect(ImDrawList* draw, ImFont* font, float size, ImVec2 at, const std::string& text) {
    const ImVec2 place(std::round(at.x), std::round(at.y));
    draw->AddText(font, size, place, ThemeColorU32(kThemeSecondaryText), text.c_str());
    // No width limit and no wrapping, so this measures the text as AddText lays it out, and the
    // rectangle starts from the rounded place actually used.
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    return {text, place.x, place.y, place.x + extent.x, place.y + extent.y, true};
}

// The scrub row's mark of a frame: timecode while the timeline shows it, else its number.
std::string FrameNumberLabel(int64_t number) {
    // The label function takes an index counted from 0 and the start number apart from it, so the
    // start is subtracted first: with a start of 1001, number 1005 goes in as index 4.
    const PreferenceValues& preferences = Preferences();
    return FrameIndexLabelWith(number - TimelineStartNumber(), TimelineStartNumber(), ShownClipFps(),
                               preferences.display_in_timecode, preferences.timecode_drop_frame);
}

// Painted from back to front: background, range, range edges, drawing marks, playhead. `top` and
// `bottom` are the row's edges, not the bar's; at scale 1 the playhead begins 4 px below the row's
// top, which is 1 px inside the bar.
void DrawOneLineScrubBar(ImDrawList* draw, const ImRect& bar, float in_x, float out_x, float playhead_x,
                         const std::vector<float>& marks, float top, float bottom, float s) {
    draw->AddRectFilled(bar.Min, bar.Max, ThemeColorU32(kScrubBackground), std::round(3.0f * s));
    draw->AddRectFilled(ImVec2(in_x, bar.Min.y), ImVec2(out_x, bar.Max.y), ThemeColorU32(kOneLineRangeFill));
    const float edge = std::max(std::round(2.0f * s), 1.0f);
    // The edges stand outside the range, left of its start and right of its end, so they cover
    // none of its frames. With the in point at frame 0 the edge lies just left of the bar.
    draw->AddRectFilled(ImVec2(in_x - edge, bar.Min.y), ImVec2(in_x, bar.Max.y), ThemeColorU32(kScrubRangeEdge));
    draw->AddRectFilled(ImVec2(out_x, bar.Min.y), ImVec2(out_x + edge, bar.Max.y), ThemeColorU32(kScrubRangeEdge));
    const float inset = std::round(2.0f * s);
    for (const float x : marks)
        draw->AddRectFilled(ImVec2(x - 1.0f, bar.Min.y + inset), ImVec2(x + 1.0f, bar.Max.y - inset),
                            ThemeColorU32(kDrawingMark));
    const float lift = std::round(4.0f * s);
    draw->AddRectFilled(ImVec2(std::round(playhead_x - edge / 2.0f), top + lift),
                        ImVec2(std::round(playhead_x + edge / 2.0f), bottom - lift), ThemeColorU32(kPlayhead));
}

// Held down the row puts the playhead under the pointer; with Shift it
// moves a quarter as fast from where Shift took hold.
void ScrubWithPointer(PlayerContext& context, const ImRect& bar, int64_t count) {
    // Works on the last submitted item, so it has to follow the row's invisible button directly.
    // The caller has already turned away an empty clip, which keeps the upper bound count - 1 at 0
    // or more.
    ScrubBarState& scrub = Scrub();
    if (!ImGui::IsItemActive() || context.current_frame == nullptr) {
        scrub.anchor_frame = -1;
        return;
    }
    const float mouse = ImGui::GetIO().MousePos.x, w = bar.GetWidth();
    // Letting go of Shift during a drag drops the anchor, so pressing it again takes hold at the
    // frame and pointer position of that moment.
    if (!ImGui::GetIO().KeyShift) {
        scrub.anchor_frame = -1;
        *context.current_frame = ScrubIndexAt(mouse - bar.Min.x, w, count);
        return;
    }
    // On the first frame with Shift the distance is 0, so the playhead stays where it is instead
    // of jumping.
    if (scrub.anchor_frame < 0) scrub.anchor_frame = *context.current_frame, scrub.anchor_x = mouse;
    // Measured from the anchor and not from the previous frame, so rounding doesn't build up and
    // slow movement isn't lost. On a bar 1000 px wide with 200 frames, 40 px of travel gives 40 *
    // 200 / 1000 * 0.25 = 2 frames. A bar without width gives no step.
    const long long step =
        w > 0.0f ? std::llroundf((mouse - scrub.anchor_x) * static_cast<float>(count) / w * 0.25f) : 0;
    *context.current_frame = static_cast<int32_t>(std::clamp<long long>(scrub.anchor_frame + step, 0, count - 1));
}

// The hover test and the context popup both refer to the last item, the row's invisible button, so
// no other item may be submitted between that button and this call.
void ScrubMenu(const ImRect& bar, int64_t count) {
    ScrubBarState& scrub = Scrub();
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip(
            "Drag to scrub (Shift: finely, a quarter of the speed)\nRight-click to set In/Out points or "
            "reset them");
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right))
            scrub.menu_frame = ScrubIndexAt(ImGui::GetIO().MousePos.x - bar.Min.x, bar.GetWidth(), count);
    }
    // The entries stay in place after the menu closes; the report drops them once their stamp is
    // more than 3 frames old.
    if (!ImGui::BeginPopupContextItem("OneLineScrubMenu")) {
        scrub.menu_open_frames = 0;
        return;
    }
    // Emptied and refilled in each frame the menu is open. The stamp is first set in the third
    // such frame, so boxes from the first two do not count as drawn.
    scrub.menu_entries.clear();
    // A popup settles where it fits only after its first frames.
    if (++scrub.menu_open_frames > 2) scrub.menu_drawn_frame = ImGui::GetFrameCount();
    // The rectangle is read straight after the item, before another one replaces it as ImGui's
    // last item.
    const auto entry = [&scrub](const char* label) {
        const bool chosen = ImGui::MenuItem(label);
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        scrub.menu_entries.push_back({label, {label, a.x, a.y, b.x, b.y, true}});
        return chosen;
    };
    PlaybackRange& range = CurrentPlaybackRange();
    const int32_t last = static_cast<int32_t>(count - 1);
    // A negative out point stands for the clip's last frame and is made explicit before it is
    // compared.
    const int32_t out = range.out_point < 0 ? last : range.out_point;
    // The chosen point wins and pushes the other along when they would cross: with a range of 10
    // to 20, an in point set at 30 gives 30 to 30, and an out point set at 5 gives 5 to 5.
    if (entry("Set In Point")) range = {scrub.menu_frame, std::max(out, scrub.menu_frame)};
    if (entry("Set Out Point")) range = {std::min(range.in_point, scrub.menu_frame), scrub.menu_frame};
    ImGui::Separator();
    if (entry("Reset In/Out Points")) range = {0, last};
    ImGui::EndPopup();
}

// The badge riding on the playhead, kept inside the bar.
void DrawCurrentBadge(ImDrawList* draw, ImFont* font, float size, const ImRect& bar, float playhead_x, float top,
                      float bottom, int32_t current, float s) {
    // The row's draw has already cleared `current`, so when the badge does not fit and this
    // returns early, the report shows no current number.
    ScrubBarState& scrub = Scrub();
    const std::string text = FrameNumberLabel(TimelineStartNumber() + current);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
    const float pad = std::round(6.0f * s), width = std::round(2.0f * pad + extent.x), w = bar.GetWidth();
    if (width <= 0.0f || width > w) return;
    // The margin shrinks when there is little room, so that it fits on both sides: a 40 px badge
    // in a 46 px bar gets 3 px instead of the 6 px used at scale 1.
    const float n = std::min(std::floor((w - width) / 2.0f), pad);
    // Centred on the playhead, then held off the right end and last off the left. With a bar from
    // 0 to 400, a 40 px badge and a 6 px margin, a playhead at 395 asks for 375 and gets 354.
    const float x = std::max(std::min(std::round(playhead_x - width / 2.0f), bar.Max.x - n - width), bar.Min.x + n);
    draw->AddRectFilled(ImVec2(x, top), ImVec2(x + width, bottom), ThemeColorU32(kBadgeFill), std::round(4.0f * s));
    const ImVec2 at(x + pad, std::round((bottom - top - extent.y) / 2.0f + top));
    draw->AddText(font, size, at, ThemeColorU32(kBadgeText), text.c_str());
    scrub.current = {text, x, top, x + width, bottom, true};
}

// The scrub row: the first and last frame numbers at its ends, the range,
// the frames with drawings, the playhead with the current number, and a
// right-click menu for the in and out points. Returns the bar's rectangle
// (the row as given when nothing is drawn).
SessionUiRect DrawTimelineOneLineScrubFor(PlayerContext& context, const ImRect& row) {
    const int64_t count = context.frame_count;
    ScrubBarState& scrub = Scrub();
    // Cleared before the early return below, so a row that draws nothing does not leave the
    // previous frame's numbers and marks in the report.
    scrub.first = scrub.last = scrub.current = {};
    scrub.marks.clear();
    if (count < 1 || row.GetWidth() <= 1.0f) return {row.Min.x, row.Min.y, row.Max.x, row.Max.y, false};
    const float s = ScaleOrOne(UiScale()), size = std::round(12.0f * s), gap = std::round(6.0f * s);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const int32_t start = TimelineStartNumber();
    const std::string first = FrameNumberLabel(start), last = FrameNumberLabel(start + count - 1);
    const float first_w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, first.c_str()).x;
    const float last_x = row.Max.x - font->CalcTextSizeA(size, FLT_MAX, 0.0f, last.c_str()).x;
    // The end numbers are drawn if they leave the bar at least half the row. With 60 px labels and
    // 6 px gaps, a 400 px row leaves 268 px and keeps them; a 240 px row leaves 108 px, under its
    // half of 120, so they go and the bar takes the full width.
    const bool labels = row.GetWidth() / 2.0f <= (last_x - gap) - (row.Min.x + first_w + gap);
    const float pad = std::round(3.0f * s);
    const ImRect bar(labels ? std::round(row.Min.x + first_w + gap) : row.Min.x, row.Min.y + pad,
                     labels ? std::round(last_x - gap) : row.Max.x, row.Max.y - pad);
    // Stored with its frame stamp for OneLineScrubBar, which gives it out during this same frame.
    State().bar = {bar.Min.x, bar.Min.y, bar.Max.x, bar.Max.y, true};
    State().bar_frame = ImGui::GetFrameCount();
    ImGui::SetCursorScreenPos(row.Min);
    // The button covers the whole row, so a press on an end number scrubs too. Its sides are held
    // at 1 px or more because ImGui asserts on an invisible button of zero size.
    ImGui::InvisibleButton("##OneLineScrub", ImVec2(std::max(row.GetWidth(), 1.0f), std::max(row.GetHeight(), 1.0f)));
    OneLineState& state = State();
    state.scrub[0] = row.Min.x, state.scrub[1] = row.Min.y, state.scrub[2] = row.Max.x, state.scrub[3] = row.Max.y;
    // Playback stops once, as the press begins, so it does not move the playhead away from the
    // pointer.
    if (ImGui::IsItemActivated() && context.playing != nullptr) *context.playing = false;
    // The drag and the menu come before the range and current frame are read below, so a change
    // made by either is painted in this frame.
    ScrubWithPointer(context, bar, count);
    ScrubMenu(bar, count);
    // The width of one frame's cell, used for the marks and the range. With 100 frames on 1000 px
    // it is 10 px, and a range of 10 to 19 fills from 100 to 200 because the out frame's own cell
    // is included.
    const float w = bar.GetWidth(), per_frame = w / static_cast<float>(count);
    // The function may be empty, and indices outside the clip are dropped so that no mark falls
    // beyond the bar.
    if (ExtrasAnnotatedFrames())
        for (const int32_t frame : ExtrasAnnotatedFrames()(static_cast<int32_t>(count)))
            if (frame >= 0 && frame < count) scrub.marks.push_back(bar.Min.x + frame * per_frame);
    const int32_t last_index = static_cast<int32_t>(count - 1);
    const PlaybackRange& range = CurrentPlaybackRange();
    // Both points are brought inside the clip for drawing, and out is kept at or after in, so the
    // fill cannot have a negative width. The stored range is left as it is.
    const int32_t in = std::clamp(range.in_point, 0, last_index);
    const int32_t out = std::clamp(range.out_point < 0 ? last_index : range.out_point, in, last_index);
    const int32_t current = std::clamp(context.current_frame != nullptr ? *context.current_frame : 0, 0, last_index);
    // Spread over count - 1 steps, so the last frame stands at the bar's right end. A clip of one
    // frame divides by 1 and stays at the left.
    const float playhead_x = bar.Min.x + current * w / static_cast<float>(std::max<int64_t>(count - 1, 1));
    DrawOneLineScrubBar(draw, bar, bar.Min.x + in * per_frame, bar.Min.x + (out + 1) * per_frame, playhead_x,
                        scrub.marks, row.Min.y, row.Max.y, s);
    if (labels) {
        const float y = std::round((row.GetHeight() - size) / 2.0f) + row.Min.y;
        scrub.first = DrawTextWithRect(draw, font, size, ImVec2(row.Min.x, y), first);
        scrub.last = DrawTextWithRect(draw, font, size, ImVec2(last_x, y), last);
    }
    // Comes last so that the badge lies over the playhead and the marks.
    DrawCurrentBadge(draw, font, size, bar, playhead_x, row.Min.y, row.Max.y, current, s);
    return DrawnUiRect(bar.Min.x, bar.Min.y, bar.Max.x, bar.Max.y);
}

nlohmann::json LabelBoxJson(const LabelBox& box) {
    if (!box.drawn) return nullptr;
    return {{"text", box.text}, {"box", {box.x0, box.y0, box.x1, box.y1}}};
}

// The scrub row's menu while it is open: each entry's box by its label.
nlohmann::json OneLineMenuJson() {
    const ScrubBarState& scrub = Scrub();
    // Null before the menu has settled for the first time and once it has gone more than 3 frames
    // without a stamp, which is how a closed menu leaves the report.
    if (scrub.menu_drawn_frame < 0 || ImGui::GetFrameCount() - scrub.menu_drawn_frame > 3) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [label, box] : scrub.menu_entries) out[label] = {box.x0, box.y0, box.x1, box.y1};
    return {{"frame", scrub.menu_frame}, {"entries", out}};
}

nlohmann::json OneLineNumbersJson() {
    const ScrubBarState& scrub = Scrub();
    return {{"first", LabelBoxJson(scrub.first)},
            {"last", LabelBoxJson(scrub.last)},
            {"current", LabelBoxJson(scrub.current)}};
}

}  // namespace

// The rows are laid out from 0 just to take the distance from the scrub row's top to the toolbar
// row's bottom, so the height follows the same geometry as the drawing.
float OneLineHeight(float scale) {
    const OneLineTimelineRects rects = OneLineRowRects(0.0f, scale);
    return rects.bar_bottom - rects.label_top;
}

// Without an ImGui context there is no style to read, so the answer is 0. It uses the item spacing
// in force at the call, so callers agree only if none has pushed its own spacing.
float EditBandExtraHeight() {
    if (!TimelineShowsEditView() || InterfaceLevel() != 1 || ImGui::GetCurrentContext() == nullptr) return 0.0f;
    const float height = StackedRowHeight(UiScale()) + ImGui::GetStyle().ItemSpacing.y;
    return height > 0.0f ? height : 0.0f;
}

bool OneLineChosen(int32_t level) { return OneLineLevelChoice(level); }

void SetOneLineChosen(int32_t level, bool on) {
    SetOneLineLevelChoice(level, on);
    RequestMainLoopWake(kOneLineWakeInput);
}

void SetOneLineExtrasFiller(std::function<void(TimelineOneLineExtras&)> filler) { ExtrasFiller() = std::move(filler); }

bool OneLineTimelineActive(int32_t level, bool themed, bool full_screen) {
    return full_screen && OneLineTimelineFolded(level, themed);
}

bool OneLineTimelineFolded(int32_t level, bool themed) { return themed && OneLineChosen(level); }

// Stores its input before any early return, since a toggle press later in the frame works from
// these heights. Without an ImGui context the frame is -1 and the once-a-frame guard does not
// apply.
float DecideTimelineForm(const TimelineFormInput& in) {
    OneLineState& state = State();
    const int64_t frame = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : -1;
    // The layout asks for the height more than once a frame; the press and
    // countdown state must see each frame once.
    if (frame >= 0 && frame == state.decided_frame) return 0.0f;
    state.decided_frame = frame;
    state.heights = in.heights;
    state.panel_height = in.panel_height;
    state.one_line_height = in.one_line_height;
    const int32_t level = InterfaceLevel();
    // Read before the automatic rule runs, so that a change of form can be noticed afterwards.
    const bool before = OneLineChosen(level);
    // Taken and zeroed in one step, so a press moves the split once. This happens ahead of the
    // full-screen branch, so a request left from the window is dropped there.
    const float toggled = std::exchange(state.pending_request, 0.0f);
    if (in.full_screen) {
        HoldOneLineChoice(level);
        return 0.0f;
    }
    OneLineAutoInput rule;
    rule.level = level;
    rule.panel_height = in.panel_height;
    rule.full_minimum = in.heights.full_minimum;
    rule.one_line_height = in.one_line_height;
    rule.default_full = in.heights.default_full;
    rule.mouse_down = in.mouse_down;
    rule.resizable = in.resizable;
    rule.thumbs_minimum = in.heights.thumbs_minimum;
    // Scaled with the interface and rounded to whole pixels: 36 at a scale of 1.5.
    rule.hysteresis = std::round(24.0f * ScaleOrOne(in.scale));
    // A pending toggle height skips the automatic rule for this frame, because the panel height
    // given here is still the one from before the press and the rule would judge the new choice by
    // it.
    const OneLineAutoOutcome outcome = toggled > 0.0f ? OneLineAutoOutcome{before, toggled} : UpdateOneLineAuto(rule);
    // A running countdown needs further frames to reach its end, so the loop is woken for it as
    // well as for a changed form or a requested height.
    if (OneLineAuto().countdown > 0 || outcome.one_line != before || outcome.request > 0.0f)
        RequestMainLoopWake(kOneLineWakeInput);
    return outcome.request;
}

// All zeros until the first decision.
TimelineFormHeights LastTimelineFormHeights() { return State().heights; }

float LastOneLineWindowHeight() { return State().one_line_height; }

bool IsFullscreenOneLine() {
    return TimelineFullScreen() && OneLineTimelineActive(InterfaceLevel(), UsesThemedStyle(), true);
}

bool TimelineFoldedNow() {
    return TimelineFullScreen() ? IsFullscreenOneLine() : OneLineTimelineFolded(InterfaceLevel(), UsesThemedStyle());
}

bool DrawTimelineOneLine(PlayerContext& context) {
    if (!TimelineFoldedNow()) return false;
    // Stamped before the check for an empty clip, so the report says drawn even when there is
    // nothing to show. The caller still gets true then and leaves the full timeline out.
    State().drawn_frame = ImGui::GetFrameCount();
    if (context.frame_count <= 0) return true;
    const float s = ScaleOrOne(UiScale());
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImRect inner = window->InnerRect;
    const float work_left = window->WorkRect.Min.x, work_right = window->WorkRect.Max.x;
    // In the edit view the scrub row holds the edit band; where the band's
    // room is added (the Complete level) it is drawn whole, with its texts.
    const bool edit_view = TimelineShowsEditView();
    // Has to be computed before the item spacing is pushed below; after it, the height would use 4
    // px instead of the style's spacing and disagree with what other callers are told.
    const float band_room = EditBandExtraHeight();
    const float scrub_bottom = OneLineRowRects(inner.Min.y, s).label_bottom + band_room;
    const float buttons = TimelineCornerButtonsWidth(s);
    ImGui::PushClipRect(inner.Min, inner.Max, true);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 4.0f));
    // The toolbar is drawn first although it is the lower row; the scrub row sets its own cursor
    // position afterwards.
    ImGui::SetCursorScreenPos(ImVec2(work_left, scrub_bottom));
    TimelineOneLineExtras extras;
    if (ExtrasFiller()) ExtrasFiller()(extras);
    // Handed on before the scrub row is drawn, which calls it for this frame's marks. Without a
    // filler it takes over the extras' default.
    ExtrasAnnotatedFrames() = extras.annotated_frames;
    // Set after the filler has run, so the measured width stands whatever the filler wrote. The
    // corner buttons' room is taken off, with 1 px as the least.
    extras.available_width = std::max(work_right - work_left - buttons, 1.0f);
    // Points at a local of this function, so it is set to null again right after the toolbar; left
    // in place it would dangle once this returns.
    context.one_line_extras = &extras;
    RenderPlaybackToolbar(context, context.frame_count);
    context.one_line_extras = nullptr;
    if (edit_view) {
        // No scrub row is drawn in the edit view, so its rectangle is zeroed and the report does
        // not offer an old place to click.
        std::fill(std::begin(State().scrub), std::end(State().scrub), 0.0f);
        // Clear of the corner buttons, which sit on the band's row.
        const float band_right = std::max(work_right - buttons, work_left + 1.0f);
        DrawTimelineEditBand(context, EditBandRect{work_left, inner.Min.y, band_right, scrub_bottom},
                             band_room <= 0.0f);
    } else {
        DrawTimelineOneLineScrubFor(context, ImRect(work_left, inner.Min.y, work_right, scrub_bottom));
    }
    ImGui::PopStyleVar();
    ImGui::PopClipRect();
    return true;
}

// Valid for the very frame of the drawing, so a caller has to come after DrawTimelineOneLine in
// that frame; earlier, or in the edit view, it gets an empty rectangle.
TimelineRect OneLineScrubBar() {
    const OneLineState& state = State();
    const bool now = ImGui::GetCurrentContext() != nullptr && state.bar_frame == ImGui::GetFrameCount();
    return now ? state.bar : TimelineRect{};
}

// Four buttons, each a frame height wide plus the inner spacing, and a scaled margin: a frame
// height of 20, spacing of 4 and scale of 1 give 4 * 24 + 6 = 102.
float TimelineCornerButtonsWidth(float scale) {
    return 4.0f * (ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x) + std::round(6.0f * scale);
}

namespace {

// In a window the split follows the toggle: back to the height the level's
// full timeline had, or down to the one line. Full screen has no split; the
// choice is held while the bottom timeline settles.
void PressOneLineToggle(int32_t level, bool folded) {
    OneLineState& state = State();
    // There is no split to move here, so no height is requested; the choice is flipped and held
    // against the automatic rule.
    if (TimelineFullScreen() || Preferences().auto_hide_panels) {
        SetOneLineChosen(level, !folded);
        HoldOneLineChoice(level);
        return;
    }
    const TimelineFormHeights& heights = state.heights;
    if (folded) {
        state.pending_request =
            OneLineFullHeightBack(level, heights.thumbs_minimum, heights.full_minimum, heights.default_full);
    } else {
        // The present height is kept per level before folding, for the way back. A panel of 260 px
        // with a one-line height of 48 stores 260 and requests 48, which the next decision
        // returns.
        OneLineAuto().full_height[LevelIndex(level)] = state.panel_height;
        state.pending_request = state.one_line_height;
    }
    SetOneLineChosen(level, !folded);
}

}  // namespace

// Draws nothing in the classic look, which has no folded form. The choice is read before the
// button is handled, so the chevron and tooltip of the frame with the press still show the form
// before it.
void DrawOneLineToggle(float scale) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || window->SkipItems || !UsesThemedStyle()) return;
    const int32_t level = InterfaceLevel();
    const bool folded = OneLineChosen(level);
    // Slots 1 to 3 hold the copy and pin buttons and the panel menu's chip.
    // The button has no picture: its chevron is drawn to the interface scale.
    ImRect box;
    const bool pressed = TitleBarIconButton("##TimelineOneLine", IconTextures{}, 4, false,
                                            folded ? "Full timeline: the thumbnails, the tabs and every group back"
                                                   : "One-line timeline: the playback buttons and the scrub only",
                                            &box);
    // Clips to the whole window without intersecting the current clip, because the title bar lies
    // outside the content area and the chevron would be cut away there.
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    DrawOneLineChevron(window->DrawList, box, folded, ImGui::IsMouseHoveringRect(box.Min, box.Max, false), scale);
    ImGui::PopClipRect();
    OneLineState& state = State();
    state.toggle[0] = box.Min.x, state.toggle[1] = box.Min.y, state.toggle[2] = box.Max.x, state.toggle[3] = box.Max.y;
    state.toggle_frame = ImGui::GetFrameCount();
    if (pressed) PressOneLineToggle(level, folded);
}

// A stamp counts as fresh for 4 frames: drawn in frame 100, it still holds at 103 and not at 104.
// The test for 0 or more is needed because in the first frames -1 would pass as recent, as 2 -
// (-1) is 3. The scrub rectangle, numbers and marks carry no age test and are given as last left.
nlohmann::json OneLineJson() {
    const OneLineState& state = State();
    const int64_t now = ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0;
    const auto rect = [](const float r[4]) { return nlohmann::json::array({r[0], r[1], r[2], r[3]}); };
    return {{"drawn", state.drawn_frame >= 0 && now - state.drawn_frame < 4},
            {"one_line_px", OneLineHeight(UiScale())},
            {"full_min_px", state.heights.full_minimum},
            {"thumbs_min_px", state.heights.thumbs_minimum},
            {"toggle", state.toggle_frame >= 0 && now - state.toggle_frame < 4 ? rect(state.toggle) : nlohmann::json()},
            {"scrub", rect(state.scrub)},
            {"numbers", OneLineNumbersJson()},
            {"marks", Scrub().marks},
            {"menu", OneLineMenuJson()},
            {"panel_h", state.panel_height},
            {"fullscreen_edge", FullscreenTimelineEdgeJson()},
            {"levels", {{"essential", OneLineChosen(0)}, {"complete", OneLineChosen(1)}}}};
}
