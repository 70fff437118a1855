/*
 * Compares several picked playlist rows with A by putting them on track B one at a time.
 * CompareSelection stores the picks' paths in CompareAsB() and loads the first usable row;
 * StepCompareSelection then finds B's clip among them and loads its neighbour, wrapping at the
 * ends. CompareSelectionRows works the rows out from the paths at each use, so the list follows
 * edits of the playlist. CompareSelectionStatus reports all this and keeps the costly figures
 * until their inputs change.
 */
#include "app/compare/compare_selection.h"

#include <algorithm>

#include "app/compare/compare_row_as_b.h"
#include "app/clip_switch/row_switch_tracks.h"
#include "foundation/debug_log.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/readers/sequence_file_cache.h"
#include "model/frame_id.h"
#include "model/track_b_snapshot.h"
#include "platform/main_thread.h"
#include "playback/ab_compare/compare_as_b_state.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_menu_model.h"
#include "playlist/row_picks.h"

namespace {

std::string ClipKey(const std::string& path) { return path.empty() ? std::string() : FrameID(path).path; }

}  // namespace

std::string PlaylistRowName(int32_t row) {
    PlaylistManager& playlist = Playlist();
    if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) return {};
    return playlist.DisplayNameAt(static_cast<uint64_t>(row));
}

// Gives the rows in playlist order, without A's clip and without repeats. With sorted indexes {1,
// 2, 3, 5}, row 2 current and rows 1 and 5 holding the same clip, the result is {1, 3}.
std::vector<int32_t> CompareSelectionRows(const std::vector<std::string>& picked_paths) {
    const std::vector<std::string> rows = PlaylistRowPaths();
    std::vector<int32_t> indexes = RowIndexesOfPaths(picked_paths, rows);
    std::sort(indexes.begin(), indexes.end());
    const int32_t current = PlaylistCurrentRow();
    const bool current_valid = current >= 0 && static_cast<size_t>(current) < rows.size();
    const std::string current_key = current_valid ? ClipKey(rows[static_cast<size_t>(current)]) : std::string();
    // A's media is compared as well as the current row's path, so a row is left out if it matches
    // either of them.
    const std::string a_key = ClipKey(CurrentRowMediaPath());
    std::vector<int32_t> kept;
    std::vector<std::string> kept_keys;
    for (const int32_t row : indexes) {
        if (row < 0 || static_cast<size_t>(row) >= rows.size()) continue;
        const std::string key = ClipKey(rows[static_cast<size_t>(row)]);
        // An empty key is dropped first, so the comparison with a_key cannot match merely because
        // A has no media. Comparing keys, not just row numbers, also leaves out a second row that
        // holds the current clip.
        if (key.empty() || (current_valid && (row == current || key == current_key)) || key == a_key) continue;
        if (std::find(kept_keys.begin(), kept_keys.end(), key) != kept_keys.end()) continue;
        kept.push_back(row);
        kept_keys.push_back(key);
    }
    return kept;
}

bool CompareSelection(MainLoopState& state, RAMCache& cache) {
    const std::vector<int32_t> usable = CompareSelectionRows(PlaylistPickState().picked_paths());
    const PlaylistPicks picks = SnapshotPlaylistPicks();
    // The two tests count different things: picks.rows includes A's own row, usable does not.
    // Picking the current row and one other gives 2 picks and 1 usable row, which is enough to
    // compare but not to step, since CompareSelectionStepsB wants two.
    if (picks.rows.size() < 2 || usable.empty()) {
        WriteInfoLog("[A/B] Compare Selection: pick two rows or more, one of them not the shot on A");
        return false;
    }
    std::vector<std::string> paths;
    for (const int32_t row : usable) paths.push_back(PlaylistRowPath(row));
    // Kept as paths and not as row numbers, so that later steps still find the shots after rows
    // have moved.
    CompareAsB().compare_selection = paths;
    if (!CompareRowAsB(state, cache, usable.front(), "selection")) return false;
    // Set after CompareRowAsB because that function calls ResetCompareSelection on success, which
    // therefore cannot touch the reason written here.
    CompareAsB().selection_reason = "selection";
    WriteInfoLog("[A/B] Compare Selection: " + std::to_string(usable.size()) + " shots, row " +
                 std::to_string(usable.front() + 1) + " on B");
    return true;
}

