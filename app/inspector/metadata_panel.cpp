/*
 * Draws the listing of clip metadata in two forms, a full panel and a flat table, and reports the
 * last drawing as JSON. Both forms run in the same order: settle which track is listed, copy the
 * clips' metadata, hand a model to the view, then apply what the view answered, such as a new
 * track choice or a pin. The state behind Live() carries the search, the choice and the drawn
 * places between frames. The report reads that state, so it tells where things were drawn before
 * the call and draws nothing itself.
 */
#include "app/inspector/metadata_panel.h"

#include <functional>
#include <mutex>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/drawings/track_clip_name.h"
#include "media/decode/clip_records/decode_records.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/track_b/track_b_loading.h"
#include "playlist/playlist_manager.h"
#include "review/notes/item_rect_json.h"
#include "settings/interface_state_store.h"
#include "settings/session_config.h"
#include "ui/inspector/classic_metadata_table.h"
#include "ui/inspector/metadata_panel_view.h"

namespace {

using nlohmann::json;

// One instance serves both forms of the tab, so a search or a track choice made in one is still
// there in the other.
struct MetadataPanelLive {
    int32_t user_choice = -1;  // -1: follow the A/B mode
    // -2 is a value AbModeOf never gives, so the first call of MetadataTrackChoice counts as a
    // change of mode.
    int32_t mode_seen = -2;
    MetadataSearchState search;
    std::vector<MetadataViewRecord> views;  // by the window the panel is drawn in
    ItemRect tab;
    // Starts well before frame 0, so that the report's test for the last 3 frames fails until the
    // tab has been drawn once.
    int64_t tab_frame = -100;
};

// The state is created at the first call and kept until the program ends. No lock guards it.
MetadataPanelLive& Live() {
    static MetadataPanelLive live;
    DOVRANE_MAIN_THREAD_STATIC(live);
    return live;
}

// The A/B view shown: 0 A alone, 1 the wipe, 2 B alone; -1 while A/B compare is off.
int32_t AbModeOf(const MainLoopState& state) {
    // A view outside 0 to 2 is read as the wipe: with the compare on, ab_view 7 gives 1.
    if (!state.ab_compare_on) return -1;
    return state.ab_view >= 0 && state.ab_view <= 2 ? state.ab_view : 1;
}

// The listed track: the user's choice until the A/B mode changes, else the mode's.
int32_t MetadataTrackChoice(const MainLoopState& state) {
    MetadataPanelLive& live = Live();
    const int32_t mode = AbModeOf(state);
    // The forced choice is dropped as soon as the mode differs from the one it was made under.
    // This runs on drawing, choosing and reporting alike, so whichever comes first after a change
    // does the reset.
    if (mode != live.mode_seen) {
        live.mode_seen = mode;
        live.user_choice = -1;
    }
    // Without a compare the answer is track A, even if a choice is stored.
    if (mode < 0) return 0;
    if (live.user_choice >= 0 && live.user_choice <= 2) return live.user_choice;
    // The two numberings differ: view 2 (B alone) lists track 1, view 1 (the wipe) lists track 2
    // (both), and view 0 lists track 0.
    return mode == 2 ? 1 : mode == 1 ? 2 : 0;
}

// Pins and unpins are written at once so they survive a crash as well as a quit.
void TogglePinAndSave(const std::string& key, int32_t current_frame) {
    // An answer other than 0 or 1 writes nothing to disk.
    const int32_t answer = TogglePinnedMetadataKey(InterfaceState().metadata_pinned_keys, key);
    if (answer == 0 || answer == 1) SaveSessionConfig(current_frame);
}

}  // namespace

void ChooseMetadataTrack(const MainLoopState& state, int32_t track) {
    // Without this call, a mode change not yet noticed would be found at the next draw and would
    // wipe the choice stored below.
    MetadataTrackChoice(state);  // notes the A/B view the choice is made under
    Live().user_choice = track;
}

