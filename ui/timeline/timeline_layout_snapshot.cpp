/*
 * Turns the records left behind by the timeline's last drawings into JSON, with null in most
 * places where a record is too old to count as on screen. The members go two ways.
 * TimelineUiFiguresJson writes its own anew on each call from the caller's facts and live state.
 * TimelineUiDrawnTexts first copies the drawings' records into a comparable key whose frame stamps
 * are reduced to fresh or stale, then writes its members from that key, so redrawing the same
 * picture does not count as a change. RecordViewMenuItems feeds the menu table that the second way
 * reads.
 */
#include "ui/timeline/timeline_layout_snapshot.h"

#include <array>

#include <nlohmann/json.hpp>

#include <imgui.h>

#include "platform/main_thread.h"
#include "playback/transport/loop_modes.h"
#include "playback/timeline/timeline_snapshot.h"
#include "playback/toolbar/toolbar_controls.h"
#include "ui/shell/playback_toolbar.h"
#include "ui/shell/snapshot_records.h"
#include "ui/timeline/timeline_top_edge.h"
#include "settings/preference_store.h"
#include "ui/theme.h"
#include "ui/timeline/audio_waveform_row.h"
#include "ui/timeline/range_strip.h"
#include "ui/timeline/timeline_one_line.h"
#include "ui/toolkit/transport_button_log.h"

namespace {

using nlohmann::json;

// A record drawn fewer than this many interface frames ago is current.
constexpr int64_t kFreshToolbarFrames = 4;
constexpr int64_t kFreshMenuFrames = 3;

// `key` is the name in the JSON and `label` the text the menu draws. The defaulted equality
// compares both as pointers, which works because every copy comes from the one table below.
struct ViewMenuItem {
    const char* key;
    const char* label;
    ItemRect rect;
    int64_t frame = -1;
    bool operator==(const ViewMenuItem&) const = default;
};

// The table lives from the first call on, and its order is the order the items are visited in; a
// frame of -1 marks an item not drawn yet.
std::array<ViewMenuItem, 5>& ViewMenuItems() {
    static std::array<ViewMenuItem, 5> items{{{"header", "View", {}, -1},
                                              {"paint_bar", "Paint Bar", {}, -1},
                                              {"wipe_line", "A/B Wipe Line", {}, -1},
                                              {"fullscreen", "Fullscreen", {}, -1},
                                              {"smooth_filter", "Bilinear Image Filtering (Smooth)", {}, -1}}};
    DOVRANE_MAIN_THREAD_STATIC(items);
    return items;
}

json ToolbarRectToJson(const ToolbarRect& rect) {
    return OptionalRectJsonArray(RememberedRect{{rect.x0, rect.y0, rect.x1, rect.y1}, rect.drawn});
}

// Snapshot name -> rectangle; a name met twice keeps the later rectangle.
json ControlRectsJson(const std::vector<ToolbarControlRect>& controls) {
    json rects = json::object();
    for (const ToolbarControlRect& slot : controls) {
        const std::string name = TlControlIconName(slot.control);
        // A control without an icon name is left out, since it would have no key to stand under.
        if (!name.empty()) rects[name] = ToolbarRectToJson(slot.rect);
    }
    return rects;
}

// Without an ImGui context there is no frame counter to read, so the time is taken as 0 instead of
// touching a null context.
int64_t ToolbarSnapshotFrameNow() { return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFrameCount() : 0; }

// There is no test for a negative stamp here, so staleness must reach this function through `used`
// or a really old frame. An icon drawn in frame 96 is listed up to frame 99 and gone at 100.
json TransportIconsJson(const TransportButtonTable& log, int64_t now) {
    json icons = json::object();
    for (const TransportButtonSlot& slot : log)
        if (slot.used && now - slot.frame < kFreshToolbarFrames) icons[slot.id] = slot.icon_kind;
    return icons;
}

json ToolbarControlIconNames(const std::vector<int32_t>& controls) {
    json names = json::array();
    for (int32_t control : controls) names.push_back(TlControlIconName(control));
    return names;
}

json HandleJson(const HandleRect& handle) {
    return {{"rect", json::array({handle.x0, handle.y0, handle.x1, handle.y1})},
            {"hot", handle.hot},
            {"shown", handle.shown}};
}

json CacheSummaryJson(const CacheStripSummary& cache) {
    return {{"place", cache.place},   {"cells", cache.cells},     {"skipped", cache.skipped},
            {"left_x", cache.left_x}, {"right_x", cache.right_x}, {"y", json::array({cache.y0, cache.y1})}};
}

json LegendJson(const LegendRecord& legend, int64_t now) {
    // The sign test is needed beside the age test: a stamp of -1 seen at frame 0 has an age of 1
    // and would otherwise pass as fresh.
    if (legend.frame < 0 || now - legend.frame >= kFreshToolbarFrames) return nullptr;
    json parts = json::array();
    // A part that was not shown stays in the array as null, so the later parts keep their
    // positions; RulerJson relies on this when it takes part 0 as the range.
    for (const LegendPart& part : legend.parts)
        parts.push_back(part.shown ? json::array({part.x0, part.y0, part.x1, part.y1}) : json(nullptr));
    return {{"parts", std::move(parts)},
            {"tabs",
             {{"range", legend.tips.range_tip}, {"paint", legend.tips.paint_tip}, {"cache", legend.tips.cache_tip}}}};
}

// The range strip drawn in the last few frames; null otherwise.
json RangeStripJson(const RangeStripRecord& r, const LegendRecord& legend, int64_t now) {
    if (r.frame < 0 || now - r.frame >= kFreshToolbarFrames) return nullptr;
    // Indexed directly by `typing` and `dragging`, so the order must match their values and both
    // must stay within 0 to 2.
    const char* const points[] = {"none", "in", "out"};
    return {{"strip", json::array({r.strip.x0, r.strip.y0, r.strip.x1, r.strip.y1})},
            {"in_x", r.in_x},
            {"out_x", r.out_x},
            {"in_handle", HandleJson(r.in_handle)},
            {"out_handle", HandleJson(r.out_handle)},
            {"typing", points[r.typing]},
            {"dragging", points[r.dragging]},
            {"cache", CacheSummaryJson(r.cache)},
            {"paint_over_marks", r.paint_over_xs},
            {"difference_marks", r.difference_marks},
            {"legend", LegendJson(legend, now)}};
}

}  // namespace

