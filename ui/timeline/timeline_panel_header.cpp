// The Timeline tab's header: the start number with its field, the end label,
// the range length, the playhead line and the current-frame label.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include <imgui.h>

#include "playback/timecode/frame_index_label.h"
#include "playback/timecode/frame_label_text.h"
#include "playback/transport/playback_range.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/playlist_rows/row_start_frame.h"
#include "playback/timeline/scrub_position.h"
#include "playback/timeline/timeline_panel_texts.h"
#include "playback/timeline/timeline_snapshot.h"
#include "settings/preference_store.h"
#include "ui/frame_ruler.h"
#include "ui/text_badge.h"
#include "ui/theme_colour_alpha.h"
#include "ui/timeline/timeline_panel.h"
#include "ui/timeline/timeline_panel_detail.h"
#include "ui/timeline/timeline_panel_hooks.h"

namespace timeline_panel_detail {
namespace {

// Indexes handed to ThemeColorU32. The themed and classic looks use separate entries for text,
// while the playhead's entry serves both.
constexpr int kThemedText = 7;
constexpr int kThemedDimText = 9;
constexpr int kClassicText = 222;
constexpr int kClassicEndLabel = 223;
constexpr int kPlayhead = 229;
constexpr int kClassicCurrentLabel = 230;
constexpr float kPlayheadThickness = 2.0f;

// Changes the stored preference, not frame.timecode, so the tooltips built from this TabFrame
// still follow the old setting until the next frame.
void FlipTimecodeDisplay() { Preferences().display_in_timecode = !Preferences().display_in_timecode; }

// Asks about the last submitted item, so it has to be called after that item's button and before
// another one is submitted.
bool CtrlClicked() { return ImGui::IsItemClicked(ImGuiMouseButton_Left) && ImGui::GetIO().KeyCtrl; }

float TextWidth(ImFont* font, float size, const std::string& text) {
    // Measures at the size the text will be drawn with, which can differ from the current font
    // size. FLT_MAX and 0 mean no width limit and no wrapping.
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x;
}

ImFont* ClassicFont() { return ImGui::GetFont(); }

ImFont* LookFont(const TabFrame& frame) { return frame.layout.themed ? frame.font : ClassicFont(); }

void InvisibleButtonAt(const char* id, float x, float y, float width, float height) {
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    // ImGui asserts on a button with a zero side, so each side is at least one pixel, for example
    // when the measured text is empty.
    ImGui::InvisibleButton(id, ImVec2(std::max(width, 1.0f), std::max(height, 1.0f)));
}

// Shows the input in place of the label and closes it on Enter or when it loses focus. Both ways
// commit the value.
void DrawStartField(TabFrame& frame, TimelinePanelState& kept, float y) {
    const TimelinePanelLayout& layout = frame.layout;
    ImGui::SetCursorScreenPos(ImVec2(layout.start_text_x, y));
    ImGui::SetNextItemWidth(layout.start_edit_width);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f, 2.0f));
    // The row is part of the field's ID. If the row changes during editing, ImGui sees a different
    // field and does not carry the active edit over to it.
    ImGui::PushID(CurrentRowIndex());
    // Focus is asked for once, just before the field, because the call applies to the next item.
    // Asking in each frame would keep taking the focus back, and the field could not be left.
    if (std::exchange(kept.start_focus_pending, false)) ImGui::SetKeyboardFocusHere();
    // Typed-ahead letters are replayed before the field is submitted, and KeepTypedAhead runs
    // after it, because it needs to know whether the field has become active.
    ReplayTypedAhead(kept.start_typed);
    // The two zero steps leave out the plus and minus buttons.
    const bool entered = ImGui::InputInt("##StartFrame", &kept.start_edit_value, 0, 0,
                                         ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue);
    // Has to be read right after the field, as it refers to the last item.
    const bool left = ImGui::IsItemDeactivated();
    KeepTypedAhead(kept.start_typed, ImGui::IsItemActive());
    ImGui::PopID();
    ImGui::PopStyleVar();
    if (!entered && !left) return;
    // Opening the field and leaving it unchanged does not write to the row.
    if (kept.start_edit_value != frame.start) SetRowStartFrameNumber(kept.start_edit_value);
    kept.start_editing = false;
    kept.frames_since_editing = 0;
}

}  // namespace

