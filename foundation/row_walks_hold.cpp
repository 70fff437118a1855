#include "foundation/row_walks_hold.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "foundation/running_flag.h"
#include "platform/system_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Short enough that a walk sees the program's shut-down promptly.
constexpr std::chrono::milliseconds kRunningCheck{100};

struct RowWalkHolds {
    std::mutex mutex;
    std::condition_variable dropped;
    std::optional<Clock::time_point> shown_row_since;
    std::optional<Clock::time_point> unprobed_since;
    // A heap return asked for, and due at the next call once the shown row was drawn.
    bool heap_return_asked = false;
    bool heap_return_due = false;
    std::shared_ptr<void> freed_first;  // what is freed just before that return
};

// Never destroyed: walks may still look while static destructors run.
RowWalkHolds& Holds() {
    static auto* const holds = new RowWalkHolds();
    return *holds;
}

// When the standing hold `walk` waits for ends at the latest; none when none stands.
std::optional<Clock::time_point> HeldUntil(const RowWalkHolds& holds, RowWalk walk, Clock::time_point now) {
    std::optional<Clock::time_point> until;
    const auto take = [&](const std::optional<Clock::time_point>& since) {
        if (since && now - *since < kLongestRowWalkHold)
            until = std::max(until.value_or(now), *since + kLongestRowWalkHold);
    };
    take(holds.shown_row_since);
    if (walk == RowWalk::kPictures) take(holds.unprobed_since);
    return until;
}

// True when the hold dropped.
bool Keep(std::optional<Clock::time_point>& since, bool held, Clock::time_point now) {
    if (held == since.has_value()) return false;
    if (held) since = now;
    else
        since.reset();
    return !held;
}

// True when the heap is to be returned now; marks it due when the shown row
// is no longer waiting, so that the return comes a call later, after the
// turn that drew the row.
bool TakeHeapReturn(RowWalkHolds& holds, Clock::time_point now) {
    if (holds.heap_return_due) {
        holds.heap_return_due = false;
        return true;
    }
    const bool shown_waits = holds.shown_row_since && now - *holds.shown_row_since < kLongestRowWalkHold;
    if (holds.heap_return_asked && !shown_waits) {
        holds.heap_return_asked = false;
        holds.heap_return_due = true;
    }
    return false;
}

}  // namespace

void HoldRowWalks(bool shown_row_loading, bool rows_unprobed) {
    RowWalkHolds& holds = Holds();
    bool dropped = false;
    bool return_heap = false;
    std::shared_ptr<void> freed;
    {
        std::lock_guard lock(holds.mutex);
        const Clock::time_point now = Clock::now();
        dropped |= Keep(holds.shown_row_since, shown_row_loading, now);
        dropped |= Keep(holds.unprobed_since, rows_unprobed, now);
        return_heap = TakeHeapReturn(holds, now);
        if (return_heap) freed = std::move(holds.freed_first);
    }
    if (dropped) holds.dropped.notify_all();
    if (!return_heap) return;
    freed.reset();
    ReturnFreeHeapToSystem();
}

void ReturnFreeHeapAfterShownRow(std::shared_ptr<void> freed_first) {
    RowWalkHolds& holds = Holds();
    std::unique_lock lock(holds.mutex);
    holds.heap_return_asked = true;
    holds.heap_return_due = false;
    std::swap(holds.freed_first, freed_first);
    lock.unlock();  // an earlier load's leftovers, not yet freed, go now
}

bool RowWalksHeld(RowWalk walk) {
    RowWalkHolds& holds = Holds();
    std::lock_guard lock(holds.mutex);
    return HeldUntil(holds, walk, Clock::now()).has_value();
}

void WaitForRowWalks(RowWalk walk) {
    RowWalkHolds& holds = Holds();
    std::unique_lock lock(holds.mutex);
    while (RunningFlag().load()) {
        const Clock::time_point now = Clock::now();
        const std::optional<Clock::time_point> until = HeldUntil(holds, walk, now);
        if (!until) return;
        holds.dropped.wait_until(lock, std::min(*until, now + kRunningCheck));
    }
}