// The names cross over here: "items" is written from out.slots and "faces" from out.items.
// Everything comes from `out` except the mute box, which is fetched at the time of the call; that
// is why the drawn records carry a copy of it for comparison.
json ToolbarOutputJson(const TimelineToolbarOut& out) {
    json status_icons = json::array();
    // An empty icon becomes null instead of being dropped, so an index means the same decision in
    // every one of these arrays.
    for (const std::string& icon : out.decision_icons)
        status_icons.push_back(icon.empty() ? json(nullptr) : json(icon));
    json status_boxes = json::array();
    for (const ToolbarRect& box : out.decision_buttons) status_boxes.push_back(ToolbarRectToJson(box));
    return {
        {"fold", out.layout.fold_level},
        {"captions", out.layout.captions_shown},
        {"counter_lines", out.layout.two_line_counter ? 2 : 1},
        {"overflows", out.layout.overflow},
        {"one_line", out.layout.one_line},
        {"row", ToolbarRectToJson(out.toolbar)},
        {"groups",
         {{"annotate", ToolbarRectToJson(out.groups[kTlGroupAnnotate])},
          {"view", ToolbarRectToJson(out.groups[kTlGroupView])},
          {"playback", ToolbarRectToJson(out.groups[kTlGroupPlayback])},
          {"compare_display", ToolbarRectToJson(out.groups[kTlGroupCompare])}}},
        {"ab_segments", json::array({ToolbarRectToJson(out.ab_segments[0]), ToolbarRectToJson(out.ab_segments[1]),
                                     ToolbarRectToJson(out.ab_segments[2]), ToolbarRectToJson(out.ab_segments[3])})},
        {"counter", ToolbarRectToJson(out.counter)},
        {"counter_text", out.counter_shown},
        {"annotate_enabled", out.paint_tools_enabled},
        {"more", ToolbarRectToJson(out.more)},
        {"more_open", out.more_menu_open},
        {"more_items", ToolbarControlIconNames(out.layout.folded)},
        {"items", ControlRectsJson(out.slots)},
        {"faces", ControlRectsJson(out.items)},
        {"paint_bar_lit", out.one_line_paint},
        {"status_boxes", std::move(status_boxes)},
        {"status_lit", out.current_decision_index},
        {"status_icons", std::move(status_icons)},
        {"volume_menu_mute", ToolbarRectToJson(VolumeMenuMuteBox())},
    };
}

