/*
 * Draws the in/out strip and turns mouse presses, the two typing commands and typed text into
 * moves of the shared playback range or the playhead. DrawTimelineRangeStrip runs its passes in a
 * fixed order: body and tabs, press, drag, typing field, cache bar, marks, scrub button, menu;
 * later passes read what earlier ones left in the record. What must outlive a frame sits in
 * function-local statics: the user's unfinished action, the last drawn record and the drag
 * tracker. The legend is a separate call that meets the strip through the kept frame numbers and
 * the popup's name. Points are zero-based frame indices; the typing field and the tooltips add
 * start_number.
 */
#include "ui/timeline/range_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "media/cache/ram_cache.h"
#include "platform/main_thread.h"
#include "playback/timecode/frame_index_label.h"
#include "playback/transport/playback_range.h"
#include "playback/timeline/scrub_position.h"
#include "ui/command_pressed.h"
#include "ui/shortcut_label.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_palette.h"
#include "ui/timeline/range_strip_marks.h"
#include "ui/typed_ahead.h"
#include "ui/theme_style.h"

namespace {

constexpr int kRangeFill = 16;
constexpr int kRangeEdge = 226;
constexpr int kHandleColour = 227;
constexpr int kCachedColour = 228;
// The field takes the palette's field roles: the toolbar field slots are
// muted text on grey, which does not read over the ruler.
constexpr int kFieldBackground = kThemeFieldBackground, kFieldBorder = kThemeAccent, kFieldText = kThemeText,
              kFieldSelected = 14;
// Counts the terminating zero, so the field holds at most 31 bytes of text.
constexpr size_t kTypingBytes = 32;

// What has to survive from one draw to the next. A typing value of kNoPoint means that no field is
// open, and the buffer then holds leftovers that must not be applied.
struct RangeStripKept {
    int32_t typing = kNoPoint;
    char buffer[kTypingBytes] = {};
    // Set when a field opens and cleared once the focus has been given, which waits until the left
    // button is up.
    bool focus_pending = false;
    TypedAhead typed;  // letters typed right after the click that opened the field
    // Fixed when the menu is asked for, so its entries keep acting on that frame while the pointer
    // travels over them.
    int32_t menu_frame = 0;
    // First frame number and frame count from the last draw, kept because CommitTypedPoint can be
    // called without a strip call at hand.
    int32_t start = 0;
    int64_t count = 0;
    int32_t held = kNoPoint;       // the point the drag tracker holds
    int32_t row_taken = kNoPoint;  // a track row's Alt+press, for this frame
    int32_t current_frame = 0;     // the playhead at the last strip draw, for the legend's menu
    float row_press_x = 0.0f;
};

RangeStripKept& Kept() {
    static RangeStripKept kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    return kept;
}

RangeStripRecord& Record() {
    static RangeStripRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

ClickOrDrag& Tracker() {
    static ClickOrDrag tracker;
    DOVRANE_MAIN_THREAD_STATIC(tracker);
    return tracker;
}

// A zero or negative scale counts as 1, so no width or distance multiplied by it collapses.
float ScaleOf(const TimelineStripCall& call) { return call.scale > 0.0f ? call.scale : 1.0f; }

ImVec4 RangeStripStyleColour(int index) {
    const ThemeColour c = ThemeStyleColor(index);
    return ImVec4(c.r, c.g, c.b, c.a);
}

// A frame as the strip's labels show it: timecode or its number.
std::string PointLabel(int32_t index, const TimelineStripCall& call, const RangeStripInput& input) {
    return FrameIndexLabelWith(index, call.start_number, call.fps, input.timecode, input.drop_frame);
}

// Closes the field without applying its text. A caller that wants the text has to run
// CommitTypedPoint first, since that does nothing once typing is kNoPoint.
void EndTyping() {
    Kept().typing = kNoPoint;
    Kept().focus_pending = false;
}

// The edge bars lie outside the filled range and cover none of its frames: themed at scale 1, with
// edges at x 100 and 300, they span 97 to 100 and 300 to 303.
void DrawRangeBody(const TimelineStripCall& call, const RangeEdgesX& edges, ImDrawList* list) {
    const TimelineRect& strip = call.strip;
    const float edge = (call.themed ? 3.0f : 4.0f) * ScaleOf(call);
    list->AddRectFilled(ImVec2(edges.in_x, strip.y0), ImVec2(edges.out_x, strip.y1), ThemeColorU32(kRangeFill));
    const uint32_t bar = ThemeColorU32(kRangeEdge);
    list->AddRectFilled(ImVec2(edges.in_x - edge, strip.y0), ImVec2(edges.in_x, strip.y1), bar);
    list->AddRectFilled(ImVec2(edges.out_x, strip.y0), ImVec2(edges.out_x + edge, strip.y1), bar);
}

// The themed strip shows an idle tab half transparent and a hot one solid; the plain strip draws a
// tab only while it is hot.
void DrawHandle(const HandleRect& handle, bool themed, float s, ImDrawList* list) {
    if (!handle.shown) return;
    if (!themed && !handle.hot) return;
    const uint32_t colour = handle.hot ? ThemeColorU32(kHandleColour) : ThemeColorU32WithAlpha(kHandleColour, 150);
    list->AddRectFilled(ImVec2(handle.x0, handle.y0), ImVec2(handle.x1, handle.y1), colour, 2.0f * s);
}

// Returns whether it set a tooltip, so that the mark and scrub passes later in the frame do not
// replace it. It stays quiet while a typing field is open, as the field brings its own tooltip.
bool ShowHandleTooltip(const RangeStripRecord& r, const TimelineStripCall& call, bool locked) {
    const PlaybackRange& range = CurrentPlaybackRange();
    if (Kept().typing != kNoPoint) return false;
    if (r.in_handle.hot || r.out_handle.hot) {
        const bool in = r.in_handle.hot;
        const std::string set = ShortcutLabelForCommand(in ? kCommandSetInPoint : kCommandSetOutPoint);
        const std::string type = ShortcutLabelForCommand(in ? kCommandTypeInPoint : kCommandTypeOutPoint);
        ImGui::SetTooltip(
            "%s %d\nDrag this tab to move it, double-click it to type\nAlt+Drag anywhere on the timeline moves the "
            "nearer point\nShortcut: %s sets it at the playhead, %s types it",
            in ? "In" : "Out", call.start_number + (in ? range.in_point : range.out_point), set.c_str(), type.c_str());
        return true;
    }
    if (!locked) return false;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float s = ScaleOf(call);
    // The lock's hint goes by the distance to the range's edges and not by the tabs: 10 px either
    // side at scale 1, 20 px at scale 2.
    const bool near = mouse.y >= call.strip.y0 && mouse.y <= call.strip.y1 &&
                      (std::fabs(mouse.x - r.in_x) <= 10.0f * s || std::fabs(mouse.x - r.out_x) <= 10.0f * s);
    if (!near || !ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) return false;
    const std::string set_in = ShortcutLabelForCommand(kCommandSetInPoint);
    const std::string set_out = ShortcutLabelForCommand(kCommandSetOutPoint);
    ImGui::SetTooltip(
        "In/Out locked: the mouse does not move them\nRight-click the ruler to unlock; %s / %s still set them at "
        "the playhead",
        set_in.c_str(), set_out.c_str());
    return true;
}

// A press on a shown tab or on the strip: a double-click on a tab types it,
// anything else takes the point PickInOutHandle gives.
int32_t TakePress(const RangeStripRecord& r, const TimelineStripCall& call, bool locked) {
    if (!ImGui::IsMouseClicked(ImGuiMouseButton_Left)) return kNoPoint;
    if (!ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows)) return kNoPoint;
    // An open popup anywhere blocks the press, so a click meant for a menu takes no point behind
    // it.
    if (ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return kNoPoint;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Only a tab that was drawn this frame can be pressed, which is why the shown flags have to be
    // settled before this runs.
    const bool on_in = r.in_handle.shown && r.in_handle.Contains(mouse.x, mouse.y);
    const bool on_out = r.out_handle.shown && r.out_handle.Contains(mouse.x, mouse.y);
    const TimelineRect& s = call.strip;
    const bool on_strip = mouse.x >= s.x0 && mouse.x <= s.x1 && mouse.y >= s.y0 && mouse.y <= s.y1;
    if (!on_strip && !on_in && !on_out) return kNoPoint;
    if ((on_in || on_out) && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        // Gives the tracker a frame with no point and the button up, so the second click does not
        // go on as a drag of the tab. Returning kNoPoint below likewise leaves RunHandleDrag
        // nothing to take.
        Tracker().Update(false, kNoPoint, false, mouse.x, call.scale);
        // Where the two tabs overlap, the in point is the one typed.
        BeginTypingPoint(on_in ? kInPoint : kOutPoint, call.start_number);
        // Only a click's letters: a key that opens the field typed its own letter.
        StartTypedAhead(Kept().typed);
        return kNoPoint;
    }
    return PickInOutHandle(mouse.x, mouse.y, r.in_handle, r.out_handle, r.in_x, r.out_x, ImGui::GetIO().KeyAlt, locked);
}

// Result 2 moves the held point under the pointer; 3 (a press on a tab
// without a drag) puts the playhead at the press.
void RunHandleDrag(PlayerContext& context, const TimelineStripCall& call, int32_t taken, float press_x) {
    RangeStripKept& kept = Kept();
    // A press taken on the strip itself wins over one handed in by StartInOutDrag. The handed one
    // is cleared either way, so it never starts a drag at a later draw.
    if (taken == kNoPoint && kept.row_taken != kNoPoint) {
        taken = kept.row_taken;
        press_x = kept.row_press_x;
    }
    kept.row_taken = kNoPoint;
    int32_t& held = kept.held;
    // Written only on the frame of a press; on the following frames taken is kNoPoint and held
    // still names the point being dragged.
    if (taken != kNoPoint) held = taken;
    const float mouse_x = ImGui::GetIO().MousePos.x;
    // The frame that takes a point reports the x of the press, later frames the pointer's x. The
    // two can differ on the first frame, because a press handed over by a track row may be older
    // than the pointer position read here.
    const int32_t result = Tracker().Update(taken != kNoPoint, taken, ImGui::IsMouseDown(ImGuiMouseButton_Left),
                                            taken != kNoPoint ? press_x : mouse_x, call.scale);
    const float width = call.strip.Width();
    if (result == ClickOrDrag::kDragging) {
        const int32_t p = PointFromStripX(held == kInPoint, mouse_x - call.strip.x0, width, call.frame_count);
        MoveInOutPoint(CurrentPlaybackRange(), held, p);
        // Moving a point stops playback. The click branch below moves the playhead but leaves the
        // playing flag alone.
        if (context.playing != nullptr) *context.playing = false;
    } else if (result == ClickOrDrag::kClicked && context.current_frame != nullptr) {
        *context.current_frame = FrameAtStripX(press_x - call.strip.x0, width, call.frame_count);
    }
    // Names the point from the press on, before any movement. The scrub button, drawn later in the
    // same frame, sees this and leaves the playhead where it is.
    Record().dragging = result == ClickOrDrag::kPressed || result == ClickOrDrag::kDragging ? held : kNoPoint;
    // Has to come last, since the move and the record above still read the held point.
    if (result == ClickOrDrag::kIdle || result == ClickOrDrag::kClicked) held = kNoPoint;
}

// Runs the open field for one frame. Enter applies the text and closes, Esc closes without
// applying, Tab applies and opens the other point, and losing the focus counts as Enter.
void DrawTypingField(const TimelineStripCall& call) {
    RangeStripKept& kept = Kept();
    if (kept.typing == kNoPoint) return;
    const bool in = kept.typing == kInPoint;
    const float s = ScaleOf(call);
    const bool esc = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false);
    // The false turns key repeat off, so a held Tab does not hop back and forth between the
    // points.
    const bool tab = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab), false);
    const float width = 60.0f * s;
    const float point_x = in ? Record().in_x : Record().out_x;
    // Centred on the point, then pushed inside the strip. At scale 1 on a strip from 0 to 500, a
    // point at x 10 puts the field at 0 instead of -20, and a point at 490 puts it at 440 instead
    // of 460. The right limit is applied last, so on a strip narrower than the field it is the
    // left side that sticks out.
    float x = std::max(call.strip.x0, point_x - 30.0f * s);
    if (x + width > call.strip.x1) x = call.strip.x1 - width;
    float y = call.strip.y0 - ImGui::GetFrameHeight() - 2.0f;
    // Without room between the top of the window's content and the strip, the field goes below the
    // strip instead.
    if (ImGui::GetWindowPos().y + ImGui::GetWindowContentRegionMin().y > y) y = call.strip.y1 + 2.0f;
    ImGui::SetCursorScreenPos(ImVec2(x, y));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 4.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.5f);
    ImGui::PushStyleColor(ImGuiCol_FrameBg, RangeStripStyleColour(kFieldBackground));
    ImGui::PushStyleColor(ImGuiCol_Border, RangeStripStyleColour(kFieldBorder));
    ImGui::PushStyleColor(ImGuiCol_Text, RangeStripStyleColour(kFieldText));
    ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, RangeStripStyleColour(kFieldSelected));
    // The press that opened the field would take the focus back from it.
    if (kept.focus_pending && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        // ImGui gives the focus to the next widget submitted, so no other widget may come between
        // this call and the InputText.
        ImGui::SetKeyboardFocusHere();
        kept.focus_pending = false;
    }
    ImGui::SetNextItemWidth(width);
    ReplayTypedAhead(kept.typed);
    const ImGuiInputTextFlags flags =
        ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CharsNoBlank;
    // Each point has its own id. ImGui edits a private copy of the text while a field is active,
    // so with one shared id a Tab to the other point could go on showing the old number.
    const bool entered =
        ImGui::InputText(in ? "##TypeInPointField" : "##TypeOutPointField", kept.buffer, sizeof kept.buffer, flags);
    // This query and the active and hover checks below refer to the last submitted item, so they
    // have to follow the field directly.
    const bool deactivated = ImGui::IsItemDeactivated();
    KeepTypedAhead(kept.typed, ImGui::IsItemActive());
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) {
        const PlaybackRange& range = CurrentPlaybackRange();
        ImGui::SetTooltip(
            "%s point: type a frame number (%d), or an offset (+12, -8)\nEnter applies, Tab jumps to the other "
            "point, Esc cancels",
            in ? "In" : "Out", call.start_number + (in ? range.in_point : range.out_point));
    }
    ImGui::PopStyleColor(4);
    ImGui::PopStyleVar(2);
    // The order of these tests matters. Esc and Tab also take the focus from the field, so testing
    // deactivation first would commit on a cancel and would close the field where Tab should open
    // the other one.
    if (esc) {
        EndTyping();
    } else if (entered) {
        CommitTypedPoint();
        EndTyping();
    } else if (tab) {
        BeginTypingPoint(in ? kOutPoint : kInPoint, call.start_number);
    } else if (deactivated) {
        CommitTypedPoint();
        EndTyping();
    }
}

