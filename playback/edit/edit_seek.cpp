/*
 * Turns a film position into a row and a frame, then moves the player there. SeekTimelineFrame
 * resolves the position, applies the row-change limit, loads the row if needed and only then sets
 * the frame, which counts within that row. The time of the last row change lives in the caller's
 * throttle, which must be kept from one seek to the next.
 */
#include "playback/edit/edit_seek.h"

#include <algorithm>
#include <cmath>

#include "foundation/main_loop_wake.h"

namespace {

// Keeps an offset that lands exactly on a frame from falling to the one before.
constexpr double kSeekRoundingSlack = 0.000000001;

}  // namespace

bool EditPositionToRowFrame(const EditTimeline& model, int64_t position, int32_t& row, int32_t& frame) {
    const int32_t index = model.ShotAt(position);
    if (index < 0) return false;
    const EditShot& clip = model.shots[static_cast<size_t>(index)];
    if (clip.length <= 0) return false;
    int64_t offset = position - clip.start;
    if (EditRatesDiffer(model.edit_rate, clip.rate)) {
        // Rounds down to the clip frame reached by then: offset 3 in a film at 24 is 3.75 frames
        // of a clip at 30, so frame 3.
        offset = static_cast<int64_t>(
            std::floor(static_cast<double>(offset) * clip.rate / model.edit_rate + kSeekRoundingSlack));
    }
    offset = std::clamp<int64_t>(offset, 0, clip.length - 1);
    row = clip.row;
    frame = static_cast<int32_t>(clip.first + offset);
    return true;
}

EditSeekOutcome SeekTimelineFrame(const EditSeekTarget& target, EditSeekThrottle& throttle, const TimelineModel& model,
                                  int64_t position, bool final, double now) {
    int32_t row = -1;
    int32_t frame = 0;
    if (!EditPositionToRowFrame(model, position, row, frame)) return EditSeekOutcome::Ignored;
    const bool other_row = row != target.current_row;
    if (other_row) {
        const bool too_soon =
            throttle.last_row_change.has_value() && now - *throttle.last_row_change < kEditSeekRowChangeInterval;
        // Leaves before the frame is set, since that frame belongs to the wanted row and not to
        // the one on screen.
        if (too_soon && !final) return EditSeekOutcome::Dropped;
        // A final seek restarts the interval too; seeks within the current row leave it alone.
        throttle.last_row_change = now;
        if (target.load_row) target.load_row(row);
    }
    if (target.set_current_frame) target.set_current_frame(frame);
    RequestMainLoopWake(WakeReason::Input);
    return other_row ? EditSeekOutcome::RowMoved : EditSeekOutcome::Moved;
}
