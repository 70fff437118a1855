#pragma once
// The facts of the clips on screen that every tick establishes before the
// clock runs: the frame counts of tracks A and B, the in and out points of
// the current row, the cache and key paths of both tracks, the plan of other
// clips the RAM cache keeps warm, the hints the cache ranks its frames by,
// and the tick's delta time. Main thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class PlaylistManager;
class RAMCache;
struct FilmThreadShared;
struct MainLoopState;
struct PlaybackHint;

// What a track holds, copied out of the shared track records once a tick.
struct TrackSource {
    bool is_movie = false;
    std::string movie_path;
    int32_t movie_frame_count = 0;
    int32_t sequence_count = 0;  // files of the track's image-sequence list
    std::string first_file;      // the key of the frame list: its first file
    int32_t layer = 0;           // the picture layer shown
};

// Reads track 0 (A) or 1 (B) from the process's track records; the movie's
// frame count comes from `film` (0 when null).
TrackSource ReadTrackSource(int track, const FilmThreadShared* film);

// The movie's frame count for a movie, else the files of its sequence.
int32_t TrackFrameCount(const TrackSource& track);
// A's count, or the larger of A's and B's while A/B compare is on.
uint64_t PlayableFrameCount(int32_t count_a, int32_t count_b, bool ab_compare_on);

// Cache path of track A: its movie path, else the current row's path (empty
// when there is no valid current row), else the first file of its list;
// "seq" when none of these exists. Slashes only.
std::string CachePathOfTrackA(const TrackSource& a, const std::string& current_row_path);
// Cache path of track B: its movie path, else "seq_b_" and its first file;
// "seq_b" for an empty track. Slashes only.
std::string CachePathOfTrackB(const TrackSource& b);
// The path a decoded frame of the track carries (normalised like FrameID
// paths): the movie path or the first file; empty for an empty track. Track
// B's sequence frames are keyed under its sequence key.
std::string KeyPathOfTrack(const TrackSource& track, bool trackB);
// The file B's key names: its movie, or the first file of its sequence
// without the sequence prefix.
std::string MediaPathOfTrackBKey(const std::string& key_path_b);

// The current versions of the shots beside A's clip, computed again only when the
// playlist's revisions or A's cache path moved.
struct NeighbourShotPlan {
    std::vector<std::string> paths;
    bool valid = false;
    int64_t playlist_revision = 0;
    int64_t second_revision = 0;
    std::string computed_for;
    uint64_t recompute_count = 0;

    using Collect = std::function<std::vector<std::string>(const std::string& cache_path_a)>;
};

// The memo's paths for A's clip at these revisions, collected again only when
// one of them moved.
const std::vector<std::string>& CurrentNeighbourShotPlan(NeighbourShotPlan& plan, const std::string& cache_path_a,
                                                         int64_t playlist_revision_now, int64_t second_revision_now,
                                                         const NeighbourShotPlan::Collect& collect);

// One row as the keep plan sees it.
struct KeepPlanRow {
    std::string path;          // slashed; empty when the row has none
    int32_t frame_count = -1;  // -1 while not probed
    bool is_video = false;
};

// What the RAM cache keeps beside the clip on screen, rebuilt only when its
// inputs move. Its ordered paths are every row's path and every priority
// path, each once.
struct ClipKeepPlan {
    std::vector<std::pair<std::string, bool>> ordered;  // (path, is movie), each once
    std::vector<int32_t> frame_counts;                  // of each ordered path's last row; 0 for a path no row holds
    size_t non_movie_count = 0;                         // non-movie paths the priority and neighbour stages listed
};

// The lower-cased text after the path's last ".", or the whole path without
// one, is a movie extension.
bool IsMovieByExtension(const std::string& path);

// The plan: the ordered list takes the priority paths, then the rows just
// before and after `current_row`, then every row in playlist order, each path
// the first time it comes, with its frame count.
ClipKeepPlan BuildClipKeepPlan(const std::vector<KeepPlanRow>& rows, const std::vector<std::string>& priority,
                               int32_t current_row);

// The inputs a plan was built from; a plan is stale when any moved.
struct KeepPlanInputs {
    int64_t playlist_revision = 0;
    int64_t second_revision = 0;
    std::string cache_path_a;
    std::vector<std::string> related;
    int32_t current_row = -1;  // -1 for a movie on A
    bool operator==(const KeepPlanInputs&) const = default;
};

// Whether a plan built from `cached` still serves: the same two revisions,
// an equal cache path, an equal related list and the same current row.
bool CacheKeyMatches(const KeepPlanInputs& cached, int64_t playlist_revision, int64_t second_revision,
                     const std::string& cache_path_a, const std::vector<std::string>& related, int32_t current_row);

// Fills `batch` with this tick's pre-cache paths: every path when the ones
// past the first `always` number no more than `count`; otherwise the first
// `always`, then `count` of the rest in turn from `cursor` (wrapping), and the
// cursor moves on by `count` modulo the rest.
void PickWatchBatch(const std::vector<std::string>& paths, size_t always, size_t count, uint64_t& cursor,
                    std::vector<std::string>& batch);

// The frames of a warm clip: the plan's count, at least 1.
int32_t WarmClipFrameCount(int32_t plan_count);