// Returns a position within `rows`, not a playlist row: with rows {1, 3} and B holding row 3's
// clip the answer is 1. A sequence on B may match by the clip's key or by its first frame's file.
// Empty keys match nothing, so clips without a key are not mistaken for B.
int32_t PositionOfClipInRows(const std::vector<int32_t>& rows, const std::vector<PlaylistClipPath>& clips,
                             const TrackClipKeys& b) {
    const auto same = [](const std::string& a, const std::string& key) { return !a.empty() && a == key; };
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < 0 || static_cast<size_t>(rows[i]) >= clips.size()) continue;
        const PlaylistClipPath& clip = clips[static_cast<size_t>(rows[i])];
        if (same(clip.key, b.movie) || same(clip.key, b.sequence) || same(clip.first_frame_file, b.sequence))
            return static_cast<int32_t>(i);
    }
    return -1;
}

// An empty B is answered before the playlist is walked.
int32_t PositionOfBInCompareSelection() {
    const TrackClipKeys b = TrackBClipKeys();
    if (b.movie.empty() && b.sequence.empty()) return -1;
    const std::vector<int32_t> rows = CompareSelectionRows(CompareAsB().compare_selection);
    return PositionOfClipInRows(rows, CollectPlaylistClipPaths(), b);
}

bool CompareSelectionStepsB() {
    return CompareSelectionRows(CompareAsB().compare_selection).size() >= 2 && PositionOfBInCompareSelection() >= 0;
}

// `taken` stays false when the selection does not steer the step, because B is not in it or fewer
// than two rows remain. Once it is true, `ok` tells whether the load worked and `refusal` why it
// did not. A direction of 0 or less counts as previous.
SelectionStep StepCompareSelection(MainLoopState& state, RAMCache& cache, int32_t direction) {
    SelectionStep step;
    const std::vector<int32_t> rows = CompareSelectionRows(CompareAsB().compare_selection);
    const int32_t at = PositionOfBInCompareSelection();
    if (at < 0 || rows.size() < 2) return step;
    step.taken = true;
    const int32_t count = static_cast<int32_t>(rows.size());
    // Next goes up the list, previous down, as the rows stand in the panel.
    const int32_t to = ((direction > 0 ? at - 1 : at + 1) % count + count) % count;
    const int32_t old_row = rows[static_cast<size_t>(at)], new_row = rows[static_cast<size_t>(to)];
    const char* reason = direction > 0 ? "selection_next" : "selection_prev";
    // Both names are read before the load, so a refused step still tells which shots it was
    // between.
    step.from = PlaylistRowName(old_row);
    step.to = PlaylistRowName(new_row);
    if (!CompareRowAsB(state, cache, new_row, reason)) {
        step.refusal = "row " + std::to_string(new_row + 1) + " cannot be put on B";
        return step;
    }
    CompareAsB().selection_reason = reason;
    step.ok = true;
    return step;
}

// first_key must be the keys of Previous and second_key those of Next, to agree with the
// directions in StepCompareSelection.
std::string CompareSelectionTooltip(const std::string& first_key, const std::string& second_key) {
    return "The first on B; " + first_key + " puts the shot below on B, " + second_key +
           " the shot above, at the same frame.\nB's versions are then chosen in the Version Board.";
}

namespace {

// Everything the selection's rows are worked out from besides the rows
// themselves, which stand for their generation (it moves with every row
// added, removed, moved or given another clip), and the sequences' first
// files, which stand for the listings' store count.
struct SelectionInputs {
    int64_t rows_generation = -1;
    uint64_t listings = 0;
    std::vector<std::string> picked;
    std::string anchor;
    std::vector<std::string> compare_selection;
    int32_t current_row = -1;
    std::string a_path;
    std::string b_movie, b_sequence;

