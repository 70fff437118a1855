#pragma once
// The intra fill: a movie whose every frame is a key frame (ProRes, DNxHR,
// Motion-JPEG ...) can be decoded anywhere after a seek, so while it is on
// track A several "qj-video-cache" workers, each with its own decoder, read
// its frames into the RAM cache ahead of the playhead (the whole clip, coarse
// to fine, while paused). One fill runs per path; the workers share a claim
// run table with each other and with the film threads so no two decode one
// frame, and each writes why it waits into the fill-state table that "status"
// reports. Fills are jobs of a fixed set of workers over a queue. Off screen, a movie fills only while the preload
// window holds its row, with at most four such fills decoding at once, from
// its start (the frames the window wants, else two seconds) before the rest.
// A movie that is not intra-only has only its start read, in order, while it
// is off screen; its film thread reads the rest.
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The decode runs of one fill's workers, by the frame each starts at: a run
// going at a scale is not started twice, and an ended one is left alone for
// five seconds at that scale (a new scale takes it over at once). Its own
// mutex serialises the workers.
struct FillRunTable {
    struct Run {
        float scale = 1.0f;
        bool running = false;
        int64_t retry_ms = 0;    // 0 while running
        int64_t claimed_ms = 0;  // when the running one was claimed
    };
    static constexpr int64_t kRetryAfterMs = 5000;
    mutable std::mutex mutex;
    std::map<int32_t, Run> runs;
};

// False, nothing changed, while the run at `first` goes or waits at this
// scale; otherwise drops the idle runs that are due and claims this one.
bool ClaimFillRun(FillRunTable& table, int32_t first, float scale, int64_t now_ms);
// The run at `first` ends, when it is still the one at this scale.
void FinishFillRun(FillRunTable& table, int32_t first, float scale, int64_t end_ms);
// True while the run at `first` goes or waits at this scale: the fill skips it.
bool FillRunHeld(const FillRunTable& table, int32_t first, float scale, int64_t now_ms);
// True while any run at this scale goes.
bool FillRunGoing(const FillRunTable& table, float scale);
// The film thread's claim of the frame it is about to decode: refused only
// while another run at `first` goes at this scale (`running_since_ms` is then
// when that one was claimed); a finished run's wait does not hold it back.
// Drops the idle runs that are due, as ClaimFillRun. Ended with FinishFillRun, which keeps the fill off the frame while
// it is on its way to the cache.
bool ClaimRunForFilm(FillRunTable& table, int32_t first, float scale, int64_t now_ms, int64_t& running_since_ms);

// Memory refusals of one worker's decodes: a refused frame is tried once
// more, and skipped after its second refusal in a row.
struct FillRefusalTally {
    int64_t last_refused = INT64_MIN;
    int32_t repeats = 0;
    int64_t refusals = 0;
    int64_t skipped = 0;

    // Runs `decode` for the frame: 0 decoded, 1 failed, 2 skipped after refusals.
    // `refused` reports each refusal (an allocation that threw).
    int32_t DecodeFillFrameWithRetry(int32_t frame, const std::function<bool()>& decode,
                                     const std::function<void()>& refused);
};

using FrameSettled = std::function<bool(int32_t frame)>;

// The first frame along playback from `playhead` (offsets `start_offset` ..
// `limit` - 1, backwards when `reverse`, wrapping inside the in and out
// points when `wrap`) that is not settled; -1 when none. An out point below
// the in point, or a playhead outside them, walks the whole clip; a limit of
// 0 or less, or past the range, is the range.
int32_t NextFrameAlongPlayback(int32_t count, int32_t playhead, bool reverse, bool wrap, int32_t start_offset,
                               int32_t limit, int32_t in_point, int32_t out_point, const FrameSettled& settled);

// From `start`: the start, the frame before it, then every s-th frame for s
// the largest power of two below the count, halving down to 1; the first
// that is not settled, -1 when none.
int32_t NextFrameCoarseToFine(int32_t count, int32_t start, const FrameSettled& settled);

// The 90th percentile of the newest 16 decode-to-RAM samples (rank
// floor(0.9 (n + 1)), counted from 1); -1 without a sample.
int32_t DecodeTimeP90(std::vector<int32_t> samples_ms);
// Frames past the playhead the fill starts at while track A plays: the
// decode-to-RAM latency (`p90_ms`, or twice `fallback_ms` while there is no
// sample, p90 < 0) in frames at `fps` (24 when not positive), plus 2; 1..48.
int32_t IntraFillLeadFrames(int32_t p90_ms, int32_t fallback_ms, double fps);

// Decoded frames that may wait for the main loop before the fill pauses: a
// twentieth of the RAM limit in frames of `frame_bytes`, 2..16 (16 while the
// frame size is unknown).
int32_t FramesInFlightCap(uint64_t frame_bytes, uint64_t effective_limit);

// The share of the RAM cache's limit at which the fills stop (the RAM soft
// limit): past it only the playing clip keeps a window ahead of the playhead.
inline constexpr double kFillSoftLimitShare = 0.85;

