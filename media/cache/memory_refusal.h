#pragma once
// The bookkeeping of refused frame allocations: each thread counts its
// refusals in a row, and one process-wide throttle spaces the give-back
// requests of all threads. A thread refused seven times with nothing decoded
// in between stops asking the cache and only waits. Waits are slept in 10 ms
// slices so that a shutdown never waits on them.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

// What one refusal leads to.
struct RefusalVerdict {
    bool give_back_now = false;  // ask the cache to give memory back
    bool tracked = false;        // the thread's count was at most 6: it may ask the cache
    bool stuck = false;          // this refusal was the 7th in a row
    int32_t wait_ms = 0;         // how long the refused thread waits before it goes on

    bool operator==(const RefusalVerdict&) const = default;
};

// Spaces the give-back requests of all threads: 250, 500, 1000, then 2000 ms
// between close refusals, back to none after 10 s without refusals.
struct GiveBackThrottle {
    static constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;

    int64_t last_give_back_ms = kNever;
    int64_t last_refusal_ms = kNever;
    int64_t interval_ms = 0;  // 0 = none
};

// One thread's refusals in a row. The key is the thread's count of decoded
// frames: a frame decoded since the last refusal starts the count again.
struct RefusalTracker {
    static constexpr int32_t kStuckCount = 7;

    uint64_t last_key = 0;
    int64_t last_ms = GiveBackThrottle::kNever;
    int32_t count = 0;  // 0..7

    RefusalVerdict Note(GiveBackThrottle& throttle, uint64_t key, int64_t now_ms);
};

// Sleeps `ms` in 10 ms slices while the program runs; a shutdown ends the
// wait within 10 ms.
void SleepWhileRunning(int64_t ms);

// What the memory retry needs of a fill's shared record.
class FillRetryState {
public:
    virtual ~FillRetryState() = default;
    virtual bool StopRequested() const = 0;
    virtual void RequestStop() = 0;
    // Joins every extra fill thread that was started (the fill's own thread,
    // worker 0, calls it at shutdown).
    virtual void JoinExtraWorkers() = 0;
    // The byte count of the frame on screen (sizes the give-back); 0 when unknown.
    virtual uint64_t FrameOnScreenBytes() const = 0;
};

// Runs a fill pass, and after an out-of-memory failure reports the refusal
// ("[IntraFill]") and runs it again every 250 ms until it ends normally, the
// program stops, or (for an extra worker, index above 0) the fill was told to
// stop. Returns what the fill returned, or false when it was given up.
bool RunFillWithMemoryRetry(const std::function<bool()>& fill, const std::string& path, FillRetryState& state,
                            int32_t worker);