void DrawCachedBar(PlayerContext& context, const TimelineStripCall& call, const RangeStripInput& input,
                   ImDrawList* list) {
    // Cleared first, so a frame that draws no bar does not report the bar of an earlier one.
    Record().cache = CacheStripSummary{};
    const int32_t place_of_strip = TrackCacheStripPlace(input.ab_mode, 0, true);
    if (place_of_strip != 1 || context.ram_cache == nullptr || context.track_a_path.empty()) return;
    CacheBarPlace place;
    place.left = call.strip.x0;
    place.width = call.strip.Width();
    place.top = call.strip.y1 - 2.0f;
    place.bottom = call.strip.y1;
    // Track A's own length when it is known; otherwise the clip is taken to be as long as the
    // timeline.
    place.clip_frames = input.clip_frames_a > 0 ? input.clip_frames_a : call.frame_count;
    place.count = call.frame_count;
    place.colour = ThemeColorU32(kCachedColour);
    Record().cache = DrawCachedFramesBar(list, context.ram_cache->CachedFrameList(context.track_a_path, 0), place);
    Record().cache.place = place_of_strip;
}

int32_t FrameUnderMouse(const TimelineStripCall& call) {
    const float x = ImGui::GetIO().MousePos.x - call.strip.x0;
    return ScrubIndexAt(x, call.strip.Width(), call.frame_count);
}