void DrawStartNumber(TabFrame& frame) {
    TimelinePanelState& kept = TimelinePanelKept();
    const TimelinePanelLayout& layout = frame.layout;
    // The themed field and click area sit slightly higher than the text: with s_prime at 1.5 they
    // move up by 3 pixels. The text itself is drawn at the unshifted position.
    const float y = layout.themed ? layout.start_text_y - std::round(2.0f * layout.s_prime) : layout.start_text_y;
    if (kept.start_editing) {
        DrawStartField(frame, kept, y);
        return;
    }
    // Counts the frames since the field closed, so the first one after closing gives 1.
    // StartNumberCtrlClickFlips uses it, together with the double-click state, to decide whether a
    // Ctrl+click switches the display.
    ++kept.frames_since_editing;
    InvisibleButtonAt("##StartFrameBtn", layout.start_text_x, y, layout.start_button_width, layout.start_button_height);
    if (ImGui::IsItemHovered()) {
        const std::string tooltip = StartNumberTooltip(frame.timecode, TimelineTimecode(frame.start, frame.fps));
        ImGui::SetTooltip("%s", tooltip.c_str());
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
            // The field appears in the next frame, since this one has already chosen the label. It
            // is seeded with the current start number, and letters typed in the meantime are
            // collected from here on.
            kept.start_editing = true;
            kept.start_edit_value = frame.start;
            kept.start_focus_pending = true;
            StartTypedAhead(kept.start_typed);
        }
    }
    if (StartNumberCtrlClickFlips(CtrlClicked(), ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left),
                                  kept.frames_since_editing)) {
        FlipTimecodeDisplay();
    }
    const std::string label = FrameIndexLabel(0, frame.start, frame.fps);
    const int colour = layout.themed ? kThemedText : kClassicText;
    frame.draw_list->AddText(LookFont(frame), layout.start_text_size, ImVec2(layout.start_text_x, layout.start_text_y),
                             ThemeColorU32(colour), label.c_str());
}

void DrawEndLabelButton(TabFrame& frame) {
    // The last frame has index count - 1: 100 frames starting at 1001 end at 1100.
    frame.end_label = FrameIndexLabel(frame.count - 1, frame.start, frame.fps);
    const float width = TextWidth(LookFont(frame), frame.layout.end_label_size, frame.end_label);
    // The place depends on the text's width, so the label is made and measured first. Its position
    // is stored because the text is drawn later, by DrawEndLabelText, when the current-frame
    // label's rectangle is known.
    const EndLabelPlace place = EndLabelPlacement(frame.layout, width);
    frame.end_label_x = place.text_x;
    frame.end_text_y = place.text_y;
    InvisibleButtonAt("##EndFrameBtn", place.button.x0, place.button.y0, place.button.Width(), place.button.Height());
    if (ImGui::IsItemHovered()) {
        const std::string tooltip =
            EndLabelTooltip(frame.timecode, TimelineTimecode(int64_t{frame.start} + frame.count - 1, frame.fps));
        ImGui::SetTooltip("%s", tooltip.c_str());
    }
    if (CtrlClicked()) FlipTimecodeDisplay();
}

void DrawRangeText(TabFrame& frame) {
    const TimelinePanelLayout& layout = frame.layout;
    const int64_t selection = RangeSelectionLength(CurrentPlaybackRange());
    std::string text = FormatRangeLength(selection, frame.count, frame.fps);
    // The prefix has to be added before measuring, or the rectangle and click area would be too
    // narrow for the text.
    if (layout.themed) text = "range " + text;
    ImFont* font = LookFont(frame);
    const float width = TextWidth(font, layout.range_text_size, text);
    const TimelineRect rect = RangeTextRect(layout, width, layout.range_text_size);
    InvisibleButtonAt("##TotalFramesBtn", rect.x0, rect.y0, rect.Width(), rect.Height());
    if (ImGui::IsItemHovered()) {
        const std::string tooltip = RangeTooltip(selection, frame.count, TimelineTimecode(selection, frame.fps),
                                                 TimelineTimecode(frame.count, frame.fps));
        ImGui::SetTooltip("%s", tooltip.c_str());
    }
    if (CtrlClicked()) FlipTimecodeDisplay();
    frame.draw_list->AddText(font, layout.range_text_size, ImVec2(rect.x0, rect.y0),
                             ThemeColorU32(layout.themed ? kThemedDimText : kClassicText), text.c_str());
}

void DrawEndLabelText(const TabFrame& frame) {
    // When the text is left out, only the drawing is skipped. The button from DrawEndLabelButton
    // has already been submitted, so its tooltip and Ctrl+click still work.
    if (!EndLabelTextShown(frame.layout, frame.end_label_x, frame.current_label)) return;
    const int colour = frame.layout.themed ? kThemedText : kClassicEndLabel;
    frame.draw_list->AddText(LookFont(frame), frame.layout.end_label_size, ImVec2(frame.end_label_x, frame.end_text_y),
                             ThemeColorU32(colour), frame.end_label.c_str());
}

// Draws the line in two pieces, because the track area has a draw list of its own: one through the
// rows and one through the header and strip, both at the same x.
void DrawPlayhead(TabFrame& frame) {
    const uint32_t colour = ThemeColorU32(kPlayhead);
    const float x = frame.line_x;
    // Without any row the bottom does not lie below the top, and the piece through the tracks is
    // left out.
    if (frame.track_draw_list != nullptr && frame.rows_bottom > frame.area_top) {
        frame.track_draw_list->AddLine(ImVec2(x, frame.area_top), ImVec2(x, frame.rows_bottom), colour,
                                       kPlayheadThickness);
    }
    frame.draw_list->AddLine(ImVec2(x, frame.layout.y0), ImVec2(x, frame.layout.strip.y1), colour, kPlayheadThickness);
}

