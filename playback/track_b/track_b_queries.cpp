/*
 * Answers two questions about track B cheaply: its bytes in the RAM cache, from a figure measured
 * again only at intervals, and which of its frames have been noted as ready, from a mutex-guarded
 * set that must be emptied when the source changes.
 */
#include "playback/track_b/track_b_queries.h"

#include <atomic>

#include "model/ram_cache_queries.h"
#include "platform/main_thread.h"

namespace {

constexpr double kRamRemeasureSeconds = 0.25;

struct RamFigure {
    std::atomic<uint64_t> bytes{0};
    double measured_at = -1.0;  // interface thread only; below 0 until the first walk
};

RamFigure& LastRamFigure() {
    static RamFigure figure;
    DOVRANE_MAIN_THREAD_STATIC(figure);
    return figure;
}

}  // namespace

uint64_t TrackBRamBytes(const TrackBRamContext& context) {
    if (!context.ab_on || context.cache == nullptr || context.key_b.empty() || context.key_b == context.key_a) return 0;
    RamFigure& figure = LastRamFigure();
    // After a walk at 10.0 s, a call at 10.2 s returns the stored bytes and one at 10.3 s walks
    // again; the start value of -1 makes the first call measure.
    if (figure.measured_at < 0.0 || context.now_seconds - figure.measured_at > kRamRemeasureSeconds) {
        figure.bytes.store(context.cache->BytesOfClip(context.key_b));
        figure.measured_at = context.now_seconds;
    }
    return figure.bytes.load();
}

void TrackBReadyFrames::Note(int32_t frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A frame noted twice is held, and counted, once.
    frames_.insert(frame);
}

bool TrackBReadyFrames::Has(int32_t frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.count(frame) != 0;
}

size_t TrackBReadyFrames::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

void TrackBReadyFrames::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
}

TrackBReadyFrames& ReadyFramesOfB() {
    static TrackBReadyFrames frames;
    DOVRANE_MAIN_THREAD_STATIC(frames);
    return frames;
}
