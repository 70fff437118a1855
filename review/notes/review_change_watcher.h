#pragma once
// Review changes told to a connected automation client (a pipeline tool):
// "playlist-changed" when the set of rows changed, "review-changed" with the
// rows whose status, committed note or drawings changed. A row is told once
// it has rested for the quiet time, so typing a note or drawing a stroke gives
// one event, not one per keystroke; rows are compared through fingerprints,
// so a row that changed and changed back is not told. Main thread.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/change_fingerprints.h"

class PlaylistManager;
struct PlaylistItem;

// Rows marked as changed since the last tick; a mark of every row stands for all.
struct ReviewRowMarks {
    bool all_rows = false;
    std::vector<uint64_t> rows;
};

struct ReviewChangeResult {
    bool playlist_changed = false;
    uint64_t row_count = 0;
    nlohmann::json rows;     // null when no row changed
    double next_due = -1.0;  // when to tick again; -1 for no need
};

class ReviewChangeWatcher {
public:
    static constexpr double kQuietSeconds = 0.8;
    static constexpr double kRebuildWaitSeconds = 0.25;

    // `connection` is the automation client's number, 0 when none is connected.
    ReviewChangeResult Tick(uint64_t connection, PlaylistManager& playlist, ReviewRowMarks& marks, double now);

    // The rows due now, ascending; drops the all-rows time when none is due.
    std::vector<uint64_t> DueRows(double now);
    double NextDueTime() const;

    // Compares the due rows' fresh fingerprints (row, print) with the
    // snapshot: each due row loses its wait, a row whose path moved means the
    // rows changed under the watcher (`structure_changed`), and a row whose
    // status, note or drawings differ is listed and replaces its entry.
    struct ChangedRows {
        bool structure_changed = false;
        std::vector<uint64_t> rows;  // ascending
    };
    ChangedRows TakeChangedRows(const std::vector<std::pair<uint64_t, RowReviewPrint>>& fresh, double now);

private:
    void Forget();
    void TakeMarks(ReviewRowMarks& marks, double now);
    // Snapshots the playlist once it has stayed unchanged for
    // kRebuildWaitSeconds (at once with `at_once` or before the first one);
    // otherwise notes in `result` when the next one is due.
    void RefreshPlaylistSnapshot(PlaylistManager& playlist, double now, bool at_once, ReviewChangeResult& result);
    // Every row's digest, in order; the caller holds the playlist's row mutex.
    void TakePlaylistSnapshot(PlaylistManager& playlist, ReviewChangeResult& result);
    void ReportDue(PlaylistManager& playlist, double now, ReviewChangeResult& result);

    bool valid_ = false;
    int64_t generation_ = -1;
    std::vector<RowReviewPrint> snapshot_;
    double all_rows_since_ = -1.0;
    std::map<uint64_t, double> rows_since_;
    uint64_t connection_seen_ = 0;
    double rebuild_since_ = -1.0;
    int64_t rebuild_generation_ = -1;
};

// {"index", "path", "status" ("Approved", "Not Approved", "Pending"), "note",
// "annotated_frames", and "x_tracking" when the row has tracker data}.
nlohmann::json RowReviewJson(uint64_t index, const PlaylistItem& row);

// The event lines of a tick's result, in the order they are sent.
std::vector<std::string> ReviewChangeEventLines(const ReviewChangeResult& result);

// The player's marks: the rows its unsaved-changes record marked since the
// last call (a change counted without a row mark stands for every row).
ReviewRowMarks TakeReviewRowMarks();
