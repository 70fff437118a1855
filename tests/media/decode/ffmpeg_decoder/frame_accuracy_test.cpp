// Reading frame N by number must give the picture that decoding from the
// start gives as frame N, whatever reads came before it.
#include <algorithm>
#include <map>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;

namespace {

// One row of the parameter table: the fixture opens the clip with this threading for the reference
// pass and for the decoder under test alike.
struct AccuracyCase {
    Clip clip;
    bool manyThreads;  // frame threading and threaded conversion, as the film threads use
    // Becomes the last part of the test's name, so it must be unique in the table and hold
    // letters, digits or underscores alone, as GoogleTest demands.
    const char* name;
};

// The pictures of a clip decoded from its start, made once per clip and
// threading for all the cases that compare reads with them; a pass that
// fails is not kept, so every case of the clip fails on it.
std::vector<uint64_t> SequentialReference(const AccuracyCase& c) {
    // Lives as long as the test process, so the fixture's tests for one case share a single pass.
    // Threading is part of the key: a threaded case is compared with a threaded sequential pass,
    // not with the plain one.
    static std::map<std::pair<Clip, bool>, std::vector<uint64_t>> made;
    const auto key = std::make_pair(c.clip, c.manyThreads);
    if (const auto found = made.find(key); found != made.end()) return found->second;
    FFmpegDecoder sequential;
    sequential.manyThreads = c.manyThreads;
    if (!sequential.Open(moviefixtures::PathOf(c.clip), 0, 1.0f, false)) {
        ADD_FAILURE() << "cannot open " << moviefixtures::PathOf(c.clip);
        return {};
    }
    std::vector<uint64_t> hashes = moviefixtures::SequentialHashes(sequential);
    // A pass that stops early or runs over shows up here, because the number of pictures delivered
    // has to match the count the decoder itself reports.
    EXPECT_EQ(static_cast<int64_t>(hashes.size()), sequential.frameCount);
    // HasFailure covers everything the current test has recorded so far, so a failed expectation
    // inside the hashing pass keeps the result out of the map just as a wrong count does.
    if (testing::Test::HasFailure()) return hashes;
    return made[key] = hashes;
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own freshly
// opened decoder and no read position carries over from another test.
class FrameAccuracy : public testing::TestWithParam<AccuracyCase> {
protected:
    void SetUp() override {
        const AccuracyCase& c = GetParam();
        reference = SequentialReference(c);
        // A clip that did not open gives an empty reference and stops here, and a fatal failure in
        // SetUp skips the test body. The floor of 24 also keeps the fixed frame numbers used below
        // without a check, up to 20, inside the reference.
        ASSERT_GE(reference.size(), 24u);
        decoder.manyThreads = c.manyThreads;
        ASSERT_TRUE(decoder.Open(moviefixtures::PathOf(c.clip), 0, 1.0f, false));
    }

    // Reads each frame by number and compares it with the sequential pass.
    void ExpectFrames(const std::vector<int32_t>& order, const std::string& pattern) {
        std::vector<uint8_t> pixels;
        for (const int32_t wanted : order) {
            int32_t width = 0, height = 0, number = -1;
            // A failed ASSERT leaves this helper alone, not the calling test: after a failure in
            // the "forward" pattern the "backward" one still runs, on the same decoder.
            ASSERT_TRUE(decoder.ReadFrameAt(wanted, pixels, width, height, number, nullptr))
                << pattern << ": frame " << wanted << " status " << decoder.lastReadStatus;
            ASSERT_EQ(number, wanted) << pattern;
            ASSERT_EQ(moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder)),
                      reference[wanted])
                << pattern << ": the picture read as frame " << wanted << " is another frame's";
        }
    }

    int32_t Count() const { return static_cast<int32_t>(reference.size()); }

    std::vector<uint64_t> reference;
    FFmpegDecoder decoder;
};

TEST_P(FrameAccuracy, ForwardAndBackward) {
    std::vector<int32_t> order;
    for (int32_t f = 0; f < Count(); ++f) order.push_back(f);
    ExpectFrames(order, "forward");
    std::reverse(order.begin(), order.end());
    // Each frame wanted here lies just before the one last read, so reading on cannot reach it.
    // The pass ends at frame 0, from where the strided one starts.
    ExpectFrames(order, "backward");
    std::vector<int32_t> strided;
    // Gives 1, 6, 11, 16 and so on: each read has four frames to pass over, and the step from 11
    // to 16 crosses the key frame at 12 in a clip with 12-frame GOPs.
    for (int32_t f = 1; f < Count(); f += 5) strided.push_back(f);
    ExpectFrames(strided, "forward by five");
}

