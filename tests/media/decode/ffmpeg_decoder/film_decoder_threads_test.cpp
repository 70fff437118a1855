// The film threads' decoder opens on frame threads, lands a seek beside a key
// frame on slice threads and reads on with frame threads: every picture must
// be the one a one-thread decode gives, across each change of threads.
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;

namespace {

// Decode threads enough for frame threads, yet fewer than the fixture's
// twelve-frame GOPs hold, so that a seek far from a key frame lands on frame
// threads on any machine.
constexpr int32_t kDecodeThreads = 8;

struct Read {
    int32_t frame;  // read by number; -1: the next frame
    int32_t expected;
};

// An opening, reading on, a seek beside a key frame, reading on, a seek far from one.
const Read kReads[] = {{-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}, {25, 25}, {-1, 26}, {-1, 27}, {45, 45}, {-1, 46}, {2, 2}};

std::vector<uint64_t> OneThreadHashes(Clip clip) {
    FFmpegDecoder decoder;
    EXPECT_TRUE(decoder.Open(moviefixtures::PathOf(clip), 1, 1.0f, false));
    return moviefixtures::SequentialHashes(decoder);
}

bool FrameThreaded(const FFmpegDecoder& decoder) {
    return (decoder.videoCodec->active_thread_type & FF_THREAD_FRAME) != 0;
}

class FilmDecoderThreads : public testing::TestWithParam<Clip> {};

TEST_P(FilmDecoderThreads, EveryPictureIsTheOneThreadDecodesAcrossTheChanges) {
    const std::vector<uint64_t> reference = OneThreadHashes(GetParam());
    ASSERT_GE(reference.size(), 48u);
    FFmpegDecoder decoder;
    decoder.manyThreads = true;
    ASSERT_TRUE(decoder.Open(moviefixtures::PathOf(GetParam()), kDecodeThreads, 1.0f, false));
    std::vector<uint8_t> pixels;
    for (const Read& read : kReads) {
        int32_t width = 0, height = 0, number = -1;
        const bool got = read.frame < 0 ? decoder.ReadNextFrame(pixels, width, height, number)
                                        : decoder.ReadFrameAt(read.frame, pixels, width, height, number, nullptr);
        ASSERT_TRUE(got) << read.expected << " status " << decoder.lastReadStatus;
        ASSERT_EQ(number, read.expected);
        EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder)),
                  reference[read.expected])
            << "frame " << read.expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, FilmDecoderThreads,
                         testing::Values(Clip::H264ClosedGop, Clip::H264OpenGop, Clip::H264Matroska,
                                         Clip::H264Transport, Clip::Hevc));

// An opening that lands on slice threads decodes its first pictures one
// after another, then again on the frame threads that read on.
TEST(FilmDecoderThreadKinds, AnOpeningReadsOnFrameThreadsAndASeekBesideAKeyFrameLandsOnSliceThreads) {
    FFmpegDecoder decoder;
    decoder.manyThreads = true;
    ASSERT_TRUE(decoder.Open(moviefixtures::PathOf(Clip::H264ClosedGop), kDecodeThreads, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_TRUE(FrameThreaded(decoder)) << "the first picture after opening";
    for (int32_t read = 1; read < 4; ++read) ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(decoder.videoCodec->frame_number, 4) << "pictures decoded again after the first";
    ASSERT_TRUE(decoder.ReadFrameAt(25, pixels, width, height, number, nullptr));
    EXPECT_FALSE(FrameThreaded(decoder)) << "a seek one frame past a key frame";
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_TRUE(FrameThreaded(decoder)) << "reading on after it";
    ASSERT_TRUE(decoder.ReadFrameAt(45, pixels, width, height, number, nullptr));
    EXPECT_TRUE(FrameThreaded(decoder)) << "a seek nine frames past a key frame";
}

}  // namespace