json TimelineRectJson(const TimelineRect& rect) {
    if (!rect.drawn) return nullptr;
    return json::array({rect.x0, rect.y0, rect.x1, rect.y1});
}

// Each tick of the ruler: its frame, x and label (null where the label was left out for room).
json RulerTicksJson(const TimelineInterfaceSnapshot& timeline) {
    json ticks = json::array();
    for (const FrameRulerMark& mark : timeline.ruler.marks) {
        // Marks hold offsets from the ruler's first frame: with a first frame of 1001, an offset
        // of 24 is reported as 1025.
        ticks.push_back({{"frame", timeline.ruler_first_frame + mark.frame_offset},
                         {"x", mark.x},
                         {"label", mark.label_shown ? json(mark.label) : json(nullptr)}});
    }
    return ticks;
}

// The themed ruler as last drawn: the band, the current-frame tag, the
// texts, the in and out tabs and the legend with its tips; null when stale.
json RulerJson(const TimelineInterfaceSnapshot& timeline, const RangeStripRecord& strip,
               const LegendRecord& drawn_legend, int64_t now) {
    // The ruler exists in the themed look alone, so the plain look gives null however recent the
    // drawing is.
    if (!timeline.themed || timeline.frame < 0 || now - timeline.frame >= kFreshToolbarFrames) return nullptr;
    // The strip has its own stamp and can be stale while the ruler is fresh. Then "in" and "out"
    // are null and "grabbable" is false twice, but the rest is still written.
    const bool strip_fresh = strip.frame >= 0 && now - strip.frame < kFreshToolbarFrames;
    // LegendJson may return null, and a null value cannot be indexed by name; the is_object tests
    // below guard those reads.
    const json legend = LegendJson(drawn_legend, now);
    return {{"header_w", timeline.left_column},
            {"band", TimelineRectJson(timeline.strip)},
            {"tag", TimelineRectJson(timeline.current_badge)},
            {"tag_text", timeline.current_text},
            {"start", timeline.start_text},
            {"end", timeline.end_text},
            {"range", timeline.range_text},
            {"numbers", TimelineRectJson(timeline.ruler_numbers)},
            {"ticks", RulerTicksJson(timeline)},
            {"in", strip_fresh ? HandleJson(strip.in_handle)["rect"] : json(nullptr)},
            {"out", strip_fresh ? HandleJson(strip.out_handle)["rect"] : json(nullptr)},
            {"grabbable", json::array({strip_fresh && strip.in_handle.shown, strip_fresh && strip.out_handle.shown})},
            {"tabs", legend.is_object() ? legend["tabs"] : json(nullptr)},
            {"range_rect", legend.is_object() ? legend["parts"][0] : json(nullptr)},
            {"legend", legend}};
}

// What the track area fitted into its height.
json FitJson(const TimelineInterfaceSnapshot& timeline) {
    return {{"show_b", timeline.show_b},
            {"audio_a", timeline.audio_a},
            {"audio_b", timeline.audio_b},
            {"strips", timeline.strips},
            {"tracks", timeline.tracks}};
}

