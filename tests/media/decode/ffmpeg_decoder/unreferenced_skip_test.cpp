// A frame read by number with the pictures nothing refers to left undecoded
// must be, bit for bit, the frame read with every picture decoded; and once
// the read is over the decoder must decode every picture again.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;

namespace {

struct SkipCase {
    Clip clip;
    bool manyThreads;  // frame threading, whose threads take the codec's settings packet by packet
    bool skips;        // whether any picture may be left undecoded
    const char* name;
};

struct SkipRead {
    int32_t number = -1;
    uint64_t hash = 0;
};

class UnreferencedSkip : public testing::TestWithParam<SkipCase> {
protected:
    void SetUp() override {
        FFmpegDecoder probe;
        ASSERT_TRUE(probe.Open(Path(), 0, 1.0f, false));
        count = static_cast<int32_t>(probe.frameCount);
        ASSERT_GE(count, 30);
    }

    const std::string& Path() const { return moviefixtures::PathOf(GetParam().clip); }

    void Open(FFmpegDecoder& decoder, bool skipping) const {
        decoder.manyThreads = GetParam().manyThreads;
        decoder.skipUnreferencedEnabled = skipping;
        ASSERT_TRUE(decoder.Open(Path(), GetParam().manyThreads ? 4 : 1, 1.0f, false));
    }

    static SkipRead Read(FFmpegDecoder& decoder, int32_t target) {
        std::vector<uint8_t> pixels;
        int32_t width = 0, height = 0;
        SkipRead read;
        EXPECT_TRUE(decoder.ReadFrameAt(target, pixels, width, height, read.number, nullptr))
            << "frame " << target << " status " << decoder.lastReadStatus;
        read.hash = moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder));
        return read;
    }

    // The first frame, the one after it, one inside the first GOP, the key
    // frame that opens the second (48 in the long clips), the one after it,
    // and the last two.
    std::vector<int32_t> Targets() const { return {0, 1, count / 3, count / 2, count / 2 + 1, count - 2, count - 1}; }

    int32_t count = 0;
};

// Each target by a decoder opened for it, as a card's first picture is read
// (a seek to the key frame, then forward), then all of them in turn by one
// decoder: forward within a GOP without a seek, back, and across key frames.
TEST_P(UnreferencedSkip, WantedFrameIsTheFullDecodesBitForBit) {
    uint64_t decodedSkipping = 0, decodedPlain = 0;
    for (const int32_t target : Targets()) {
        FFmpegDecoder skipping, plain;
        Open(skipping, true);
        Open(plain, false);
        const SkipRead a = Read(skipping, target), b = Read(plain, target);
        EXPECT_EQ(a.number, target);
        EXPECT_EQ(b.number, target);
        EXPECT_EQ(a.hash, b.hash) << "frame " << target << " read alone";
        decodedSkipping += skipping.framesDecoded;
        decodedPlain += plain.framesDecoded;
    }
    if (GetParam().skips) {
        EXPECT_LT(decodedSkipping, decodedPlain) << "no picture was left undecoded";
    } else {
        EXPECT_EQ(decodedSkipping, decodedPlain) << "pictures were left undecoded where that is not proven exact";
    }

    FFmpegDecoder skipping, plain;
    Open(skipping, true);
    Open(plain, false);
    for (const int32_t target : {1, count / 3, count - 1, 0, count / 2, count / 2 + 1, count - 2}) {
        const SkipRead a = Read(skipping, target), b = Read(plain, target);
        EXPECT_EQ(a.number, target);
        EXPECT_EQ(a.hash, b.hash) << "frame " << target << " read in turn";
    }
}

// After a read by number far into the clip, a seek back to the start and a
// sequential read (as playback reads) must give every frame, each as the
// decoder that never skipped gives it.
TEST_P(UnreferencedSkip, PlaybackAfterAReadByNumberDecodesEveryPicture) {
    FFmpegDecoder skipping, plain;
    Open(skipping, true);
    Open(plain, false);
    Read(skipping, count - 1);
    ASSERT_TRUE(skipping.SeekToFrame(0, nullptr, false));
    const std::vector<uint64_t> afterRead = moviefixtures::SequentialHashes(skipping);
    const std::vector<uint64_t> reference = moviefixtures::SequentialHashes(plain);
    ASSERT_EQ(afterRead.size(), reference.size());
    EXPECT_EQ(afterRead, reference);
}

// A row card's picture: the frame a seek lands on, as the next read gives it.
SkipRead LandedFrame(FFmpegDecoder& decoder) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    SkipRead read;
    EXPECT_TRUE(decoder.DecodeNextFrame(pixels, width, height, read.number)) << "status " << decoder.lastReadStatus;
    read.hash = moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder));
    return read;
}

// A seek for a shown frame must land where the seek that decodes every
// picture lands, with the same picture: on the frame, and past 300 decoded
// frames on the same earlier frame that seek settles on.
TEST_P(UnreferencedSkip, ShownFrameSeekLandsWhereTheFullSeekLands) {
    std::vector<int32_t> targets = Targets();
    for (const int32_t far : {290, 301, 350})
        if (far < count) targets.push_back(far);
    uint64_t decodedShown = 0, decodedPlain = 0;
    for (const int32_t target : targets) {
        FFmpegDecoder shown, plain;
        Open(shown, true);
        Open(plain, false);
        ASSERT_TRUE(shown.SeekToShownFrame(target, nullptr)) << target;
        ASSERT_TRUE(plain.SeekToFrame(target, nullptr, false)) << target;
        EXPECT_EQ(shown.seekLanding, plain.seekLanding) << "frame " << target;
        const SkipRead a = LandedFrame(shown), b = LandedFrame(plain);
        EXPECT_EQ(a.number, b.number) << "frame " << target;
        EXPECT_EQ(a.hash, b.hash) << "frame " << target;
        // Near the limit the shown seek decodes every picture too.
        if (plain.framesDecoded >= 280) continue;
        decodedShown += shown.framesDecoded;
        decodedPlain += plain.framesDecoded;
    }
    if (GetParam().skips) EXPECT_LT(decodedShown, decodedPlain) << "no picture was left undecoded";
}

const SkipCase kSkipCases[] = {
    {Clip::H264LongGop, false, true, "H264BFrames"},               // some B-frames referenced, some not
    {Clip::H264LongGop, true, true, "H264BFramesFrameThreads"},    // the same on frame threads
    {Clip::H264NoBFrames, false, false, "H264NoBFrames"},          // every picture referenced
    {Clip::Hevc, false, true, "Hevc"},                             // one temporal layer
    {Clip::Hevc, true, true, "HevcFrameThreads"},                  // the same on frame threads
    {Clip::HevcTwoLayers, false, false, "HevcTwoTemporalLayers"},  // not proven exact: never skipped
    {Clip::H264OpenGop, false, true, "H264OpenGop"},               // leading pictures before each key frame
    {Clip::H264OneGop, false, true, "H264OneLongGop"},             // seeks past the 300-frame limit
    {Clip::ProRes422, false, false, "ProRes"},                     // intra: nothing to skip
    {Clip::MotionJpeg420, false, false, "MotionJpeg"},             // intra
};

INSTANTIATE_TEST_SUITE_P(Clips, UnreferencedSkip, testing::ValuesIn(kSkipCases),
                         [](const testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

}  // namespace