TEST_P(FrameAccuracy, RandomAndAcrossGroupsOfPictures) {
    // The fixed seed makes a failing order come back on the next run with the same standard
    // library and clip length.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int32_t> pick(0, Count() - 1);
    std::vector<int32_t> order;
    for (int i = 0; i < 40; ++i) order.push_back(pick(random));
    ExpectFrames(order, "random");
    // Around every key frame of a 12-frame GOP, and jumps between distant ones.
    std::vector<int32_t> crossing;
    for (const int32_t f : {11, 12, 13, 23, 24, 25, 13, 11, 12, 35, 36, 22, 47, 0, Count() - 1, 1, 24, 23}) {
        // Keeps the list within shorter clips, since the reference is indexed by these numbers:
        // with 24 frames, 24, 25, 35, 36 and 47 drop out.
        if (f < Count()) crossing.push_back(f);
    }
    ExpectFrames(crossing, "across GOPs");
}

// Frame 17 lies inside a GOP, so the reads that follow must go on from the frame the jump
// delivered, not from the key frame it started at.
TEST_P(FrameAccuracy, SequentialReadingGoesOnAfterAJump) {
    ExpectFrames({17}, "jump");
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    for (int32_t expected = 18; expected < 21; ++expected) {
        ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
        ASSERT_EQ(number, expected);
        EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder)),
                  reference[expected]);
    }
}

TEST_P(FrameAccuracy, FramesOutsideTheClipAreErrors) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    // The first number past the end, one far past it and a negative one all have to report the
    // same end-of-clip status.
    for (const int32_t outside : {Count(), Count() + 40, -1}) {
        EXPECT_FALSE(decoder.ReadFrameAt(outside, pixels, width, height, number, nullptr)) << outside;
        EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip) << outside;
    }
    // Shows that refused reads leave the decoder usable, and the order matters: the last frame has
    // to be the last one read for the check that follows.
    ExpectFrames({3, Count() - 1}, "after an error");
    EXPECT_FALSE(decoder.ReadNextFrame(pixels, width, height, number));  // the last frame was read
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
}

const AccuracyCase kCases[] = {
    {Clip::H264ClosedGop, false, "H264ClosedGop"},
    {Clip::H264ClosedGop, true, "H264ClosedGopThreaded"},
    {Clip::H264OpenGop, false, "H264OpenGop"},
    {Clip::H264OpenGop, true, "H264OpenGopThreaded"},
    {Clip::H264Matroska, false, "H264Matroska"},
    {Clip::H264Matroska, true, "H264MatroskaThreaded"},
    {Clip::H264Transport, false, "H264Transport"},
    {Clip::H264Transport, true, "H264TransportThreaded"},
    {Clip::H264Raw, false, "H264Raw"},
    {Clip::H264Raw, true, "H264RawThreaded"},
    {Clip::ProRes422, false, "ProRes422"},
    {Clip::ProRes422, true, "ProRes422Threaded"},
    {Clip::MotionJpeg420, false, "MotionJpeg420"},
    {Clip::MotionJpeg444, false, "MotionJpeg444"},
    {Clip::DnxHr, false, "DnxHr"},
};

// The lambda names the tests by case, as in
// Clips/FrameAccuracy.ForwardAndBackward/H264OpenGopThreaded, instead of by a bare index.
INSTANTIATE_TEST_SUITE_P(Clips, FrameAccuracy, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AccuracyCase>& info) { return std::string(info.param.name); });

TEST(FrameAccuracyLongGop, ASeekDecodesOnPastThreeHundredFramesToTheRightFrame) {
    // One key frame only: frame 350 lies 350 frames after it.
    const std::string clip = moviefixtures::ScratchFolder() + "/one_gop.mp4";
    // With 400 frames, a key frame interval of 1000 and scene cut detection off, x264 has no
    // reason to place a second key frame.
    ASSERT_EQ(moviefixtures::RunProgram(
                  {"ffmpeg",    "-hide_banner", "-loglevel", "error",        "-nostdin",
                   "-y",        "-f",           "lavfi",     "-i",           "testsrc2=size=64x48:rate=24",
                   "-frames:v", "400",          "-c:v",      "libx264",      "-g",
                   "1000",      "-bf",          "2",         "-x264-params", "scenecut=0",
                   "-pix_fmt",  "yuv420p",      clip}),
              0);
    FFmpegDecoder sequential;
    ASSERT_TRUE(sequential.Open(clip, 0, 1.0f, false));
    const std::vector<uint64_t> reference = moviefixtures::SequentialHashes(sequential);
    ASSERT_EQ(reference.size(), 400u);
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(clip, 0, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    // The order mixes directions: 350 on a fresh decoder, back to 5, on to the last frame, then
    // back to 301, which again has frame 0 as its nearest key frame.
    for (const int32_t wanted : {350, 5, 399, 301}) {
        ASSERT_TRUE(decoder.ReadFrameAt(wanted, pixels, width, height, number, nullptr)) << wanted;
        EXPECT_EQ(number, wanted);
        EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, 3), reference[wanted]) << wanted;
    }
}