// Each track's waveform strip: null when stale, else its rectangle, peak,
// gain, half height and level label.
json WaveformJson(const std::array<AudioRowSummary, 2>& rows, int64_t now) {
    json waveform = json::object();
    for (const int32_t track : {0, 1}) {
        const AudioRowSummary& row = rows[static_cast<size_t>(track)];
        // Indexing creates the member, so "a" and "b" are both present even when a track's row is
        // stale. The null is per track: one can be stale while the other is drawn.
        json& entry = waveform[track == 1 ? "b" : "a"];
        if (row.frame < 0 || now - row.frame >= kFreshToolbarFrames) {
            entry = nullptr;
            continue;
        }
        entry = {{"rect", json::array({row.x0, row.y0, row.x1, row.y1})},
                 {"peak", row.peak},
                 {"gain", row.gain},
                 {"half_h", (row.y1 - row.y0) / 2.0f},
                 {"label", row.label},
                 {"label_drawn", row.label_drawn}};
    }
    return waveform;
}

namespace {

json ViewMenuJson(const std::array<ViewMenuItem, 5>& items, int64_t now) {
    json menu = json::object();
    for (const ViewMenuItem& item : items) {
        // Freshness is shorter here than for the toolbar, 3 frames instead of 4, and the rectangle
        // must also be marked as drawn.
        const bool fresh = item.frame >= 0 && now - item.frame < kFreshMenuFrames && item.rect.drawn;
        menu[item.key] =
            fresh ? json::array({item.rect.min_x, item.rect.min_y, item.rect.max_x, item.rect.max_y}) : json(nullptr);
    }
    return menu;
}

// The pointer is over the audio strip of track A, of track B (strips drawn lately).
json AudioHoverJson(int64_t now) {
    // The array's position is the track: index 0 for A, 1 for B. It depends on the pointer, which
    // moves without a redraw of the strips, so it belongs with the figures written on each call.
    json hover = json::array();
    // With no ImGui context the pointer is put at (-1, -1), where a strip laid out from 0 upwards
    // is not hit.
    const ImVec2 mouse = ImGui::GetCurrentContext() != nullptr ? ImGui::GetIO().MousePos : ImVec2(-1.0f, -1.0f);
    for (const int32_t track : {0, 1}) {
        const AudioRowSummary& row = LastAudioRow(track);
        const bool fresh = row.frame >= 0 && now - row.frame < kFreshToolbarFrames;
        // The right and bottom edges are excluded, so a pointer on the border between two touching
        // strips counts for one of them.
        hover.push_back(fresh && mouse.x >= row.x0 && mouse.x < row.x1 && mouse.y >= row.y0 && mouse.y < row.y1);
    }
    return hover;
}

json EssentialStripJson(const TimelineInterfaceSnapshot& timeline, int64_t now) {
    // The Essential strip has a stamp apart from the timeline's own `frame`, so one may be current
    // while the other is stale.
    const bool fresh =
        timeline.essential_strip_frame >= 0 && now - timeline.essential_strip_frame < kFreshToolbarFrames;
    return fresh ? TimelineRectJson(timeline.essential_strip) : json(nullptr);
}

}  // namespace

// Must be called in the frame that drew the menu, as the stamp is taken here and not from the map.
// Items are matched by their exact label text, so a label changed in the menu has to be changed in
// the table too, or the item will read as null.
void RecordViewMenuItems(const std::map<std::string, ItemRect>& drawn) {
    const int64_t now = ToolbarSnapshotFrameNow();
    for (ViewMenuItem& item : ViewMenuItems()) {
        const auto found = drawn.find(item.label);
        // An item missing from this drawing keeps its old rectangle and stamp, and drops out of
        // the JSON by age: stamped at frame 200, it is reported up to 202.
        if (found == drawn.end() || !found->second.drawn) continue;
        item.rect = found->second;
        item.frame = now;
    }
}

