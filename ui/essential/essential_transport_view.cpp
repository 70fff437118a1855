/*
 * Draws the whole transport afresh each frame from a model and returns the presses, seeks and
 * rectangles found. DrawEssentialTransport first asks TransportLayoutFor for the vertical offsets,
 * then draws the button row, counters, ruler, marks, cache bar and strip in turn, all writing into
 * one output. The button row goes before the counters because they fit themselves into the space
 * right of it. A seek or a moved in or out point is only reported: the next frame shows it once
 * the caller has put it into the model. What lasts between frames is the caller's drag object and
 * the pressed tab kept in DragPoints.
 */
#include "ui/essential/essential_transport_view.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "platform/main_thread.h"
#include "playback/transport/clock_helpers.h"
#include "ui/frame_ruler.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/timeline/timeline_one_line.h"
#include "ui/timeline/timeline_toolbar.h"
#include "ui/timeline/transport_geometry.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/essential_strip_pieces.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/style_scale.h"
#include "ui/vector_icons.h"

namespace {

// The in-out band and the drawing marks use the same palette slot, the band at a quarter of full
// opacity.
constexpr int kInOutBandSlot = 11;
constexpr int kNoteMarkerSlot = 11;

float TPx(float pixels, float s) { return ScaledPixels(pixels, s); }

// The strip's place on screen. `margin` is the extra reach above and below it in which the pointer
// still counts as on the strip; the tabs also start that far above its top.
struct StripPlace {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float height = 0.0f;
    float margin = 0.0f;
};

// Drag targets start at 1 because 0 stands for no tab.
constexpr int32_t kDragIn = 1;
constexpr int32_t kDragOut = 2;

ItemRect RectOf(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y1, true}; }

// Asks about the item submitted last, so it has to follow its button directly. The tip also shows
// on a disabled button, and the text goes through "%s" so that a percent sign in it is not read as
// a format.
void Tooltip(const std::string& text) {
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("%s", text.c_str());
}

// Places the buttons from left to right, with row.x as the running position, and returns the
// volume button's right edge, which DrawCounters takes as the limit it must not cross.
float DrawButtonRow(const EssentialTransportModel& model, float left, float y, float s, EssentialTransportOutput& out) {
    const float b = TPx(32, s), p = TwoPixelGap(), q = TPx(8, s);
    TransportPieceContext row{left, y, s, b, b, model.frame_count};
    const auto pill = [&](const char* id, const char* label, int32_t index) {
        DrawTransportPill(row, id, label, model.tooltips[index], out.pressed[index], out.buttons[index]);
    };
    const auto button = [&](const char* id, int32_t index, bool active) {
        DrawTransportIconButton(row, index, id, active, model.tooltips[index], out.pressed[index], out.buttons[index]);
    };
    pill("##in", "In", kTransportIn);
    row.x += q;
    // These ids follow the enum from kTransportPrevShot to kTransportNextShot, since the loop adds
    // its index to kTransportPrevShot: index 3 gives kTransportPlay. Reordering one without the
    // other would mix up the buttons' presses and tooltips.
    const char* ids[7] = {"##prev_shot", "##first", "##prev", "##play", "##next", "##last", "##next_shot"};
    for (int32_t i = 0; i < 7; ++i) {
        if (i > 0) row.x += p;
        button(ids[i], kTransportPrevShot + i, kTransportPrevShot + i == kTransportPlay && model.playing);
    }
    row.x += q;
    pill("##out", "Out", kTransportOut);
    ImGui::SetCursorScreenPos(ImVec2(row.x + 2.0f * q, y));
    out.pressed[kTransportLoop] =
        LoopButton("##loop", model.loop_mode, ImVec2(LoopModeSelectorWidth(s), b), s, model.frame_count >= 1);
    // LastItemRect and the tooltip both refer to the loop button here, so no other item may be
    // submitted in between. The rectangle also moves row.x on, as this button is placed by cursor
    // and not through `row`.
    out.buttons[kTransportLoop] = LastItemRect();
    Tooltip(model.tooltips[kTransportLoop]);
    row.x = out.buttons[kTransportLoop].max_x + p;
    button("##Volume", kTransportVolume, model.audio_on);
    return out.buttons[kTransportVolume].max_x;
}

