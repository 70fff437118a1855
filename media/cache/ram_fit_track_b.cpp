/*
 * Holds the fit's latest item behind one mutex, and answers a byte query from it only when path,
 * state and scale all match.
 */
#include "media/cache/ram_fit_track_b.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {

constexpr float kTrackBScaleTolerance = 0.01f;

struct PublishedTrackB {
    std::mutex mutex;
    RamFitTrackBItem item;
};

PublishedTrackB& Published() {
    // Allocated once and never deleted, so the mutex outlives static destruction at exit.
    static auto* const published = new PublishedTrackB();
    return *published;
}

}  // namespace

void PublishRamFitTrackBItem(RamFitTrackBItem item) {
    std::lock_guard<std::mutex> lock(Published().mutex);
    Published().item = std::move(item);
}

uint64_t MeasuredFiguresOfRow(const std::string& path, float scale) {
    std::lock_guard<std::mutex> lock(Published().mutex);
    const RamFitTrackBItem& item = Published().item;
    if (path.empty() || path != item.path || !item.measured || item.streamed) return 0;
    // A plan at 0.5 answers a query for 0.505, but not one for 0.25.
    if (scale > 0.0f && std::fabs(item.plan_scale - scale) > kTrackBScaleTolerance) return 0;
    return item.plan_bytes;
}
