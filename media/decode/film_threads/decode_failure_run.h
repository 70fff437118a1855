#pragma once
// The failure and recovery steps of the film threads. A frame that fails to
// read starts a failure run: it is tried again on a schedule (0.01 s, doubling
// up to once a second), the track's decode problem record says what fails, and
// the user gets one notice when the frame stays unreadable for 5 seconds or the
// clip turns out shorter than its header says (the same early end seen three
// times). A later good read ends the run.
//
// Memory refusals are counted apart: a frame refused twice is skipped.
#include <cstdint>
#include <limits>
#include <string>

#include "media/decode/film_threads/unreadable_frame_retry.h"

class FFmpegDecoder;

struct DecodeFailureRun {
    int32_t failures = 0;       // failed attempts at `frame`
    int32_t frame = -1;         // the failing frame
    double since = -1.0;        // SecondsSinceStart when the run began
    double next_attempt = 0.0;  // SecondsSinceStart of the next try
    bool unreadable = false;    // judged unreadable (the user was told)
    FilmReadFailureState retry;

    bool Active() const { return failures > 0; }
};

struct DecodeFailureOutcome {
    bool length_changed = false;  // the clip ends early: `frame_count` is its real length
    int32_t frame_count = 0;
};

// Counts a failed read or seek of `frame` on `track` (0 = A, 1 = B). `error`
// names the failure; empty takes DecodeErrorText of the decoder, and then an
// end of file inside the clip, confirmed three times at the same frame,
// shortens it to `frame` frames (the run ends, nothing to retry); an end of
// file at or past the announced end ends the run. Logs with the track's tag.
DecodeFailureOutcome ReportFilmReadFailure(int track, const FFmpegDecoder& decoder, DecodeFailureRun& run,
                                           int32_t frame, const std::string& path, const std::string& error = {});
// The same at a given clock (tests).
DecodeFailureOutcome ReportFilmReadFailureAt(int track, const FFmpegDecoder& decoder, DecodeFailureRun& run,
                                             int32_t frame, const std::string& path, const std::string& error,
                                             double now);

// After a good read: when the run had failures, logs that the clip reads
// again, records the event (with a notice when the user was told it failed)
// and ends the run.
void ReportFilmReadRecovered(int track, DecodeFailureRun& run, int32_t frame, const std::string& path);

// What a film thread remembers of refused frame memory.
struct FrameMemoryRefusalRecord {
    int64_t last_frame = std::numeric_limits<int64_t>::min();
    int32_t frame_refusals = 0;  // refusals of `last_frame`
    int64_t total = 0;
    int64_t skipped = 0;  // frames given up after their second refusal
};

// Counts one refusal of `frame` and answers true when the frame is to be
// skipped (its second refusal in a row); the record then forgets it.
bool CountRefusalOfFrame(FrameMemoryRefusalRecord& record, int32_t frame);

// HandleFrameMemoryRefusal (the cache gives memory back, the thread waits),
// then CountRefusalOfFrame.
bool ReportFilmMemoryRefusal(const std::string& tag, FrameMemoryRefusalRecord& record, int32_t frame,
                             const std::string& path, uint64_t frameBytes);

// The log tag of a track: "[VideoThread]" or "[VideoThreadB]".
const char* FilmTrackTag(int track);
