/*
 * Builds three JSON objects from the live paint state: the tool with its selection, the paint bar,
 * and the drawings of each track's current frame. The entry functions read the state they are
 * handed together with program-wide state fetched through accessors such as LivePaint, PaintTools
 * and LastSelectionOverlay, and small helpers in the unnamed namespaces shape the parts. Drawings
 * are reached the same way throughout: open ShownDrawings for a track, then look up its map by
 * frame. Whether overlay geometry is current is judged against ImGui::GetFrameCount, so
 * PaintOverSnapshot needs a live ImGui context. Absent things are mostly reported as -1, null or
 * an empty array, so the keys stay in place.
 */
#include "app/paint/paint_status_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/input/keyboard_command_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/paint_tool_parts.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/drawing/proposal_chips.h"
#include "app/paint/drawn_frame_picture.h"
#include "app/paint/new_drawing_stamp.h"
#include "app/paint/paint_bar_report.h"
#include "app/paint/paint_clipboard.h"
#include "app/paint/paint_escape.h"
#include "app/paint/paint_pen_input.h"
#include "app/paint/paint_tool_keys.h"
#include "app/drawings/shown_drawings.h"
#include "app/drawings/track_clip_name.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/session/drawing/session_proposals.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_bar.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/paint_tools_config.h"
#include "review/annotations/stroke_textures.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "settings/onion_skin.h"
#include "settings/preference_store.h"

using nlohmann::json;

