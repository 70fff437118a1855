#include "media/cache/clip_latency_ring.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <unordered_map>

namespace {

constexpr int64_t kLongestWaitMs = 60000;

struct LatencyRings {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<ClipLatencyRing>> by_key;
};

LatencyRings& Rings() {
    static auto* const rings = new LatencyRings();
    return *rings;
}

}  // namespace

int64_t SteadyClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<ClipLatencyRing> ClipLatencyRingFor(const std::string& key) {
    LatencyRings& rings = Rings();
    std::lock_guard lock(rings.mutex);
    std::shared_ptr<ClipLatencyRing>& ring = rings.by_key[key];
    if (!ring) ring = std::make_shared<ClipLatencyRing>();
    return ring;
}

void RecordFrameClaimLatency(const FrameData& frame, int64_t now_ms) {
    if (!frame.latency_ring) return;
    ClipLatencyRing& ring = *frame.latency_ring;
    // A clock that stepped back gives 0, a wait past a minute the minute.
    const int64_t waited = std::clamp<int64_t>(now_ms - frame.requested_ms, 0, kLongestWaitMs);
    const uint32_t slot = ring.count.load(std::memory_order_relaxed) % ClipLatencyRing::kSlots;
    ring.samples_ms[slot].store(static_cast<uint32_t>(waited), std::memory_order_relaxed);
    ring.count.fetch_add(1, std::memory_order_release);
}

std::vector<uint32_t> ClipLatencySamples(const ClipLatencyRing& ring) {
    const uint32_t count = ring.count.load(std::memory_order_acquire);
    const uint32_t held = std::min(count, ClipLatencyRing::kSlots);
    std::vector<uint32_t> samples;
    samples.reserve(held);
    for (uint32_t i = count - held; i != count; ++i)
        samples.push_back(ring.samples_ms[i % ClipLatencyRing::kSlots].load(std::memory_order_relaxed));
    return samples;
}