// Fills the space from `right` towards the buttons: frame rate, timecode, then frame counter. A
// text that doesn't fit is left out and x stays put, so the next one takes its place.
void DrawCounters(const EssentialTransportModel& model, float buttons_right, float right, float yc, float s,
                  EssentialTransportOutput& out) {
    float x = right;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float h0 = ImGui::CalcTextSize("0").y;
    if (!model.fps_text.empty()) {
        const ImVec2 size = ImGui::CalcTextSize(model.fps_text.c_str());
        // The frame rate demands far more free room than the others, so it is the first to go in a
        // narrow panel. At scale 1 with the buttons ending at 500, a text 50 wide needs `right`
        // above 870.
        if (x - size.x > TPx(320, s) + buttons_right) {
            list->AddText(ImVec2(std::round(x - size.x), std::round(yc - size.y / 2.0f)), ThemeColorU32(kThemeDimText),
                          model.fps_text.c_str());
            out.fps = RectOf(std::round(x - size.x), std::round(yc - size.y / 2.0f), x, std::round(yc + size.y / 2.0f));
            x -= size.x + TPx(14, s);
        }
    }
    if (!model.timecode_text.empty()) {
        const float w = ImGui::CalcTextSize(model.timecode_text.c_str()).x;
        if (x - w > buttons_right + TPx(8, s)) {
            const float ty = std::round(yc - h0 / 2.0f);
            list->AddText(ImVec2(std::round(x - w), ty),
                          ThemeColorU32(model.frame_count < 1 ? kThemeDimText : kThemeText),
                          model.timecode_text.c_str());
            out.timecode = RectOf(std::round(x - w), ty, x, ty + h0);
            x -= w + TPx(14, s);
        }
    }
    const std::string number = model.frame_number_text.empty() ? "0" : model.frame_number_text;
    const std::string last = " / " + (model.last_frame_text.empty() ? std::string("0") : model.last_frame_text);
    // Number and total are measured apart because they are drawn in two colours, the second
    // starting where the first ends.
    const float total = ImGui::CalcTextSize(number.c_str()).x + ImGui::CalcTextSize(last.c_str()).x;
    const float u = std::round(x - total);
    if (u <= buttons_right + TPx(8, s)) return;
    const float ty = std::round(yc - h0 / 2.0f);
    list->AddText(ImVec2(u, ty), ThemeColorU32(model.frame_count < 1 ? kThemeDimText : kThemeText), number.c_str());
    list->AddText(ImVec2(u + ImGui::CalcTextSize(number.c_str()).x, ty), ThemeColorU32(kThemeDimText), last.c_str());
    ImGui::SetCursorScreenPos(ImVec2(u, ty));
    // ImGui asserts on an invisible button of zero size, hence the minimum of 1 each way.
    ImGui::InvisibleButton("##counter", ImVec2(std::max(total, 1.0f), std::max(h0, 1.0f)));
    out.counter = LastItemRect();
}

// Which tab a press takes, from where the pointer is.
int32_t PressTarget(const StripPlace& strip, float in_x, float out_x, float t, bool locked) {
    // A result of 0 leaves the press to the strip itself, which then seeks.
    if (locked) return 0;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const bool in_band = mouse.y >= strip.top - strip.margin && mouse.y <= strip.top + strip.height + strip.margin;
    if (!in_band) return 0;
    const float to_in = std::fabs(mouse.x - in_x), to_out = std::fabs(mouse.x - out_x);
    // Each tab can be caught within 10 scaled pixels, and the nearer one wins, with a tie going to
    // In. With tabs at 100 and 106, a press at 103 takes In and one at 104 takes Out.
    if (to_in <= 10.0f * t && to_in <= to_out) return kDragIn;
    if (to_out <= 10.0f * t) return kDragOut;
    // With Alt held, a press anywhere along the strip takes the nearer tab, however far away it
    // is.
    if (ImGui::GetIO().KeyAlt && mouse.x >= strip.left && mouse.x <= strip.right)
        return to_in <= to_out ? kDragIn : kDragOut;
    return 0;
}

