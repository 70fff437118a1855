/*
 * Restores the last session in small steps. Begin queues the saved paths, each AddNext call adds
 * one medium and notes which entry made which row, and Finish applies the saved state through
 * those pairs. Finish belongs after the queue has run empty, since entries still queued have no
 * pair and would get no state.
 */
#include "settings/last_session_restore_progressive.h"

#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "settings/last_session_restore_steps.h"

namespace {

constexpr int kDotSteps = 4;
constexpr double kDotStepsPerSecond = 3.0;

}  // namespace

ProgressiveSessionRestore::ProgressiveSessionRestore(nlohmann::json last_session, LastSessionRestoreHooks hooks)
    : last_session_(std::move(last_session)), hooks_(std::move(hooks)) {}

void ProgressiveSessionRestore::Begin() {
    queue_.clear();
    pairs_.clear();
    if (const nlohmann::json* playlist = detail::SavedPlaylist(last_session_)) {
        for (std::size_t index = 0; index < playlist->size(); ++index) {
            const nlohmann::json& entry = (*playlist)[index];
            if (!entry.is_object()) continue;
            const auto path = entry.find("path");
            // The index in the saved playlist travels with the path, because skipped entries make
            // queue positions differ from it.
            if (path != entry.end() && path->is_string()) queue_.push_back({index, path->get<std::string>()});
        }
    }
    // Kept apart from the queue, which shrinks, as the fixed total for Progress.
    queued_total_ = queue_.size();
}

bool ProgressiveSessionRestore::AddNext() {
    if (queue_.empty()) return false;
    const QueuedPath next = std::move(queue_.front());
    queue_.pop_front();
    const std::size_t rows_before = detail::RowCount(hooks_);
    try {
        if (hooks_.set_add_context) {
            hooks_.set_add_context(next.path, detail::PlaylistJsonSingleFrame(last_session_, next.path));
        }
        if (hooks_.add_media) hooks_.add_media(next.path);
    } catch (const std::exception& error) {
        WriteWarningLog("[Session] " + SanitizeUtf8(next.path) + " of the last session was not added: " + error.what());
    }
    const std::size_t rows_after = detail::RowCount(hooks_);
    // Only rows that an entry made receive its state: an entry whose media
    // added nothing must not hand its notes and grade to the next row.
    if (rows_after > rows_before) pairs_.push_back({next.entry_index, rows_after - 1});
    // True means an entry was taken off the queue, even if its media could not be added, so a loop
    // on this result goes on past failures.
    return true;
}

float ProgressiveSessionRestore::Progress() const {
    // Nothing queued counts as done and avoids dividing by zero. With 8 queued and 6 left the
    // result is 0.25.
    if (queued_total_ == 0) return 1.0f;
    return static_cast<float>(queued_total_ - queue_.size()) / static_cast<float>(queued_total_);
}

LastSessionRestoreResult ProgressiveSessionRestore::Finish() {
    LastSessionRestoreResult result;
    const std::size_t rows = detail::RowCount(hooks_);
    if (rows == 0) return result;
    const nlohmann::json* playlist = detail::SavedPlaylist(last_session_);
    detail::MergeSavedNotes(last_session_, hooks_);
    if (playlist) {
        for (const EntryRow& pair : pairs_) {
            // The count is read anew in Finish, so a pair whose row no longer exists is passed
            // over.
            if (pair.row_index < rows) detail::RestoreRowState((*playlist)[pair.entry_index], pair.row_index, hooks_);
        }
    }
    if (hooks_.raise_change_count) hooks_.raise_change_count();
    detail::ReloadThumbnailsOfSettings(hooks_);
    // Track B and the guides once the rows are in: the row switch that opens
    // the saved row must not find a track B it would clear.
    ApplyLastSessionViewState(last_session_, hooks_);
    result.row = detail::RowOfCurrentEntry(last_session_, pairs_);
    RestoreRowExtras(last_session_, pairs_, hooks_);
    result.playhead = detail::SavedPlayhead(last_session_);
    WriteInfoLog("[Session] resumed: " + std::to_string(rows) + " row(s), row " + std::to_string(result.row) +
                 " opened, row by row");
    return result;
}

std::string RestoringSessionCaption(double seconds_since_start) {
    const bool usable = std::isfinite(seconds_since_start) && seconds_since_start > 0.0;
    const double steps = usable ? std::floor(seconds_since_start * kDotStepsPerSecond) : 0.0;
    // The remainder by 4 gives 0 to 3 dots: 1.0 s is step 3 and shows three, 1.5 s is step 4 and
    // shows none.
    const int dots = static_cast<int>(std::fmod(steps, kDotSteps));
    return "Restoring session" + std::string(static_cast<std::size_t>(dots), '.');
}
