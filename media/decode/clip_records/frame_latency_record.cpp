/*
 * Holds the atomics of one seek measurement: Arm resets and publishes them, and other threads then
 * test against them or stamp them without a lock.
 */
#include "media/decode/clip_records/frame_latency_record.h"

#include "foundation/fnv1a.h"
#include "model/frame_data.h"

uint64_t FrameLatencyRecord::KeyHash(const std::string& key) {
    const uint64_t hash = Fnv1a64(key);
    return hash == 0 ? 1 : hash;
}

bool FrameLatencyRecord::IsSeekProbeTarget(const std::string& path, int32_t frame) const {
    // The cheap frame comparison comes first, so requests for other frames skip building and
    // hashing the key.
    if (frame != watched_frame.load()) return false;
    const uint64_t key = watched_hash.load();
    return key != 0 && KeyHash(FrameID(path).path) == key;
}

void FrameLatencyRecord::Arm(int32_t frame, const std::string& key, double nowSeconds) {
    start_seconds.store(nowSeconds);
    requested_ms.store(-1.0);
    presented_ms.store(-1.0);
    decode_start_seconds.store(0.0);
    decode_end_seconds.store(0.0);
    watched_frame.store(frame);
    watched_hash.store(KeyHash(key));
    // Stored last because StampRequested loads it first: when no measurement ran before, seeing
    // the new target means the start time and cleared stamps are in place.
    target_frame.store(frame);
}

void FrameLatencyRecord::StampRequested(double nowSeconds) {
    if (target_frame.load() < 0 || presented_ms.load() >= 0.0 || requested_ms.load() >= 0.0) return;
    requested_ms.store((nowSeconds - start_seconds.load()) * 1000.0);
}

FrameLatencyRecord& FrameLatency() {
    static auto* const record = new FrameLatencyRecord();
    return *record;
}
