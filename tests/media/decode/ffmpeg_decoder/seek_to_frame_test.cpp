// Seeking: wherever a seek lands, the frame it holds is delivered under the
// number it really has, and that number's picture is the one decoding from
// the start gives it. A landing short of the target says so.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/camera_raw/camera_raw_backends.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/media/decode/movie_fixtures.h"
#include "tests/support/shared_sample.h"

using moviefixtures::Clip;

namespace {

const std::vector<uint64_t>& ReferenceOf(const std::string& path) {
    static std::map<std::string, std::vector<uint64_t>> references;
    auto found = references.find(path);
    if (found == references.end()) {
        FFmpegDecoder sequential;
        EXPECT_TRUE(sequential.Open(path, 0, 1.0f, false)) << path;
        found = references.emplace(path, moviefixtures::SequentialHashes(sequential)).first;
    }
    return found->second;
}

struct Delivered {
    int32_t number = -1;
    uint64_t hash = 0;
};

// The next read after a seek: it must carry the number the seek said it holds.
Delivered ReadHeld(FFmpegDecoder& decoder) {
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    Delivered delivered;
    const int32_t held = decoder.heldFrameNumber;
    EXPECT_TRUE(decoder.ReadNextFrame(pixels, width, height, delivered.number));
    EXPECT_EQ(delivered.number, held) << "the frame delivered is not the one the seek held";
    delivered.hash = moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder));
    return delivered;
}

std::string MadeClip(const std::string& name, const std::vector<std::string>& encoding, int frames) {
    std::vector<std::string> arguments = {
        "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=24", "-frames:v", std::to_string(frames)};
    arguments.insert(arguments.end(), encoding.begin(), encoding.end());
    arguments.push_back(testsupport::kSampleOut);
    const std::string path = testsupport::SharedSample(name, testsupport::FFmpegRecipe(arguments));
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
    return path;
}

// 400 frames in one group of pictures: frame 350 lies 350 decoded frames after its key frame.
const std::string& OneGroupClip() {
    static const std::string path = MadeClip(
        "seek_one_gop.mp4",
        {"-c:v", "libx264", "-g", "1000", "-bf", "2", "-x264-params", "scenecut=0", "-pix_fmt", "yuv420p"}, 400);
    return path;
}

struct SeekClip {
    Clip clip;
    const char* name;
};

class SeekLandings : public testing::TestWithParam<SeekClip> {
protected:
    void SetUp() override {
        path = moviefixtures::PathOf(GetParam().clip);
        reference = ReferenceOf(path);
        ASSERT_GE(reference.size(), 24u);
        ASSERT_TRUE(decoder.Open(path, 0, 1.0f, false));
    }
    int32_t Last() const { return static_cast<int32_t>(reference.size()) - 1; }

    std::string path;
    std::vector<uint64_t> reference;
    FFmpegDecoder decoder;
};

TEST_P(SeekLandings, FramesInsideTheClipAreHeldExactly) {
    for (const int32_t target : {Last() / 2, 0, Last(), 13, 1, Last() - 1, 25}) {
        ASSERT_TRUE(decoder.SeekToFrame(target, nullptr, false)) << target;
        EXPECT_EQ(decoder.seekLanding, kSeekLandedOnTarget) << target;
        EXPECT_EQ(decoder.heldFrameNumber, target);
        const Delivered delivered = ReadHeld(decoder);
        EXPECT_EQ(delivered.hash, reference[target]) << "the picture read as frame " << target << " is another's";
    }
}

TEST_P(SeekLandings, ATargetPastTheEndHoldsTheLastFrameUnderItsOwnNumber) {
    testing::internal::CaptureStdout();
    const bool landed = decoder.SeekToFrame(Last() + 30, nullptr, false);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(landed);
    EXPECT_EQ(decoder.seekLanding, kSeekLandedAtEnd);
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
    EXPECT_EQ(decoder.heldFrameNumber, Last());
    EXPECT_NE(output.find("[FFmpegDecoder] SeekToFrame: EOF reached during seek. Returning fallback frame: " +
                          std::to_string(Last())),
              std::string::npos)
        << output;
    EXPECT_EQ(ReadHeld(decoder).hash, reference[Last()]);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    EXPECT_FALSE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
    // The decoder still seeks normally afterwards.
    ASSERT_TRUE(decoder.SeekToFrame(7, nullptr, false));
    EXPECT_EQ(ReadHeld(decoder).hash, reference[7]);
}

TEST_P(SeekLandings, ANegativeTargetHoldsTheFirstFrame) {
    ASSERT_TRUE(decoder.SeekToFrame(-5, nullptr, false));
    EXPECT_EQ(decoder.heldFrameNumber, 0);
    EXPECT_EQ(ReadHeld(decoder).hash, reference[0]);
}

TEST_P(SeekLandings, StoppingAtTheKeyFrameHoldsAFrameAtOrBeforeTheTargetAndReadsOnFromIt) {
    const int32_t target = Last() - 3;
    ASSERT_TRUE(decoder.SeekToFrame(target, nullptr, true));
    const int32_t held = decoder.heldFrameNumber;
    EXPECT_LE(held, target);
    EXPECT_EQ(decoder.seekLanding, held < target ? kSeekLandedOnKeyframe : kSeekLandedOnTarget);
    if (decoder.intraOnly) {
        EXPECT_EQ(held, target);
    }
    if (GetParam().clip == Clip::H264ClosedGop) {
        EXPECT_EQ(held, 48);  // key frames every 12
    }
    EXPECT_EQ(ReadHeld(decoder).hash, reference[held]);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    for (int32_t expected = held + 1; expected <= target; ++expected) {
        ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
        ASSERT_EQ(number, expected);
        EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder)),
                  reference[expected]);
    }
}