namespace {

// A stale toolbar gives null as a whole, not an object with null members; the main toolbar and the
// version board's one both pass through here.
json ToolbarSnapshotJson(const PlaybackToolbarRecord& toolbar, int64_t now) {
    const bool fresh = DrawnWithinThreeFrames(static_cast<int32_t>(toolbar.frame), static_cast<int32_t>(now));
    return fresh ? ToolbarOutputJson(toolbar.out) : json(nullptr);
}

// One note band place (0 the ruler, 1 the one-line timeline, 2 the Essential
// strip): its rectangle while fresh, else null.
json NoteBandRectJson(const std::array<StampedRect, 3>& bands, int32_t place, int64_t now) {
    const StampedRect& drawn = bands[static_cast<size_t>(place)];
    const bool fresh = drawn.frame >= 0 && now - drawn.frame < kFreshToolbarFrames && drawn.rect.drawn;
    return fresh ? json::array({drawn.rect.min_x, drawn.rect.min_y, drawn.rect.max_x, drawn.rect.max_y})
                 : json(nullptr);
}

json NoteBandJson(const std::array<StampedRect, 3>& bands, int64_t now) {
    return {{"ruler", NoteBandRectJson(bands, 0, now)},
            {"one_line", NoteBandRectJson(bands, 1, now)},
            {"essential", NoteBandRectJson(bands, 2, now)}};
}

json EarlierMarksJson(const TimelineLayoutFacts& facts, int64_t now) {
    json marks = json::array();
    // Stale marks give an empty array and not null, so a reader sees the same as when there are no
    // marks.
    if (facts.earlier_marks_frame < 0 || now - facts.earlier_marks_frame >= kFreshToolbarFrames) return marks;
    for (const ItemRect& box : facts.earlier_marks) marks.push_back({box.min_x, box.min_y, box.max_x, box.max_y});
    return marks;
}

}  // namespace

namespace {

// What the drawn members are written from: the last drawings' records with
// each frame stamp put as kKeyFrame while fresh at the frame asked about, else
// -1, so that an unchanged drawing redrawn every frame keeps the key.
struct TimelineDrawnRecords {
    PlaybackToolbarRecord toolbar, board_toolbar;
    ToolbarRect volume_mute;  // read by ToolbarOutputJson itself
    TimelineInterfaceSnapshot timeline;
    RangeStripRecord strip;
    LegendRecord legend;
    std::array<AudioRowSummary, 2> audio;
    TransportButtonTable transport;
    std::array<ViewMenuItem, 5> view_menu;
    // The comparison covers whole records, so a new field in one of them takes part by itself. A
    // new source read by TimelineUiDrawnJson has to be added here as well, or a change in it alone
    // would leave two keys equal.
    bool operator==(const TimelineDrawnRecords&) const = default;
};

// Serves both as the stamp of a fresh record and as the current frame when the key is written out:
// fresh records then have an age of 0, and stale ones at -1 fail the sign tests.
constexpr int64_t kKeyFrame = 0;

int64_t KeyStamp(int64_t frame, int64_t now, int64_t fresh_frames) {
    // At frame 500 a stamp of 498 becomes 0, while 496 becomes -1 because its age of 4 is no
    // longer below the limit of 4.
    return frame >= 0 && now - frame < fresh_frames ? kKeyFrame : -1;
}

PlaybackToolbarRecord ToolbarKey(const PlaybackToolbarRecord& drawn, int64_t now) {
    PlaybackToolbarRecord key = drawn;
    key.frame = KeyStamp(drawn.frame, now, kFreshToolbarFrames);
    // `out` carries a frame number of its own, which would make two drawings of the same toolbar
    // compare unequal.
    key.out.interface_frame = kKeyFrame;
    return key;
}

// Copies the live records and then edits the copies, so the originals keep their real stamps. The
// key changes when a drawing's content does, and once more when a record passes from fresh to
// stale.
TimelineDrawnRecords TimelineDrawnRecordsAt(int64_t now) {
    // Filled by position, so the order here must follow the order of the struct's members.
    TimelineDrawnRecords r{ToolbarKey(PlaybackToolbarLastDraw(), now),
                           ToolbarKey(VersionBoardToolbarLastDraw(), now),
                           VolumeMenuMuteBox(),
                           TimelineSnapshot(),
                           LastRangeStrip(),
                           LastLegend(),
                           {LastAudioRow(0), LastAudioRow(1)},
                           TransportButtonLog(),
                           ViewMenuItems()};
    r.timeline.frame = KeyStamp(r.timeline.frame, now, kFreshToolbarFrames);
    r.timeline.essential_strip_frame = KeyStamp(r.timeline.essential_strip_frame, now, kFreshToolbarFrames);
    // Fixed to -1 so that drawing those tabs does not alter the key for members that do not depend
    // on them.
    r.timeline.export_tab_frame = r.timeline.version_board_tab_frame = -1;  // not among these members
    r.strip.frame = KeyStamp(r.strip.frame, now, kFreshToolbarFrames);
    r.strip.cache.frame = kKeyFrame;
    r.legend.frame = KeyStamp(r.legend.frame, now, kFreshToolbarFrames);
    for (AudioRowSummary& row : r.audio) row.frame = KeyStamp(row.frame, now, kFreshToolbarFrames);
    // A stale button is left out as an unused slot is.
    for (TransportButtonSlot& slot : r.transport) {
        // Staleness has to go into `used`, since TransportIconsJson has no sign test and would
        // take a stamp of -1 for a fresh one.
        slot.used = slot.used && now - slot.frame < kFreshToolbarFrames;
        // Unused slots get the constant as well, or a leftover stamp in one could still tell two
        // keys apart.
        slot.frame = kKeyFrame;
    }
    // Uses the menu's own limit of 3 frames, the same one ViewMenuJson applies, so key and output
    // agree on which items are fresh.
    for (ViewMenuItem& item : r.view_menu) item.frame = KeyStamp(item.frame, now, kFreshMenuFrames);
    return r;
}

// The members written from the drawings' records alone.
json TimelineUiDrawnJson(const TimelineDrawnRecords& r) {
    // The helpers must be given this constant and not the live frame count, against which the
    // key's stamps of 0 would soon look old.
    constexpr int64_t now = kKeyFrame;
    return {{"transport_icons", TransportIconsJson(r.transport, now)},
            {"view_menu", ViewMenuJson(r.view_menu, now)},
            {"version_board_toolbar", ToolbarSnapshotJson(r.board_toolbar, now)},
            {"essential_strip", EssentialStripJson(r.timeline, now)},
            {"toolbar", ToolbarSnapshotJson(r.toolbar, now)},
            {"range_strip", RangeStripJson(r.strip, r.legend, now)},
            {"ruler", RulerJson(r.timeline, r.strip, r.legend, now)},
            {"fit", FitJson(r.timeline)},
            {"waveform", WaveformJson(r.audio, now)}};
}

}  // namespace

