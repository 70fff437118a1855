// Full-size reads of one frame on "qj-orig-frame": the right frame at full
// size, one decoder open for several frames of one clip, an old request's
// picture dropped, a frame that cannot be read closing its request for good,
// pictures through the picture reader, and a pipe never holding the worker.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/memory_budget.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/decode_workers/original_frame_reads.h"
#include "tests/media/decode/movie_fixtures.h"

namespace {

using moviefixtures::Clip;

// Polls every 5 ms for at most 20 s, so a result that never comes fails the test instead of
// hanging it. The condition runs on the calling thread and is not looked at again after the last
// sleep.
bool WaitUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Only fills in the job; nothing is registered or queued. Callers that hand it to ReadFrame pass
// 0, because ReadFrame puts in the number it gets from registering.
OriginalFrameJob MovieJob(uint64_t sequence, const std::string& path, int32_t frame) {
    OriginalFrameJob job;
    job.sequence = sequence;
    job.path = path;
    job.isMovie = true;
    job.frame = frame;
    return job;
}

// Asks for one frame and waits until the request is answered or closed.
OriginalFrameAnswer ReadFrame(const OriginalFrameJob& base) {
    OriginalFrameJob job = base;
    // Registering has to come before submitting: the worker's result is published only if its
    // number is that of the open request. Zero is the refusal, given for a frame that has just
    // failed.
    job.sequence = RegisterOriginalFrameRequest(job.path, job.frame, job.layer);
    EXPECT_NE(job.sequence, 0u);
    SubmitOriginalFrameJob(job);
    // Both ends count. A failed read never becomes done, it only turns inactive, so waiting for
    // done alone would use up the full 20 s.
    EXPECT_TRUE(WaitUntil([&] {
        const OriginalFrameAnswer answer = CurrentOriginalFrame();
        return answer.done || !answer.active;
    }));
    return CurrentOriginalFrame();
}

class OriginalFrameReads : public ::testing::Test {
protected:
    // The request, its counters and the remembered failure sit behind free functions and outlive a
    // test. The tests compare counters with exact values such as 1, so each has to start from a
    // reset.
    void SetUp() override { detail::ResetOriginalFrameReadsForTest(); }
    void TearDown() override { StopOriginalFrameReads(); }
};

TEST_F(OriginalFrameReads, MovieFramesComeAtFullSizeFromOneOpenDecoder) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    FFmpegDecoder reference;
    // A second decoder reads the clip from start to end, so hashes[n] is the picture of frame n,
    // made without the worker or a seek.
    ASSERT_TRUE(reference.Open(path, 1, 1.0f, false));
    const std::vector<uint64_t> hashes = moviefixtures::SequentialHashes(reference);
    // Frame 59 is looked up below, so fewer than 60 hashes would index past the end.
    ASSERT_GE(hashes.size(), 60u);

    // The order goes back as well as forward: after 30, frame 7 cannot be reached by reading on,
    // so the open decoder has to seek.
    for (const int32_t frame : {30, 7, 59}) {
        const OriginalFrameAnswer answer = ReadFrame(MovieJob(0, path, frame));
        ASSERT_TRUE(answer.done) << frame;
        ASSERT_TRUE(answer.frame);
        EXPECT_EQ(answer.frame->width, 160);
        EXPECT_EQ(answer.frame->height, 120);
        EXPECT_EQ(answer.bytes, 160 * 120 * 3);
        // The picture must be exactly 57,600 bytes. A buffer straight from ReadNextFrame is
        // longer, with spare bytes after the pixels.
        ASSERT_EQ(answer.frame->pixels->size(), static_cast<size_t>(160 * 120 * 3)) << "spare bytes trimmed";
        EXPECT_EQ(moviefixtures::PictureHash(*answer.frame->pixels, 160, 120, 3), hashes[frame]) << frame;
    }
    EXPECT_EQ(OriginalFrameCounters().decoder_opens, 1);
    // 96,000 bytes, 5 a pixel, is the decoder's share alone. The picture's 3 a pixel are not in
    // it, which is why the figure can reach 0 below while the answer has not been cancelled.
    EXPECT_EQ(OriginalFrameMemoryInUse(), 160 * 120 * 5);
    // The call only leaves a request; the worker frees the decoder in its own time, hence the
    // wait.
    ReleaseOriginalFrameDecoder("a test");
    EXPECT_TRUE(WaitUntil([] { return OriginalFrameMemoryInUse() == 0; })) << "the worker frees its decoder";
}

