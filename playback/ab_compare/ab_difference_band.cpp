/*
 * Keeps one state per timeline index and turns the differing ones into runs that other threads can
 * read. Submit stores a request, empties the old results and, once the request is complete, starts
 * the worker, which sleeps until there is something to compare. A walk visits the indexes without
 * a state, compares the two frames with the lock released, and stores the verdict only if the
 * generation has not moved. Changed runs advance the generation and call notify, so a reader can
 * tell from Generation whether Runs needs fetching again. `mutex_` guards the shared fields, while
 * the sample caches are touched by the worker alone.
 */
#include "playback/ab_compare/ab_difference_band.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "platform/thread_priority.h"
#include "playback/ab_compare/ab_difference_frame_reader.h"

namespace {

// A count of 0 gives the range 0 to 0, as std::clamp needs a lower bound no greater than the upper
// one.
int32_t FrameWithin(int64_t frame, int32_t frame_count) {
    return static_cast<int32_t>(std::clamp<int64_t>(frame, 0, std::max(frame_count - 1, 0)));
}

}  // namespace

AbDifferenceRuns DifferRuns(const std::vector<uint8_t>& states) {
    AbDifferenceRuns runs;
    const int32_t count = static_cast<int32_t>(states.size());
    for (int32_t index = 0; index < count; ++index) {
        if (states[static_cast<size_t>(index)] != kAbDiffer) continue;
        // An index right after the last run extends it, otherwise a new run opens: differing at 0,
        // 1 and 3 gives {0, 1} and {3, 3}.
        if (!runs.empty() && runs.back()[1] == index - 1) {
            runs.back()[1] = index;
        } else {
            runs.push_back({index, index});
        }
    }
    return runs;
}

bool AbDifferenceRequest::Complete() const { return !key_a.empty() && !key_b.empty() && frames_a > 0 && frames_b > 0; }

AbDifferenceBand::AbDifferenceBand(Callbacks callbacks, std::chrono::milliseconds walk_pause)
    : callbacks_(std::move(callbacks)), walk_pause_(walk_pause) {}

AbDifferenceBand::~AbDifferenceBand() { Stop(); }

bool AbDifferenceBand::Submit(const AbDifferenceRequest& config) {
    bool changed = false;
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!(config == config_)) {
            changed = true;
            config_ = config;
            states_ready_ = false;
            states_.clear();
            runs_.clear();
            ++generation_;
            ++config_generation_;
            misses_ = 0;
            // Decided under the lock but acted on after its release, so the new thread does not
            // begin by blocking on `mutex_`.
            start = config_.Complete() && !worker_;
        }
        ++wake_count_;
    }
    wake_.notify_all();
    // With no thread to be had the band stays idle; a later configuration tries again.
    if (start)
        worker_ = WorkerPool::StartLoops({.thread_name = "qj-ab-diff"},
                                         [this](const std::atomic<bool>&, size_t) { WorkerLoop(); });
    return changed;
}

void AbDifferenceBand::SetPaused(bool paused) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the change from paused to running clears the misses and wakes the worker; repeating
        // the same value does neither.
        const bool resumed = paused_ && !paused;
        paused_ = paused;
        if (!resumed) return;
        misses_ = 0;
        ++wake_count_;
    }
    wake_.notify_all();
}

void AbDifferenceBand::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        misses_ = 0;
        ++wake_count_;
    }
    wake_.notify_all();
}

void AbDifferenceBand::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Joined without the lock, because the worker must take `mutex_` again to see `stop_` and
    // leave. `stop_` goes back to false only after the join; any earlier, the worker could miss it
    // and walk on.
    JoinAndRelease(worker_);
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
    idle_ = true;
}

int64_t AbDifferenceBand::Generation() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

AbDifferenceRuns AbDifferenceBand::Runs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return runs_;
}

AbDifferenceBandSummary AbDifferenceBand::Summary() const {
    std::lock_guard<std::mutex> lock(mutex_);
    AbDifferenceBandSummary summary;
    for (const uint8_t state : states_) {
        if (state != kAbNotCompared) ++summary.compared;
        if (state == kAbDiffer) ++summary.differ;
    }
    // The longer track sets the length: 100 and 240 frames give 240, even before the state list
    // exists.
    summary.frames = config_.Complete() ? std::max(config_.frames_a, config_.frames_b) : 0;
    summary.idle = idle_;
    summary.runs = runs_;
    return summary;
}

bool AbDifferenceBand::Paused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return paused_;
}

bool AbDifferenceBand::Idle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return idle_;
}

bool AbDifferenceBand::AllComparedLocked() const {
    // `states_ready_` is needed because an emptied list has no uncompared entry either and would
    // count as finished.
    return states_ready_ && std::find(states_.begin(), states_.end(), kAbNotCompared) == states_.end();
}

bool AbDifferenceBand::ShouldWalkLocked() const {
    return config_.Complete() && !paused_ && misses_ < kMaxMisses && !AllComparedLocked();
}

void AbDifferenceBand::WorkerLoop() {
    if (callbacks_.on_start) callbacks_.on_start();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        if (!ShouldWalkLocked()) {
            idle_ = true;
            wake_.wait(lock, [this] { return stop_ || ShouldWalkLocked(); });
            continue;
        }
        idle_ = false;
        // Noted before the walk, so a wake that arrives while the walk has the lock released ends
        // the pause below at once instead of being lost.
        const uint64_t seen_wakes = wake_count_;
        // False means the request changed during the allocation; the loop starts over, as the new
        // request may not be complete.
        if (!states_ready_ && !StartJob(lock)) continue;
        const bool progress = Walk(lock);
        if (stop_) break;
        bool published = false;
        if (progress) {
            published = RebuildRunsLocked();
            if (published) ++generation_;
        } else {
            ++misses_;
        }
        if (published && callbacks_.notify) {
            // Released because std::mutex is not recursive: a callback that reads Runs or
            // Generation on this thread would otherwise deadlock.
            lock.unlock();
            callbacks_.notify();
            lock.lock();
        }
        // Frames still missing may reach the RAM cache meanwhile.
        idle_ = true;
        wake_.wait_for(lock, walk_pause_, [this, seen_wakes] { return stop_ || wake_count_ != seen_wakes; });
    }
    idle_ = true;
}