// Covers the whole strip with one invisible item that handles scrubbing and the right-click. It
// relies on RunHandleDrag having set the record's dragging point earlier in the frame, or a press
// on a tab would also move the playhead.
void DrawScrubButton(PlayerContext& context, const TimelineStripCall& call, bool tooltip_shown) {
    const TimelineRect& strip = call.strip;
    ImGui::SetCursorScreenPos(ImVec2(strip.x0, strip.y0));
    // ImGui asserts on an invisible button of zero size, hence the minimum of 1 px each way.
    ImGui::InvisibleButton("##scrub", ImVec2(std::max(strip.Width(), 1.0f), std::max(strip.Height(), 1.0f)));
    const bool tracker_free = Record().dragging == kNoPoint;
    // The clock would pull the playhead away from the pointer.
    if (ImGui::IsItemActivated() && tracker_free && context.playing != nullptr) *context.playing = false;
    // An item stays active until the button is released, so scrubbing goes on when the pointer
    // leaves the strip.
    if (ImGui::IsItemActive() && tracker_free && context.current_frame != nullptr)
        *context.current_frame = FrameUnderMouse(call);
    if (ImGui::IsItemHovered()) {
        if (!tooltip_shown && !ImGui::IsItemActive())
            ImGui::SetTooltip("Right-click to set In/Out points (brackets) or reset them");
        // Taken at the press, while ImGui opens the popup on the release, so the entries act on
        // the frame where the press landed.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) Kept().menu_frame = FrameUnderMouse(call);
    }
}