// Going to another frame drops the original but keeps the worker's decoder;
// playing also ends the worker, which frees it.
TEST_F(OriginalFrameReads, ACancelDropsTheOriginalAndCanEndTheWorker) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    ASSERT_TRUE(ReadFrame(MovieJob(0, path, 5)).done);
    // False ends the request only; true also ends the worker, and its decoder goes with it.
    CancelOriginalFrame(false);
    OriginalFrameAnswer answer = CurrentOriginalFrame();
    EXPECT_FALSE(answer.active);
    EXPECT_FALSE(answer.frame) << "the original is not held after the cancel";
    EXPECT_EQ(OriginalFrameCounters().cancellations, 1);
    EXPECT_GT(OriginalFrameMemoryInUse(), 0) << "the decoder stays open for the next frame";
    // The counter stands for requests closed, not for calls, so a cancel with nothing open leaves
    // it at 1.
    CancelOriginalFrame(false);
    EXPECT_EQ(OriginalFrameCounters().cancellations, 1) << "nothing was open the second time";

    // A result still on its way when the request ends is not published.
    const uint64_t sequence = RegisterOriginalFrameRequest(path, 9, 0);
    // Cancelling before submitting makes the order certain: the job carries the number of a
    // request already closed, so its result must be counted as stale whatever the timing.
    CancelOriginalFrame(true);
    SubmitOriginalFrameJob(MovieJob(sequence, path, 9));
    ASSERT_TRUE(WaitUntil([] { return OriginalFrameCounters().stale_results == 1; }));
    EXPECT_FALSE(CurrentOriginalFrame().frame);
    // No request is open any more, yet the decoder of the stale read is. True must therefore end a
    // worker that has nothing to do as well.
    CancelOriginalFrame(true);
    EXPECT_TRUE(WaitUntil([] { return OriginalFrameMemoryInUse() == 0; })) << "the idle worker ended";
}

TEST_F(OriginalFrameReads, ARequestToReleaseTheDecoderIsMadeOnceUntilServed) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    ASSERT_TRUE(ReadFrame(MovieJob(0, path, 3)).done);
    ASSERT_GT(OriginalFrameMemoryInUse(), 0);
    // The count is compared with its value here, so the test does not depend on where it starts.
    const uint64_t before = OriginalFrameDecoderReleases();
    ReleaseOriginalFrameDecoder("memory pressure");
    EXPECT_TRUE(WaitUntil([] { return OriginalFrameMemoryInUse() == 0; }));
    EXPECT_EQ(OriginalFrameDecoderReleases(), before + 1);
    // The worker stays for later jobs: the next read opens a decoder again.
    ASSERT_TRUE(ReadFrame(MovieJob(0, path, 4)).done);
    EXPECT_EQ(OriginalFrameCounters().decoder_opens, 2);
    // With no worker to serve it, a second request adds nothing.
    StopOriginalFrameReads();
    ReleaseOriginalFrameDecoder("the playlist fit needs room");
    ReleaseOriginalFrameDecoder("the playlist fit needs room");
    // One release was served above and one is left pending by the first call after the stop. The
    // last call finds that one still waiting, so the total is before + 2, not + 3.
    EXPECT_EQ(OriginalFrameDecoderReleases(), before + 2);
}

TEST_F(OriginalFrameReads, AnOlderRequestsPictureIsDroppedAndTheNewOneStaysOpen) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    const uint64_t newest = RegisterOriginalFrameRequest(path, 12, 0);
    // No job is submitted for the newest number; the one sent carries a number that is not the
    // open request's. Its picture of frame 3 is read and then dropped.
    SubmitOriginalFrameJob(MovieJob(newest - 1, path, 3));
    ASSERT_TRUE(WaitUntil([] { return OriginalFrameCounters().stale_results == 1; }));
    const OriginalFrameAnswer answer = CurrentOriginalFrame();
    // Dropping the stale picture must not close or answer the open request, or its own result
    // would have nowhere to go.
    EXPECT_TRUE(answer.active);
    EXPECT_FALSE(answer.done);
    EXPECT_EQ(answer.sequence, newest);
}