    // Each field has to be compared here: an input added to the struct but left out of this test
    // would let CompareSelectionStatus go on answering with old figures.
    bool operator==(const SelectionInputs& other) const {
        return rows_generation == other.rows_generation && listings == other.listings &&
               current_row == other.current_row && picked == other.picked && anchor == other.anchor &&
               compare_selection == other.compare_selection && a_path == other.a_path && b_movie == other.b_movie &&
               b_sequence == other.b_sequence;
    }
};

SelectionInputs SelectionInputsNow() {
    // Called before the picks are read, so that the inputs hold the picks as this call leaves
    // them.
    FollowCurrentRowInPicks();
    SelectionInputs inputs;
    // Read first: a row changed while the rest is read moves it again.
    inputs.rows_generation = Playlist().generation.load();
    inputs.listings = SequenceFiles().Stores();
    inputs.picked = PlaylistPickState().picked_paths();
    inputs.anchor = PlaylistPickState().anchor_path();
    inputs.compare_selection = CompareAsB().compare_selection;
    inputs.current_row = PlaylistCurrentRow();
    inputs.a_path = CurrentRowMediaPath();
    const TrackClipKeys b = TrackBClipKeys();
    inputs.b_movie = b.movie;
    inputs.b_sequence = b.sequence;
    return inputs;
}

// The figures that read every row's path, several times over.
void FillSelectionRows(CompareSelectionSources& sources) {
    const PlaylistPicks picks = SnapshotPlaylistPicks();
    sources.picks.rows = picks.rows;
    const auto anchor = std::find(picks.rows.begin(), picks.rows.end(), picks.anchor_row);
    // The anchor is reported as a position among the picks: with rows {2, 5, 7} and anchor row 5
    // it is 1, and -1 when the anchor is not picked.
    sources.picks.anchor = anchor == picks.rows.end() ? -1 : static_cast<int32_t>(anchor - picks.rows.begin());
    sources.usable_picks = static_cast<int32_t>(CompareSelectionRows(PlaylistPickState().picked_paths()).size());
    sources.shots = CompareSelectionRows(CompareAsB().compare_selection);
    const int32_t at = PositionOfBInCompareSelection();
    // `at` comes from a second walk of the rows, separate from the one that filled shots, so it is
    // checked against the size before it is used as an index.
    sources.track_b_row =
        at >= 0 && static_cast<size_t>(at) < sources.shots.size() ? sources.shots[static_cast<size_t>(at)] : -1;
}

}  // namespace

nlohmann::json CompareSelectionStatus(const PlaylistRowMenuRecord& menu, bool ab_compare_on, int64_t now_frame) {
    // Asked with every "status": the rows are walked again only when what
    // the figures are worked out from changed.
    struct Kept {
        SelectionInputs inputs;
        CompareSelectionSources sources;
    };
    static Kept kept;
    DOVRANE_MAIN_THREAD_STATIC(kept);
    // Gathered before the rows are walked. If something changes in between, the figures are kept
    // under the older inputs, and the next call sees a difference and fills them again.
    SelectionInputs inputs = SelectionInputsNow();
    if (!(inputs == kept.inputs)) {
        CompareSelectionSources rows;
        FillSelectionRows(rows);
        kept = {std::move(inputs), std::move(rows)};
    }
    // The rest is filled into a copy at each call: the reason, compare on, the row menu and the
    // frame are not part of SelectionInputs, so keeping them would report old values.
    CompareSelectionSources sources = kept.sources;
    sources.state = {CompareAsB().selection_reason, ab_compare_on};
    if (menu.frame >= 0) sources.row_menu.drawn_frame = menu.frame;
    sources.row_menu.compare_as_b = menu.compare_as_b;
    sources.row_menu.compare_selection = menu.compare_selection;
    sources.interface_frame = now_frame;
    return CompareSelectionJson(sources);
}
