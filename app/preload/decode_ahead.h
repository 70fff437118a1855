#pragma once
// Decode-ahead: each tick, after the clock and the uploads, the main loop asks
// the decode workers for the image-sequence frames the viewer will need next
// (the frame on screen now, a window ahead while playing, around the playhead
// while paused) and uses spare RAM-cache room to warm other layers of the
// frame on screen, the start of the next playlist rows and the first frames of
// the shot that plays next. Movies are read ahead by their film threads and
// get no per-frame requests here. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class FrameAsks;
class FrameRequestQueues;
class RAMCache;
struct ClipFacts;
struct MainLoopState;

// Per-tick caps of the preloading.
inline constexpr int32_t kAheadWindowFrames = 25;
inline constexpr int32_t kBehindWindowFrames = 10;
inline constexpr int32_t kOtherLayerRequests = 24;
inline constexpr int32_t kNextRowRequests = 24;
inline constexpr int32_t kNextShotRequests = 4;

// How track B takes part in the requests.
enum class AbRequestMode : int32_t { NoB = 0, BShown = 1, BFirst = 2 };

AbRequestMode AbRequestModeOf(bool ab_compare_on, int32_t frame_count_b, int32_t ab_view);

// The frames a window visits: `steps` steps from `from` in the play
// direction within [in, out]; a step past an end wraps to the other end when
// `wrap`, otherwise the walk stops there.
std::vector<int32_t> StepThroughRange(int32_t from, int32_t steps, bool reverse, int32_t in, int32_t out, bool wrap);

// The other layers of a picture in the order layer + 1, layer - 1, layer + 2,
// layer - 2, ... within 0 .. count - 1.
std::vector<int32_t> OtherLayersOrder(int32_t layer, int32_t count);

// True when `amount` is not 0 and used + amount stays within a tenth of budget.
bool FitsInTenthOfBudget(uint64_t used, uint64_t amount, uint64_t budget);

// The frames of a row warmed ahead of its turn: 0, then N - 1, then by
// halving steps (s, 3s, 5s, ... for s the largest power of two below N, then
// s / 2, ..., 1); each frame once.
std::vector<int32_t> RowPreloadOrder(int32_t frame_count);

// One playlist row as the preloading sees it.
struct PreloadRowFacts {
    std::string path;
    int32_t frame_count = 0;
    bool is_movie = false;
    int32_t preload_frames = 0;  // the precache plan's frames for the row; -2 excluded
};

// The row that plays next with the frames planned for it; none when
// `planned_frames` is 0.
struct NextShotFacts {
    PreloadRowFacts row;
    int32_t planned_frames = 0;
};

// A movie row whose fill of its start was asked for (the film threads read
// movies; the caller starts the fill).
struct MovieRowFill {
    int32_t row = -1;
    std::string path;
    bool operator==(const MovieRowFill&) const = default;
};

// Playlist rows whose planned frames were all in the RAM cache at the row's
// scale when last walked, kept by the caller from tick to tick so a paused
// tick does not look every one of their frames up again. Trusted only while
// the same cache has lost no frame since (RAMCache::RemovalCount); a row is
// matched by what its walk depends on: path, frames planned and scale.
struct SettledPreloadRows {
    struct Row {
        std::string path;
        int32_t frames = 0;
        float scale = 0.0f;
        bool settled = false;
    };
    const RAMCache* cache = nullptr;
    uint64_t removal_count = 0;
    std::vector<Row> rows;
};

struct DecodeAheadInputs {
    int32_t track_b_offset = 0;
    bool a_is_movie = false;
    bool b_is_movie = false;
    int32_t current_row = -1;
    float proxy_scale = 1.0f;  // the scale in effect for A's clip
    // The frames ahead a request of A's clip needs to arrive in time, from
    // how long its frames waited lately; the window ahead never falls short of it.
    int32_t lead_frames = 0;
    std::vector<std::string> layers_of_a;        // empty for a movie
    SettledPreloadRows* settled_rows = nullptr;  // optional
    // The playlist rows in order, read while paused; the next shot, read
    // while a playlist plays.
    std::vector<PreloadRowFacts> rows;
    NextShotFacts next_shot;
};

// One tick's requests, after the clock and the uploads (and after publishing
// to the film threads), in priority order. The stages run in the order
// below; while paused the step fills the clips on screen coarse to fine
// between the first and the second, and preloads track B's neighbouring
// versions between the second and the third. Each stage does nothing when
// the clip has no frames or the playback state is not its own.
class DecodeAheadTick {
public:
    DecodeAheadTick(const MainLoopState& state, const ClipFacts& facts, const DecodeAheadInputs& inputs,
                    RAMCache& cache, FrameRequestQueues& requests, FrameAsks& asks);

    // Whether the paused stages (and the step's fills between them) run.
    bool Paused() const;
    // The frames on screen, then the window ahead (playing) or around (paused) the playhead.
    void RequestAroundPlayhead();
    // Paused: other layers of the frame on screen, within a tenth of the cache.
    void RequestOtherLayers();
    // Paused: the start of the following rows; a movie row's fill is noted in MovieFills().
    void RequestNextRows();
    // Last: the warm paths at the playhead and, playing a playlist, the first frames of the next shot.
    void RequestWarmAndNextShot();
    const std::vector<MovieRowFill>& MovieFills() const { return movie_fills_; }

private:
    bool BShown() const;
    void A(int32_t frame, const std::string& path, int32_t priority);
    void B(int32_t frame_a, int32_t priority);
    void Warm(int32_t frame);
    void RequestWhilePlaying();
    void RequestWhilePaused();
    enum class RowFrame { Cached, InFlight, Posted };
    RowFrame RequestRowFrame(const std::string& path, int32_t frame, float scale);
    void RefreshSettledRows(int32_t row_count);
    bool IsSettled(int32_t index, const std::string& path, int32_t frames, float scale) const;
    void MarkSettled(int32_t index, const std::string& path, int32_t frames, float scale);
    void RequestNextShot();

    const MainLoopState& state_;
    const ClipFacts& facts_;
    const DecodeAheadInputs& inputs_;
    RAMCache& cache_;
    FrameRequestQueues& requests_;
    FrameAsks& asks_;
    const int32_t count_;
    const AbRequestMode mode_;
    std::vector<MovieRowFill> movie_fills_;
};