TEST_F(OriginalFrameReads, AFrameThatCannotBeReadClosesItsRequestAndIsNotAskedAgain) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    // The clip has 60 frames, so 500 lies far past its end.
    const OriginalFrameAnswer answer = ReadFrame(MovieJob(0, path, 500));
    EXPECT_FALSE(answer.active);
    EXPECT_FALSE(answer.done);
    EXPECT_EQ(OriginalFrameCounters().failures, 1);
    EXPECT_EQ(RegisterOriginalFrameRequest(path, 500, 0), 0u);
    // Frame 501 is just as unreadable but is accepted. The refusal comes from remembering the key
    // that failed, not from a check against the clip's length.
    EXPECT_NE(RegisterOriginalFrameRequest(path, 501, 0), 0u);
}

// The record goes idle, reading, shown once the main loop sees the picture,
// and back to idle on a cancel; a failure is forgotten on another frame.
TEST_F(OriginalFrameReads, TheStateRecordFollowsTheRequestAndForgetsAFailureOnAnotherFrame) {
    const std::string& path = moviefixtures::PathOf(Clip::H264ClosedGop);
    EXPECT_EQ(MarkOriginalFrameShown(1.0), -2) << "nothing asked";
    // The last argument is the time of asking, in seconds; the delay reported below is counted
    // from it.
    OriginalFrameJob job = MovieJob(RegisterOriginalFrameRequest(path, 6, 0, 10.0), path, 6);
    OriginalFrameState state = ReadOriginalFrameState();
    EXPECT_STREQ(OriginalFrameStateName(state.state), "reading");
    EXPECT_EQ(state.request_key, (OriginalFrameKey{path, 6, 0}));
    EXPECT_EQ(state.request_counter, job.sequence);
    EXPECT_EQ(MarkOriginalFrameShown(10.1), -2) << "not received yet";
    SubmitOriginalFrameJob(job);
    // Receiving the picture does not make the state "shown"; only MarkOriginalFrameShown does, so
    // the wait is on the received flag.
    ASSERT_TRUE(WaitUntil([] { return ReadOriginalFrameState().received; }));
    // Asked at 10.0 and shown at 10.25 gives 250 ms. The -2 elsewhere means no received picture
    // was waiting to be marked, which also keeps a delay from being reported twice.
    EXPECT_EQ(MarkOriginalFrameShown(10.25), 250);
    state = ReadOriginalFrameState();
    EXPECT_STREQ(OriginalFrameStateName(state.state), "shown");
    EXPECT_DOUBLE_EQ(state.shown_time, 10.25);
    EXPECT_EQ(MarkOriginalFrameShown(11.0), -2) << "shown once";
    CancelOriginalFrame(false);
    state = ReadOriginalFrameState();
    EXPECT_EQ(state.state, kOriginalIdle);
    EXPECT_TRUE(state.request_key.Empty());
    EXPECT_FALSE(state.original);

    ReadFrame(MovieJob(0, path, 500));
    EXPECT_EQ(ReadOriginalFrameState().failed_key, (OriginalFrameKey{path, 500, 0}));
    // The argument is the frame now on screen. The failure is kept while that is the failed key
    // itself and cleared by any other, so moving to 501 lets 500 be asked again.
    ForgetOriginalFrameFailure({path, 500, 0});
    EXPECT_EQ(RegisterOriginalFrameRequest(path, 500, 0), 0u) << "still on screen: not asked again";
    ForgetOriginalFrameFailure({path, 501, 0});
    EXPECT_TRUE(ReadOriginalFrameState().failed_key.Empty());
    EXPECT_NE(RegisterOriginalFrameRequest(path, 500, 0), 0u) << "back on it later, it is asked again";
}

TEST_F(OriginalFrameReads, APipeNamedLikeAMovieFailsAtOnce) {
    const std::string pipe = moviefixtures::ScratchFolder() + "/pipe.mov";
    std::filesystem::remove(pipe);  // the scratch folder is the process's: an earlier round made it
    // Opening a pipe to read blocks until a writer comes, and none ever does here. A worker that
    // opened it would be stuck and ReadFrame would run into its 20 s limit.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const OriginalFrameAnswer answer = ReadFrame(MovieJob(0, pipe, 0));
    EXPECT_FALSE(answer.active);
    EXPECT_EQ(OriginalFrameCounters().failures, 1);
}