// The facts keep their real frame stamps, so freshness is judged against the live frame count
// here, unlike in TimelineUiDrawnJson. `tracks` is passed through as the caller built it.
json TimelineUiFiguresJson(const TimelineLayoutFacts& facts, const json& tracks) {
    const int64_t now = ToolbarSnapshotFrameNow();
    return {
        {"skinned", ActiveThemeId() != 0},
        {"loop", LoopModeShortName(facts.loop_mode)},
        {"timecode", Preferences().display_in_timecode},
        {"active_tool", facts.active_tool},
        {"ab_wipe", {{"shown", facts.wipe_shown}, {"alpha", facts.wipe_alpha}, {"wanted", facts.wipe_wanted}}},
        {"earlier_marks", EarlierMarksJson(facts, now)},
        {"note_band", NoteBandJson(facts.note_bands, now)},
        {"audio_hover", AudioHoverJson(now)},
        {"tracks", tracks},
        {"one_line", OneLineJson()},
        {"top_edge", TimelineTopEdgeJson()},
        {"tag_held", TimelineSnapshot().tag_held},
        {"thumbnails_a", facts.thumbnails_a},
    };
}

// Builds the key on each call, copying the records, and hands over the JSON writing as a function,
// so that work can be left out when the key matches the one kept.
std::vector<JsonMemberText> TimelineUiDrawnTexts() {
    // Static because the kept key and texts have to outlive the call to be compared with the next
    // one; main thread only, like the records it reads.
    static KeptJsonMembers<TimelineDrawnRecords> kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    const TimelineDrawnRecords key = TimelineDrawnRecordsAt(ToolbarSnapshotFrameNow());
    // The text is written from the same key it is filed under, not from a second reading of the
    // records, so the two describe one moment.
    return kept.For("timeline_ui", key, [&key] { return TimelineUiDrawnJson(key); });
}
