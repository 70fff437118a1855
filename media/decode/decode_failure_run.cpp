/*
 * Turns failed reads of a frame into retries, a shortened clip or an "unreadable" notice, and
 * reports the recovery. The caller keeps one DecodeFailureRun across calls; it holds the retry
 * state, and the per-track problem record mirrors it for others to read. HandleDecodeFailureAt
 * asks DecideUnreadableFrame what a failure means, and NoteDecodeReadsAgain closes the run once a
 * read succeeds. A separate pair of functions counts refusals of frame memory and tells when to
 * give a frame up.
 */
#include "media/decode/decode_failure_run.h"

#include <cstdio>

#include "foundation/debug_log.h"
#include "foundation/paths.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/decode/decode_problem_record.h"
#include "media/decode/ffmpeg_decoder.h"

namespace {

// One decimal, with negative durations shown as 0.0; 2.34 gives "2.3".
std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds < 0.0 ? 0.0 : seconds);
    return text;
}

// Here `frame` is the new length of the clip, not a frame that failed: with 90 and 120 announced,
// the record goes from length 120 to 90 and the outcome carries 90 back to the caller.
DecodeFailureOutcome ShortenClip(int track, DecodeFailureRun& run, int32_t frame, int64_t announced,
                                 const std::string& path, double now) {
    const std::string file = FileNameOf(path);
    WriteDebugLog(std::string(FilmTrackTag(track)) + " " + file + ": the clip ends at frame " + std::to_string(frame) +
                  ", before the " + std::to_string(announced) + " frames its header announces.");
    const std::string notice = file + " ends after " + std::to_string(frame) + " frames, before the " +
                               std::to_string(announced) + " its header announces: it plays as " +
                               std::to_string(frame) + " frames.";
    EditDecodeProblemRecord(track, [&](DecodeProblemRecord& record) {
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
    // The failure is settled by the new length, so the retry state must not carry over to the next
    // failure.
    run = DecodeFailureRun();
    return DecodeFailureOutcome{true, frame};
}

}  // namespace

// Any track number other than kDecodeTrackB gets the first track's tag.
const char* FilmTrackTag(int track) { return track == kDecodeTrackB ? "[VideoThreadB]" : "[VideoThread]"; }

DecodeFailureOutcome HandleDecodeFailure(int track, const FFmpegDecoder& decoder, DecodeFailureRun& run, int32_t frame,
                                         const std::string& path, const std::string& error) {
    return HandleDecodeFailureAt(track, decoder, run, frame, path, error, SecondsSinceStart());
}

DecodeFailureOutcome HandleDecodeFailureAt(int track, const FFmpegDecoder& decoder, DecodeFailureRun& run,
                                           int32_t frame, const std::string& path, const std::string& error,
                                           double now) {
    // A failure on another frame starts a fresh run, so attempts and the start time belong to a
    // single frame. Failures at frame 10, 10 and then 11 leave frame 11 with its own first
    // attempt.
    if (run.frame != frame || run.failures == 0) {
        run = DecodeFailureRun();
        run.frame = frame;
        run.since = now;
    }
    // An error text rules out a normal end: the last read status counts as the end of the clip
    // only when the caller passed no error.
    const bool end_of_stream = error.empty() && decoder.lastReadStatus == kReadEndOfClip;
    const int32_t announced = static_cast<int32_t>(decoder.frameCount);
    const UnreadableFrameDecision decision =
        DecideUnreadableFrame(run.retry, end_of_stream, false, frame, announced, now);
    // Checked before anything is counted or logged, so neither a shortened clip nor a normal end
    // is reported as a failed read.
    if (decision.shortened) return ShortenClip(track, run, decision.length, decoder.frameCount, path, now);
    if (decision.done) {  // the clip simply ended where it said
        run = DecodeFailureRun();
        return {};
    }
    // The attempt count and the time of the next attempt are copied from the retry state, which
    // the decision call works on; the run does not count by itself.
    run.failures = run.retry.attempts;
    run.next_attempt = run.retry.next_attempt;
    const std::string text = error.empty() ? DecodeErrorText(decoder) : error;
    const std::string file = FileNameOf(path);
    // True at most once per run, because `unreadable` stays set until the run is reset. This keeps
    // the warning and its notice from repeating with every later attempt.
    const bool judged_now = !run.unreadable && decision.warn;
    if (judged_now) run.unreadable = true;

    // Only the first failure and the moment of judgement are logged; the attempts between and
    // after them stay silent.
    if (run.failures == 1) {
        WriteDebugLog(std::string(FilmTrackTag(track)) + " " + file + ": frame " + std::to_string(frame) +
                      " failed to read (" + text + "); trying again.");
    } else if (judged_now) {
        WriteDebugLog(std::string(FilmTrackTag(track)) + " " + file + ": frame " + std::to_string(frame) +
                      " still cannot be read after " + std::to_string(run.failures) + " attempts (" + text +
                      "); it is tried again once a second.");
    }
    EditDecodeProblemRecord(track, [&](DecodeProblemRecord& record) {
        record.failing = true;
        record.failures = run.failures;
        record.frame = frame;
        record.since = run.since;
        record.error = text;
        record.unreadable = run.unreadable;
        // The fields above follow every attempt, while the event fields change only on the first
        // failure or the judgement. An attempt in between leaves the last event and its time as
        // they were.
        if (!judged_now && run.failures != 1) return;
        record.event = judged_now ? "unreadable" : "retrying";
        record.event_frame = frame;
        record.event_time = now;
        if (judged_now) {
            record.QueueNotice("Frame " + std::to_string(frame) + " of " + file + " cannot be read (" + text +
                               "); it is tried again once a second.");
        }
    });
    return {};
}

void NoteDecodeReadsAgain(int track, DecodeFailureRun& run, int32_t frame, const std::string& path) {
    // Cheap exit for the usual case, a successful read with no failures before it.
    if (!run.Active()) return;
    const double now = SecondsSinceStart();
    const std::string file = FileNameOf(path);
    WriteDebugLog(std::string(FilmTrackTag(track)) + " " + file + " reads again at frame " + std::to_string(frame) +
                  " after " + std::to_string(run.failures) + " failed attempts over " +
                  SecondsText(run.since >= 0.0 ? now - run.since : 0.0) + " s.");
    const bool told = run.unreadable;
    EditDecodeProblemRecord(track, [&](DecodeProblemRecord& record) {
        record.event = "read_again";
        record.event_frame = frame;
        record.event_time = now;
        // The user hears of the recovery only if the run had been judged unreadable; a frame that
        // recovered earlier leaves just the log line and the event.
        if (told) record.QueueNotice(file + " reads again from frame " + std::to_string(frame) + ".");
        record.failing = false;
        record.failures = 0;
        record.unreadable = false;
    });
    // Reset last, since the log line and the edit above still need the run's count, start time and
    // flag.
    run = DecodeFailureRun();
}

// Returns true when the same frame is refused twice in a row, telling the caller to skip it.
// Refusals of frames 7, 7 give false, true; 7, 8, 7 give false each time, because a different
// frame restarts the count.
bool CountRefusalOfFrame(FrameMemoryRefusalRecord& record, int32_t frame) {
    ++record.total;
    if (record.last_frame != frame) {
        record.last_frame = frame;
        record.frame_refusals = 0;
    }
    ++record.frame_refusals;
    if (record.frame_refusals < 2) return false;
    ++record.skipped;
    // No int32 frame equals this value, so the next refusal, even of the same frame, starts a new
    // count.
    record.last_frame = std::numeric_limits<int64_t>::min();
    record.frame_refusals = 0;
    return true;
}

bool CountFrameMemoryRefusal(const std::string& tag, FrameMemoryRefusalRecord& record, int32_t frame,
                             const std::string& path, uint64_t frameBytes) {
    HandleFrameMemoryRefusal(tag, frame, path, frameBytes);
    return CountRefusalOfFrame(record, frame);
}