namespace {

// Reduces a stroke to its end points, point count and pressure range, so the answer does not grow
// with the length of the stroke.
json StrokeSummaryJson(const Stroke& stroke) {
    // The range starts inverted (1 down to 0) so that the first point sets both ends, which relies
    // on pressures lying in 0 to 1. Pressures 0.4 and 0.7 give w_min 0.4 and w_max 0.7. A stroke
    // without points skips the loop and reports 1 for both.
    float w_min = 1.0f, w_max = stroke.points.empty() ? 1.0f : 0.0f;
    for (const StrokePoint& point : stroke.points) {
        w_min = std::min(w_min, point.pressure);
        w_max = std::max(w_max, point.pressure);
    }
    // front() and back() are undefined on an empty vector, so a stroke without points reports 0, 0
    // for both ends; its "points" of 0 tells this apart from a real stroke at the origin.
    const StrokePoint first = stroke.points.empty() ? StrokePoint{0, 0, 1} : stroke.points.front();
    const StrokePoint last = stroke.points.empty() ? StrokePoint{0, 0, 1} : stroke.points.back();
    // Only track 1 is named B; any other value is reported as A.
    return {{"track", stroke.track == 1 ? "B" : "A"},
            {"version", stroke.version},
            {"type", stroke.type},
            {"points", static_cast<uint64_t>(stroke.points.size())},
            {"first", {first.x, first.y}},
            {"last", {last.x, last.y}},
            {"w_min", w_min},
            {"w_max", w_max},
            {"proposed", stroke.proposed},
            {"text", stroke.text}};
}

json ColourJson(const std::array<float, 4>& colour) {
    return json::array({colour[0], colour[1], colour[2], colour[3]});
}

// The box handles the overlay draws and the centre a turn goes about.
json HandlesJson(const SelectionOverlayReport& overlay) {
    json handles = json::object();
    // The overlay's array holds the box handles first, in the order of SelectionHandle from
    // kFirstBoxHandle on, so slot i is named by kFirstBoxHandle + i. Reordering either side would
    // put the wrong names on the positions.
    for (int32_t i = 0; i < kBoxHandleCount; ++i) {
        const auto& at = overlay.handles[static_cast<std::size_t>(i)];
        handles[SelectionHandleName(static_cast<SelectionHandle>(kFirstBoxHandle + i))] = {at[0], at[1]};
    }
    // The pivot sits one slot after the last box handle, so the array must have at least
    // kBoxHandleCount + 1 entries.
    const auto& pivot = overlay.handles[kBoxHandleCount];
    handles["pivot"] = {pivot[0], pivot[1]};
    return handles;
}

// Joins the selected stroke indices with the overlay's last report. The overlay counts as drawn
// for its own frame and the next: drawn in frame 120, it is still reported at frame count 121, but
// at 122 the box, rotate cue and handles turn null.
json SelectionJson(const MainLoopState& state, const KeyboardCommandState& keys) {
    const SelectionOverlayReport& overlay = LastSelectionOverlay();
    // Drawn in the last interface frame (the report is read between frames).
    const bool drawn = overlay.drawn_frame >= 0 && overlay.drawn_frame + 1 >= ImGui::GetFrameCount();
    const std::vector<int32_t>& selected = SelectedStrokes();
    json indices = json::array();
    for (int32_t index : selected) indices.push_back(index);
    // Sorts the JSON copy, leaving the selection's own order alone. "index" below takes the front
    // of this array, so it is the lowest selected index and not the first one picked.
    std::sort(indices.begin(), indices.end());
    const bool any = !selected.empty();
    json sizes = json::array();
    int32_t undo_steps = 0;
    // Without a selection, track and frame both stay -1 and no drawings are opened.
    const int32_t track = any ? PaintTrack() : -1;
    const int32_t frame = any ? DrawingFrameOfTrack(state, track) : -1;
    if (any) {
        const ShownDrawings shown(track);
        // The frame may have no drawings entry; undo_steps then stays 0 and sizes stays empty.
        if (auto found = shown.map().find(frame); found != shown.map().end()) {
            undo_steps = static_cast<int32_t>(found->second.undo.size());
            for (const json& index : indices) {
                const auto i = index.get<std::size_t>();
                // An index past the end of the frame's strokes is skipped, so "sizes" can be
                // shorter than "indices". With indices 1 and 4 on a frame of three strokes, count
                // is 2 but only stroke 1 gives a size.
                if (i < found->second.strokes.size()) sizes.push_back(found->second.strokes[i].size);
            }
        }
    }
    // front() must not be called on an empty array, hence the test on any. "select_tool" needs
    // both the selection mode and a negative paint tool. The gesture's angle is kept in radians
    // and turned into degrees here: 1.5708 is reported as about 90.
    return {{"track", track},
            {"frame", frame},
            {"index", any ? indices.front().get<int32_t>() : -1},
            {"dragging", SelectGestureUnderWay()},
            {"indices", indices},
            {"count", indices.size()},
            {"mode", SelectModeKind() == kSelectLasso ? "lasso" : "rectangle"},
            {"select_tool", state.paint_tool < 0 && keys.selection_mode},
            {"sizes", std::move(sizes)},
            {"undo_steps", undo_steps},
            {"nudges", overlay.nudges},
            {"keys_answer", SelectionKeysFrame() >= 0 && SelectionKeysFrame() + 1 >= ImGui::GetFrameCount()},
            {"gesture",
             {{"kind", GestureKindName(overlay.gesture)},
              {"handle", SelectionHandleName(overlay.handle)},
              {"angle_deg", overlay.angle * 180.0f / 3.1415927f}}},
            {"box", drawn ? json::array({overlay.box[0], overlay.box[1], overlay.box[2], overlay.box[3]}) : json()},
            {"rotate_cue", drawn ? json::array({overlay.rotate_cue[0], overlay.rotate_cue[1], overlay.rotate_cue[2],
                                                overlay.rotate_cue[3]})
                                 : json()},
            {"handles", drawn ? HandlesJson(overlay) : json()}};
}

// Frames whose drawings are held over later frames, per track.
json HeldFrameCounts() {
    // The position in the array is the track: entry 0 for track 0, entry 1 for track 1.
    json counts = json::array();
    for (int32_t track : {0, 1}) {
        const ShownDrawings shown(track);
        counts.push_back(BuildHeldFramesIndex(shown.map()).size());
    }
    return counts;
}

// "color" is written even when the entry has no colour of its own; "color_set" tells the two cases
// apart.
json ToolEntryJson(const ToolSettings& entry) {
    return {{"color", ColourJson(entry.color)},
            {"color_set", entry.has_color},
            {"size", entry.size},
            {"opacity", entry.opacity},
            {"softness", entry.softness}};
}

}  // namespace