// Frames the fill wants ready ahead of the playhead: one second of frames
// (the rate rounded up, 24 when not above 0) plus max(ahead, 1).
int32_t ReadAheadFrameTarget(int32_t frames_ahead, double fps);
// Frames that fit in 15 % of `budget_bytes`: between 1 and `limit`; the limit
// itself when a frame's size is unknown (0).
int32_t FramesFittingCacheShare(int32_t limit, uint64_t budget_bytes, uint64_t frame_bytes);
// Frames the playing clip fills ahead of the playhead once RAM is at its soft
// limit: the read-ahead target as far as the cache share holds it, and never
// less than the lead + 2, since the window starts past the frames the film
// thread reads itself.
int32_t FillWindowLength(double fps, int32_t lead, uint64_t limit, uint64_t frame_bytes);
// The frame an off-screen fill takes instead of `picked`: with a budget, the
// first unsettled frame below it (-1 when all are); otherwise, off screen,
// the first unsettled frame of the first two seconds at `fps` (24 when not
// positive), else `picked`. On screen without a budget: `picked`.
int32_t LimitToPreloadBudget(int32_t picked, int32_t budget, int32_t count, double fps, bool on_screen,
                             const FrameSettled& settled);
// Frames from the start a movie that is not intra-only has read while off
// screen: what the plan keeps, at least two seconds at `fps` (24 when not
// positive); the whole clip when it is shorter (a count of 0 is unknown).
int32_t LongGopFrameTarget(int32_t planned_frames, int32_t frame_count, double fps);

// How far `frame` lies ahead of the playhead in the playback direction, wrapping over the clip.
int32_t FramesAhead(int32_t playhead, int32_t frame, bool reverse, int32_t count);
// The wait before looking again when the window is in RAM and the next
// missing frame lies `distance` frames ahead: until it nears the window, 10..250 ms.
int32_t WindowAheadPause(int32_t distance, int32_t length, double fps);

// How a clip stands to the viewer: the clip of track A, of B, of B alone,
// and on screen (A's, or B's while the compare view shows more than A).
struct ViewerTrackFlags {
    bool is_a = false;
    bool is_b = false;
    bool b_only = false;
    bool on_screen = false;
};
ViewerTrackFlags FilmScreenState(const std::string& path_a, const std::string& path_b, const std::string& path,
                                 bool b_shown);

// Workers for one fill: 1 below 3 hardware threads, else min(8, threads - 2).
int32_t IntraFillWorkerBudget(int32_t hardware_threads);

// "[IntraFill] decoder I/W started for NAME: the fill started" and the other events (0..6).
std::string IntraFillEventText(const std::string& file_name, int32_t worker, int32_t workers, bool started,
                               int32_t event);

// The process's one camera-raw decode turn for fills: false while another
// fill holds it. Given back after each frame.
bool TryTakeCameraRawTurn();
void GiveBackCameraRawTurn();

// Queues the fill of the movie unless one is queued or running for it. A
// fixed number of "qj-video-cache" workers run the fills; the fill of a clip
// `on_screen` goes before the waiting ones, and off-screen fills that only
// wait give their workers up to it. A fill no worker can take leaves nothing
// behind, so a later call may try again. Any thread.
void StartIntraFill(const std::string& path, bool on_screen);
// Refuses new fills, drops the queued ones and asks the running ones to
// stop; they end after their current frame (or once the film threads' run
// flag is cleared). Waits for nothing. Program end, after the film threads
// stopped.
void AskIntraFillsToStop();
// Fills still running; while any does, the cache and the frame pool it
// writes into must stay.
size_t IntraFillsRunning();
// The close's last wait: up to 150 ms for the running fills to end, then
// "[Close] N fills still running after M ms". The workers are joined when
// none runs; a fill still decoding is left to the end of the process.
void WaitIntraFillsAtEnd();
// The whole stop where nothing ends the process after it: asks, waits up to
// 150 ms, logs as above, then joins every worker.
namespace detail {
void StopIntraFillsForTest();
// The stop above, then fills as a process that never ran one has them: the
// workers take jobs again, and no path keeps a state or a rest.
void ForgetIntraFillsForTest();
}  // namespace detail
// "[Close] N fills still running after M ms".
std::string CloseFillWaitText(int32_t count, int64_t elapsed_ms);
// The fill's state text for the path; "no fill thread" when it never had one.
std::string IntraFillStateOf(const std::string& path);
// Frames the intra fills have decoded since start (a frame that came into
// the cache another way meanwhile is decoded and not put).
uint64_t IntraFillFrames();

// A film thread and the fill of its clip read one cache: before the film
// thread decodes a frame it claims it in the clip's claim table (by its frame
// key path), which a fill that starts later takes over, so neither decodes a
// frame the other is on.
struct FilmFrameClaim {
    bool claimed = false;        // the film thread holds it: FinishFilmFrameClaim once the frame is posted
    int64_t fill_due_ms = -1;    // a fill worker decodes it: when its picture should be in RAM (steady ms)
    int32_t fill_decode_ms = 0;  // that fill's decode time a frame, 0 when not known yet
};
// Neither claimed nor due when a run no fill holds goes (another film
// thread's): the caller decodes the frame. A fill without a decode time yet
// gives no due time (INT64_MAX).
FilmFrameClaim ClaimFrameForFilm(const std::string& key_path, int32_t frame, float scale, int64_t now_ms);
void FinishFilmFrameClaim(const std::string& key_path, int32_t frame, float scale, int64_t end_ms);
// True when the film thread leaves a frame a fill worker decodes to that
// worker: its picture is due no later than the film thread's own decode
// (`own_decode_ms`, not known when 0 or less) would end, or no later than
// playback needs the frame (`needed_ms`). Before the film thread has a time
// of its own (its first picture) the fill's stands in: a worker already on
// the frame ends before a decode begun now would, and the frame is decoded once.
bool LeavesFrameToFill(const FilmFrameClaim& claim, int64_t now_ms, double own_decode_ms, int64_t needed_ms);
