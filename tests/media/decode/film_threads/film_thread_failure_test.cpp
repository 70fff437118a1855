// The failure and recovery steps of the film threads, the memory refusal
// count, and the sound they pass to the audio ring after a seek.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/debug_log.h"
#include "media/decode/tracks/clip_list_hooks.h"
#include "media/decode/film_threads/decode_failure_run.h"
#include "media/decode/clip_records/decode_problem_record.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/film_threads/film_audio_ring.h"
#include "media/decode/film_threads/film_thread_shared.h"
#include "tests/support/temp_dir.h"

namespace {

class FilmThreadFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::ResetDebugLogForTest();
        ResetDecodeProblemRecord(kDecodeTrackA);
        (void)TakeDecodeProblemNotices();
        decoder_.frameCount = 100;
    }
    void TearDown() override { detail::ResetDebugLogForTest(); }

    testsupport::TempDir profile_;
    testsupport::ScopedEnv app_data_{"APPDATA", profile_.Path().string()};
    FFmpegDecoder decoder_;
    DecodeFailureRun run_;
};

TEST_F(FilmThreadFailureTest, AFrameThatKeepsFailingIsRetriedThenJudgedUnreadableOnce) {
    decoder_.lastReadStatus = kReadDecodeFailed;
    double now = 10.0;
    // Soon at first, doubling, then once a second; told once it lasts 5 seconds.
    const double delays[] = {0.01, 0.02, 0.04, 0.08, 0.16, 0.32, 0.64, 1.0, 1.0, 1.0, 1.0, 1.0};
    for (int attempt = 1; attempt <= 12; ++attempt) {
        const DecodeFailureOutcome outcome = ReportFilmReadFailureAt(0, decoder_, run_, 40, "/shots/a.mov", {}, now);
        EXPECT_FALSE(outcome.length_changed);
        EXPECT_EQ(run_.failures, attempt);
        EXPECT_NEAR(run_.next_attempt - now, delays[attempt - 1], 1e-9);
        EXPECT_EQ(run_.unreadable, now - 10.0 >= 5.0) << attempt;
        now = run_.next_attempt;
    }
    EXPECT_DOUBLE_EQ(run_.since, 10.0);

    const FilmReadRecord record = DecodeProblemRecordOf(kDecodeTrackA);
    EXPECT_TRUE(record.failing);
    EXPECT_EQ(record.frame, 40);
    EXPECT_EQ(record.error, "decode error");
    EXPECT_EQ(TakeDecodeProblemNotices(),
              std::vector<std::string>{
                  "Cannot read a.mov at frame 40 (decode error). Still trying; the clip keeps its 100 frames."});

    // The notice numbers the frame as the timeline does (this row starts at 1001).
    ClipListHooks numbering;
    numbering.current_first_frame_number = [] { return 1001; };
    SetClipListHooks(std::move(numbering));
    ReportFilmReadRecovered(0, run_, 40, "/shots/a.mov");
    SetClipListHooks(ClipListHooks());
    EXPECT_FALSE(run_.Active());
    const FilmReadRecord after = DecodeProblemRecordOf(kDecodeTrackA);
    EXPECT_FALSE(after.failing);
    EXPECT_EQ(after.event, "read_again");
    EXPECT_EQ(after.event_frame, 40);
    EXPECT_EQ(TakeDecodeProblemNotices(), std::vector<std::string>{"a.mov reads again from frame 1041."});
}

