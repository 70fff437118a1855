/*
 * Runs the Blackmagic RAW back end against a fake SDK and small clip files written to a temporary
 * folder. The fixture writes one clip, and a test opens it through a back end that holds a pointer
 * to the fake; DecodeFrame then returns pixels whose colours encode frame, column and row.
 * Switches on the fake make the codec or the reads fail, so the refusals can be checked as well.
 */
#include <gtest/gtest.h>

#include <thread>

#include "media/decode/braw_backend.h"
#include "tests/fakes/fake_camera_raw_sdk.h"
#include "tests/support/temp_dir.h"

namespace {

using fakesdk::FakeBrawSdk;

class BrawBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        clipPath = (dir / "A001_C002.braw").string();
        // The numbers are width 48, height 20, 5 frames and 25 frames per second.
        fakesdk::WriteFakeClip(clipPath, 48, 20, 5, 25.0f,
                               {{"camera", "Blackmagic URSA"}, {"iso", "400"}, {"clip_resolution", "claimed"}});
    }
    testsupport::TempDir dir;
    FakeBrawSdk sdk;
    std::string clipPath;
};

TEST_F(BrawBackendTest, WithoutTheSdkNothingOpens) {
    BRawDecoderBackend backend(nullptr);
    EXPECT_FALSE(backend.Open(clipPath, 1.0f, false));
    // The switch is set before the second back end is built, so it holds for whichever step
    // creates the codec.
    sdk.refuseCodec = true;
    BRawDecoderBackend refused(&sdk);
    EXPECT_FALSE(refused.Open(clipPath, 1.0f, false));
}

TEST_F(BrawBackendTest, FramesArriveFromTheSdkThreadAsRgb) {
    BRawDecoderBackend backend(&sdk);
    ASSERT_TRUE(backend.Open(clipPath, 1.0f, false));
    EXPECT_EQ(backend.FrameCount(), 5);
    EXPECT_DOUBLE_EQ(backend.FrameRate(), 25.0);
    const auto info = backend.ClipInformation();
    EXPECT_EQ(info.at("camera_type"), "Blackmagic URSA");
    EXPECT_EQ(info.at("iso"), "400");
    EXPECT_EQ(info.at("clip_resolution"), "claimed") << "a metadata row replaces the made one";
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(backend.DecodeFrame(2, pixels, width, height));
    // The frame was made on another thread, yet DecodeFrame has returned it complete: the call
    // waits for the callback.
    EXPECT_NE(sdk.lastCallbackThread, std::this_thread::get_id());
    ASSERT_EQ(width, 48);
    ASSERT_EQ(height, 20);
    ASSERT_EQ(pixels.size(), 48u * 20u * 3u);
    // Row 7, column 9 of tightly packed RGB: (7 * 48 + 9) * 3 = byte 1035. Different row and
    // column numbers expose swapped axes.
    const uint8_t* p = pixels.data() + (7 * 48 + 9) * 3;
    EXPECT_EQ(p[0], fakesdk::FrameRed(2));
    EXPECT_EQ(p[1], fakesdk::FrameGreen(9));
    EXPECT_EQ(p[2], fakesdk::FrameBlue(7));
    // Five frames are numbered 0 to 4, so 5 is the first index out of range.
    EXPECT_FALSE(backend.DecodeFrame(5, pixels, width, height));
}

TEST_F(BrawBackendTest, ScalesRatesAndFailedReads) {
    const std::vector<std::pair<float, uint32_t>> scales = {{1.0f, kBrawScaleFull},      {0.5f, kBrawScaleHalf},
                                                            {0.25f, kBrawScaleQuarter},  {0.125f, kBrawScaleEighth},
                                                            {0.0f, kBrawScaleEighth}};
    for (const auto& [scale, code] : scales) EXPECT_EQ(BrawResolutionScale(scale), code) << scale;

    const std::string still = (dir / "still.braw").string();
    // The rate of 0 makes the back end fall back to 24 frames per second.
    fakesdk::WriteFakeClip(still, 32, 16, 2, 0.0f);
    BRawDecoderBackend backend(&sdk);
    ASSERT_TRUE(backend.Open(still, 0.5f, false));
    EXPECT_DOUBLE_EQ(backend.FrameRate(), 24.0);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(backend.DecodeFrame(0, pixels, width, height));
    // Half of the clip's 32 columns, since the clip was opened at 0.5.
    EXPECT_EQ(width, 16);
    sdk.failReads = true;
    EXPECT_FALSE(backend.DecodeFrame(1, pixels, width, height));

    const std::string huge = (dir / "huge.braw").string();
    fakesdk::WriteFakeClip(huge, 70000, 16, 2, 24.0f);
    EXPECT_FALSE(backend.Open(huge, 1.0f, false));
}

}  // namespace
