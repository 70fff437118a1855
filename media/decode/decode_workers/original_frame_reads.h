#pragma once
// Full-size reads of the frame on screen. The viewer shows proxies; a tool
// that needs the original values (the pixel probe) registers a request and
// submits a job, and one worker, "qj-orig-frame", reads that frame at full
// size beside playback: movies with a decoder of its own, kept open between
// jobs on one clip, pictures with the picture reader. Only the newest request
// is answered; a result for an older one is dropped. Every job is logged with
// its outcome and duration, and the main loop is woken when one is done.
//
// The requester (main thread) and the worker share two records, each under
// its own mutex, never held together.
#include <cstdint>
#include <string>

#include "model/frame_data.h"

struct OriginalFrameJob {
    uint64_t sequence = 0;  // the request it answers
    std::string path;
    bool isMovie = false;
    int32_t frame = 0;     // movie frame number; for pictures the frame the path names
    int32_t layer = 0;     // picture layer index
    int32_t bitDepth = 8;  // 8, 16 or 32 (pictures)
    bool withAlpha = false;
};

// The frame an original is asked for: clip file, frame number and layer
// (empty, -1, 0 when none).
struct OriginalFrameKey {
    std::string path;
    int32_t frame = -1;
    int32_t layer = 0;
    bool operator==(const OriginalFrameKey&) const = default;
    bool Empty() const { return path.empty() && frame < 0; }
};

inline constexpr int32_t kOriginalIdle = 0;
inline constexpr int32_t kOriginalReading = 1;
inline constexpr int32_t kOriginalShown = 2;  // arrived and seen by the main loop
// "idle", "reading", "shown".
const char* OriginalFrameStateName(int32_t state);

// The one process-wide record of the original-frame request, shared by the
// main thread and the worker under its own mutex; read as a copy. Times are
// the main loop's clock in seconds (-1 unset); the arrival is when the main
// loop first sees the picture the worker filed.
struct OriginalFrameState {
    int32_t state = kOriginalIdle;
    OriginalFrameKey request_key;
    bool received = false;
    double request_time = -1.0, arrival_time = -1.0, shown_time = -1.0;
    // The last frame the worker could not read: not asked again while it
    // stays on screen.
    OriginalFrameKey failed_key;
    // Raised by every request and cancellation; a job whose number is not
    // this one is stale.
    uint64_t request_counter = 0;
    FrameDataPtr original;
    int64_t original_bytes = 0;
};
OriginalFrameState ReadOriginalFrameState();
// A received original moves the state from reading to shown; returns the
// milliseconds from the request to `now` then (-1 when a time is missing),
// else -2 when nothing changed. Main thread.
int64_t MarkOriginalFrameShown(double now);
// Forgets the failed frame once another frame is on screen. Main thread.
void ForgetOriginalFrameFailure(const OriginalFrameKey& on_screen);

// What the requester reads back.
struct OriginalFrameAnswer {
    bool active = false;  // a request is open
    bool done = false;    // its picture arrived
    uint64_t sequence = 0;
    FrameDataPtr frame;  // the published picture (null until done)
    int64_t bytes = 0;
};

struct OriginalFrameCounts {
    int64_t submitted = 0, superseded = 0, threads_started = 0, decoder_opens = 0;
    int64_t failures = 0, stale_results = 0, cancellations = 0;
    int32_t max_in_flight = 0;
    bool alive = false;     // the worker runs
    int32_t in_flight = 0;  // jobs it is reading now
    bool waiting = false;   // a job waits for it
};

// Opens a request for the frame (state reading, asked at `now`) and returns
// its number; 0 when this path, frame and layer failed last time (asking
// again would fail again). Main thread.
uint64_t RegisterOriginalFrameRequest(const std::string& path, int32_t frame, int32_t layer, double now = -1.0);
// Hands the job to the worker, starting it when none runs. A job still
// waiting is replaced (counted superseded).
void SubmitOriginalFrameJob(const OriginalFrameJob& job);
// True when everything was abandoned or `sequence` is no longer the request.
bool IsOriginalJobStale(uint64_t sequence);
OriginalFrameAnswer CurrentOriginalFrame();
OriginalFrameCounts OriginalFrameCounters();
// Bytes the worker's decoder is estimated to hold.
int64_t OriginalFrameMemoryInUse();

// What reading `job` at `width` x `height` is estimated to hold: a movie's
// 8-bit frame with its decoder's own pictures, a picture's frame at its bits.
int64_t OriginalFrameBytesEstimate(const OriginalFrameJob& job, int32_t width, int32_t height);
// True when `bytes` more stay within the RAM limit `ceiling` beside what the
// player already holds by its memory accounts (the frame cache among them),
// and, while the machine is short of memory and its pressure rule caps the
// cache at `pressure_cap` (0: no cap), within that cap too: what the player
// holds falls as it sheds, which must not open the way to a larger read.
// An unknown ceiling (0) refuses nothing.
struct MemoryAccounts;
bool OriginalFrameFitsBudget(int64_t bytes, uint64_t ceiling, const MemoryAccounts& accounts, uint64_t pressure_cap);

// Ends the open request and drops its original (a result still on its way
// is dropped when it comes); with `stop_worker` the worker also ends once it
// has no job, freeing its decoder. Main thread.
void CancelOriginalFrame(bool stop_worker);
// Frees the worker's decoder without ending the worker when memory gets
// tight, logged once with `reason` ("memory pressure", "the playlist fit
// needs room") until the worker served it.
void ReleaseOriginalFrameDecoder(const char* reason);
// Release requests made so far.
uint64_t OriginalFrameDecoderReleases();
// Abandons every request and ends the worker, waiting for it (program end).
void StopOriginalFrameReads();
// Clears the abandon flag and the request (tests; a new start).
namespace detail {
void ResetOriginalFrameReadsForTest();
}  // namespace detail

// "[OriginalFrame] read <path> frame N at WxH in M ms" and its failure and
// no-longer-wanted forms. `decoder_gave` is the frame a movie decoder
// delivered instead (-1 none).
std::string OriginalFrameLogLine(const OriginalFrameJob& job, int32_t width, int32_t height, int32_t decoder_gave,
                                 int64_t ms, bool published);