bool AbDifferenceBand::StartJob(std::unique_lock<std::mutex>& lock) {
    const size_t length = config_.Complete() ? static_cast<size_t>(std::max(config_.frames_a, config_.frames_b)) : 0;
    const int64_t generation = generation_;
    lock.unlock();
    std::vector<uint8_t> states(length, kAbNotCompared);
    lock.lock();
    if (generation_ != generation) return false;
    states_ = std::move(states);
    states_ready_ = true;
    return true;
}

bool AbDifferenceBand::Walk(std::unique_lock<std::mutex>& lock) {
    const int64_t generation = generation_;
    // Copied because ComputeBand releases the lock, and Submit may replace `config_` in that time.
    const AbDifferenceRequest config = config_;
    bool progress = false;
    for (size_t index = 0; index < states_.size(); ++index) {
        if (stop_ || paused_) break;
        if (states_[index] != kAbNotCompared) continue;
        const int64_t timeline_index = static_cast<int64_t>(index);
        const int32_t frame_a = FrameWithin(config.hold_a ? config.held_a : timeline_index, config.frames_a);
        // Past either end of B its nearest frame is used: with offset_b 10 and 100 frames in B,
        // index 120 asks for 130 and gets 99.
        const int32_t frame_b =
            FrameWithin(config.hold_b ? config.held_b : timeline_index + config.offset_b, config.frames_b);
        bool differ = false;
        const int32_t outcome = ComputeBand(lock, config, frame_a, frame_b, generation, differ);
        // Must come before `states_` is touched again: Submit may have emptied the list, leaving
        // `index` out of range.
        if (outcome < 0) break;
        if (outcome == 1) {
            states_[index] = differ ? kAbDiffer : kAbSame;
            progress = true;
        }
    }
    return progress;
}

int32_t AbDifferenceBand::ComputeBand(std::unique_lock<std::mutex>& lock, const AbDifferenceRequest& config,
                                      int32_t frame_a, int32_t frame_b, int64_t generation, bool& differ) {
    // Samples are tied to the configuration and not to `generation_`, which also advances when
    // runs are published. A held frame's samples can thus be reused across indexes and walks.
    const int64_t config_generation = config_generation_;
    const RAMCache* cache = ram_cache_.load(std::memory_order_acquire);
    lock.unlock();

    const auto current = [config_generation](const SampleCache& samples, int32_t frame) {
        return samples.valid && samples.config_generation == config_generation && samples.frame == frame;
    };
    const auto read = [this, cache](const std::string& key, int32_t frame, int32_t layer) {
        return callbacks_.read_frame ? callbacks_.read_frame(cache, key, frame, layer) : TcFrameRead{};
    };
    const bool b_current = current(samples_b_, frame_b);
    const bool a_current = current(samples_a_, frame_a);
    int32_t outcome = 0;
    TcFrameRead frame_of_b;
    if (!b_current) frame_of_b = read(config.key_b, frame_b, config.layer_b);
    // Without B's picture there is nothing to compare A's against.
    if (b_current || frame_of_b.pixels) {
        if (!b_current) StoreSamples(samples_b_, frame_of_b, config_generation, frame_b);
        if (!a_current) {
            StoreSamples(samples_a_, read(config.key_a, frame_a, config.layer_a), config_generation, frame_a);
        }
        // Checked again because StoreSamples may have had no usable picture; the outcome then
        // stays 0 and the index is left for a later walk.
        if (current(samples_a_, frame_a) && current(samples_b_, frame_b)) {
            differ = SamplesDiffer(CompareLumaSamples(samples_a_.samples, samples_b_.samples));
            outcome = 1;
        }
    }

    lock.lock();
    // Runs are published between walks, not inside one, so a generation that moved here means
    // Submit changed the request.
    return generation_ != generation ? -1 : outcome;
}

void AbDifferenceBand::StoreSamples(SampleCache& cache, const TcFrameRead& frame, int64_t config_generation,
                                    int32_t frame_number) {
    cache.config_generation = config_generation;
    cache.frame = frame_number;
    // A failed read still records the frame number but leaves `valid` false, so the next lookup
    // reads the frame again.
    cache.valid = SampleLumaGrid(frame, cache.samples);
}

bool AbDifferenceBand::RebuildRunsLocked() {
    AbDifferenceRuns runs = DifferRuns(states_);
    // Verdicts of `kAbSame` alone leave the runs equal, and then nothing is published.
    if (runs == runs_) return false;
    runs_ = std::move(runs);
    return true;
}

AbDifferenceBand& AbDifferenceBandInstance() {
    static AbDifferenceBand band(AbDifferenceBand::Callbacks{
        .read_frame = ReadBandFrame,
        .notify = [] { RequestMainLoopWake(WakeReason::Other); },
        .on_start = [] { SetCurrentThreadBackground(); },
    });
    DOVRANE_MAIN_THREAD_STATIC(band);
    return band;
}

bool StartAbDifferenceWorker(AbDifferenceBand& band, const AbDifferenceRequest& config) { return band.Submit(config); }