// Turns a press on a tab into new in and out points. Needs out.in_x and out.out_x already set for
// this frame, and sets `tracked` while a tab holds the pointer so that DrawStrip doesn't seek as
// well.
void DragPoints(const EssentialTransportModel& model, const StripPlace& strip, int32_t i, int32_t o, float t,
                EssentialTransportOutput& out, bool& tracked) {
    // Kept between frames, because the tab is chosen on the press alone while the drag goes on for
    // many frames.
    static int32_t target = 0;
    DOVRANE_MAIN_THREAD_STATIC(target);
    const int32_t n = model.frame_count;
    // Without a drag object or frames `tracked` stays false, so the strip's own seeking is
    // unaffected.
    if (model.drag == nullptr || n < 1) return;
    // A click made while any popup is open doesn't start a drag.
    const bool pressed = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) &&
                         ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                         !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopup);
    if (pressed) target = PressTarget(strip, out.in_x, out.out_x, t, model.in_out_locked);
    const float x = ImGui::GetIO().MousePos.x;
    // Called on every frame, not just on a press, so that the drag object also sees the movement
    // and the release.
    const int32_t state =
        model.drag->Update(pressed && target != 0, target, ImGui::IsMouseDown(ImGuiMouseButton_Left), x, t);
    // True from the press on, before any movement counts as a drag; otherwise a plain click on a
    // tab would also move the playhead.
    tracked = target != 0 && state != ClickOrDrag::kIdle;
    if (state == ClickOrDrag::kDragging && target != 0) {
        const float f = (x - strip.left) / std::max(strip.right - strip.left, 1.0f);
        // Tabs stand on frame boundaries, so the position is scaled by n and not n - 1. The Out
        // tab stands after its frame, hence the 1 taken off: with 100 frames, Out dragged to the
        // middle gives boundary 50 and so frame 49.
        int32_t d = static_cast<int32_t>(std::lround(f * static_cast<float>(n)));
        if (target == kDragOut) d -= 1;
        d = std::clamp(d, 0, n - 1);
        int32_t new_in = i, new_out = o;
        if (DragInOut(target == kDragIn, d, i, o, new_in, new_out)) {
            out.in_point = new_in;
            out.out_point = new_out;
        }
    }
    // The tab is forgotten once the button is up, except while the state is still kPressed.
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) && state != ClickOrDrag::kPressed) target = 0;
}

