/*
 * Holds back requests to re-grade thumbnails and releases them as batches, with row and strip
 * batches spaced separately. Requests set flags in the shared RegradeSchedule or add a row to its
 * mutex-guarded pending set. The two take functions spend a flag, stamp the time and advance the
 * generation, so that results of earlier batches can be told apart. The upload loop then drains
 * finished pictures through the caller's hook.
 */
#include "app/thumbnails/regrade_schedule.h"

#include "model/thumbnail_acceptance.h"  // kRegradeResultsPerTick

namespace {

bool SpacingPassed(double last, double now) { return now - last >= kRegradeSpacingSeconds; }

// The set is ordered and holds a row once, so rows added as 7, 3, 7 come out as 3, then 7, one for
// each call.
void PromotePendingRow(RegradeSchedule& schedule, double now) {
    std::lock_guard<std::mutex> lock(schedule.pending_mutex);
    if (schedule.pending_rows.empty()) return;
    schedule.row_requested = true;
    schedule.row = *schedule.pending_rows.begin();
    schedule.pending_rows.erase(schedule.pending_rows.begin());
}

}  // namespace

void AddPendingRegradeRow(RegradeSchedule& schedule, int32_t row) {
    std::lock_guard<std::mutex> lock(schedule.pending_mutex);
    schedule.pending_rows.insert(row);
}

void NoteRowLookChange(RegradeSchedule& schedule, int32_t row, bool look_changed, bool geometry_changed, double now) {
    if (geometry_changed) schedule.strip_requested = true;
    if (!look_changed) return;
    schedule.row_requested = true;
    schedule.row = row;
}

void RequestStripRegrade(RegradeSchedule& schedule) { schedule.strip_requested = true; }

std::optional<RegradeBatch> TakeDueRowRegrade(RegradeSchedule& schedule, ThumbnailGenerations& generations,
                                              double now) {
    if (!schedule.row_requested) PromotePendingRow(schedule, now);
    // A request that comes too early stays set: after a batch at 10.00 s, one made at 10.05 s
    // waits until about 10.08 s.
    if (!schedule.row_requested || !SpacingPassed(schedule.last_row_regrade, now)) return std::nullopt;
    schedule.last_row_regrade = now;
    schedule.row_requested = false;
    return RegradeBatch{schedule.row, generations.Advance(kRegradeCurrentRow)};
}

std::optional<RegradeBatch> TakeDueStripRegrade(RegradeSchedule& schedule, ThumbnailGenerations& generations,
                                                double now) {
    if (!schedule.strip_requested || !SpacingPassed(schedule.last_strip_regrade, now)) return std::nullopt;
    schedule.last_strip_regrade = now;
    schedule.strip_requested = false;
    return RegradeBatch{-1, generations.Advance(kRegradeTrackB)};
}

int UploadRegradeResults(const std::function<RegradeUpload()>& take_next) {
    if (!take_next) return 0;
    int uploaded = 0;
    while (uploaded < kRegradeResultsPerTick) {
        const RegradeUpload outcome = take_next();
        if (outcome == RegradeUpload::kQueueEmpty) break;
        if (outcome == RegradeUpload::kUploaded) ++uploaded;
    }
    return uploaded;
}
