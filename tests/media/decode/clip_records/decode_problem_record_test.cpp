// The per-track record of read problems: its reset, its JSON form, the error
// texts of a decoder's outcome and the notices the main loop shows.
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "media/decode/clip_records/decode_problem_record.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/readers/file_kind_notice.h"

extern "C" {
#include <libavutil/error.h>
}

namespace {

// The records belong to the process, not to the fixture, so both tracks are reset before each case
// or one case would see the failures and queued notices of another.
class DecodeProblems : public testing::Test {
protected:
    void SetUp() override {
        ResetDecodeProblemRecord(kDecodeTrackA);
        ResetDecodeProblemRecord(kDecodeTrackB);
    }
    void TearDown() override { SetViewerNoticeSink(nullptr); }
};

// Values that differ from the defaults are written first, so the reset has something to undo. It
// must also drop the notice still waiting to be taken, not just the fields that reach the JSON.
TEST_F(DecodeProblems, AResetRecordReadsAsNothingWrong) {
    EditFilmReadRecord(kDecodeTrackA, [](FilmReadRecord& record) {
        record.failing = true;
        record.failures = 4;
        record.event = "retrying";
        record.QueueNotice("A frame cannot be read.");
    });
    ResetDecodeProblemRecord(kDecodeTrackA);
    // The second argument is the current time. With no failing run, "seconds" stays 0.0 however
    // late that time is.
    const nlohmann::json json = detail::DecodeProblemJsonAt(kDecodeTrackA, 50.0);
    EXPECT_EQ(json, nlohmann::json::parse(R"({"failing": false, "failures": 0, "frame": -1, "seconds": 0.0,
        "error": "", "unreadable": false, "last_event": null})"));
    EXPECT_TRUE(TakeDecodeProblemNotices().empty());
}

// Both ages are counted back from the time passed in, 14.0: the failing run began at 10.0 and is
// 4.0 seconds old, the event happened at 12.5 and is 1.5 seconds old. These values are exact in
// binary, so the parsed JSON can be compared with plain equality.
TEST_F(DecodeProblems, TheJsonTellsTheFailingRunAndTheLastEvent) {
    EditFilmReadRecord(kDecodeTrackB, [](FilmReadRecord& record) {
        record.failing = true;
        record.failures = 3;
        record.frame = 41;
        record.since = 10.0;
        record.error = "read error";
        record.event = "shortened";
        record.event_frame = 41;
        record.length_before = 100;
        record.length_after = 41;
        record.event_time = 12.5;
        record.notice = "The clip ends at frame 41.";
    });
    const nlohmann::json json = detail::DecodeProblemJsonAt(kDecodeTrackB, 14.0);
    EXPECT_EQ(json["failing"], true);
    EXPECT_EQ(json["failures"], 3);
    EXPECT_EQ(json["frame"], 41);
    EXPECT_DOUBLE_EQ(json["seconds"].get<double>(), 4.0);
    EXPECT_EQ(json["error"], "read error");
    EXPECT_EQ(json["last_event"], nlohmann::json::parse(R"({"event": "shortened", "frame": 41,
        "length_before": 100, "length_after": 41, "seconds_ago": 1.5, "notice": "The clip ends at frame 41."})"));
    // Track A is untouched.
    EXPECT_EQ(detail::DecodeProblemJsonAt(kDecodeTrackA, 14.0)["failing"], false);
}

// The start time is left at its default. The age must then be 0.0 rather than a figure worked out
// from the clock value 99.
TEST_F(DecodeProblems, AFailingRunWithoutAStartTimeIsZeroSecondsOld) {
    EditFilmReadRecord(kDecodeTrackA, [](FilmReadRecord& record) { record.failing = true; });
    EXPECT_DOUBLE_EQ(detail::DecodeProblemJsonAt(kDecodeTrackA, 99.0)["seconds"].get<double>(), 0.0);
}

// The byte 0xff never occurs in UTF-8, and 0xc3 opens a two-byte character that is cut off here.
// The JSON library's dump throws on such text by default, so the report has to make the strings
// valid before it is written out.
TEST_F(DecodeProblems, TextsThatAreNotUtf8StillMakeAReport) {
    EditFilmReadRecord(kDecodeTrackA, [](FilmReadRecord& record) {
        record.event = "unreadable";
        record.QueueNotice(
            "Frame 3 of sh\xff"
            "ot.mov cannot be read.");
        record.error = "read error: \xc3";
    });
    EXPECT_NO_THROW(DecodeProblemJson(kDecodeTrackA).dump());
}

TEST_F(DecodeProblems, NoticesAreTakenOnceTrackAFirstAndShownThroughTheViewerSink) {
    // Track B is filled first on purpose: the notices must still come out with track A ahead, and
    // within a track in the order they were queued.
    EditFilmReadRecord(kDecodeTrackB, [](FilmReadRecord& record) { record.QueueNotice("B one"); });
    EditFilmReadRecord(kDecodeTrackA, [](FilmReadRecord& record) {
        record.QueueNotice("A one");
        record.QueueNotice("A two");
    });
    // The record keeps just the latest text in its notice field, while the queue behind it keeps
    // both until they are taken.
    EXPECT_EQ(DecodeProblemRecordOf(kDecodeTrackA).notice, "A two");
    EXPECT_EQ(TakeDecodeProblemNotices(), (std::vector<std::string>{"A one", "A two", "B one"}));
    EXPECT_TRUE(TakeDecodeProblemNotices().empty());

    EditFilmReadRecord(kDecodeTrackB, [](FilmReadRecord& record) { record.QueueNotice("B reads again"); });
    EXPECT_EQ(TakeDecodeProblemNotices(), (std::vector<std::string>{"B reads again"}));
    EXPECT_EQ(DecodeProblemRecordOf(kDecodeTrackB).notice, "B reads again");  // the last notice stays
}

// Only the two tracks have a record. An edit or a reset with another number does nothing, and
// reading such a track gives a default record with no failures.
TEST_F(DecodeProblems, TracksOutsideAAndBAreIgnored) {
    EditFilmReadRecord(2, [](FilmReadRecord& record) { record.failures = 9; });
    ResetDecodeProblemRecord(-1);
    EXPECT_EQ(DecodeProblemRecordOf(2).failures, 0);
}

TEST_F(DecodeProblems, FilmThreadsAndTheReportMayUseTheRecordsAtOnce) {
    std::vector<std::thread> threads;
    for (int track : {kDecodeTrackA, kDecodeTrackB}) {
        // One thread writes each track, so the end state is known: the last reset follows the edit
        // with i = 450, and the edits 451 to 499 after it leave 499 failures.
        threads.emplace_back([track] {
            for (int i = 0; i < 500; ++i) {
                EditFilmReadRecord(track, [i](FilmReadRecord& record) {
                    record.failures = i;
                    record.QueueNotice("notice " + std::to_string(i));
                });
                if (i % 50 == 0) ResetDecodeProblemRecord(track);
            }
        });
    }
    // The results are thrown away, since this thread is here only to read and drain both tracks
    // while they are being written.
    threads.emplace_back([] {
        for (int i = 0; i < 500; ++i) {
            DecodeProblemJson(i % 2).dump();
            TakeDecodeProblemNotices();
        }
    });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(DecodeProblemRecordOf(kDecodeTrackA).failures, 499);
}

TEST(DecodeErrorText, NamesTheLastOutcome) {
    struct Case {
        int32_t outcome;
        int32_t code;
        std::string text;
    };
    // The code is added to the text only for a failed read with a non-zero code. An outcome with
    // no text of its own, such as 17, reads as "no frame", the same as a successful read.
    for (const Case& c :
         {Case{kReadEndOfClip, 0, "end of file"}, Case{kReadFailed, 0, "read error"},
          Case{kReadFailed, AVERROR(EIO), "read error: Input/output error"},
          Case{kReadFailed, AVERROR(ENOMEM), "read error: Cannot allocate memory"},
          Case{kReadDecodeFailed, 0, "decode error"}, Case{kReadOk, 0, "no frame"}, Case{17, 0, "no frame"}}) {
        EXPECT_EQ(DecodeErrorTextOf(c.outcome, c.code), c.text) << c.outcome << " " << c.code;
    }
    // The decoder form must give the same text from the two fields the decoder keeps about its
    // last read.
    FFmpegDecoder decoder;
    decoder.lastReadStatus = kReadFailed;
    decoder.lastError = 0;
    EXPECT_EQ(DecodeErrorText(decoder), "read error");
}

}  // namespace