// Works out where the points stand, lets DragPoints claim the pointer, then handles seeking, and
// paints last. The brackets and tabs come after the background or picture so that they lie on top
// of it.
void DrawStrip(const EssentialTransportModel& model, const StripPlace& strip, float s, EssentialTransportOutput& out) {
    const int32_t n = model.frame_count;
    int32_t i = 0, o = 0;
    ShownInOut(n, model.in_point, model.out_point, i, o);
    const float width = strip.right - strip.left;
    // In stands at the left edge of its frame and Out at the right edge of its own, so even a
    // range of one frame has width. For 10 frames over 500 pixels, in 2 and out 4 give 100 and 250
    // from the left.
    out.in_x = n < 1 ? strip.left : strip.left + static_cast<float>(i) / static_cast<float>(n) * width;
    out.out_x = n < 1 ? strip.right : strip.left + static_cast<float>(o + 1) / static_cast<float>(n) * width;
    const float t = ScaleOrOne(s);
    const float tab_top = strip.top - strip.margin;
    const float tab_bottom = std::min(tab_top + 12.0f * t, strip.top + strip.height + strip.margin);
    // The grab tabs lie outside the range, In's to the left and Out's to the right, so they don't
    // cover each other when the points are close. With no frames or locked points their rectangles
    // keep their defaults.
    if (n >= 1 && !model.in_out_locked) {
        out.in_grab = RectOf(out.in_x - 7.0f * t, tab_top, out.in_x, tab_bottom);
        out.out_grab = RectOf(out.out_x, tab_top, out.out_x + 7.0f * t, tab_bottom);
    }
    bool tracked = false;
    // Has to run before the seek below, which depends on `tracked`.
    DragPoints(model, strip, i, o, t, out, tracked);

    ImGui::SetCursorScreenPos(ImVec2(strip.left, strip.top - strip.margin));
    ImGui::BeginDisabled(n < 1);
    // The clickable area includes the margin above and below, while out.bar reports the strip
    // alone.
    ImGui::InvisibleButton("##bar", ImVec2(std::max(width, 1.0f), strip.height + 2.0f * strip.margin));
    ImGui::EndDisabled();
    out.bar = RectOf(strip.left, strip.top, strip.right, strip.top + strip.height);
    // The item stays active while the button is held, even with the pointer beyond the strip, so
    // the frame is clamped. Seeking scales by n - 1, putting the last frame at the right end: the
    // middle of 101 frames is frame 50.
    if (ImGui::IsItemActive() && n >= 1 && !tracked) {
        const float f = (ImGui::GetIO().MousePos.x - strip.left) / std::max(width, 1.0f);
        out.seek_frame =
            std::clamp(static_cast<int32_t>(std::lround(f * static_cast<float>(std::max(n - 1, 1)))), 0, n - 1);
    }
    if (ImGui::IsItemHovered() && n >= 1)
        SetTooltipInMainViewport(
            "Click or drag to move through the shot\nAlt+Drag, or a bracket's tab, moves the in or "
            "out point");

    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 min(strip.left, strip.top), max(strip.right, strip.top + strip.height);
    if (out.layout.tall) {
        list->AddRectFilled(min, max, ThemeColorU32(kThemeFieldBackground));
        // Called without a null check: the layout is tall only if DrawEssentialTransport found a
        // drawer set.
        model.strip_drawer(list, out.bar, out.in_x, out.out_x);
        out.strip_drawn = true;
        if (n < 1) return;
    } else {
        list->AddRectFilled(min, max, ThemeColorU32(kThemeFieldBackground), strip.height / 2.0f);
        if (n < 1) return;
        // A single frame has no distance to travel, so it shows no progress and the division by n
        // - 1 is avoided.
        const float r =
            n > 1 ? std::clamp(static_cast<float>(model.current_frame) / static_cast<float>(n - 1), 0.0f, 1.0f) : 0.0f;
        // The fill is at least as wide as the strip is high, which keeps its rounded ends whole.
        // At 500 by 10 pixels, one percent would be 5 wide and is drawn 10 wide.
        if (r > 0.0f)
            list->AddRectFilled(min, ImVec2(std::max(strip.left + width * r, strip.left + strip.height), max.y),
                                ThemeColorU32(kThemeAccent), strip.height / 2.0f);
        list->AddRectFilled(ImVec2(out.in_x, min.y), ImVec2(out.out_x, max.y),
                            ThemeColorWithAlpha(kInOutBandSlot, 0.25f));
    }
    const float w = std::max(TPx(2, s), 2.0f), tall = TPx(4, s);
    const uint32_t ink = ThemeColorU32(kThemeText);
    // Both brackets are drawn outwards from their point, so they cover none of the range between
    // them.
    list->AddRectFilled(ImVec2(out.in_x - w, min.y - tall), ImVec2(out.in_x, max.y + tall), ink);
    list->AddRectFilled(ImVec2(out.out_x, min.y - tall), ImVec2(out.out_x + w, max.y + tall), ink);
    if (!model.in_out_locked) {
        list->AddRectFilled(ImVec2(out.in_grab.min_x, out.in_grab.min_y), ImVec2(out.in_grab.max_x, out.in_grab.max_y),
                            ThemeColorU32(kThemeAccent), TPx(2, s));
        list->AddRectFilled(ImVec2(out.out_grab.min_x, out.out_grab.min_y),
                            ImVec2(out.out_grab.max_x, out.out_grab.max_y), ThemeColorU32(kThemeAccent), TPx(2, s));
    }
}

// Measures the playhead's tag first, as the ruler is given its extent as the part to avoid, then
// draws the tag over the ruler. An empty clip gets the ruler's rectangle and nothing else.
void DrawRulerAndTag(const EssentialTransportModel& model, float left, float right, float ruler_top, float ruler_h,
                     float s, EssentialTransportOutput& out) {
    const int32_t n = model.frame_count;
    out.ruler = RectOf(left, ruler_top, right, ruler_top + ruler_h);
    if (n < 1) return;
    const int32_t span = std::max(n - 1, 1);
    const float playhead =
        left + (right - left) * static_cast<float>(std::clamp(model.current_frame, 0, span)) / static_cast<float>(span);
    // The tag counts from the clip's first frame number: frame 5 of a clip starting at 1001 reads
    // 1006.
    out.tag_text = std::to_string(std::clamp(model.current_frame, 0, n - 1) + model.first_frame_number);
    const ImVec2 text = ImGui::CalcTextSize(out.tag_text.c_str());
    const float tag_w = std::round(text.x + TPx(10, s));
    // The tag is centred on the playhead but held inside the strip's ends. The left limit is
    // applied last, so it wins if the tag is wider than the strip.
    const float tag_x = std::max(std::min(std::round(playhead - tag_w / 2.0f), right - tag_w), left);
    FrameRulerDraw ruler;
    ruler.strip_left = left;
    ruler.strip_width = right - left;
    ruler.label_row_top = ruler_top;
    ruler.label_row_height = ruler_h;
    ruler.tick_top = ruler_top + ruler_h - TPx(4, s);
    ruler.first_frame = model.first_frame_number;
    ruler.frame_count = n;
    ruler.avoid_left = tag_x;
    ruler.avoid_right = tag_x + tag_w;
    ruler.label_right_limit = right + TPx(8, s);
    ruler.scale = s;
    DrawFrameRuler(
        ImGui::GetWindowDrawList(), ImGui::GetFont(), ruler, [](int32_t frame) { return std::to_string(frame); },
        &out.ticks);
    ImGui::SetCursorScreenPos(ImVec2(tag_x, ruler_top));
    ImGui::InvisibleButton("##playhead_tag", ImVec2(tag_w, ruler_h));
    out.tag = LastItemRect();
    // The playhead goes to the pointer itself; where on the tag it was caught makes no difference.
    // seek_frame stays an index from 0, without the first frame number added.
    if (ImGui::IsItemActive()) {
        const float f = (ImGui::GetIO().MousePos.x - left) / std::max(right - left, 1.0f);
        out.seek_frame = std::clamp(static_cast<int32_t>(std::lround(f * static_cast<float>(span))), 0, n - 1);
    }
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
        SetTooltipInMainViewport("Drag to move the playhead");
    }
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(tag_x, ruler_top), ImVec2(tag_x + tag_w, ruler_top + ruler_h),
                        ThemeColorU32(kThemeAccentFill), TPx(4, s));
    list->AddText(
        ImVec2(std::round(tag_x + (tag_w - text.x) / 2.0f), std::round(ruler_top + (ruler_h - text.y) / 2.0f)),
        ThemeColorU32(kThemeTextOnAccent), out.tag_text.c_str());
}

