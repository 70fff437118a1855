/*
 * Measures the brightness of a clip's frames on a background worker and turns the results into
 * lines of findings. Start sets the clip and wakes the worker, which works in rounds: it lists the
 * frames at hand, picks them one by one, reads and measures each without the lock, then rebuilds
 * the lines. The mutex guards the request, the results and the generation, while the pause flag is
 * atomic. The generation rises with a new request, changed lines or a dismissal; the worker uses
 * it to drop outdated work, and readers use it to see that something changed.
 */
#include "playback/technical_check/technical_check.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "foundation/main_loop_wake.h"
#include "foundation/pixel_helpers.h"
#include "foundation/running_flag.h"
#include "media/cache/ram_cache.h"
#include "platform/main_thread.h"
#include "platform/thread_priority.h"
#include "playback/ab_compare/ab_difference_frame_reader.h"

namespace {

// An unknown type counts as one byte, matching the default of SampleAt, so the size check and the
// reads agree.
int32_t SampleBytes(int32_t type) {
    switch (type) {
        case kAbSamplesHalf:
        case kAbSamples16Bit: return 2;
        case kAbSamplesFloat: return 4;
        default: return 1;
    }
}

// Copies the bytes because a sample need not be aligned for its type. Integer samples are scaled
// to 0 .. 1; half and float samples come back as stored, so they may be negative, above 1 or not
// finite.
float SampleAt(const uint8_t* p, int32_t type) {
    switch (type) {
        case kAbSamplesHalf: {
            uint16_t h;
            std::memcpy(&h, p, 2);
            return HalfToFloat(h);
        }
        case kAbSamplesFloat: {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        case kAbSamples16Bit: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return static_cast<float>(v) / 65535.0f;
        }
        default: return static_cast<float>(*p) / 255.0f;
    }
}

// Rounds in a row without a new measurement before the worker sleeps with no time limit; at 2
// seconds between rounds that is about a minute.
constexpr int kMaxIdleRounds = 30;

// Set by PublishTechnicalCheckSource and read by the worker, hence atomic. The cache is only
// borrowed.
std::atomic<const RAMCache*> g_check_cache{nullptr};
std::atomic<int32_t> g_check_layer{0};

}  // namespace

// The size of a picture whose rows follow each other without padding, the layout TallyGrid reads.
// 1920 x 1080 with 4 half-float channels needs 16588800 bytes. A negative dimension counts as 0,
// so two of them cannot multiply to a positive size.
int64_t TcRequiredBytes(const TcFrameRead& f) {
    const auto factor = [](int64_t v) { return v < 0 ? 0 : v; };
    return factor(f.width) * factor(f.height) * factor(f.channels) * SampleBytes(f.type);
}