TEST_F(FilmThreadFailureTest, AnEndOfFileInsideTheClipShortensItOnceConfirmed) {
    decoder_.lastReadStatus = kReadEndOfClip;
    // A counted length is believed after the same early end three times over,
    // a length from the header (which a growing file may still fill) after ten.
    for (const auto& [source, confirmations] :
         {std::pair{kCountFromContainerDuration, 3}, std::pair{kCountFromStreamFrames, 10}}) {
        decoder_.frameCount = 100;
        decoder_.frameCountSource = source;
        double now = 3.0;
        for (int attempt = 1; attempt < confirmations; ++attempt, now += 0.05)
            EXPECT_FALSE(ReportFilmReadFailureAt(0, decoder_, run_, 60, "/shots/a.mov", {}, now).length_changed)
                << attempt;
        const DecodeFailureOutcome outcome = ReportFilmReadFailureAt(0, decoder_, run_, 60, "/shots/a.mov", {}, now);
        EXPECT_TRUE(outcome.length_changed) << confirmations;
        EXPECT_EQ(outcome.frame_count, 60);
        EXPECT_FALSE(run_.Active());  // nothing to retry
        const FilmReadRecord record = DecodeProblemRecordOf(kDecodeTrackA);
        EXPECT_EQ(record.event, "shortened");
        EXPECT_EQ(record.length_before, 100);
        EXPECT_EQ(record.length_after, 60);
        EXPECT_EQ(
            TakeDecodeProblemNotices(),
            std::vector<std::string>{
                "a.mov is shorter than its header says: it ends at frame 60, not 100. The timeline stops there."});
    }

    // An end of file at frame 0, or at or past the announced end, never shortens.
    for (int attempt = 0; attempt < 12; ++attempt)
        EXPECT_FALSE(ReportFilmReadFailureAt(0, decoder_, run_, 0, "/shots/a.mov", {}, 5.0 + attempt).length_changed);
    for (int attempt = 0; attempt < 12; ++attempt)
        EXPECT_FALSE(ReportFilmReadFailureAt(0, decoder_, run_, 100, "/shots/a.mov", {}, 20.0).length_changed);
    EXPECT_TRUE(TakeDecodeProblemNotices().size() <= 1u);  // at most frame 0's unreadable notice

    // A wrong picture is a failure of the frame, whatever the decoder's outcome.
    EXPECT_FALSE(
        ReportFilmReadFailureAt(0, decoder_, run_, 50, "/shots/a.mov", "frame 49 came instead", 4.0).length_changed);
    EXPECT_EQ(DecodeProblemRecordOf(kDecodeTrackA).error, "frame 49 came instead");
}

TEST(FilmThreadRefusals, AFrameRefusedTwiceIsSkipped) {
    FrameMemoryRefusalRecord record;
    EXPECT_FALSE(CountRefusalOfFrame(record, 7));
    EXPECT_FALSE(CountRefusalOfFrame(record, 8));  // another frame starts again
    EXPECT_TRUE(CountRefusalOfFrame(record, 8));
    EXPECT_FALSE(CountRefusalOfFrame(record, 8));  // forgotten after the skip
    EXPECT_EQ(record.total, 4);
    EXPECT_EQ(record.skipped, 1);
}

// The slot of absolute sample `index`, whatever its age.
float LeftAt(const FilmTrackShared& track, int64_t index) {
    float left = -1.0f;
    float right = -1.0f;
    track.audio_ring.ReadFrame(index, true, left, right);
    return left;
}

TEST(FilmThreadAudioRing, SoundBeforeTheSeekTargetIsLeftOut) {
    auto track = std::make_unique<FilmTrackShared>();
    const std::vector<float> block(2 * 100, 0.5f);
    // Seeking to frame 10 at 24 fps: sound starts at sample 20000.
    track->seek_target.store(10);
    track->dropping_after_seek.store(true);
    WriteTrackAudio(*track, block.data(), 100, 19800, 24.0);  // wholly before the target
    EXPECT_EQ(track->audio_ring.WriteHead(), kNoAudioWritePosition);
    EXPECT_EQ(LeftAt(*track, 19850), 0.0f);

    WriteTrackAudio(*track, block.data(), 100, 19950, 24.0);  // straddles it
    EXPECT_EQ(track->audio_ring.WriteHead(), 20050);
    EXPECT_EQ(LeftAt(*track, 19990), 0.0f);
    EXPECT_EQ(LeftAt(*track, 20000), 0.5f);

    track->dropping_after_seek.store(false);
    WriteTrackAudio(*track, block.data(), 100, kAudioRingFrames - 50, 24.0);  // wraps round the ring
    EXPECT_EQ(LeftAt(*track, 49), 0.5f);
    EXPECT_EQ(track->audio_ring.WriteHead(), kAudioRingFrames + 50);
    ClearAudioRing(*track);
    EXPECT_EQ(LeftAt(*track, 49), 0.0f);
}

}  // namespace