json PaintOverSnapshot(const PaintToolParts& parts, bool picture_hovered) {
    const LivePaintSettings& live = LivePaint();
    const PaintToolState& tools = PaintTools();
    const OnionSkinSettings& onion = Preferences().onion_skin;
    // Ghosts are counted only while onion skin is on. The settings are written either way, so a
    // reader can see before and after counts beside 0 ghosts.
    const std::size_t ghosts = tools.onion_on ? OnionGhosts(onion.before, onion.after, onion.opacity).size() : 0;
    json onion_json = OnionSkinSettingsToJson(onion);
    onion_json["on"] = tools.onion_on;
    onion_json["ghosts"] = ghosts;
    const std::array<float, 4>& seat = parts.session.local.colour;
    const ProposalBook& book = SentProposals();
    // "select_kept" is the bare selection mode flag, while the selection's "select_tool" also asks
    // that no paint tool is active. With tool 0 and the mode on, the first is true and the second
    // false.
    json snapshot = {{"tool", parts.state.paint_tool},
                     {"tool_name", PaintToolLabel(parts.state.paint_tool, tools.shape_kind)},
                     {"shape", tools.shape_kind},
                     {"select_kept", parts.keys.selection_mode},
                     {"settings", {{"size", live.size}, {"opacity", live.opacity}, {"feather", live.softness}}},
                     {"eraser",
                      {{"before", EraserMemoryState().before},
                       {"size", tools.eraser_size},
                       {"holds_settings", EraserMemoryState().holds_settings},
                       {"previous_tool", ToolToGoBackTo()}}},
                     {"masks",
                      {{"kept", ViewerStrokeTextures().kept()},
                       {"empty_kept", ViewerStrokeTextures().empty_kept()},
                       {"built_last_frame", ViewerStrokeTextures().built_this_frame()},
                       {"built_total", ViewerStrokeTextures().built()},
                       {"hits_total", ViewerStrokeTextures().hits()}}},
                     {"pen", PenSnapshotJson()},
                     {"onion", std::move(onion_json)},
                     {"colour",
                      {{"session", parts.session.session_active},
                       {"start", ColourJson(DefaultPaintColor())},
                       {"participant", json::array({seat[0], seat[1], seat[2]})}}},
                     {"hold", {{"value", tools.hold}, {"held_frames", HeldFrameCounts()}}},
                     {"selection", SelectionJson(parts.state, parts.keys)},
                     {"want_text_input", ImGui::GetCurrentContext() != nullptr && ImGui::GetIO().WantTextInput},
                     {"proposals", PaintProposalsStateJson(parts.session, book.proposals_sent, book.pending.size(),
                                                           ProposalChipsJson())}};
    // Runs last because it is handed the finished object to add to.
    AddPaintFeatureRecords(snapshot, picture_hovered, ImGui::GetFrameCount());
    return snapshot;
}

namespace {

// The order of the tests matters: a text drawing whose settings are showing wins over the tool,
// even if settings_tool is set. A negative settings_tool gives null, and otherwise the answer is
// the same key that "tools" uses in the paint bar.
json SettingsOfJson(const PaintToolsTable& table) {
    if (table.showing_text_drawing) return "stroke";
    if (table.settings_tool < 0) return nullptr;
    return ToolSettingsKey(table.settings_tool);
}

}  // namespace