namespace {

// What the grid of samples adds up to before it becomes percentages.
struct GridTally {
    // The sums and counts belong to an 8 x 8 grid of cells, stored row by row.
    int64_t white = 0, black = 0;
    double sums[64] = {};
    int32_t counts[64] = {};
};

// The 64 x 64 grid read with the sample type fixed at compile time and each
// column's offset and cell worked out once, not for each of 4,096 samples.
template <int32_t kType>
void TallyGrid(const TcFrameRead& frame, int32_t rows, int32_t columns, FrameCheckStats& stats, GridTally& tally) {
    constexpr int32_t kBytes = kType == kAbSamplesHalf || kType == kAbSamples16Bit ? 2
                               : kType == kAbSamplesFloat                          ? 4
                                                                                   : 1;
    const bool integer = frame.type == kAbSamples8Bit || frame.type == kAbSamples16Bit;
    // Integer pictures count as black up to one 8-bit step (257 of 65535 in 16 bits); float
    // pictures only at 0 or below.
    const float black_threshold = integer ? 1.0f / 255.0f : 0.0f;
    int64_t offsets[64];
    int32_t cell_columns[64];
    for (int32_t i = 0; i < columns; ++i) {
        // Takes the middle of each of `columns` equal strips: a width of 1920 gives columns 15, 45
        // and so on up to 1905. At a width of 64 or less, each column is read exactly once.
        const int64_t column = (int64_t{2} * i + 1) * frame.width / (int64_t{2} * columns);
        offsets[i] = frame.channels * column * kBytes;
        // With fewer than 8 columns some cells get no sample: 4 columns fall into cells 0, 2, 4
        // and 6.
        cell_columns[i] = 8 * i / columns;
    }
    const uint8_t* data = frame.pixels->data();
    for (int32_t k = 0; k < rows; ++k) {
        const int64_t row = (int64_t{2} * k + 1) * frame.height / (int64_t{2} * rows);
        const uint8_t* line = data + frame.channels * row * frame.width * kBytes;
        const int32_t cell_row = (8 * k / rows) * 8;
        for (int32_t i = 0; i < columns; ++i) {
            const uint8_t* p = line + offsets[i];
            const float r = SampleAt(p, kType), g = SampleAt(p + kBytes, kType), b = SampleAt(p + 2 * kBytes, kType);
            // One such channel takes the whole sample out of the luma, the tallies and the cells.
            if (!std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) {
                ++stats.non_finite;
                continue;
            }
            // The Rec. 709 luma weights; they add up to 1, so equal channels keep their value.
            const float y = 0.7152f * g + 0.2126f * r + 0.0722f * b;
            stats.max_luma = std::max(stats.max_luma, y);
            // One channel at full scale is enough. Float pictures are left out because their
            // values may go above 1 without being cut off.
            if (integer && (r >= 1.0f || g >= 1.0f || b >= 1.0f)) ++tally.white;
            if (y <= black_threshold) ++tally.black;
            const int32_t cell = cell_row + cell_columns[i];
            ++tally.counts[cell];
            // Limited to 0 .. 1 so that one very bright sample cannot dominate its cell; max_luma
            // keeps the unlimited value.
            tally.sums[cell] += std::clamp(y, 0.0f, 1.0f);
        }
    }
}

}  // namespace

// A frame that cannot be measured returns before `valid` is set, and the worker then does not
// record it.
FrameCheckStats ComputeFrameCheckStats(const TcFrameRead& frame) {
    FrameCheckStats stats;
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || (frame.channels != 3 && frame.channels != 4) ||
        static_cast<int64_t>(frame.pixels->size()) < TcRequiredBytes(frame))
        return stats;
    const int32_t rows = std::min(frame.height, 64), columns = std::min(frame.width, 64);
    GridTally tally;
    switch (frame.type) {
        case kAbSamplesHalf: TallyGrid<kAbSamplesHalf>(frame, rows, columns, stats, tally); break;
        case kAbSamplesFloat: TallyGrid<kAbSamplesFloat>(frame, rows, columns, stats, tally); break;
        case kAbSamples16Bit: TallyGrid<kAbSamples16Bit>(frame, rows, columns, stats, tally); break;
        default: TallyGrid<kAbSamples8Bit>(frame, rows, columns, stats, tally); break;
    }
    // The percentages refer to the whole grid, samples that are not finite included: 1024 black
    // samples of 4096 give 25.
    const int64_t total = int64_t{rows} * columns;
    stats.white_percent = total > 0 ? static_cast<float>(tally.white * 100.0 / total) : 0.0f;
    stats.black_percent = total > 0 ? static_cast<float>(tally.black * 100.0 / total) : 0.0f;
    for (int c = 0; c < 64; ++c)
        stats.cells[c] = tally.counts[c] > 0 ? static_cast<float>(tally.sums[c] / tally.counts[c]) : 0.0f;
    stats.valid = 1;
    return stats;
}

TechnicalChecker::TechnicalChecker(Reader reader, std::function<void()> notify, std::function<void()> thread_start,
                                   HeldFrames held)
    : reader_(std::move(reader)),
      notify_(std::move(notify)),
      thread_start_(std::move(thread_start)),
      held_(std::move(held)),
      worker_({.thread_name = "qj-tech-check", .stop_wake = [this] {
                   // Taking the mutex first means the worker is either before its test of the stop
                   // flag or already asleep, so the wake-up cannot fall between the two.
                   std::lock_guard<std::mutex> lock(mutex_);
                   wake_.notify_all();
               }}) {}

// The worker's loop uses this object's members, so it has to end before they are destroyed.
TechnicalChecker::~TechnicalChecker() { Stop(); }

void TechnicalChecker::Stop() {
    worker_.Stop(std::chrono::milliseconds(0));
    worker_.Join();  // on the worker itself, left to the next Stop from elsewhere
}

