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
    int32_t frame = 0;      // movie frame number; for pictures the frame the path names
    int32_t layer = 0;      // picture layer index
    int32_t bitDepth = 8;   // 8, 16 or 32 (pictures)
    bool withAlpha = false;
};

// What the requester reads back.
struct OriginalFrameAnswer {
    bool active = false;  // a request is open
    bool done = false;    // its picture arrived
    uint64_t sequence = 0;
    FrameDataPtr frame;   // the published picture (null until done)
    int64_t bytes = 0;
    std::string path;     // the request's frame
    int32_t frame_number = -1;
    int32_t layer = 0;
    double read_ms = -1.0;   // from the request to the read; -1 not yet
    double shown_ms = -1.0;  // from the request to the display; -1 not yet
};

struct OriginalFrameCounts {
    int64_t submitted = 0, superseded = 0, taken = 0, threads_started = 0, decoder_opens = 0;
    int64_t failures = 0, stale_results = 0, cancellations = 0;
    int32_t max_in_flight = 0;
    bool alive = false;     // the worker runs
    int32_t in_flight = 0;  // jobs it is reading now
    bool waiting = false;   // a job waits for it
};

// Opens a request for the frame and returns its sequence; 0 when this path,
// frame and layer failed last time (asking again would fail again). Main thread.
uint64_t RegisterOriginalFrameRequest(const std::string& path, int32_t frame, int32_t layer);
// Hands the job to the worker, starting it when none runs. A job still
// waiting is replaced (counted superseded).
void SubmitOriginalFrameJob(const OriginalFrameJob& job);
// True when everything was abandoned or `sequence` is no longer the request.
bool IsOriginalJobStale(uint64_t sequence);
OriginalFrameAnswer CurrentOriginalFrame();
// The original of the open request is on screen (the first time counts).
void NoteOriginalFrameShown();
OriginalFrameCounts OriginalFrameCounters();
// Bytes the worker's decoder is estimated to hold.
int64_t OriginalFrameMemoryInUse();

// What reading `job` at `width` x `height` is estimated to hold: a movie's
// 8-bit frame with its decoder's own pictures, a picture's frame at its bits.
int64_t OriginalFrameBytesEstimate(const OriginalFrameJob& job, int32_t width, int32_t height);
// True when `bytes` more stay within the RAM limit `ceiling` beside what the
// player already holds by its memory accounts (the frame cache among them).
// An unknown ceiling (0) refuses nothing.
struct MemoryAccounts;
bool OriginalFrameFitsBudget(int64_t bytes, uint64_t ceiling, const MemoryAccounts& accounts);

// Ends the open request and drops its original (a result still on its way
// is dropped when it comes); with `stop_worker` the worker also ends once it
// has no job, freeing its decoder. Main thread.
void CancelOriginalFrame(bool stop_worker);
// Frees the worker's decoder without ending the worker.
void CloseOriginalFrameDecoder();
// The same when memory gets tight, logged once with `reason` ("memory
// pressure", "the playlist fit needs room") until the worker served it.
void ReleaseOriginalFrameDecoder(const char* reason);
// Release requests made so far.
uint64_t OriginalFrameDecoderReleases();
// Abandons every request and ends the worker, waiting for it (program end).
void StopOriginalFrameReads();
// Clears the abandon flag and the request (tests; a new start).
void ResetOriginalFrameReads();

// "[OriginalFrame] read <path> frame N at WxH in M ms" and its failure and
// no-longer-wanted forms. `decoder_gave` is the frame a movie decoder
// delivered instead (-1 none).
std::string OriginalFrameLogLine(const OriginalFrameJob& job, int32_t width, int32_t height, int32_t decoder_gave,
                                 int64_t ms, bool published);
