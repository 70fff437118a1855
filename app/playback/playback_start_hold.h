#pragma once
// The playback start hold: with whole clips kept in RAM and a movie on track
// A, the first moments of playback wait until the frames about to be shown
// are in the RAM cache, so playback does not start with a stutter. It runs
// each tick in the playback part, right after the wait-for-cache gate, and
// its answer is one of the holds that keep the clock from stepping. A movie
// that never opens, or frames that never arrive, hold at most 1 s (0.5 s
// once the clip was ready to be checked); after that playback goes on
// unheld until it stops.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class RAMCache;
struct FilmThreadShared;
struct PlaybackAudioState;

// Frames to check ahead of the playhead: the movie fill's decode latency
// plus 4, 5 while no latency is measured, never more than 64.
inline constexpr int32_t kStartHoldFramesUnmeasured = 5;
inline constexpr int32_t kStartHoldFramesExtra = 4;
inline constexpr int32_t kStartHoldFramesMost = 64;
inline constexpr double kStartHoldMostSeconds = 1.0;
inline constexpr double kStartHoldAfterReadySeconds = 0.5;
inline constexpr float kStartHoldScaleTolerance = 0.01f;

// The part of the play range the frames to check are walked through.
struct StartHoldRange {
    int32_t frame_count = 0;
    int32_t frame_on_screen = 0;
    int32_t in_point = 0;
    int32_t out_point = -1;  // the last frame when unset or out of range
    bool reverse = false;
    int32_t loop_mode = 1;       // 0 off, 1 single clip, 2 playlist, 3 back and forth
    bool loop_flag = false;      // the loop toggle, honoured in every mode but 3
    int32_t decode_latency = 0;  // the movie fill's, in frames; 0 unmeasured
};

// The frames the start hold waits for, in play order from the playhead
// (clamped into the range), wrapping at an end when looping.
std::vector<int32_t> StartHoldFrames(const StartHoldRange& range);

// True when a clip's stored proxy scale is set and differs from the wanted one.
bool IsScaleMismatched(float stored_scale, float wanted_scale);

// The hold's own state; one per process.
struct MovieStartHold {
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kHolding = 1;
    static constexpr int32_t kDone = 2;

    int32_t state = kIdle;
    double first_time = -1.0;  // when the holding phase first asked to wait
    double ready_time = -1.0;  // when the clip was first ready to be checked frame by frame

    // Decides this tick's hold. `cache_holds` answers whether every listed
    // frame of the clip is cached at layer 0.
    bool Update(bool playing, bool gate_waiting, bool should_wait, bool wait_without_frame_check, double now,
                const StartHoldRange& range, const std::function<bool(const std::vector<int32_t>&)>& cache_holds);
};

// What track A's movie thread publishes about the clip it has open.
struct MovieThreadReading {
    uint64_t clip_hash = 0;
    int32_t readiness = -1;      // -1 while opening, then 0 or 1
    int32_t decode_latency = 0;  // frames, 1..48 once the movie fill has timed its decodes; 0 before
};

// Track A's reading: the thread's clip and readiness, and the lead its movie
// fill measured from its recent decode times.
MovieThreadReading ReadTrackAMovieThread(FilmThreadShared& film);

// Everything the hold reads in one tick.
struct MovieStartInputs {
    bool playing = false;
    int32_t gate_state = 0;     // 0 off, 1 waiting, 2 gave up
    std::string movie_path_a;   // "" when track A holds no movie
    float wanted_scale = 1.0f;  // the decode scale the movie is asked at
    bool preload_all_to_ram = false;
    double now = 0.0;      // seconds of a steady clock, read when the hold runs
    StartHoldRange range;  // frame_count: the movie's, below 1 while unknown
    MovieThreadReading movie;
};

// The hold with what it publishes for other threads.
struct MovieStartContext {
    MovieStartHold hold;
    std::string movie_path;  // track A's movie as last seen
    std::string clip_key;    // its normalised key
    // FNV-1a 64 of the key, for the movie thread to tell whether it works on
    // the clip on screen.
    std::atomic<uint64_t> published_key_hash{0};
};

// The process's context.
MovieStartContext& SharedMovieStartContext();

// True while playback must be held. While the clip's held frames are at
// another scale than the one asked for, the frames about to arrive are not
// the cached ones, so the hold waits its second without looking at the cache.
// The cache is asked about the clip key at layer 0 (AllFramesReady, StoredScaleOf).
bool HoldMovieStartForCache(MovieStartContext& context, const MovieStartInputs& inputs, const RAMCache& cache);

// While the wait-for-cache gate or the start hold keeps the clock still
// (`held`), the sound waits with it instead of running ahead and jumping
// back, and track A's movie fill works from the playhead, where the frames
// the hold waits for are. Each tick.
void PublishPlaybackHeld(bool held, FilmThreadShared& film, PlaybackAudioState& audio);