// Asking again for the same path and frame count changes nothing: the measurements stay, and a
// dismissed check stays dismissed.
void TechnicalChecker::Start(const TechnicalCheckRequest& request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (request.path == request_.path && request.frame_count == request_.frame_count) return;
        request_ = request;
        // AllMeasured converts the count to an unsigned size, where a negative one would become
        // huge; with 0 the worker has nothing to do and waits.
        request_.frame_count = std::max(request.frame_count, 0);
        measured_.clear();
        claimed_.clear();
        lines_ = {};
        // Makes the worker discard a frame it is still reading for the previous clip.
        ++generation_;
        idle_rounds_ = 0;
        caught_up_ = false;
        // The worker may still sleep on the last clip: until it wakes for this
        // one the check is not idle, or a reader would take the findings to come
        // for none.
        waiting_ = false;
        dismissed_ = false;
        // Without a worker the check simply finds nothing; the next request tries again.
        worker_.Post("check", [this](const std::atomic<bool>& stop_asked) { WorkerLoop(stop_asked); });
    }
    wake_.notify_all();
}

// Only the change from paused to running wakes the worker. The mutex is taken and released before
// the notification, so a worker that has just seen the pause flag is asleep by then and does not
// miss it.
void TechnicalChecker::SetPaused(bool paused) {
    const bool was = paused_.exchange(paused);
    if (was && !paused) {
        { std::lock_guard<std::mutex> lock(mutex_); }
        wake_.notify_all();
    }
}

void TechnicalChecker::Dismiss() {
    std::lock_guard<std::mutex> lock(mutex_);
    dismissed_ = true;
    // Lets readers notice the dismissal; the measurements are kept.
    ++generation_;
}

// The caller passes the generation of its last snapshot, and the lines are copied only when it has
// moved on. Idle means that the worker waits or that its latest round brought nothing new.
TechnicalChecker::Snapshot TechnicalChecker::Read(uint64_t seen, bool& changed) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Snapshot snapshot;
    snapshot.analysed = static_cast<int32_t>(measured_.size());
    snapshot.frames = request_.frame_count;
    snapshot.idle = waiting_ || caught_up_;
    snapshot.dismissed = dismissed_;
    snapshot.generation = generation_;
    changed = generation_ != seen;
    if (changed) snapshot.lines = lines_;
    return snapshot;
}

// Called with the mutex held. Reaching kMaxCheckRecords also ends the work, which bounds the
// memory a long clip can take.
bool TechnicalChecker::AllMeasured() const {
    return measured_.size() >= static_cast<size_t>(request_.frame_count) || measured_.size() >= kMaxCheckRecords;
}

// Called with the mutex held. Follows the round's list when there is a source of held frames, else
// counts up from frame 0. Frames already measured or tried in this round are passed over; `frame`
// is untouched when false comes back.
bool TechnicalChecker::NextFrame(int32_t& frame) {
    const auto usable = [this](int32_t f) {
        return f >= 0 && f < request_.frame_count && measured_.count(f) == 0 && claimed_.count(f) == 0;
    };
    if (held_) {
        while (round_cursor_ < round_frames_.size()) {
            const int32_t f = round_frames_[round_cursor_++];
            if (usable(f)) {
                frame = f;
                return true;
            }
        }
        return false;
    }
    while (walk_next_ < request_.frame_count) {
        const int32_t f = walk_next_++;
        if (usable(f)) {
            frame = f;
            return true;
        }
    }
    return false;
}

