#pragma once
// What each film thread knows about the clip it cannot read cleanly: a frame
// that keeps failing, a clip that ends before the length its header gave, a
// clip that reads again after failures. One record per track (0 = A, 1 = B),
// both behind one mutex that is held only while fields are copied in or out.
// The film threads reset their record after every open and fill it through
// their failure and recovery steps; the main loop shows the queued notices
// each tick; the playback report includes each record as JSON.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class FFmpegDecoder;

struct FilmReadRecord {
    bool failing = false;     // a frame of the clip fails to read now
    int32_t failures = 0;     // failed attempts in the current run
    int32_t frame = -1;       // the failing frame
    double since = -1.0;      // SecondsSinceStart when the run began
    std::string error;        // DecodeErrorText of the last failure
    bool unreadable = false;  // the failing frame is judged unreadable
    std::string event;        // "shortened", "unreadable", "retrying" or "read_again"; empty: none
    int32_t event_frame = -1;
    int32_t length_before = 0;  // frame counts around a "shortened" event
    int32_t length_after = 0;
    double event_time = -1.0;          // SecondsSinceStart of the last event
    std::string notice;                // the sentence shown for the last event
    std::vector<std::string> notices;  // not yet shown; the main loop empties it

    // Makes `text` the record's notice and queues it for the main loop.
    void QueueNotice(const std::string& text);
};

inline constexpr int kDecodeTrackA = 0;
inline constexpr int kDecodeTrackB = 1;

// Every field of the track's record back to its reset value. Tracks other
// than 0 and 1 are ignored here and below.
void ResetDecodeProblemRecord(int track);

// Runs `edit` on the track's record under the records' mutex: the failure
// and recovery steps of the film threads write through it. `edit` must only
// change fields (no locks, no calls out).
void EditFilmReadRecord(int track, const std::function<void(FilmReadRecord&)>& edit);

// A copy of the track's record.
FilmReadRecord DecodeProblemRecordOf(int track);

// {"failing", "failures", "frame", "seconds", "error", "unreadable",
// "last_event"}: "seconds" is the failing run's age (0.0 while not failing or
// with no start time), "last_event" null without an event, else {"event",
// "frame", "length_before", "length_after", "seconds_ago", "notice"}.
nlohmann::json DecodeProblemJson(int track);

// The notices both tracks queued since the last call, track A's first; the
// queues are emptied.
std::vector<std::string> TakeDecodeProblemNotices();

// The text of the decoder's last read outcome: "end of file", "read error: "
// + FFmpeg's description of the error code, "read error" when there is no
// code, "decode error", or "no frame".
std::string DecodeErrorText(const FFmpegDecoder& decoder);
// The same from the outcome and error code.
std::string DecodeErrorTextOf(int32_t outcome, int32_t error_code);

namespace detail {
// DecodeProblemJson with the clock (SecondsSinceStart) given.
nlohmann::json DecodeProblemJsonAt(int track, double now);
}  // namespace detail
