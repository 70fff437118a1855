/*
 * Times one watched frame against the moment it was armed. Arm clears the earlier stamps, and
 * StampRequested then records the first request in milliseconds: armed at 10.0 s and requested at
 * 10.25 s gives 250.
 */
#include "media/decode/frame_latency_record.h"

#include "foundation/fnv1a.h"

uint64_t FrameLatencyRecord::KeyHash(const std::string& key) { return Fnv1a64(key); }

void FrameLatencyRecord::Arm(int32_t frame, const std::string& key, double nowSeconds) {
    start_seconds.store(nowSeconds);
    requested_ms.store(-1.0);
    presented_ms.store(-1.0);
    decode_start_seconds.store(0.0);
    decode_end_seconds.store(0.0);
    watched_frame.store(frame);
    watched_hash.store(KeyHash(key));
    // Stored last, so a thread that reads this new target also sees the start time and the cleared
    // stamps above.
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