void DrawMarksAndCache(const EssentialTransportModel& model, float left, float right, const TransportLayout& layout,
                       float y0, float s, EssentialTransportOutput& out) {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const float top = y0 + layout.marks_y, bottom = top + layout.marks_height;
    out.marks_band = RectOf(left, top, right, bottom);
    for (float f : model.drawing_marks) {
        const float x = std::round((right - left) * f + left);
        list->AddRectFilled(ImVec2(x - 1.0f, top + TPx(1, s)), ImVec2(x + 1.0f, bottom - TPx(1, s)),
                            ThemeColorU32(kNoteMarkerSlot));
        out.marks.push_back(RectOf(x - 1.0f, top + TPx(1, s), x + 1.0f, bottom - TPx(1, s)));
    }
    const float cy = y0 + layout.cache_y;
    out.cache = RectOf(left, cy, right, cy + layout.cache_height);
    // Also keeps the cell width below from being divided by zero.
    if (model.cache_total <= 0) return;
    const float cell = (right - left) / static_cast<float>(model.cache_total);
    for (int32_t frame : model.cached_frames) {
        // Indexes outside the cache's range are skipped, so they neither draw beyond the bar nor
        // count in cache_ticks.
        if (frame < 0 || frame >= model.cache_total) continue;
        const float x = left + cell * static_cast<float>(frame);
        // A cell is at least one pixel wide, so that single cached frames stay visible on long
        // clips: 5000 frames over 500 pixels would give a tenth of a pixel each.
        list->AddRectFilled(ImVec2(x, cy), ImVec2(std::max(x + cell, x + 1.0f), cy + layout.cache_height),
                            ThemeColorU32(kThemeGreen));
        ++out.cache_ticks;
    }
}

// Over a tall strip the picture shows no progress, so the playhead's line
// runs from the marks band down through the strip.
void DrawPlayheadLine(const EssentialTransportModel& model, float left, float right, float top, const StripPlace& strip,
                      float s) {
    const int32_t n = model.frame_count;
    if (n < 1) return;
    // The same mapping as for the tag in DrawRulerAndTag; the two must stay alike for the line to
    // meet the tag's playhead.
    const int32_t span = std::max(n - 1, 1);
    const float x =
        left + (right - left) * static_cast<float>(std::clamp(model.current_frame, 0, span)) / static_cast<float>(span);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, top), ImVec2(x, strip.top + strip.height),
                                        ThemeColorU32(kThemeAccent), std::max(TPx(2, s), 2.0f));
}

}  // namespace