namespace {

void DrawThemedRuler(const TabFrame& frame) {
    const TimelinePanelLayout& layout = frame.layout;
    FrameRulerDraw ruler;
    ruler.strip_left = layout.strip.x0;
    ruler.strip_width = layout.strip.Width();
    ruler.label_row_top = layout.y0;
    ruler.label_row_height = layout.header_height;
    // Ticks start a rounded, scaled distance above the header's bottom edge: with s_prime at 1.5,
    // 7.5 rounds to 8 pixels.
    ruler.tick_top = layout.y0 + layout.header_height - std::round(5.0f * layout.s_prime);
    ruler.first_frame = frame.start;
    // The ruler counts in 32 bits, so a longer clip is cut to INT32_MAX instead of wrapping to a
    // negative count.
    ruler.frame_count = static_cast<int32_t>(std::min<int64_t>(frame.count, INT32_MAX));
    // The ruler is told the current label's span and where the end label begins, so both must
    // already be set for this frame.
    ruler.avoid_left = frame.current_label.x0;
    ruler.avoid_right = frame.current_label.x1;
    ruler.label_right_limit = frame.end_label_x;
    ruler.scale = layout.s;
    const double fps = frame.fps;
    TimelineInterfaceSnapshot& snapshot = TimelineSnapshot();
    DrawFrameRuler(
        frame.draw_list, frame.font, ruler, [fps](int32_t number) { return FrameLabelText(number, fps); }, nullptr,
        &snapshot.ruler);
    snapshot.ruler_first_frame = ruler.first_frame;
    snapshot.ruler_numbers = TimelineRect{ruler.strip_left, ruler.label_row_top, ruler.strip_left + ruler.strip_width,
                                          ruler.label_row_top + ruler.label_row_height};
    snapshot.ruler_numbers.drawn = true;
}

// Reads the state of the last submitted item, so the label's button must come directly before it.
// A held button stays active when the mouse leaves it, which lets the drag run along the whole
// strip.
void ScrubWithLabel(const TabFrame& frame) {
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    const TimelinePanelHooks& hooks = CurrentTimelinePanelHooks();
    const bool handle_dragged = hooks.handle_dragged && hooks.handle_dragged();
    // Ctrl is kept for switching the display, so a Ctrl+click does not move the playhead. A handle
    // that is being dragged takes precedence, so one drag does not move both.
    if (held && !ImGui::GetIO().KeyCtrl && !handle_dragged && frame.context->current_frame != nullptr) {
        // Measured from the strip's left edge: a mouse at 340 over a strip starting at 100 gives
        // 240. It is negative when the mouse is further left.
        const float x = ImGui::GetIO().MousePos.x - frame.layout.strip.x0;
        *frame.context->current_frame = ScrubIndexAt(x, frame.layout.strip.Width(), frame.count);
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    }
    if (hovered) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        ImGui::SetTooltip("Drag to move the playhead\nCtrl+Click to toggle between Frame and Timecode");
    }
    TimelineSnapshot().tag_held = held;
}

}  // namespace

// Works from text to width to rectangle, then draws, and last lays the button over the rectangle.
// The label is already drawn when ScrubWithLabel changes the frame, so it shows the new frame in
// the next interface frame.
void DrawCurrentFrameLabel(TabFrame& frame) {
    const TimelinePanelLayout& layout = frame.layout;
    frame.current_text = FrameIndexLabel(CurrentFrame(frame), frame.start, frame.fps);
    if (layout.themed) {
        const float width = TextWidth(frame.font, layout.current_label_size, frame.current_text);
        frame.current_label = CurrentFrameLabelRect(layout, frame.line_x, width, frame.end_label_x);
        // The ruler needs the label's rectangle, so it follows that, and it precedes the badge so
        // that the badge is painted over it.
        DrawThemedRuler(frame);
        const TimelineRect& r = frame.current_label;
        DrawBadgeRect(frame.font, layout.current_label_size, ImVec2(r.x0, r.y0), ImVec2(r.Width(), r.Height()),
                      frame.current_text.c_str());
    } else {
        const float width = TextWidth(ClassicFont(), layout.current_label_size, frame.current_text);
        frame.current_label = CurrentFrameLabelRect(layout, frame.line_x, width, frame.end_label_x);
        frame.draw_list->AddText(ClassicFont(), layout.current_label_size,
                                 ImVec2(frame.current_label.x0, frame.current_label.y0),
                                 ThemeColorU32(kClassicCurrentLabel), frame.current_text.c_str());
    }
    const TimelineRect& r = frame.current_label;
    // The button is placed afresh at the label in each frame but keeps its ID, so it stays held
    // while it follows the playhead.
    InvisibleButtonAt("##CurPlayheadBtn", r.x0, r.y0, r.Width(), r.Height());
    if (CtrlClicked()) FlipTimecodeDisplay();
    ScrubWithLabel(frame);
}

}  // namespace timeline_panel_detail