TEST_F(OriginalFrameReads, PicturesAreReadAtTheirBitDepth) {
    const std::string picture = moviefixtures::ScratchFolder() + "/still.exr";
    ASSERT_EQ(moviefixtures::RunProgram(
                  {"oiiotool", "--pattern", "constant:color=0.25,0.5,1", "40x20", "3", "-d", "half", "-o", picture}),
              0);
    OriginalFrameJob job;
    job.path = picture;
    // A depth of 32 asks for float samples, although the file stores half floats.
    job.bitDepth = 32;
    const OriginalFrameAnswer answer = ReadFrame(job);
    ASSERT_TRUE(answer.done);
    EXPECT_EQ(answer.frame->width, 40);
    EXPECT_EQ(answer.frame->height, 20);
    // The file has three channels but the picture comes back with four of 4 bytes each: 40 x 20 x
    // 16 = 12,800 bytes at least.
    ASSERT_GE(answer.frame->pixels->size(), static_cast<size_t>(40 * 20 * 4 * 4));
    const float* samples = reinterpret_cast<const float*>(answer.frame->pixels->data());
    // Sample 1 is the green of the first pixel, so the channels are interleaved; stored one plane
    // after another, it would be a second red, 0.25.
    EXPECT_FLOAT_EQ(samples[1], 0.5f);
}

TEST(OriginalFrameLogLine, SaysWhatWasReadAndWhy) {
    OriginalFrameJob movie;
    movie.path = "/m/a.mov";
    movie.isMovie = true;
    movie.frame = 9;
    // Differs from the movie in isMovie alone, so a different line can only come from that.
    OriginalFrameJob still = movie;
    still.isMovie = false;
    struct Case {
        const OriginalFrameJob* job;
        int32_t width, height, gave;
        bool published;
        const char* line;
    };
    // A size of 0x0 marks a failed read. The frame the decoder gave is named only for a movie and
    // only when there was one: 11 is named, -1 is not, and the still's 4 is left out.
    const Case cases[] = {
        {&movie, 1920, 1080, 9, true, "[OriginalFrame] read /m/a.mov frame 9 at 1920x1080 in 12 ms"},
        {&movie, 1920, 1080, 9, false,
         "[OriginalFrame] read /m/a.mov frame 9 at 1920x1080 in 12 ms (no longer wanted)"},
        {&movie, 0, 0, 11, false,
         "[OriginalFrame] could not read /m/a.mov frame 9 (the decoder gave frame 11) in 12 ms"},
        {&movie, 0, 0, -1, false, "[OriginalFrame] could not read /m/a.mov frame 9 in 12 ms"},
        {&still, 0, 0, 4, false, "[OriginalFrame] could not read /m/a.mov frame 9 in 12 ms"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OriginalFrameLogLine(*c.job, c.width, c.height, c.gave, 12, c.published), c.line);
}

TEST(OriginalFrameBudget, AnOriginalThatWouldPassTheRamLimitIsRefused) {
    OriginalFrameJob movie;
    movie.isMovie = true;
    OriginalFrameJob picture;
    picture.bitDepth = 32;
    // 8 bytes a pixel are the 3 of the RGB picture and the 5 counted for an open decoder. A
    // picture file has no decoder to add, so its 16 are the samples alone.
    EXPECT_EQ(OriginalFrameBytesEstimate(movie, 100, 10), 100 * 10 * 8) << "an RGB frame and its decoder";
    EXPECT_EQ(OriginalFrameBytesEstimate(picture, 100, 10), 100 * 10 * 16) << "four float channels";

    MemoryAccounts accounts;
    // 900 and 50 make 950 in use. Under a limit of 1000, 50 more lands exactly on it and fits,
    // while 51 does not.
    accounts.posts[static_cast<size_t>(MemoryComponent::Cache)] = 900;
    accounts.posts[static_cast<size_t>(MemoryComponent::Other)] = 50;
    struct Case {
        int64_t bytes;
        uint64_t ceiling;
        // Zero means no cap. Otherwise the read must also be no larger than the cap by itself:
        // with 5000 allowed there is ample room for 50, but a cap of 40 refuses it.
        uint64_t pressure_cap;
        bool fits;
    } cases[] = {{50, 1000, 0, true},
                 {51, 1000, 0, false},
                 {1'000'000, 0, 0, true} /* the limit not known yet */,
                 // Short of memory, the cache shed to its cap: what it holds
                 // fell, but a read larger than the cap stays refused.
                 {50, 5000, 40, false},
                 {40, 5000, 40, true}};
    for (const Case& c : cases)
        EXPECT_EQ(OriginalFrameFitsBudget(c.bytes, c.ceiling, accounts, c.pressure_cap), c.fits)
            << c.bytes << " of " << c.ceiling << " under a cap of " << c.pressure_cap;
}

}  // namespace
