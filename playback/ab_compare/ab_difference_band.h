#pragma once
// The A/B difference band: while the wipe shows the difference of A and B, a
// background worker ("qj-ab-diff") walks the frames of the comparison,
// compares A's picture with B's through their luma samples and publishes the
// frames that differ as runs for the timeline. It never decodes: it reads only
// frames the RAM cache already holds and comes back to the others later.
//
// The main loop configures the band (StartAbDifferenceWorker), pauses it while
// the band is not shown or playback needs the machine, and reads its runs and
// summary. Everything the lock guards is listed below; the two sample caches
// belong to the worker thread alone.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <memory>
#include <vector>

#include "platform/worker_pool.h"
#include "playback/ab_compare/ab_compare_snapshots.h"  // AbDifferenceBandSummary
#include "playback/ab_compare/ab_difference_frame.h"

class RAMCache;

// What is compared: the RAM-cache clip keys of the two tracks and their layers
// and frame counts; timeline index i compares A's frame i with B's frame i +
// offset_b. A held side compares its one held frame against every index.
struct AbDifferenceRequest {
    std::string key_a;
    std::string key_b;
    int32_t layer_a = 0;
    int32_t layer_b = 0;
    int32_t frames_a = 0;
    int32_t frames_b = 0;
    int32_t offset_b = 0;
    bool hold_a = false;
    int32_t held_a = 0;
    bool hold_b = false;
    int32_t held_b = 0;

    bool operator==(const AbDifferenceRequest&) const = default;
    // Both keys set and both frame counts above 0.
    bool Complete() const;
};

using AbDifferenceRuns = std::vector<std::array<int32_t, 2>>;  // inclusive [first, last]

// Each maximal run of differing states as (first, last), ascending.
AbDifferenceRuns DifferRuns(const std::vector<uint8_t>& states);

enum AbFrameState : uint8_t { kAbNotCompared = 0, kAbSame = 1, kAbDiffer = 2 };

class AbDifferenceBand {
public:
    // Reads a frame of a clip key from the RAM cache the band knows (null
    // before one was handed to it); an empty frame when it is not there.
    using FrameReader =
        std::function<TcFrameRead(const RAMCache* cache, const std::string& key, int32_t frame, int32_t layer)>;

    struct Callbacks {
        FrameReader read_frame;
        std::function<void()> notify;    // new runs were published
        std::function<void()> on_start;  // first thing the worker thread runs
    };

    // Walks without progress before the worker waits for a change.
    static constexpr int32_t kMaxMisses = 30;
    // The longest wait between walks.
    static constexpr int32_t kWalkPauseMs = 2000;

    // `walk_pause` replaces the longest wait between walks (tests lengthen it).
    explicit AbDifferenceBand(Callbacks callbacks,
                              std::chrono::milliseconds walk_pause = std::chrono::milliseconds(kWalkPauseMs));
    ~AbDifferenceBand();
    AbDifferenceBand(const AbDifferenceBand&) = delete;
    AbDifferenceBand& operator=(const AbDifferenceBand&) = delete;

    void SetRamCache(const RAMCache* cache) { ram_cache_.store(cache, std::memory_order_release); }

    // Main thread. A configuration that differs from the stored one replaces
    // it: states and runs are emptied, both generations advance, the misses
    // are cleared, and the worker starts when the configuration is complete
    // and no worker runs. The worker is woken either way. True when it changed.
    bool Submit(const AbDifferenceRequest& config);

    // Pausing stops the walk at its next frame; resuming clears the misses and
    // wakes the worker.
    void SetPaused(bool paused);
    // Wakes a waiting worker for a new walk, one that had given up included.
    void Wake();
    // Stops the worker and waits for it. Main thread; Configure may start a
    // new one afterwards.
    void Stop();

    // Advanced by every configuration change and every publication of runs.
    int64_t Generation() const;
    AbDifferenceRuns Runs() const;
    AbDifferenceBandSummary Summary() const;
    bool Paused() const;
    bool Idle() const;

    // The block comparison of two sample sets of kAbSampleCount samples; any
    // other size compares as no difference.
    static AbLumaComparison CompareLumaSamples(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
    // The verdict the band takes from a comparison.
    static bool SamplesDiffer(const AbLumaComparison& comparison);

private:
    struct SampleCache {
        int64_t config_generation = -1;
        int32_t frame = -1;
        bool valid = false;
        std::vector<uint8_t> samples;
    };

    void WorkerLoop();
    bool ShouldWalkLocked() const;
    bool AllComparedLocked() const;
    // Entered and left with the lock held; released while allocating. False
    // when the configuration changed meanwhile (the list is dropped).
    bool StartJob(std::unique_lock<std::mutex>& lock);
    // One walk over the indexes still 0; true when one got a state.
    bool Walk(std::unique_lock<std::mutex>& lock);
    // Entered and left with the lock held; released while reading and
    // comparing. 1 compared (`differ` set), 0 not comparable now, -1 the band
    // changed meanwhile (the result is dropped).
    int32_t ComputeBand(std::unique_lock<std::mutex>& lock, const AbDifferenceRequest& config, int32_t frame_a,
                        int32_t frame_b, int64_t generation, bool& differ);
    static void StoreSamples(SampleCache& cache, const TcFrameRead& frame, int64_t config_generation,
                             int32_t frame_number);
    // True when the runs changed.
    bool RebuildRunsLocked();

    const Callbacks callbacks_;
    const std::chrono::milliseconds walk_pause_;
    std::atomic<const RAMCache*> ram_cache_{nullptr};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<WorkerPool> worker_;  // while configured: the one thread walking the band
    bool stop_ = false;
    bool paused_ = false;
    bool idle_ = true;
    bool states_ready_ = false;
    int32_t misses_ = 0;
    uint64_t wake_count_ = 0;  // moves on every change a waiting worker must see
    int64_t generation_ = 0;
    int64_t config_generation_ = 0;
    AbDifferenceRequest config_;
    std::vector<uint8_t> states_;  // AbFrameState per timeline index
    AbDifferenceRuns runs_;

    SampleCache samples_a_;  // worker thread only
    SampleCache samples_b_;
};

// The process's band, made on first use (the worker's priority lowered, the
// main loop woken with the "other" reason on new runs, frames read from the
// RAM cache); stopped at exit.
AbDifferenceBand& AbDifferenceBandInstance();

// The main loop's hand-over of a configuration (AbDifferenceBand::Submit).
bool StartAbDifferenceWorker(AbDifferenceBand& band, const AbDifferenceRequest& config);
