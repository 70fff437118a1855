/*
 * Turns a failed read into one of three results: the clip is shortened, the run ends because the
 * clip is over, or the frame stays due for another try. The caller's DecodeFailureRun carries the
 * state from call to call; DecideFilmReadFailure counts in its retry part and makes the choice,
 * while the code here writes the log, the track's read record and the user's notices. A good read
 * closes the run through ReportFilmReadRecovered. Refused frame memory has its own record and
 * never touches a run.
 */
#include "media/decode/film_threads/decode_failure_run.h"

#include <algorithm>
#include <cstdio>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"

namespace {

std::string WholeSecondsText(double seconds) {
    char text[32];
    // Rounds to the nearest second, so 4.6 gives "5"; a negative span, as from a clock that was
    // never set, gives "0".
    std::snprintf(text, sizeof text, "%.0f", seconds < 0.0 ? 0.0 : seconds);
    return text;
}

// A length read from the file's header may still be short of frames that are
// on their way (a growing file): it takes more confirmations to believe it.
bool CountFromHeader(int32_t source) {
    return source == kCountFromStreamFrames || source == kCountFromStreamDuration || source == kCountFromPackets ||
           source == kCountFromCameraRaw;
}

// Frames count from 0, so the first frame that cannot be read is also the real length: an end of
// file at frame 95 of an announced 100 leaves frames 0 to 94, hence 95 frames.
DecodeFailureOutcome ShortenClip(int track, DecodeFailureRun& run, int32_t frame, int64_t announced,
                                 int32_t confirmations, const std::string& path, double now) {
    const std::string file = FileNameOf(path);
    const std::string length = std::to_string(frame);
    const std::string header = std::to_string(announced);
    WriteWarningLog(std::string(FilmTrackTag(track)) + " " + file + " ends at frame " + length + ", not at the " +
                    header + " frames its header announces (end of file at the same frame " +
                    std::to_string(confirmations) + " times over): its length is now " + length + " frames.");
    const std::string notice = file + " is shorter than its header says: it ends at frame " + length + ", not " +
                               header + ". The timeline stops there.";
    // The failure fields go back to their idle values, but error and event stay filled in, so the
    // record still tells why the length went from length_before to length_after.
    EditFilmReadRecord(track, [&](FilmReadRecord& record) {
        record.failing = false;
        record.failures = 0;
        record.frame = -1;
        record.since = -1.0;
        record.unreadable = false;
        record.error = "end of file";
        record.event = "shortened";
        record.event_frame = frame;
        record.length_before = static_cast<int32_t>(announced);
        record.length_after = frame;
        record.event_time = now;
        record.QueueNotice(notice);
    });
    // With the run cleared, Active() is false and nothing is left to retry; the caller learns the
    // new length only from the returned outcome.
    run = DecodeFailureRun();
    return DecodeFailureOutcome{true, frame};
}

// The notice names the frame as the timeline numbers it, so the user can find it.
int32_t ShownFrameNumber(int32_t frame) {
    // Added in 64 bits and then clamped, so a large frame number cannot overflow. Frame 10 of a
    // timeline that starts at 1001 shows as 1011; without a first frame number, 0 is added.
    const int64_t shown = static_cast<int64_t>(frame) + PlaylistCurrentFirstFrameNumber().value_or(0);
    return static_cast<int32_t>(
        std::clamp<int64_t>(shown, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Any value other than kDecodeTrackB gets track A's tag.
const char* FilmTrackTag(int track) { return track == kDecodeTrackB ? "[VideoThreadB]" : "[VideoThread]"; }

DecodeFailureOutcome ReportFilmReadFailure(int track, const FFmpegDecoder& decoder, DecodeFailureRun& run,
                                           int32_t frame, const std::string& path, const std::string& error) {
    return ReportFilmReadFailureAt(track, decoder, run, frame, path, error, SecondsSinceStart());
}

DecodeFailureOutcome ReportFilmReadFailureAt(int track, const FFmpegDecoder& decoder, DecodeFailureRun& run,
                                             int32_t frame, const std::string& path, const std::string& error,
                                             double now) {
    // A failure at another frame starts from nothing, including the confirmations held in
    // run.retry, so early ends seen at different frames never add up to a shortened clip.
    if (run.frame != frame || run.failures == 0) {
        run = DecodeFailureRun();
        run.frame = frame;
        run.since = now;
    }
    // Only a read that came without an error text can count as an end of file; a caller that names
    // its own error gets retries, whatever status the decoder last had.
    const bool end_of_stream = error.empty() && decoder.lastReadStatus == kReadEndOfClip;
    const int32_t announced = static_cast<int32_t>(decoder.frameCount);
    const bool from_header = CountFromHeader(decoder.frameCountSource);
    const FilmReadDecision decision =
        DecideFilmReadFailure(run.retry, end_of_stream, from_header, frame, announced, now);
    if (decision.shortened) {
        // The choice is already made; this repeats the number of confirmations it needed, just for
        // the log line.
        const int32_t confirmations = from_header ? kEarlyEndConfirmationsMore : kEarlyEndConfirmations;
        return ShortenClip(track, run, decision.length, decoder.frameCount, confirmations, path, now);
    }
    if (decision.done) {  // the clip simply ended where it said
        run = DecodeFailureRun();
        return {};
    }
    // Active() looks at this copy and not at retry, so from here on the run counts as open and a
    // later good read will report the recovery.
    run.failures = run.retry.attempts;
    run.next_attempt = run.retry.next_attempt;
    const std::string text = error.empty() ? DecodeErrorText(decoder) : error;
    const std::string file = FileNameOf(path);
    // True once per run at most: the flag set on the next line stays up until the run is reset, so
    // the error line and the notice are not repeated with every retry.
    const bool judged_now = !run.unreadable && decision.warn;
    if (judged_now) run.unreadable = true;

    const std::string tag = FilmTrackTag(track);
    const std::string header = std::to_string(announced);
    // Only the first failure and the verdict are logged; the attempts between and after them stay
    // silent, or a frame retried for minutes would flood the log.
    if (run.failures == 1) {
        WriteWarningLog(tag + " no frame at " + std::to_string(frame) + " of " + header + " (" + text + ") in " + file +
                        ": retrying at the same frame; the length stays " + header + ".");
    } else if (judged_now) {
        WriteErrorLog(tag + " " + file + " still cannot be read at frame " + std::to_string(frame) + " (" + text +
                      ", " + std::to_string(run.failures) + " attempts in " + WholeSecondsText(now - run.since) +
                      " s): still retrying once a second; the length stays " + header + ".");
    }
    EditFilmReadRecord(track, [&](FilmReadRecord& record) {
        record.failing = true;
        record.failures = run.failures;
        record.frame = frame;
        record.since = run.since;
        record.error = text;
        record.unreadable = run.unreadable;
        // The fields above follow every attempt. The event fields keep the last real change, so
        // event_time tells when the trouble began or was judged, not when the latest retry ran.
        if (!judged_now && run.failures != 1) return;
        record.event = judged_now ? "unreadable" : "retrying";
        record.event_frame = frame;
        record.event_time = now;
        if (judged_now) {
            record.QueueNotice("Cannot read " + file + " at frame " + std::to_string(frame) + " (" + text +
                               "). Still trying; the clip keeps its " + header + " frames.");
        }
    });
    return {};
}

void ReportFilmReadRecovered(int track, DecodeFailureRun& run, int32_t frame, const std::string& path) {
    // Makes the call free of effect after an ordinary good read, when no run is open.
    if (!run.Active()) return;
    const double now = SecondsSinceStart();
    const std::string file = FileNameOf(path);
    WriteInfoLog(std::string(FilmTrackTag(track)) + " " + file + " reads again at frame " + std::to_string(frame) +
                 " after " + std::to_string(run.failures) + " failed attempts over " +
                 WholeSecondsText(run.since >= 0.0 ? now - run.since : 0.0) + " s.");
    // Only a user who was told that the frame cannot be read is told that it reads again; a short
    // hiccup leaves just the log line and the event.
    const bool told = run.unreadable;
    EditFilmReadRecord(track, [&](FilmReadRecord& record) {
        record.event = "read_again";
        record.event_frame = frame;
        record.event_time = now;
        if (told) record.QueueNotice(file + " reads again from frame " + std::to_string(ShownFrameNumber(frame)) + ".");
        record.failing = false;
        record.failures = 0;
        record.unreadable = false;
    });
    // Reset last, since the log line and the record above still need the run's failures, since and
    // unreadable.
    run = DecodeFailureRun();
}

// Frame 7 refused twice in a row answers false, then true. Refusals of 7, 8 and 7 all answer
// false, because another frame in between restarts the count; total still grows by 3.
bool CountRefusalOfFrame(FrameMemoryRefusalRecord& record, int32_t frame) {
    ++record.total;
    if (record.last_frame != frame) {
        record.last_frame = frame;
        record.frame_refusals = 0;
    }
    ++record.frame_refusals;
    if (record.frame_refusals < 2) return false;
    ++record.skipped;
    // This value lies outside the int32 range, so no real frame matches it and a skipped frame
    // that comes back starts again at its first refusal.
    record.last_frame = std::numeric_limits<int64_t>::min();
    record.frame_refusals = 0;
    return true;
}

bool ReportFilmMemoryRefusal(const std::string& tag, FrameMemoryRefusalRecord& record, int32_t frame,
                             const std::string& path, uint64_t frameBytes) {
    HandleFrameMemoryRefusal(tag, frame, path, frameBytes);
    return CountRefusalOfFrame(record, frame);
}
