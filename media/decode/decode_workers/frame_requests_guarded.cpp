/*
 * Decides whether one wanted frame is worth posting to the decode workers. RequestFrame works out
 * the clip's length and media key, builds the request, asks the RAM cache about it and only then
 * enters it in flight and posts it. GuardedFrameAsks offers the same path behind an interface,
 * over a context it refers to but does not own. Null process-wide members of the context fall back
 * to the process's own objects.
 */
#include "media/decode/decode_workers/frame_requests_guarded.h"

#include <algorithm>

#include "foundation/debug_log.h"
#include "media/cache/proxy_fit.h"
#include "media/cache/ram_cache_access.h"
#include "media/decode/proxies/clip_measure.h"
#include "media/decode/decode_workers/decode_workers_tracks.h"
#include "media/decode/clip_records/frame_latency_record.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/decode/tracks/track_movie_state.h"

namespace {

// The frames of the clip a request is for; 0 or less means "post nothing".
int32_t FrameCountFor(const FrameRequestContext& context, bool trackB, const std::string& path, bool shows_movie) {
    if (!path.empty()) {
        if (context.path_frame_counts == nullptr) return 1;
        const auto found = context.path_frame_counts->find(path);
        // A path without a listed count is treated as a single picture, so a request for its frame
        // 57 is clamped to frame 0.
        return found == context.path_frame_counts->end() ? 1 : found->second;
    }
    if (shows_movie) return 0;  // the film threads decode movies
    const int32_t* count = trackB ? context.frame_count_b : context.frame_count_a;
    return count ? *count : 0;
}

std::string MediaKeyFor(const FrameRequestContext& context, bool trackB, const std::string& path) {
    if (!path.empty()) return path;
    const std::string* key = trackB ? context.media_key_b : context.media_key_a;
    return key ? *key : std::string();
}

}  // namespace

bool RequestFrame(const FrameRequestContext& context, int32_t frame, bool trackB, const std::string& path,
                  int32_t priority) {
    FrameRequestQueues& queues = context.queues ? *context.queues : FrameRequests();
    const TrackMovieState& movies = context.movies ? *context.movies : TrackMovies();
    DecodeTrackFacts& tracks = context.tracks ? *context.tracks : DecodeTracks();
    FrameLatencyRecord& latency = context.latency ? *context.latency : FrameLatency();

    const bool explicit_path = !path.empty();
    const bool track_b_set = trackB && !explicit_path;
    // Only the track's own clip can be its film thread's movie: a request
    // naming another clip (a row kept warm) goes to the workers, or it would
    // stay in flight unposted and refuse that clip's frame once it is on screen.
    const bool shows_movie = !explicit_path && (trackB ? movies.movie_b.load() : movies.movie_a.load());

    const int32_t count = FrameCountFor(context, trackB, path, shows_movie);
    // Must come before the clamp below: with a count of 0 its upper bound would be -1, under the
    // lower bound, which std::clamp does not allow.
    if (count <= 0) return false;
    const std::string key = MediaKeyFor(context, trackB, path);
    if (key.empty()) return false;
    // With 100 frames, a request for 120 becomes 99 and one for -3 becomes 0, so requests past an
    // end share one key and are posted once.
    const FrameID request(key, std::clamp(frame, 0, count - 1), tracks.Track(trackB).current_layer.load());

    float scale = PlaybackProxyScale().load();
    if (explicit_path) scale = ProxyScaleFor(path, false, false);

    // The cache is asked before the key goes in flight. In the other order a frame refused here
    // would leave its key in the set with no request behind it, and later asks for it would be
    // turned away. A true answer from ClaimReservation counts as a refusal.
    if (context.ram_cache &&
        (context.ram_cache->HasFrameAtScale(request, scale) || context.ram_cache->ClaimReservation(request, scale))) {
        return false;
    }
    if (!queues.InsertAndPost(request, track_b_set, !shows_movie, priority)) return false;
    if (shows_movie) return false;
    if (!track_b_set && request.frame == latency.target_frame.load()) latency.StampRequested(SecondsSinceStart());
    return true;
}

float GuardedFrameAsks::DecodeScaleOf(const std::string& path) { return ProxyScaleFor(path, false, false); }

uint64_t GuardedFrameAsks::InFlightCount(bool trackB) {
    const FrameRequestQueues& queues = context_.queues != nullptr ? *context_.queues : FrameRequests();
    return static_cast<uint64_t>(queues.InFlightCount(trackB));
}

void GuardedFrameAsks::DrainLowerQueues() { DrainLowerFrameRequestQueues(); }