namespace {

// A clip's metadata as its readers left it: the clip record (pictures and
// movies), else the film thread's copy of track A's movie.
MetadataMap MetadataOfClip(const std::string& path, bool track_a) {
    // An empty path, a missing record and a record without metadata all fall through to the next
    // source.
    DecodeOptions record;
    if (!path.empty() && ClipRecords().Get(path, record) && !record.metadata.empty()) return record.metadata;
    // The film thread's copy belongs to track A, so track B must not be given it and stays empty
    // instead.
    if (!track_a) return {};
    FilmTrackShared& film = FilmThreads().Track(kFilmTrackA);
    // The returned copy is made before the lock is released, so the caller can read it without the
    // mutex.
    std::lock_guard<std::mutex> lock(film.metadata_mutex);
    return film.metadata;
}

// A copy of the metadata of the clip on track B; empty when B has none.
MetadataMap TrackBMetadata(const MainLoopState& state, const ClipFacts& facts) {
    return TrackBHasSource() ? MetadataOfClip(facts.key_path_b, false) : MetadataMap{};
}

// The rectangles are worked out from the view's output together with the shared search listing. A
// row without a shown key gets a JSON null there; the count test keeps at() from throwing.
json RowsJson(const MetadataPanelOutput& out) {
    json rows = json::array();
    for (const MetadataRowRects& row : AllMetadataRowRects(out, Live().search.listing))
        rows.push_back({{"key", row.key},
                        {"key_shown", out.shown_keys.count(row.key) > 0 ? json(out.shown_keys.at(row.key)) : json()},
                        {"group", kMetadataGroupNames[row.group]},
                        {"row", ItemRectJson(row.row)},
                        {"star", ItemRectJson(row.star)},
                        {"value_a", ItemRectJson(row.value_a)},
                        {"value_b", ItemRectJson(row.value_b)},
                        {"matrix_a", ItemRectJson(row.matrix_a)},
                        {"matrix_b", ItemRectJson(row.matrix_b)}});
    return rows;
}

// Turns one window's last output into JSON. "columns" is 2 only when both clip heads were drawn,
// so a lone A or B list gives 1.
json ViewJson(const std::string& window, const MetadataPanelOutput& out) {
    json groups = json::array();
    for (const MetadataGroupHead& head : out.groups)
        groups.push_back({{"group", kMetadataGroupNames[head.group]},
                          {"count", head.count},
                          {"open", head.open},
                          {"head", ItemRectJson(head.head)}});
    json segments = json::array();
    for (const ItemRect& rect : out.segments) segments.push_back(ItemRectJson(rect));
    return {{"window", window},
            {"fold", out.fold},
            {"stacked", out.stacked},
            {"overflows", out.overflows},
            {"columns", out.head_b.drawn && out.head_a.drawn ? 2 : 1},
            {"shown", out.shown},
            {"rows_drawn", out.rows_drawn},
            {"titles", {{"a", out.head_a_title}, {"b", out.head_b_title}}},
            {"titles_shown", {{"a", out.head_a_shown}, {"b", out.head_b_shown}}},
            {"empty", MetadataEmptyText(out.empty_kind)},
            {"rects",
             {{"search", ItemRectJson(out.search)},
              {"segment", ItemRectJson(out.segment)},
              {"diff_only", ItemRectJson(out.diff_only)},
              {"head_key", ItemRectJson(out.head_key)},
              {"head_a", ItemRectJson(out.head_a)},
              {"head_b", ItemRectJson(out.head_b)},
              {"rows", ItemRectJson(out.rows)}}},
            {"segments", segments},
            {"groups", groups},
            {"rows", RowsJson(out)}};
}

}  // namespace

void NoteMetadataTabRect(const ItemRect& rect) {
    // The place and its frame number are stored together because the report trusts the place only
    // while the frame is recent.
    Live().tab = rect;
    Live().tab_frame = ImGui::GetFrameCount();
}

