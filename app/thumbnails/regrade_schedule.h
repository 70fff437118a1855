#pragma once
// Coalescing of thumbnail re-grades at the frame end: however many look
// changes happen, at most one batch of row jobs and one batch of strip jobs
// start per kRegradeSpacingSeconds, and each batch advances its generation so
// the results of older batches are dropped. The caller builds and queues the
// jobs of a batch; this decides when, for which row, and under which
// generation.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "model/thumbnail_regrade.h"

inline constexpr double kRegradeSpacingSeconds = 0.08;

struct RegradeSchedule {
    // Row re-grade request (main thread).
    bool row_requested = false;
    int32_t row = -1;
    // Track B's strip of the shown clip (main thread).
    bool strip_requested = false;
    // Interface-clock seconds of the last batch of each kind.
    double last_row_regrade = -1.0e9;
    double last_strip_regrade = -1.0e9;
    // Rows whose grade changed elsewhere; any thread adds under the mutex.
    std::mutex pending_mutex;
    std::set<int32_t> pending_rows;
};

// A batch to queue: every job of it carries `generation`.
struct RegradeBatch {
    int32_t row = -1;  // -1 for the strip
    uint64_t generation = 0;
};

// Any thread: `row`'s grade changed outside the frame end.
void AddPendingRegradeRow(RegradeSchedule& schedule, int32_t row);

// After the row write-back: a look change asks for the row's re-grade, a
// geometry change for the strip's too.
void NoteRowLookChange(RegradeSchedule& schedule, int32_t row, bool look_changed, bool geometry_changed, double now);

// Sets the strip request (track B's grade changed, or a strip picture of an
// older generation arrived).
void RequestStripRegrade(RegradeSchedule& schedule);

// The row batch due now, if any: a pending row stands in when no request is
// set; the request is spent and the row generation advanced.
std::optional<RegradeBatch> TakeDueRowRegrade(RegradeSchedule& schedule, ThumbnailGenerations& generations, double now);

// The same for track B's strip.
std::optional<RegradeBatch> TakeDueStripRegrade(RegradeSchedule& schedule, ThumbnailGenerations& generations,
                                                double now);

// What the upload hook did with one re-graded picture.
enum class RegradeUpload { kQueueEmpty, kUploaded, kDropped };

// Takes re-graded pictures until kRegradeResultsPerTick were uploaded or the
// queue is empty; dropped results do not count. Returns the uploads.
int UploadRegradeResults(const std::function<RegradeUpload()>& take_next);