TEST(FrameAccuracyLongGop, AStoppedSeekDeliversNothing) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(moviefixtures::PathOf(Clip::H264ClosedGop), 0, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    int asked = 0;
    // Returns true to go on and false to stop: calls one and two let the seek continue, the third
    // ends it. The test therefore relies on the seek asking at least three times before it has
    // frame 40.
    const auto giveUpSoon = [&asked]() { return ++asked < 3; };
    EXPECT_FALSE(decoder.ReadFrameAt(40, pixels, width, height, number, giveUpSoon));
    EXPECT_TRUE(pixels.empty());
    // The same decoder, asked again without a callback, must still deliver the frame it gave up
    // on.
    EXPECT_TRUE(decoder.ReadFrameAt(40, pixels, width, height, number, nullptr));
    EXPECT_EQ(number, 40);
}

TEST(KeyframeIndex, FindsTheKeyFramesOfTheContainer) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(moviefixtures::PathOf(Clip::H264ClosedGop), 0, 1.0f, false));
    decoder.BuildKeyframeIndex();
    EXPECT_EQ(decoder.lastIndexedFrame, 59);
    EXPECT_EQ(decoder.keyframeNumbers, (std::vector<int32_t>{0, 12, 24, 36, 48}));
    // The three lookups cover a frame inside a GOP, a key frame, which is its own answer, and the
    // frame just before one, which belongs to the GOP before.
    EXPECT_EQ(decoder.KeyframeAtOrBefore(30), 24);
    EXPECT_EQ(decoder.KeyframeAtOrBefore(12), 12);
    EXPECT_EQ(decoder.KeyframeAtOrBefore(11), 0);
}

}  // namespace

namespace {

TEST(VariableFrameRate, FramesAreNumberedByTimeTimesTheAverageRate) {
    // Ten frames 1/24 s apart, then ten frames 2/24 s apart: 20 frames in 29/24 s.
    const std::string clip = moviefixtures::ScratchFolder() + "/vfr.mp4";
    // The setpts expression puts frame N at N/24 s up to frame 9 and at (2N-10)/24 s from frame
    // 10, so frame 19 starts at 28/24 s. The passthrough mode keeps these times, where a constant
    // rate would repeat or drop frames.
    ASSERT_EQ(moviefixtures::RunProgram({"ffmpeg",    "-hide_banner",
                                         "-loglevel", "error",
                                         "-nostdin",  "-y",
                                         "-f",        "lavfi",
                                         "-i",        "testsrc2=size=64x48:rate=24",
                                         "-frames:v", "20",
                                         "-vf",       "setpts='if(lt(N,10),N,2*N-10)/24/TB'",
                                         "-fps_mode", "passthrough",
                                         "-c:v",      "libx264",
                                         "-bf",       "0",
                                         "-g",        "5",
                                         clip}),
              0);
    FFmpegDecoder sequential;
    ASSERT_TRUE(sequential.Open(clip, 0, 1.0f, false));
    const double averageRate = 480.0 / 29.0;
    EXPECT_NEAR(sequential.frameRate, averageRate, 1e-9);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    std::vector<std::pair<int32_t, uint64_t>> frames;  // number, picture
    for (int32_t k = 0; sequential.ReadNextFrame(pixels, width, height, number); ++k) {
        // The same times as in the setpts expression. At 480/29 frames a second, frames 1 and 2
        // come to 0.69 and 1.38 and both round to number 1, while frames 11 and 12 come to 8.28
        // and 9.66, giving 8 and 10, so number 9 is skipped.
        const double seconds = (k < 10 ? k : 2 * k - 10) / 24.0;
        EXPECT_EQ(number, static_cast<int32_t>(seconds * averageRate + 0.5)) << "frame " << k;
        frames.emplace_back(number, moviefixtures::PictureHash(pixels, width, height, 3));
    }
    ASSERT_EQ(frames.size(), 20u);

    // By number, a repeated number gives its first frame; a skipped number the next frame, which says so.
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(clip, 0, 1.0f, false));
    // Starting at the last number present means the search below finds an entry for every wanted
    // number, so its result can be dereferenced. Wanted 9 finds the frame numbered 10, and wanted
    // 1 finds the earlier of the two frames with that number.
    for (int32_t wanted = frames.back().first; wanted >= 0; --wanted) {
        const auto first =
            std::find_if(frames.begin(), frames.end(), [wanted](const auto& frame) { return frame.first >= wanted; });
        ASSERT_TRUE(decoder.ReadFrameAt(wanted, pixels, width, height, number, nullptr)) << wanted;
        EXPECT_EQ(number, first->first) << wanted;
        EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, 3), first->second) << wanted;
    }
}

}  // namespace