// Returns true only on the frame the lock entry is chosen. The lock itself is not changed here;
// the caller learns of it through lock_toggled.
bool DrawContextMenu(const TimelineStripCall& call, const RangeStripInput& input) {
    // Attaches to the last submitted item, so it has to follow the scrub button with no other
    // widget between them.
    ImGui::OpenPopupOnItemClick("ScrubContextMenu", ImGuiPopupFlags_MouseButtonRight);
    if (!ImGui::BeginPopup("ScrubContextMenu")) return false;
    const int32_t frame = Kept().menu_frame;
    const std::string label = "(" + PointLabel(frame, call, input) + ")";
    PlaybackRange& range = CurrentPlaybackRange();
    if (ImGui::MenuItem(("Set In Point " + label).c_str())) MoveInOutPoint(range, kInPoint, frame);
    if (ImGui::MenuItem(("Set Out Point " + label).c_str())) MoveInOutPoint(range, kOutPoint, frame);
    // The field's pass has already run this frame, so a field opened from the menu first appears
    // on the next draw.
    if (ImGui::MenuItem("Type In Point...")) BeginTypingPoint(kInPoint, call.start_number);
    if (ImGui::MenuItem("Type Out Point...")) BeginTypingPoint(kOutPoint, call.start_number);
    ImGui::Separator();
    // Both ends are inclusive, so 100 frames give 0 to 99. The early return for an empty timeline
    // keeps the last index from becoming -1.
    if (ImGui::MenuItem("Reset In/Out Points")) range = PlaybackRange{0, static_cast<int32_t>(call.frame_count - 1)};
    bool toggled = false;
    if (ImGui::MenuItem("Lock In/Out", nullptr, input.locked)) toggled = true;
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(
            "While ticked, dragging never moves the in or out point.\nThe keys and the entries above "
            "still set them.");
    ImGui::EndPopup();
    return toggled;
}

}  // namespace

