#pragma once
// The measurement of one seek: how long the frame the user jumped to took to
// be requested, decoded and shown. The main loop arms it with the target
// frame; RequestFrame stamps the request time and the decode worker that
// serves the watched request stamps its decode start and end. Every field is
// atomic: the main loop and the workers write it from their own threads.
#include <atomic>
#include <cstdint>
#include <string>

struct FrameLatencyRecord {
    std::atomic<int32_t> target_frame{-1};  // negative while no measurement runs
    std::atomic<double> start_seconds{0.0};
    std::atomic<double> requested_ms{-1.0};
    std::atomic<double> presented_ms{-1.0};

    // The watched request of the decode workers.
    std::atomic<int32_t> watched_frame{-1};
    std::atomic<uint64_t> watched_hash{0};  // 0: nothing watched
    std::atomic<double> decode_start_seconds{0.0};
    std::atomic<double> decode_end_seconds{0.0};

    // The hash of a request key as the watch compares it: FNV-1a of the key,
    // never 0 (0 tells that nothing is watched).
    static uint64_t KeyHash(const std::string& key);

    // Whether `frame` of the clip at `path` is the frame this measurement
    // waits on; the path is taken as the request key it names.
    bool IsSeekProbeTarget(const std::string& path, int32_t frame) const;

    // Starts a measurement of `frame` of the clip whose request key is `key`.
    void Arm(int32_t frame, const std::string& key, double nowSeconds);

    // Sets "requested_ms" once per measurement: only while one runs, nothing
    // was presented yet and it is still unset.
    void StampRequested(double nowSeconds);
};

// The process's one record.
FrameLatencyRecord& FrameLatency();
