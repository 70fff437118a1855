#pragma once
// While paused, spare RAM-cache room is spent on what the user is likely to
// look at next: the other layers of the picture on screen, the previous and
// the next version of track B's shot in an A/B comparison, and a movie on
// track B through its own fill thread. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/frame_id.h"
#include "versions/shot_versions.h"

class FrameRequestQueues;
class RAMCache;
struct TrackMovieState;

// This tick's facts for the neighbour-version preload.
struct NeighbourVersionTick {
    bool ab_on = false;
    bool preload_b_versions = false;  // the preference "preload_b_versions"
    bool b_is_movie = false;
    uint64_t frame_count_b = 0;
    int32_t frame_on_screen = 0;  // A's frame
    int32_t b_offset = 0;         // CurrentFrameCached()
    std::string path_a;           // the clips' keys
    int32_t layer_a = 0;
    std::string path_b;
    int32_t layer_b = 0;
    float proxy_scale = 1.0f;
};

// Track B's cache key of frame `frame` of the image sequence at `path`:
// false for a movie, beyond the sequence's end, or while its files are not
// yet known (a scan is then started, and a later run finds them).
bool TrackBFrameKey(const std::string& path, int32_t frame, FrameID& key);

// Whether the neighbour-version preload may run this tick: A/B on with the
// preference, B a known sequence and the cache below 0.92 of its limit. B's
// versions are collected only once this passes.
bool NeighbourVersionsWanted(const NeighbourVersionTick& tick, const RAMCache& cache);

// Posts the frame under the playhead of B's next and previous versions in
// `list` (keyed as track B keys them) at priority 0 on track A's in-flight
// set, within a tenth of the cache limit shared with A's other layers, while
// NeighbourVersionsWanted. Gives the number of requests posted. So the
// version keys on B show a neighbour at once when its frame is in RAM.
int32_t PreloadTrackBVersionNeighbours(const NeighbourVersionTick& tick, const ShotVersionList& list, RAMCache& cache,
                                       FrameRequestQueues& queues);

// Keeps a movie on track B in the RAM cache: hands its path to the movie
// fill (row -1) while A/B is on and B shows a movie.
void KeepTrackBMovieCached(bool ab_on, const TrackMovieState& movies,
                           const std::function<void(int32_t row, const std::string& path)>& start_video_cache_fill);