// Only stores the press. RunHandleDrag picks it up when the strip is next drawn, and a press taken
// on the strip in that draw replaces it.
void StartInOutDrag(int32_t point, float press_x) {
    Kept().row_taken = point;
    Kept().row_press_x = press_x;
}

void CommitTypedPoint() {
    RangeStripKept& kept = Kept();
    if (kept.typing == kNoPoint) return;
    PlaybackRange& range = CurrentPlaybackRange();
    // An offset counts from the point's value at the moment of the commit, not from when the field
    // opened: with the in point at index 20, "+12" asks for index 32.
    const int32_t base = kept.typing == kInPoint ? range.in_point : range.out_point;
    int32_t index = 0;
    if (ParseTypedPoint(kept.buffer, base, kept.start, kept.count, index)) MoveInOutPoint(range, kept.typing, index);
}

void BeginTypingPoint(int32_t point, int32_t start) {
    RangeStripKept& kept = Kept();
    // Has to run before typing, start and buffer are overwritten, because the commit reads all
    // three. It may also push the other point along, so the new field's number is worked out only
    // afterwards.
    CommitTypedPoint();
    const PlaybackRange& range = CurrentPlaybackRange();
    kept.typing = point;
    kept.start = start;
    // The field opens on the frame number, not the index: index 20 with a start of 1001 shows
    // 1021.
    std::snprintf(kept.buffer, sizeof kept.buffer, "%d",
                  start + (point == kInPoint ? range.in_point : range.out_point));
    kept.focus_pending = true;
}

