#pragma once
// The guarded way to request one frame: RequestFrame clamps the frame to its
// clip, leaves movies to the film threads, skips frames already in RAM at the
// scale they would be decoded at (or refused by the cache's budget), and
// posts only a key that is not already in flight.
#include <cstdint>
#include <string>
#include <unordered_map>

class FrameRequestQueues;
class RamCacheAccess;
struct DecodeTrackFacts;
struct FrameLatencyRecord;
struct TrackMovieState;

// The main loop's view of the tracks for one tick. Null members mean "none"
// (no clip, no cache); null process-wide members mean the process's own.
struct FrameRequestContext {
    // Frame counts of the extra paths requested by path this tick.
    const std::unordered_map<std::string, int32_t>* path_frame_counts = nullptr;
    const int32_t* frame_count_a = nullptr;
    const int32_t* frame_count_b = nullptr;
    const std::string* media_key_a = nullptr;
    const std::string* media_key_b = nullptr;
    RamCacheAccess* ram_cache = nullptr;

    FrameRequestQueues* queues = nullptr;
    const TrackMovieState* movies = nullptr;
    DecodeTrackFacts* tracks = nullptr;
    FrameLatencyRecord* latency = nullptr;
};

// Requests `frame` of the clip on track A or B (`trackB`), or of `path` when
// it is not empty (layer and in-flight set of the chosen track; explicit paths
// use track A's set and movie flag). True when a request was posted:
// - a path not in the context's counts has 1 frame; a count of 0 or less, a
//   track without frames or media key, or a track showing a movie posts nothing;
// - the frame is clamped to the clip;
// - a frame the cache holds at the decode scale, or whose reservation would
//   still pass the RAM limit, is not posted; an explicit path's scale is the
//   proxy tier the player holds for it (ProxyScaleFor, measured in the
//   background while automatic), a track's the scale in force;
// - a key already in flight is not posted again. A key of an explicit path
//   while track A shows a movie is inserted but not posted, and stays until
//   the set is cleared.
// Requests of track A and of explicit paths for the running latency
// measurement's target frame stamp its "requested_ms".
bool RequestFrame(const FrameRequestContext& context, int32_t frame, bool trackB, const std::string& path,
                  int32_t priority);

// Where a tick's frame asks go, what the decode side holds of them, and the
// scale a clip's frames are decoded at: the decode workers' guarded request
// path in the player; tests and benchmarks put a recorder in its place.
class FrameAsks {
public:
    virtual ~FrameAsks() = default;
    // RequestFrame's arguments and answer.
    virtual bool Ask(int32_t frame, bool trackB, const std::string& path, int32_t priority) = 0;
    // Asked only of a clip the caller is about to request; in the player an
    // automatic scale not yet known starts the clip's measurement.
    virtual float DecodeScaleOf(const std::string& path) = 0;
    // The size of a track's in-flight set.
    virtual uint64_t InFlightCount(bool trackB) = 0;
    // Empties the priority 0 and 1 queues, forgetting what they held.
    virtual void DrainLowerQueues() = 0;
};

// The asks through RequestFrame over `context`, which must outlive it; the
// scale is ProxyScaleFor's (measured in the background); the in-flight sets are the context's queues', else the
// process's, and the queues drained the process's.
class GuardedFrameAsks : public FrameAsks {
public:
    explicit GuardedFrameAsks(const FrameRequestContext& context) : context_(context) {}
    bool Ask(int32_t frame, bool trackB, const std::string& path, int32_t priority) override {
        return RequestFrame(context_, frame, trackB, path, priority);
    }
    float DecodeScaleOf(const std::string& path) override;
    uint64_t InFlightCount(bool trackB) override;
    void DrainLowerQueues() override;

private:
    const FrameRequestContext& context_;
};