json PaintBarStateJson(const MainLoopState& loop_state, const KeyboardCommandState& keys) {
    const LivePaintSettings& live = LivePaint();
    const PaintToolsTable& table = PaintToolsEntries();
    const PictureRect& picture = loop_state.picture_rect;
    // Converted once, so that "size_1080p" and "size_text" come from the same number. The
    // conversion depends on the picture's shape, so the same live size can give another value when
    // the picture rectangle changes.
    const float size_1080p = PlateSizeTo1080p(live.size, PictureAspectOrDefault(picture.width, picture.height));
    json tools = json::object();
    for (int32_t i = 0; i < 4; ++i) {
        const ToolSettings& entry = table.entries[static_cast<std::size_t>(i)];
        // The tool whose settings are being edited reports the live values, and the others report
        // their table entry with the default colour applied. With settings_tool 2, only entry 2 is
        // live. While a text drawing's settings are showing, the live values are not credited to
        // any tool, and all four come from the table.
        tools[ToolSettingsKey(i)] = ToolEntryJson(i == table.settings_tool && !table.showing_text_drawing
                                                      ? LiveToolSettings(live)
                                                      : ToolSettingsWithDefaultColor(entry, DefaultPaintColor()));
    }
    json presets = json::array();
    for (const PaintPreset& preset : PaintPresets()) presets.push_back(preset.name);
    const PaintToolState& state = PaintTools();
    json bar = {{"tool", PaintToolLabel(loop_state.paint_tool, state.shape_kind)},
                {"color", ColourJson(live.color)},
                {"values",
                 {{"size", live.size},
                  {"opacity", live.opacity},
                  {"softness", live.softness},
                  {"size_1080p", size_1080p},
                  {"size_text", FormatPaintValue(3, size_1080p)},
                  {"opacity_text", FormatPaintValue(4, live.opacity)},
                  {"softness_text", FormatPaintValue(5, live.softness)}}},
                {"tools", std::move(tools)},
                {"settings_of", SettingsOfJson(table)},
                {"drawings_shown", state.drawings_shown},
                {"presets", std::move(presets)},
                {"onion", state.onion_on},
                {"select_mode", SelectModeKind() == kSelectLasso ? "lasso" : "rectangle"},
                {"clipboard",
                 {{"strokes", DrawingsClipboard().size()},
                  {"copied_frame", DrawingsClipboardFrames().copied},
                  {"pasted_frame", DrawingsClipboardFrames().pasted}}},
                {"shown", PaintBarShown(loop_state.paint_tool, keys.selection_mode)}};
    return bar;
}

json AnnotationsSnapshotJson(const MainLoopState& state) {
    // Makes the members common to both tracks. The frame, row and version are written even when
    // the frame has no drawings, with "strokes" as an empty array.
    auto track_json = [&state](int32_t track) {
        const ShownDrawings shown(track);
        const int32_t frame = DrawingFrameOfTrack(state, track);
        json strokes = json::array();
        // This reference points into shown, so it must not outlive the lambda's body; the strokes
        // are copied into JSON before then.
        const DrawingsMap& map = shown.map();
        if (auto found = map.find(frame); found != map.end())
            for (const Stroke& stroke : found->second.strokes) strokes.push_back(StrokeSummaryJson(stroke));
        return json{
            {"frame", frame}, {"strokes", std::move(strokes)}, {"row", shown.row()}, {"version", shown.version()}};
    };
    // Track B is built ahead of the return because it takes two more members, "clip" and "home",
    // that track A does not have.
    json b = track_json(1);
    // A clip on B that is no row keeps its drawings with its media, saved with the playlist.
    const bool on_row = b["row"].get<int32_t>() >= 0;
    const std::string loose = on_row ? std::string() : NotedTrackBClipPath();
    b["clip"] = loose;
    // Three cases: a row of 0 or more gives "row"; off the rows, a noted clip path that yields a
    // media key gives "clip"; no path, or a path without a key, gives "none". The path itself
    // still appears in "clip" in that last case.
    b["home"] = on_row ? "row" : !loose.empty() && !MediaKeyOf(loose).empty() ? "clip" : "none";
    const PaintFlushRecord& flush = LastPaintFlush();
    // A flush record with a count of 0 is reported as null, so its reason and frame are never
    // shown on their own.
    const json last_flush =
        flush.count > 0 ? json{{"reason", flush.reason}, {"frame", flush.frame}, {"count", flush.count}} : json();
    return {{"a", track_json(0)},
            {"b", std::move(b)},
            {"clips_off_the_rows", Playlist().KeptClipsWithDrawings()},
            {"last_flush", last_flush},
            {"text_caret", TextEditCaret()},
            {"drawn_frame_pictures", DrawnFramePicturesJson()}};
}