const RangeStripRecord& LastRangeStrip() { return Record(); }

// Lays three parts on one line: the range text at the left, the paint-over key centred and the
// cache key at the right end. The range text is always drawn; each key is left out when it would
// come closer than the gap to the part before it.
LegendRecord DrawTimelineLegendRange(const TimelineLegendCall& call, const TimelineLegendTips& tips) {
    LegendRecord record;
    record.tips = tips;
    const float s = UiScale() > 0.0f ? UiScale() : 1.0f;
    // Text size, gap and bar width in whole pixels; key below is both the height of the paint-over
    // bar and the length of the cache line.
    const float d = std::round(12.0f * s), g = std::round(6.0f * s), bar = std::round(3.0f * s);
    const float key = std::round(10.0f * s);
    ImFont* font = ImGui::GetFont();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const uint32_t text_colour = ThemeColorU32(kThemeDimText);
    const ImVec2 at(call.strip_left, call.top + std::round(4.0f * s));
    const std::string& range = tips.range_tip;
    // The huge width and the zero wrap width measure the text as a single unbroken line.
    const ImVec2 range_size = font->CalcTextSizeA(d, 1e6f, 0.0f, range.c_str());
    ImGui::SetCursorScreenPos(at);
    ImGui::InvisibleButton("##TimelineLegendRange", ImVec2(std::max(range_size.x, 1.0f), std::max(range_size.y, 1.0f)));
    record.parts[0] = {at.x, at.y, at.x + range_size.x, at.y + range_size.y, true};
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Right-click to set In/Out points (brackets) or reset them");
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Right)) record.right_clicked = true;
    }
    draw->AddText(font, d, at, text_colour, range.c_str());
    const float mid = at.y + range_size.y / 2.0f;
    const std::string& paint = tips.paint_tip;
    const ImVec2 paint_size = font->CalcTextSizeA(d, 1e6f, 0.0f, paint.c_str());
    // With scale 1, a strip 600 wide at x 0 and a paint text of 91 px, the group is 6 + 3 + 91 =
    // 100 wide and starts at 250. After a 100 px range text it needs to start beyond 106, so it
    // shows; on a strip 300 wide it would start at 100 and is dropped.
    const float o = std::round((call.strip_width - (g + bar + paint_size.x)) / 2.0f + at.x);
    if (o > at.x + range_size.x + g) {
        draw->AddRectFilled(ImVec2(o, std::round(mid - key / 2.0f)), ImVec2(o + bar, std::round(mid + key / 2.0f)),
                            ThemeColorU32(224));
        draw->AddText(font, d, ImVec2(o + bar + g, at.y), text_colour, paint.c_str());
        record.parts[1] = {o, at.y, o + bar + g + paint_size.x, at.y + paint_size.y, true};
    }
    const std::string& cache = tips.cache_tip;
    const ImVec2 cache_size = font->CalcTextSizeA(d, 1e6f, 0.0f, cache.c_str());
    const float a = std::round(at.x + call.strip_width - cache_size.x - g - key);
    // Without the paint-over key, the cache key only has to clear the range text.
    const float b = record.parts[1].shown ? record.parts[1].x1 : at.x + range_size.x;
    if (a > b + g) {
        const float thin = std::round(2.0f * s);
        draw->AddRectFilled(ImVec2(a, std::round(mid - thin / 2.0f)), ImVec2(a + key, std::round(mid + thin / 2.0f)),
                            ThemeColorU32(kCachedColour));
        draw->AddText(font, d, ImVec2(a + key + g, at.y), text_colour, cache.c_str());
        record.parts[2] = {a, at.y, a + key + g + cache_size.x, at.y + cache_size.y, true};
    }
    if (record.right_clicked) {
        // A place on the legend stands for no frame, so the menu takes the playhead's frame as it
        // was at the last strip draw.
        Kept().menu_frame = Kept().current_frame;
        // ImGui hashes a popup's name with the current window and id stack, so this opens the
        // strip's menu only if both are drawn in the same window and id scope.
        ImGui::OpenPopup("ScrubContextMenu");
    }
    LastLegend() = record;
    // Only the kept copy gets the frame number; the returned record still has -1 there.
    LastLegend().frame = ImGui::GetFrameCount();
    return record;
}

