/*
 * Finds or makes a clip's ring of waits in a table under a mutex, records waits into it and works
 * out from them how early to request frames. The table holds weak references, so it never keeps a
 * ring alive. Samples are written and read through atomics without the mutex, and the ring's count
 * tells readers which slots are filled.
 */
#include "media/cache/clip_latency_ring.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

constexpr int64_t kLongestWaitMs = 60000;

// Below this many entries the table is never swept.
constexpr std::size_t kFewestToSweep = 64;

// A ring lives as long as a frame of its clip does; the map only finds it.
struct LatencyRings {
    std::mutex mutex;
    std::unordered_map<std::string, std::weak_ptr<ClipLatencyRing>> by_key;
    std::size_t sweep_at = kFewestToSweep;
};

// Drops the entries of clips none of whose frames are left, once the map has
// doubled since the last sweep, so the work stays constant per new entry.
void SweepGoneClips(LatencyRings& rings) {
    if (rings.by_key.size() < rings.sweep_at) return;
    std::erase_if(rings.by_key, [](const auto& entry) { return entry.second.expired(); });
    // With 50 clips left the next sweep waits for 100 entries; with 10 left, for 64.
    rings.sweep_at = std::max(kFewestToSweep, rings.by_key.size() * 2);
}

LatencyRings& Rings() {
    // Never deleted, so the table and its mutex stay usable while other static objects are
    // destroyed at exit.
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
    std::weak_ptr<ClipLatencyRing>& slot = rings.by_key[key];
    std::shared_ptr<ClipLatencyRing> ring = slot.lock();
    if (!ring) {
        ring = std::make_shared<ClipLatencyRing>();
        slot = ring;
        // The slot is filled before the sweep and `ring` holds the new object, so the sweep cannot
        // drop the entry just made.
        SweepGoneClips(rings);
    }
    return ring;
}

std::size_t detail::ClipLatencyEntriesForTest() {
    LatencyRings& rings = Rings();
    std::lock_guard lock(rings.mutex);
    return rings.by_key.size();
}

void RecordFrameClaimLatency(const FrameData& frame, int64_t now_ms) {
    if (!frame.latency_ring) return;
    ClipLatencyRing& ring = *frame.latency_ring;
    // A clock that stepped back gives 0, a wait past a minute the minute.
    const int64_t waited = std::clamp<int64_t>(now_ms - frame.requested_ms, 0, kLongestWaitMs);
    const uint32_t slot = ring.count.load(std::memory_order_relaxed) % ClipLatencyRing::kSlots;
    ring.samples_ms[slot].store(static_cast<uint32_t>(waited), std::memory_order_relaxed);
    // Raised only after the sample is stored; with the acquire load in ClipLatencySamples, a
    // reader that sees the new count also sees that sample.
    ring.count.fetch_add(1, std::memory_order_release);
}

std::vector<uint32_t> ClipLatencySamples(const ClipLatencyRing& ring) {
    const uint32_t count = ring.count.load(std::memory_order_acquire);
    const uint32_t held = std::min(count, ClipLatencyRing::kSlots);
    std::vector<uint32_t> samples;
    samples.reserve(held);
    // With a count of 20 and 16 slots this reads 4 to 19, that is slots 4 to 15 and then 0 to 3.
    // Comparing with != keeps the loop right when the unsigned count wraps.
    for (uint32_t i = count - held; i != count; ++i)
        samples.push_back(ring.samples_ms[i % ClipLatencyRing::kSlots].load(std::memory_order_relaxed));
    return samples;
}

std::shared_ptr<ClipLatencyRing> FindClipLatencyRing(const std::string& key) {
    LatencyRings& rings = Rings();
    std::lock_guard<std::mutex> lock(rings.mutex);
    const auto found = rings.by_key.find(key);
    // An entry whose frames are gone but which is not yet swept gives null too.
    return found == rings.by_key.end() ? nullptr : found->second.lock();
}

int32_t ClipLatencyLeadFrames(std::vector<uint32_t> samples, double fps) {
    constexpr int32_t kHeldAndShown = 2;
    constexpr int32_t kMostLead = 48;
    if (samples.empty()) return kHeldAndShown;
    std::sort(samples.begin(), samples.end());
    // For 16 samples 17 * 9 / 10 is 15, so index 14, the second largest, is taken.
    const std::size_t at = std::max<std::size_t>(static_cast<std::size_t>((samples.size() + 1) * 9 / 10), 1) - 1;
    const double rate = fps > 0.0 ? fps : 24.0;
    const double frames = std::ceil(static_cast<double>(samples[std::min(at, samples.size() - 1)]) * rate / 1000.0);
    // A wait of 100 ms at 24 fps is 2.4 frames, rounded up to 3, plus 2 gives 5. Clamping before
    // the cast keeps a huge rate within int32_t.
    return static_cast<int32_t>(std::clamp(frames + kHeldAndShown, 1.0, static_cast<double>(kMostLead)));
}