// Stacks the rows from top to bottom, each offset built on the one before. At scale 1 the fixed
// parts take 110 pixels: a height of 200 leaves 90 for a tall strip, while 130 leaves only 20, so
// the strip is 10 high and the total 120. The total can exceed a very low panel's height.
TransportLayout TransportLayoutFor(float height, float scale, bool tall_wanted) {
    const float s = ScaleOrOne(scale);
    TransportLayout layout;
    layout.top_row_height = TPx(32, s);
    layout.ruler_height = TPx(18, s);
    layout.marks_height = TPx(10, s);
    layout.status_height = TPx(34, s);
    const float gap = TPx(6, s), line = TPx(2, s);
    layout.cache_height = std::max(line, 2.0f);
    const float free = std::floor(height - (layout.top_row_height + gap + layout.ruler_height + layout.marks_height +
                                            layout.cache_height + line + gap + layout.status_height));
    layout.tall = tall_wanted && free >= TPx(24, s);
    layout.strip_height = layout.tall ? free : TPx(10, s);
    layout.ruler_y = layout.top_row_height + gap;
    layout.marks_y = layout.ruler_y + layout.ruler_height;
    layout.cache_y = layout.marks_y + layout.marks_height + line;
    layout.strip_y = layout.cache_y + layout.cache_height;
    layout.status_y = layout.strip_y + layout.strip_height + gap;
    layout.total_height = layout.status_y + layout.status_height;
    return layout;
}

void ShownInOut(int32_t count, int32_t in_point, int32_t out_point, int32_t& in, int32_t& out) {
    // Returns early because clamping to 0..count-1 needs at least one frame.
    if (count < 1) {
        in = out = 0;
        return;
    }
    in = std::clamp(in_point < 0 ? 0 : in_point, 0, count - 1);
    // Clamped against the `in` just computed, so the range never turns round: in 7 and out 3 on 10
    // frames show as 7 and 7.
    out = std::clamp(out_point < 0 ? count - 1 : out_point, in, count - 1);
}

// Keeps in at or before out by moving the other point along when the dragged one passes it. From
// 10 to 20, In dragged to 25 gives 25 and 25, and Out dragged to 5 gives 5 and 5. When it returns
// false, new_in and new_out are left untouched.
bool DragInOut(bool dragging_in, int32_t target, int32_t in, int32_t out, int32_t& new_in, int32_t& new_out) {
    if (dragging_in) {
        const int32_t kept_out = std::max(out, target);
        if (target == in && kept_out == out) return false;
        new_in = target;
        new_out = kept_out;
        return true;
    }
    if (target < in) {
        new_in = new_out = target;
        return true;
    }
    if (target == out) return false;
    new_in = in;
    new_out = target;
    return true;
}

// Every position is taken from the cursor and the free region at entry, so the caller sets the
// cursor to the panel's top left first. PushID and PopID must stay paired, so a return added
// between them would need its own PopID.
EssentialTransportOutput DrawEssentialTransport(const EssentialTransportModel& model) {
    EssentialTransportOutput out;
    const float s = ScaleOrOne(model.scale);
    ImGui::PushID("##essential_transport");
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // Asking for a drawer here is what lets DrawStrip call it unchecked.
    out.layout = TransportLayoutFor(avail.y, s, model.tall_strip_allowed && model.strip_drawer != nullptr);
    out.status_y = origin.y + out.layout.status_y;
    const float m = TPx(12, s);
    // The right edge stays at least a pixel beyond the left one, so a very narrow panel doesn't
    // turn the strip inside out.
    const float left = origin.x + m, right = origin.x + std::max(avail.x - m, m + 1.0f);
    out.row = RectOf(left, origin.y, right, origin.y + out.layout.top_row_height);
    const float buttons_right = DrawButtonRow(model, left, origin.y, s, out);
    // The panel's corner buttons (copy, pin, menu chip, fold) sit at the top right.
    DrawCounters(model, buttons_right, origin.x + avail.x - TimelineCornerButtonsWidth(s),
                 origin.y + out.layout.top_row_height / 2.0f, s, out);
    DrawRulerAndTag(model, left, right, origin.y + out.layout.ruler_y, out.layout.ruler_height, s, out);
    DrawMarksAndCache(model, left, right, out.layout, origin.y, s, out);
    StripPlace strip{left, right, origin.y + out.layout.strip_y, out.layout.strip_height, TPx(6, s)};
    DrawStrip(model, strip, s, out);
    // Comes after DrawStrip, since the picture would otherwise cover the line.
    if (out.strip_drawn) DrawPlayheadLine(model, left, right, origin.y + out.layout.marks_y, strip, s);
    // Leaves the cursor at the start of the status row, whatever the items above did to it, so
    // that the caller can go on drawing there.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, out.status_y));
    ImGui::PopID();
    return out;
}
