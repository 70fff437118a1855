/*
 * Watches the playlist for a connected listener and reports review edits once they have settled.
 * Tick drives it: it collects row marks, compares the playlist's generation with that of the
 * snapshot, and then either rebuilds the snapshot or compares the rows whose quiet time has
 * passed. Fingerprints in the snapshot decide whether a marked row really changed, so a mark costs
 * a comparison and not necessarily a report. TakeReviewRowMarks supplies marks from the
 * unsaved-changes record, and ReviewChangeEventLines turns a result into JSON lines. Times are in
 * seconds, with a negative value for "nothing pending".
 */
#include "review/notes/review_change_watcher.h"

#include <algorithm>
#include <mutex>

#include "foundation/json_text.h"
#include "foundation/text.h"
#include "model/playlist_item.h"
#include "model/tracking_metadata_json.h"
#include "platform/main_thread.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

const char* StatusWord(int32_t status) {
    if (status == 1) return "Approved";
    if (status == 2) return "Not Approved";
    // Any status other than 1 and 2 reads as pending.
    return "Pending";
}

}  // namespace

void ReviewChangeWatcher::Forget() {
    // Without a valid snapshot the next refresh skips its wait and does not report a playlist
    // change, so a new connection starts from a silent baseline.
    valid_ = false;
    generation_ = -1;
    snapshot_.clear();
    all_rows_since_ = -1.0;
    rows_since_.clear();
    rebuild_since_ = -1.0;
    rebuild_generation_ = -1;
}

void ReviewChangeWatcher::TakeMarks(ReviewRowMarks& marks, double now) {
    // Before the first snapshot the marks are dropped, because that snapshot will read the rows
    // with those edits in them.
    if (valid_) {
        if (marks.all_rows) {
            all_rows_since_ = now;
            rows_since_.clear();
        } else {
            // A repeated mark overwrites the row's time, so continued typing keeps pushing its
            // report back. Indexes past the snapshot are ignored.
            for (const uint64_t row : marks.rows)
                if (row < snapshot_.size()) rows_since_[row] = now;
        }
    }
    marks = ReviewRowMarks{};
}

std::vector<uint64_t> ReviewChangeWatcher::DueRows(double now) {
    std::vector<uint64_t> due;
    if (all_rows_since_ >= 0.0) {
        if (now < all_rows_since_ + kQuietSeconds) return due;
        for (uint64_t row = 0; row < snapshot_.size(); ++row) {
            const auto found = rows_since_.find(row);
            // A row edited after the all-rows mark keeps its own wait. If kQuietSeconds were 2,
            // with the mark at 10 and row 3 edited at 11, the other rows would be due at 12 and
            // row 3 at 13.
            if (found != rows_since_.end() && found->second > all_rows_since_ && now - found->second < kQuietSeconds)
                continue;
            due.push_back(row);
        }
        // No row was due, so the all-rows mark has done its work; rows still waiting remain in
        // rows_since_ and come due by their own times.
        if (due.empty()) all_rows_since_ = -1.0;
        return due;
    }
    for (const auto& [row, since] : rows_since_)
        if (now - since >= kQuietSeconds) due.push_back(row);
    return due;
}

double ReviewChangeWatcher::NextDueTime() const {
    if (all_rows_since_ >= 0.0) return all_rows_since_ + kQuietSeconds;
    double oldest = -1.0;
    // The oldest mark is the first to come due, so it sets the next time; -1 means no row is
    // waiting.
    for (const auto& [row, since] : rows_since_)
        if (oldest < 0.0 || since < oldest) oldest = since;
    return oldest < 0.0 ? -1.0 : oldest + kQuietSeconds;
}

void ReviewChangeWatcher::RefreshPlaylistSnapshot(PlaylistManager& playlist, double now, bool at_once,
                                                  ReviewChangeResult& result) {
    const int64_t generation = playlist.generation.load();
    // Each new generation restarts the wait, so a burst of playlist edits leads to one rebuild
    // after it ends.
    if (rebuild_since_ < 0.0 || generation != rebuild_generation_) {
        rebuild_since_ = now;
        rebuild_generation_ = generation;
    }
    if (!at_once && valid_ && now - rebuild_since_ < kRebuildWaitSeconds) {
        result.next_due = rebuild_since_ + kRebuildWaitSeconds;
        return;
    }
    std::lock_guard lock(playlist.RowMutex);
    TakePlaylistSnapshot(playlist, result);
}

// The caller must hold RowMutex, so that the fingerprints and the generation are read together.
// Pending marks are cleared because the rows have just been read in full.
void ReviewChangeWatcher::TakePlaylistSnapshot(PlaylistManager& playlist, ReviewChangeResult& result) {
    const bool had_snapshot = valid_;
    snapshot_.clear();
    for (const PlaylistItem& row : playlist.rows()) snapshot_.push_back(RowReviewFingerprint(row));
    generation_ = playlist.generation.load();
    valid_ = true;
    all_rows_since_ = -1.0;
    rows_since_.clear();
    rebuild_since_ = -1.0;
    result.row_count = snapshot_.size();
    result.playlist_changed = had_snapshot;
}