TEST_P(SeekLandings, ACancelledSeekHoldsNothing) {
    ASSERT_TRUE(decoder.SeekToFrame(Last() / 2, nullptr, false));
    EXPECT_FALSE(decoder.SeekToFrame(
        Last() - 1, [] { return true; }, false));
    EXPECT_EQ(decoder.lastReadStatus, kReadOk);
    EXPECT_EQ(decoder.seekLanding, kSeekLandedNowhere);
    EXPECT_FALSE(decoder.holdingFrame);
}

TEST_P(SeekLandings, WithSeekingDisabledTheClipIsReadFromItsStartAndKeepsItsLength) {
    const int64_t count = decoder.frameCount;
    decoder.seekingDisabled = true;
    for (const int32_t target : {Last() - 2, 4}) {
        ASSERT_TRUE(decoder.SeekToFrame(target, nullptr, false)) << target;
        EXPECT_EQ(decoder.frameCount, count);
        EXPECT_EQ(ReadHeld(decoder).hash, reference[target]) << target;
    }
}

const SeekClip kSeekClips[] = {
    {Clip::H264ClosedGop, "LongGopWithBFrames"}, {Clip::H264OpenGop, "OpenGop"},
    {Clip::H264Transport, "TransportStream"},    {Clip::H264Raw, "UntimedRawStream"},
    {Clip::ProRes422, "IntraOnlyProRes"},        {Clip::MotionJpeg444, "IntraOnlyPacketPath"},
};

INSTANTIATE_TEST_SUITE_P(Clips, SeekLandings, testing::ValuesIn(kSeekClips),
                         [](const testing::TestParamInfo<SeekClip>& info) { return std::string(info.param.name); });

TEST(SeekSafetyLimit, AFarTargetSettlesOnTheLastDecodedFrameWhichSaysSo) {
    const std::vector<uint64_t>& reference = ReferenceOf(OneGroupClip());
    ASSERT_EQ(reference.size(), 400u);
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(OneGroupClip(), 0, 1.0f, false));
    testing::internal::CaptureStdout();
    const bool landed = decoder.SeekToFrame(350, nullptr, false);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(landed);
    EXPECT_EQ(decoder.seekLanding, kSeekLandedShort);
    const int32_t held = decoder.heldFrameNumber;
    EXPECT_GE(held, 250);
    EXPECT_LT(held, 350);
    EXPECT_NE(output.find("[FFmpegDecoder] SeekToFrame: safety limit reached (300 frames). Returning fallback "
                          "frame: " +
                          std::to_string(held)),
              std::string::npos)
        << output;
    // The held frame is what decoding from the start gives that number, and reading goes on from it.
    EXPECT_EQ(ReadHeld(decoder).hash, reference[held]);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    for (int32_t expected = held + 1; expected < held + 4; ++expected) {
        ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
        ASSERT_EQ(number, expected);
        EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, 3), reference[expected]);
    }
    // Reading by number still reaches the exact frame.
    ASSERT_TRUE(decoder.ReadFrameAt(350, pixels, width, height, number, nullptr));
    EXPECT_EQ(number, 350);
    EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, 3), reference[350]);
}

TEST(SeekSafetyLimit, ATargetPastTheEndOfALongGroupReadsAsAnError) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(OneGroupClip(), 0, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    testing::internal::CaptureStdout();
    const bool read = decoder.ReadFrameAt(420, pixels, width, height, number, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(read);
    EXPECT_EQ(decoder.lastReadStatus, kReadEndOfClip);
}

// A camera-raw SDK stand-in whose pictures carry their frame index.
class NumberedCameraRaw : public CameraRawBackend {
public:
    bool Open(const std::string&, float, bool) override { return true; }
    int32_t OutputWidth() const override { return 4; }
    int32_t OutputHeight() const override { return 2; }
    int64_t FrameCount() const override { return 10; }
    double FrameRate() const override { return 24.0; }
    std::map<std::string, std::string> ClipInformation() const override { return {}; }
    bool DecodeFrame(int32_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) override {
        pixels.assign(4 * 2 * 3, static_cast<uint8_t>(index));
        width = 4;
        height = 2;
        return true;
    }
    void Release() override {}
};

TEST(SeekCameraRaw, AnyTargetIsHeldAtOnceClampedToTheClip) {
    SetCameraRawBackendMaker(CameraRawKind::Red, [] { return std::make_unique<NumberedCameraRaw>(); });
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open("/nowhere/A001.R3D", 0, 1.0f, false));
    struct Case {
        int32_t target;
        int32_t held;
        int32_t landing;
    };
    for (const Case c : {Case{4, 4, kSeekLandedOnTarget}, Case{25, 9, kSeekLandedAtEnd},
                         Case{-3, 0, kSeekLandedOnTarget}, Case{9, 9, kSeekLandedOnTarget}}) {
        ASSERT_TRUE(decoder.SeekToFrame(c.target, nullptr, false)) << c.target;
        EXPECT_EQ(decoder.seekLanding, c.landing) << c.target;
        std::vector<uint8_t> pixels;
        int32_t width = 0, height = 0, number = -1;
        ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
        EXPECT_EQ(number, c.held) << c.target;
        EXPECT_EQ(pixels[0], c.held) << c.target;
    }
    SetCameraRawBackendMaker(CameraRawKind::Red, nullptr);
}

}  // namespace