// The process's keep plan and this tick's warm list: the picture clips of
// the plan checked this tick, for the decode-ahead.
struct KeepPlanState {
    KeepPlanInputs inputs;
    bool valid = false;
    uint64_t generation = 0;
    // Worked out once a build, so that a tick that changed nothing costs the
    // same for ten rows as for a thousand: the plan's picture clips other than
    // A's (the first `pictures_always` of them are taken every tick) with
    // their frame counts, and the paths the RAM cache keeps, a new list (and
    // identity) each build. The plan itself, a few copies of every row's
    // path, goes once these are taken from it.
    std::vector<std::string> pictures;
    std::unordered_map<std::string, int32_t> picture_frame_counts;
    size_t pictures_always = 0;
    std::shared_ptr<const std::vector<std::string>> cache_paths;
    uint64_t cursor = 0;
    std::vector<std::pair<std::string, int32_t>> warm;  // clip path, frames
};

// Everything this area keeps between ticks.
struct ClipFacts {
    int32_t frame_count_a = 0;
    int32_t frame_count_b = 0;
    uint64_t playable_count = 0;
    int32_t layer_a = 0;
    int32_t layer_b = 0;

    // The row, playable count and clip swap count of the previous tick, for
    // the in/out restore.
    int64_t previous_row = -2;
    uint64_t previous_playable_count = 0;
    uint64_t previous_clip_swaps = 0;

    std::string cache_path_a = "seq";
    std::string cache_path_b = "seq_b";
    std::string key_path_a;
    std::string key_path_b;

    NeighbourShotPlan related;
    KeepPlanState preload;

    // Tick clock.
    bool tick_clock_started = false;
    bool was_playing = false;
    double tick_time = 0.0;
    double delta_seconds = 0.0;
};

// Step 1 and 3 of the facts: counts, cache and key paths of both tracks.
// Runs first in the facts stretch, after the panels step around full screen.
void EstablishTrackFacts(const TrackSource& a, const TrackSource& b, bool ab_compare_on,
                         const std::string& current_row_path, ClipFacts& facts);

// Restores the row's in and out points when the row, the playable count or
// track A's clip changed, else writes the points back into the row (not while
// a switch is pending: the points are still the old clip's). Runs right after
// EstablishTrackFacts (the stepping keys come next).
void SyncRowInOutPoints(MainLoopState& state, ClipFacts& facts, PlaylistManager& playlist, int32_t current_row);

// The current versions of the shots beside A's clip in the process's version
// matrix, the playlist's rows giving the shots' order.
std::vector<std::string> NeighbourShotVersionsOf(const PlaylistManager& playlist, const std::string& cache_path_a);

// Rebuilds the keep plan when stale (the playlist's generation, the version
// matrix's generation, A's clip or its neighbour shots moved) and picks this
// tick's warm list: the plan's picture clips other than A's, those of the
// priority and neighbour stages every tick, the rest in turns. Runs after
// SyncRowInOutPoints.
void RefreshClipKeepPlan(const MainLoopState& state, PlaylistManager& playlist, int32_t current_row, bool a_is_movie,
                         ClipFacts& facts);

// Frames kept behind the playhead: the smaller of limit / 10 / frame bytes
// and the rate rounded up (24 for a rate not above 0), at least 0.
int32_t FramesKeptBehind(uint64_t limit, uint64_t shown_frame_bytes, double frame_rate);

// The playback state the RAM cache's hint is read from.
struct PlaybackLoopState {
    int32_t loop_mode = 0;  // kLoopOff .. kLoopPingPong
    bool loop_on = false;
    bool continuous = false;  // "Continuous Playback (Play All)"
    bool reverse = false;
    int32_t in_point = -1;
    int32_t out_point = -1;
    int32_t current_frame = 0;
    int32_t current_row = -1;
    int32_t row_count = 0;
    uint64_t playlist_revision = 0;
    int32_t fps_preset_index = 1;
    double custom_fps = 0.0;
    uint64_t frame_bytes = 0;  // one decoded frame of the clip on screen; 0 unknown
    bool dont_wait_incomplete_shots = false;
    int32_t missed_this_pass = 0;
    int32_t missed_last_pass = -1;  // -1 before a first pass
    int32_t passes = 0;
    // The row `step` rows away, wrapping past the ends when asked; -1 when none.
    std::function<int32_t(int32_t step, bool wrap)> neighbour;
};

// Read by the decode threads: whether the range on screen will be played again.
std::atomic<bool>& PlaybackRangeRepeats();

// The hint for this frame; stores the repeat flag on the way. Main thread
// only: it keeps the neighbouring rows between calls.
PlaybackHint RamCachePlaybackHint(bool active, uint64_t cache_limit, const PlaybackLoopState& loop);

// What the RAM cache's ranking needs that the loop state does not hold.
struct CacheHintInputs {
    uint64_t user_limit = 0;     // the user's byte limit (read atomically by the caller)
    int32_t track_b_offset = 0;  // TrackBFrameOffset
    PlaybackLoopState loop;
    // Whose rows' remembered positions rank the frames of clips off screen.
    PlaylistManager* playlist = nullptr;
};

// Hands the cache its hints for this tick. Runs after RefreshClipKeepPlan.
void SetRamCacheHints(const MainLoopState& state, const ClipFacts& facts, const CacheHintInputs& inputs,
                      RAMCache& cache);

// A paused loop that stalled steps the clock by at most `cap`; playing, by the
// whole time, so that playback keeps to the wall clock.
double ClampIdleFrameStep(double step_seconds, bool playing, double cap);

// The tick time and delta: the delta is capped at 0.1 s while paused; the
// first tick of playback starts the clock afresh (`on_playback_start` runs
// then, e.g. to start the audio device). Runs after the decoded-frame intake.
void StepTickClock(bool playing, double now, ClipFacts& facts, const std::function<void()>& on_playback_start);
