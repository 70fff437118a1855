#pragma once
// Moving the playhead to a position of the edit: the clip under the position
// is found, the offset converted to the clip's rate, and the clip's row
// loaded first when it is not the one on screen. While the user drags, rows
// change at most once per 0.15 s (loading a row is costly); the final seek,
// when the button is let go, always goes through.
#include <cstdint>
#include <functional>
#include <optional>

#include "playback/edit/edit_model.h"

// The player's side of a seek.
struct EditSeekTarget {
    int32_t current_row = -1;
    std::function<void(int32_t row)> load_row;             // puts a playlist row on track A
    std::function<void(int32_t frame)> set_current_frame;  // the frame within the (new) current row
};

// Kept between seeks of one band.
struct EditSeekThrottle {
    std::optional<double> last_row_change;  // seconds on the caller's steady clock
};

inline constexpr double kEditSeekRowChangeInterval = 0.15;

enum class EditSeekOutcome {
    Ignored,   // no clip at the position
    Dropped,   // another row was wanted too soon after the last change
    Moved,     // the current row's frame was set
    RowMoved,  // another row was loaded and its frame set
};

// The frame within its row of the edit position's clip: the offset into the
// clip at the clip's rate, below the clip's length, plus the clip's first
// frame. False when no clip holds the position.
bool EditPositionToRowFrame(const EditTimeline& model, int64_t position, int32_t& row, int32_t& frame);

// Seeks and, unless ignored or dropped, wakes the main loop. `now` is the
// time in seconds on a steady clock.
EditSeekOutcome SeekTimelineFrame(const EditSeekTarget& target, EditSeekThrottle& throttle, const TimelineModel& model,
                                  int64_t position, bool final, double now);
