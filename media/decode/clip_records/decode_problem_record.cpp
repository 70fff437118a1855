/*
 * Holds both tracks' read records in one process-wide array and turns them into texts and JSON.
 * Changes by track go through EditFilmReadRecord, and readers get copies, so the JSON is built
 * after the mutex is released.
 */
#include "media/decode/clip_records/decode_problem_record.h"

#include <array>
#include <mutex>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/media_container.h"

namespace {

// FFmpeg's descriptions are cut to this many characters.
constexpr std::size_t kErrorDescriptionLimit = 63;

struct DecodeProblemRecords {
    std::mutex mutex;
    std::array<FilmReadRecord, 2> tracks;
};

DecodeProblemRecords& Records() {
    // Never deleted, so threads still running at exit can use the records.
    static auto* const records = new DecodeProblemRecords();
    return *records;
}

bool IsTrack(int track) { return track == kDecodeTrackA || track == kDecodeTrackB; }

nlohmann::json LastEventJson(const FilmReadRecord& record, double now) {
    if (record.event.empty()) return nullptr;
    // Texts may carry file names that are not UTF-8; the report must always serialise.
    return {{"event", record.event},
            {"frame", record.event_frame},
            {"length_before", record.length_before},
            {"length_after", record.length_after},
            {"seconds_ago", now - record.event_time},
            {"notice", SanitizeUtf8(record.notice)}};
}

}  // namespace

// `notice` keeps only the latest text for the report, while `notices` gathers them all until
// TakeDecodeProblemNotices empties it.
void FilmReadRecord::QueueNotice(const std::string& text) {
    notice = text;
    notices.push_back(text);
}

void ResetDecodeProblemRecord(int track) {
    EditFilmReadRecord(track, [](FilmReadRecord& record) { record = FilmReadRecord(); });
}

void EditFilmReadRecord(int track, const std::function<void(FilmReadRecord&)>& edit) {
    // The track is used as an array index below, so this check keeps it in range.
    if (!IsTrack(track)) return;
    std::lock_guard<std::mutex> lock(Records().mutex);
    // Runs with the mutex held, and the mutex isn't recursive: an `edit` that called another
    // function of these records would deadlock.
    edit(Records().tracks[track]);
}

FilmReadRecord DecodeProblemRecordOf(int track) {
    if (!IsTrack(track)) return FilmReadRecord();
    std::lock_guard<std::mutex> lock(Records().mutex);
    return Records().tracks[track];
}

nlohmann::json DecodeProblemJson(int track) { return detail::DecodeProblemJsonAt(track, SecondsSinceStart()); }

std::vector<std::string> TakeDecodeProblemNotices() {
    std::vector<std::string> taken;
    // One lock covers both copying and clearing, so a notice queued by a film thread meanwhile is
    // neither lost nor returned twice.
    std::lock_guard<std::mutex> lock(Records().mutex);
    for (FilmReadRecord& record : Records().tracks) {
        taken.insert(taken.end(), record.notices.begin(), record.notices.end());
        record.notices.clear();
    }
    return taken;
}

std::string DecodeErrorText(const FFmpegDecoder& decoder) {
    return DecodeErrorTextOf(decoder.lastReadStatus, decoder.lastError);
}

std::string DecodeErrorTextOf(int32_t outcome, int32_t error_code) {
    switch (outcome) {
        case kReadEndOfClip: return "end of file";
        case kReadFailed:
            // Code 0 carries no FFmpeg error, so there is nothing to describe.
            if (error_code == 0) return "read error";
            return "read error: " + FFmpegErrorText(error_code).substr(0, kErrorDescriptionLimit);
        case kReadDecodeFailed: return "decode error";
        default: return "no frame";
    }
}

namespace detail {

nlohmann::json DecodeProblemJsonAt(int track, double now) {
    const FilmReadRecord record = DecodeProblemRecordOf(track);
    // A run that began at 12.0 gives 3.5 at 15.5. Without the test of `since`, its reset value of
    // -1.0 would add a second to the clock and pass for an age.
    const double seconds = record.failing && record.since >= 0.0 ? now - record.since : 0.0;
    return {{"failing", record.failing},
            {"failures", record.failures},
            {"frame", record.frame},
            {"seconds", seconds},
            {"error", SanitizeUtf8(record.error)},
            {"unreadable", record.unreadable},
            {"last_event", LastEventJson(record, now)}};
}

}  // namespace detail