// The track is read before the view runs, so a choice made in this frame shows from the next one.
// B's metadata is copied only when the track is 1 or 2.
void DrawMetadataPanel(MainLoopState& state, ClipFacts& facts) {
    MetadataPanelLive& live = Live();
    const int32_t track = MetadataTrackChoice(state);
    const MetadataMap a = MetadataOfClip(facts.key_path_a, true);
    const MetadataMap b = track != 0 ? TrackBMetadata(state, facts) : MetadataMap{};
    // The model points at the local copies a and b, which must outlive the view call. In the
    // stamp, A's hash is multiplied by 31 so that one path on both tracks does not cancel out and
    // swapped clips differ: hashes 5 and 9 give 155 ^ 9 = 146, swapped 279 ^ 5 = 274.
    MetadataPanelModel model;
    model.scale = state.ui_scale;
    model.ab_on = state.ab_compare_on;
    model.track = track;
    model.a = &a;
    model.b = &b;
    model.a_name = TrackClipName(0);
    if (model.ab_on) model.b_name = TrackClipShownName(1);
    model.pinned = &InterfaceState().metadata_pinned_keys;
    // The clip records count their changes; the paths say which clips are listed.
    model.content_stamp = static_cast<uint64_t>(ClipRecords().ChangeCount()) ^
                          (std::hash<std::string>{}(facts.key_path_a) * 31u) ^
                          std::hash<std::string>{}(facts.key_path_b);
    const MetadataPanelOutput out = DrawMetadataPanelView(model, live.search);
    // A negative track means no choice was made in this frame; one above 2 falls back to A.
    if (out.track >= 0) live.user_choice = out.track > 2 ? 0 : out.track;
    if (out.copy.requested) ImGui::SetClipboardText(out.copy.value.c_str());
    if (out.pin_toggle) TogglePinAndSave(out.pin_key, state.current_frame);
    // Kept under the current window, which lets the report list each window's drawing separately.
    MetadataViewForWindow(live.views).last = out;
}

void DrawClassicMetadataTab(MainLoopState& state, ClipFacts& facts) {
    MetadataPanelLive& live = Live();
    ClassicMetadataModel model;
    model.ab_on = state.ab_compare_on;
    model.track = MetadataTrackChoice(state);
    const MetadataMap a = MetadataOfClip(facts.key_path_a, true);
    const MetadataMap b = model.track != 0 ? TrackBMetadata(state, facts) : MetadataMap{};
    model.a = &a;
    model.b = &b;
    model.a_name = TrackClipName(0);
    model.b_name = TrackClipShownName(1);
    model.pinned = &InterfaceState().metadata_pinned_keys;
    // The same search state as the full panel's is passed, so the text and filters carry over when
    // the theme changes.
    const ClassicMetadataOutput out = ClassicMetadataTable(model, live.search);
    if (out.track >= 0) live.user_choice = out.track;
    if (out.pin_toggle) TogglePinAndSave(out.pin_key, state.current_frame);
}

// B is copied whenever the compare is on, even if only A is listed, because the count of
// differences needs both clips.
std::string MetadataPanelReportText(const MainLoopState& state, const ClipFacts& facts) {
    const int32_t track = MetadataTrackChoice(state);
    const MetadataMap a = MetadataOfClip(facts.key_path_a, true);
    const MetadataMap b = state.ab_compare_on ? TrackBMetadata(state, facts) : MetadataMap{};
    const MetadataPanelLive& live = Live();
    // A separate listing is built for the count, which leaves the panel's own search listing
    // untouched.
    const int32_t differing = state.ab_compare_on ? BuildMetadataListing(a, b, 2, {}, "", false).differing : 0;
    json views = json::array();
    // Views not drawn lately are left out: one last drawn in frame 100 is still told in frame 103
    // and gone in frame 104.
    for (const MetadataViewRecord& view : live.views)
        if (ImGui::GetFrameCount() - view.frame <= 3) views.push_back(ViewJson(view.window, view.last));
    // With both tracks listed, "track" and "count" speak for A; "mode" tells that case apart.
    const json answer = {
        {"track", track == 1 ? "B" : "A"},
        {"manual", live.user_choice >= 0},
        {"toggle", state.ab_compare_on},
        {"count", track == 1 ? b.size() : a.size()},
        {"mode", MetadataTrackModeName(track)},
        {"pinned", InterfaceState().metadata_pinned_keys},
        {"differing", differing},
        {"diff_only", live.search.differences_only},
        {"skinned", true},
        {"views", views},
        {"tab", ImGui::GetFrameCount() - live.tab_frame <= 3 ? ItemRectJson(live.tab) : json(nullptr)}};
    // File metadata may hold bytes that are not UTF-8: replaced, never refused.
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}