ReviewChangeWatcher::ChangedRows ReviewChangeWatcher::TakeChangedRows(
    const std::vector<std::pair<uint64_t, RowReviewPrint>>& fresh, double now) {
    ChangedRows changed;
    for (const auto& [row, print] : fresh) rows_since_.erase(row);
    // Cleared only once its quiet time is over; rows held back by a later edit still have their
    // own entries in rows_since_.
    if (all_rows_since_ >= 0.0 && now - all_rows_since_ >= kQuietSeconds) all_rows_since_ = -1.0;
    for (const auto& [row, print] : fresh) {
        // A different path at the same index means the rows moved, so comparing by index has lost
        // its meaning. The caller discards the partial list and rebuilds the snapshot.
        if (row >= snapshot_.size() || print.path != snapshot_[row].path) {
            changed.structure_changed = true;
            return changed;
        }
        // An edit undone within the quiet time ends here, with nothing to report. Otherwise the
        // snapshot takes the new print, so the same change is not reported again.
        if (print == snapshot_[row]) continue;
        snapshot_[row] = print;
        changed.rows.push_back(row);
    }
    return changed;
}

void ReviewChangeWatcher::ReportDue(PlaylistManager& playlist, double now, ReviewChangeResult& result) {
    const std::vector<uint64_t> due = DueRows(now);
    if (due.empty()) {
        result.next_due = NextDueTime();
        return;
    }
    bool structure_changed = false;
    nlohmann::json rows = nlohmann::json::array();
    {
        std::lock_guard lock(playlist.RowMutex);
        std::vector<std::pair<uint64_t, RowReviewPrint>> fresh;
        // Tick compared the generation without the lock, so it is checked again here, where the
        // rows cannot change before they are read.
        structure_changed = playlist.generation.load() != generation_;
        for (const uint64_t row : due) {
            if (structure_changed) break;
            // A due row past the end: the rows changed under the watcher.
            if (row >= playlist.rows().size()) structure_changed = true;
            else
                fresh.emplace_back(row, RowReviewFingerprint(playlist.rows()[row]));
        }
        if (structure_changed) {
            TakeChangedRows({}, now);
            for (const uint64_t row : due) rows_since_.erase(row);
        } else {
            const ChangedRows changed = TakeChangedRows(fresh, now);
            structure_changed = changed.structure_changed;
            // Built inside the lock because it reads the rows themselves, not their fingerprints.
            if (!structure_changed)
                for (const uint64_t row : changed.rows) rows.push_back(RowReviewJson(row, playlist.rows()[row]));
        }
    }
    if (structure_changed) {
        RefreshPlaylistSnapshot(playlist, now, true, result);
        return;
    }
    // Left null when no row changed, which is what ReviewChangeEventLines tests before writing an
    // event.
    if (!rows.empty()) result.rows = std::move(rows);
    result.next_due = NextDueTime();
}

ReviewChangeResult ReviewChangeWatcher::Tick(uint64_t connection, PlaylistManager& playlist, ReviewRowMarks& marks,
                                             double now) {
    ReviewChangeResult result;
    if (connection == 0) {
        // Edits made while nobody is connected are dropped. Resetting the remembered connection
        // makes even the same number count as new when it returns.
        marks = ReviewRowMarks{};
        connection_seen_ = 0;
        return result;
    }
    if (connection != connection_seen_) {
        connection_seen_ = connection;
        Forget();
    }
    TakeMarks(marks, now);
    // A changed playlist goes before row reports: marks taken meanwhile wait, and the new snapshot
    // clears them.
    if (!valid_ || playlist.generation.load() != generation_) {
        RefreshPlaylistSnapshot(playlist, now, false, result);
        return result;
    }
    if (all_rows_since_ < 0.0 && rows_since_.empty()) return result;
    ReportDue(playlist, now, result);
    return result;
}

nlohmann::json RowReviewJson(uint64_t index, const PlaylistItem& row) {
    // The strings are sanitized because nlohmann's serializer by default throws on invalid UTF-8,
    // which paths and notes could contain.
    nlohmann::json object = {{"index", index},
                             {"path", SanitizeUtf8(row.path)},
                             {"status", StatusWord(row.status)},
                             {"note", SanitizeUtf8(row.notes)},
                             {"annotated_frames", DrawnFrameNumbers(row.annotations)}};
    if (TrackingHasAny(row.x_tracking)) object["x_tracking"] = TrackingMetadataJsonOf(row.x_tracking);
    return object;
}

std::vector<std::string> ReviewChangeEventLines(const ReviewChangeResult& result) {
    std::vector<std::string> lines;
    if (result.playlist_changed)
        lines.push_back(JsonText(nlohmann::json{{"event", "playlist-changed"}, {"rows", result.row_count}}));
    if (!result.rows.is_null())
        lines.push_back(JsonText(nlohmann::json{{"event", "review-changed"}, {"rows", result.rows}}));
    return lines;
}

ReviewRowMarks TakeReviewRowMarks() {
    // Remembers the change count between calls, so an increase from 5 to 6 with no row named marks
    // all rows, while an unchanged count adds nothing.
    static uint64_t counted = 0;
    DOVRANE_MAIN_THREAD_STATIC(counted);
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    ReviewRowMarks marks;
    TakeChangedIds(changes.list_b_overflowed, changes.list_b, marks.all_rows, marks.rows);
    // Not every edit names its row; a count that moved without a mark makes
    // every row worth comparing, which the fingerprints keep cheap.
    if (changes.change_count != counted && marks.rows.empty()) marks.all_rows = true;
    counted = changes.change_count;
    return marks;
}
