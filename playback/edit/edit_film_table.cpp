/*
 * Notices when the playlist rows behind the edit film have changed and rebuilds the layout only
 * then. Refresh makes its cheap comparisons first and, when something differs, rereads every row
 * and raises the table's revision. A caller that puts this revision in the layout key makes the
 * layout cache build anew from the table's rows, so Refresh has to run before Get.
 */
#include "playback/edit/edit_film_table.h"

#include <atomic>
#include <cmath>

namespace {

// Layout revisions are unique in the process, so a model's revision alone
// tells whoever keeps something derived from it whether it is still the same.
uint64_t NextLayoutRevision() {
    static std::atomic<uint64_t> counter{0};
    // Relaxed order is enough because only uniqueness matters; adding 1 keeps 0 free for layouts
    // made by hand.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

constexpr double kRateTolerance = 0.001;

bool EntryMatches(const EditFilmRow& kept, const EditFilmRow& now) {
    return kept.frames == now.frames && kept.in == now.in && kept.out == now.out &&
           std::fabs(kept.fps - now.fps) < kRateTolerance;
}

}  // namespace

bool EditFilmRowTable::Refresh(const void* storage, int32_t row_count, int32_t current_row,
                               const EditFilmRowReader& read_row) {
    row_count = row_count < 0 ? 0 : row_count;
    // The revision test forces the first rebuild, even for a null storage with no rows, which
    // would otherwise match the initial state.
    const bool same_rows = storage == storage_ && row_count == static_cast<int32_t>(rows_.size()) && revision_ > 0;
    if (same_rows) {
        // The rows still being probed are looked at whatever row is current:
        // their lengths land while the player rests on one.
        const bool current_valid = current_row >= 0 && current_row < row_count;
        const bool stale =
            (current_valid && CurrentRowChanged(current_row, read_row)) || PendingRowGotLength(row_count, read_row);
        if (!stale) return false;
    }
    Rebuild(storage, row_count, read_row);
    return true;
}

bool EditFilmRowTable::CurrentRowChanged(int32_t current_row, const EditFilmRowReader& read_row) const {
    return !EntryMatches(rows_[static_cast<size_t>(current_row)], read_row(current_row));
}

bool EditFilmRowTable::PendingRowGotLength(int32_t row_count, const EditFilmRowReader& read_row) const {
    for (const int32_t row : pending_rows_) {
        if (row < row_count && read_row(row).frames >= 1) return true;
    }
    return false;
}

void EditFilmRowTable::Rebuild(const void* storage, int32_t row_count, const EditFilmRowReader& read_row) {
    ++revision_;
    storage_ = storage;
    rows_.clear();
    pending_rows_.clear();
    rows_.reserve(static_cast<size_t>(row_count));
    for (int32_t row = 0; row < row_count; ++row) {
        rows_.push_back(read_row(row));
        // Only a length of exactly 0 is pending; a row without a path has -1 and is not polled.
        if (rows_.back().frames == 0) pending_rows_.push_back(row);
    }
}

const EditTimeline& EditFilmLayoutCache::Get(const EditFilmLayoutKey& key, const EditFilmRowTable& table) {
    if (built_ && key == key_) return layout_;
    layout_ = BuildEditFilmLayout(table.Rows(), (key.flags & kEditFilmUseInOut) != 0);
    key_ = key;
    built_ = true;
    revision_ = NextLayoutRevision();
    // The builder leaves the revision at 0, so the stamp goes on after the assignment.
    layout_.revision = revision_;
    return layout_;
}