// Holds the mutex except while it waits, fetches the held frames, reads and measures, or notifies.
// The request may be replaced during those gaps, so the loop works on copies of the path and
// compares generations afterwards.
void TechnicalChecker::WorkerLoop(const std::atomic<bool>& stop_asked) {
    if (thread_start_) thread_start_();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_asked.load()) {
        const bool paused = paused_.load();
        if (request_.path.empty() || AllMeasured() || paused || idle_rounds_ >= kMaxIdleRounds) {
            waiting_ = true;
            const uint64_t seen = generation_;
            // Ends on a stop, when nothing blocks the work any more, or when the generation moves
            // while a path is set. In the last case the loop tests its conditions again and may go
            // straight back to waiting.
            wake_.wait(lock, [&] {
                const bool blocked =
                    paused_.load() || AllMeasured() || request_.path.empty() || idle_rounds_ >= kMaxIdleRounds;
                return stop_asked.load() || !((generation_ == seen || request_.path.empty()) && blocked);
            });
            waiting_ = false;
            continue;
        }
        // Frames that could not be measured in the last round get another try in this one.
        claimed_.clear();
        round_cursor_ = 0;
        walk_next_ = 0;
        round_frames_.clear();
        if (held_) {
            const std::string path = request_.path;
            lock.unlock();
            std::vector<int32_t> held = held_(path);
            lock.lock();
            round_frames_ = std::move(held);
        }
        bool found = false;
        const uint64_t round_generation = generation_;
        int32_t frame = 0;
        // NextFrame comes last because it moves the cursor on; tested earlier, it could use up a
        // frame that is then not read.
        while (!paused_.load() && !stop_asked.load() && generation_ == round_generation && !AllMeasured() &&
               NextFrame(frame)) {
            claimed_.insert(frame);
            const std::string path = request_.path;
            const uint64_t generation = generation_;
            lock.unlock();
            // Reading and measuring take the longest, so they run unlocked and do not hold up
            // Start, Read or Dismiss.
            const TcFrameRead read = reader_ ? reader_(path, frame) : TcFrameRead{};
            const FrameCheckStats stats = read.pixels ? ComputeFrameCheckStats(read) : FrameCheckStats{};
            lock.lock();
            // The result may belong to an earlier clip, so it is dropped and the round ends.
            if (generation_ != generation) break;
            if (stats.valid) {
                measured_[frame] = stats;
                found = true;
                caught_up_ = false;
            }
        }
        if (stop_asked.load()) break;
        // The worker only pauses between rounds now, but readers may already take the findings as
        // complete for the frames at hand.
        if (!found && generation_ == round_generation) caught_up_ = true;
        if (found) {
            idle_rounds_ = 0;
            TechnicalCheckLines lines =
                BuildTechnicalCheckLines(measured_, request_.frame_numbers, request_.first_number);
            // New measurements often leave the lines as they were; then the generation stays and
            // nobody is notified.
            if (!(lines == lines_)) {
                lines_ = std::move(lines);
                ++generation_;
                lock.unlock();
                // Called without the lock, so the callback may call Read without a deadlock.
                if (notify_) notify_();
                lock.lock();
            }
        } else if (!paused_.load()) {
            ++idle_rounds_;
        }
        if (!AllMeasured() && !paused_.load() && idle_rounds_ < kMaxIdleRounds) {
            const uint64_t seen = generation_;
            // Gives more frames time to arrive before the next round. `seen` is taken after the
            // worker's own increase, so that one does not cut the wait short.
            wake_.wait_for(lock, std::chrono::milliseconds(2000),
                           [&] { return stop_asked.load() || generation_ != seen; });
        }
    }
}

// The one checker of the process: it reads from the published cache, runs at background priority
// and wakes the main loop when the lines change.
TechnicalChecker& TechnicalCheckInstance() {
    static TechnicalChecker checker(
        ReadFrameForTechnicalCheck, [] { RequestMainLoopWakeBits(0x40); }, [] { SetCurrentThreadBackground(); },
        [](const std::string& path) {
            const RAMCache* cache = g_check_cache.load(std::memory_order_acquire);
            // Without a cache or once the program stops running, the list is empty and the round
            // measures nothing.
            if (cache == nullptr || !RunningFlag().load(std::memory_order_acquire)) return std::vector<int32_t>{};
            std::vector<int32_t> frames = cache->CachedFrameList(path, g_check_layer.load());
            // Sorted so that the frames are measured in clip order.
            std::sort(frames.begin(), frames.end());
            return frames;
        });
    DOVRANE_MAIN_THREAD_STATIC(checker);
    return checker;
}

void PublishTechnicalCheckSource(const RAMCache* cache, int32_t layer) {
    // Pairs with the acquire loads above and below: a worker that sees the pointer also sees what
    // was written to the cache before it was published.
    g_check_cache.store(cache, std::memory_order_release);
    g_check_layer.store(layer);
}

// Takes the cache and layer published at the time of the call, not those from when the check
// started.
TcFrameRead ReadFrameForTechnicalCheck(const std::string& path, int32_t frame) {
    return ReadBandFrame(g_check_cache.load(std::memory_order_acquire), path, frame, g_check_layer.load());
}