LegendRecord& LastLegend() {
    static LegendRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

RangeStripOut DrawTimelineRangeStrip(PlayerContext& context, const TimelineStripCall& call,
                                     const RangeStripInput& input) {
    RangeStripOut out;
    // An empty timeline draws nothing and leaves the last record untouched, so its frame field
    // tells how old it is.
    if (call.frame_count <= 0) return out;
    RangeStripKept& kept = Kept();
    // Refreshed before any pass below can commit typed text against them.
    kept.start = call.start_number;
    kept.count = call.frame_count;
    kept.current_frame = context.current_frame != nullptr ? *context.current_frame : 0;
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Worked out before this frame's input is handled, so a point moved further down is drawn at
    // its new place on the next frame.
    const RangeEdgesX edges =
        RangeEdgesOnStrip(CurrentPlaybackRange(), call.frame_count, call.strip.x0, call.strip.Width());
    DrawRangeBody(call, edges, list);

    RangeStripRecord& r = Record();
    r.frame = ImGui::GetFrameCount();
    r.strip = call.strip;
    r.in_x = edges.in_x;
    r.out_x = edges.out_x;
    // The lock and an open typing field both put the tabs out of use.
    const bool inert = input.locked || kept.typing != kNoPoint;
    const float s = ScaleOf(call);
    r.in_handle = InOutHandleRect(true, edges.in_x, call.strip.y0, call.strip.y1, call.mouse_x, call.mouse_y, s, inert);
    r.out_handle =
        InOutHandleRect(false, edges.out_x, call.strip.y0, call.strip.y1, call.mouse_x, call.mouse_y, s, inert);
    // The dragging value is still the previous frame's here. It keeps the held tab hot when the
    // pointer runs ahead of it.
    if (r.dragging == kInPoint) r.in_handle.hot = true;
    if (r.dragging == kOutPoint) r.out_handle.hot = true;
    // Themed tabs are always visible unless out of use; plain ones only while hot. TakePress tests
    // this same flag.
    r.in_handle.shown = call.themed ? (r.in_handle.hot || !inert) : r.in_handle.hot;
    r.out_handle.shown = call.themed ? (r.out_handle.hot || !inert) : r.out_handle.hot;
    DrawHandle(r.in_handle, call.themed, s, list);
    DrawHandle(r.out_handle, call.themed, s, list);
    const bool tooltip_shown = ShowHandleTooltip(r, call, input.locked);

    // Ahead of the field's pass, so a field opened by its shortcut is drawn in the same frame. The
    // lock does not stop these commands.
    if (IsCommandPressed(kCommandTypeInPoint, false)) BeginTypingPoint(kInPoint, call.start_number);
    if (IsCommandPressed(kCommandTypeOutPoint, false)) BeginTypingPoint(kOutPoint, call.start_number);
    const int32_t taken = TakePress(r, call, input.locked);
    RunHandleDrag(context, call, taken, ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left].x);
    DrawTypingField(call);
    // Copied after the field's pass, which may have closed the field or gone over to the other
    // point.
    r.typing = kept.typing;
    DrawCachedBar(context, call, input, list);
    const StripMarksPlace place{call.strip.x0, call.strip.Width(), call.strip.y0, call.strip.y1, call.frame_count, s};
    r.difference_marks = DrawAbDifferenceMarks(list, input.difference_runs, place);
    const PaintOverMarks marks =
        DrawPaintOverMarks(list, input.paint_over_frames, place, input.mark_keys, tooltip_shown);
    r.paint_over_xs = marks.xs;
    // Comes after the tabs and marks so that its general hint gives way to their more specific
    // tooltips.
    DrawScrubButton(context, call, tooltip_shown || marks.tooltip_shown);
    out.lock_toggled = DrawContextMenu(call, input);
    return out;
}
