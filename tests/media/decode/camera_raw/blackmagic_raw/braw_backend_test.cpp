/*
 * Runs the Blackmagic RAW back end against a fake SDK, from opening a clip to the pixels, and then
 * its frame callback alone. A decode goes in two steps: a read job finishes, the callback submits
 * it for processing at the back end's scale, and the processed picture comes back to the waiting
 * DecodeFrame. The fake records scales and released jobs and can be told to fail either step. The
 * last test hands hand-made read jobs to the callback, which reaches the back end through an
 * atomic pointer that may be null.
 */
#include <gtest/gtest.h>

#include <thread>

#include "media/decode/camera_raw/blackmagic_raw/braw_backend.h"
#include "tests/fakes/fake_camera_raw_sdk.h"
#include "tests/support/temp_dir.h"

namespace {

using fakesdk::FakeBrawSdk;

class BrawBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        clipPath = (dir / "A001_C002.braw").string();
        // A 48 x 20 clip of 5 frames at 25 per second; the metadata rows are read back through
        // ClipInformation().
        fakesdk::WriteFakeClip(clipPath, 48, 20, 5, 25.0f,
                               {{"camera", "Blackmagic URSA"}, {"iso", "400"}, {"clip_resolution", "claimed"}});
    }
    testsupport::TempDir dir;
    // The back ends are locals of the test bodies, so they are gone before this SDK they point to
    // is destroyed.
    FakeBrawSdk sdk;
    std::string clipPath;
};

TEST_F(BrawBackendTest, WithoutTheSdkNothingOpens) {
    BRawDecoderBackend backend(nullptr);
    EXPECT_FALSE(backend.Open(clipPath, 1.0f, false));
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
    // DecodeFrame blocks this thread until a callback on another one has delivered the picture.
    EXPECT_NE(sdk.lastCallbackThread, std::this_thread::get_id());
    ASSERT_EQ(width, 48);
    ASSERT_EQ(height, 20);
    ASSERT_EQ(pixels.size(), 48u * 20u * 3u);
    // Byte (7 * 48 + 9) * 3 = 1035, the pixel in row 7 and column 9.
    const uint8_t* p = pixels.data() + (7 * 48 + 9) * 3;
    EXPECT_EQ(p[0], fakesdk::FrameRed(2));
    EXPECT_EQ(p[1], fakesdk::FrameGreen(9));
    EXPECT_EQ(p[2], fakesdk::FrameBlue(7));
    EXPECT_FALSE(backend.DecodeFrame(5, pixels, width, height));
}

TEST_F(BrawBackendTest, ScalesRatesAndFailedReads) {
    // The last row shows that a scale of 0 picks the smallest picture instead of failing.
    const std::vector<std::pair<float, uint32_t>> scales = {{1.0f, kBrawScaleFull},
                                                            {0.5f, kBrawScaleHalf},
                                                            {0.25f, kBrawScaleQuarter},
                                                            {0.125f, kBrawScaleEighth},
                                                            {0.0f, kBrawScaleEighth}};
    for (const auto& [scale, code] : scales) EXPECT_EQ(BrawResolutionScale(scale), code) << scale;

    const std::string still = (dir / "still.braw").string();
    fakesdk::WriteFakeClip(still, 32, 16, 2, 0.0f);
    BRawDecoderBackend backend(&sdk);
    ASSERT_TRUE(backend.Open(still, 0.5f, false));
    // The clip was written with a rate of 0, which would break timing by frame rate; 24 takes its
    // place.
    EXPECT_DOUBLE_EQ(backend.FrameRate(), 24.0);
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(backend.DecodeFrame(0, pixels, width, height));
    EXPECT_EQ(width, 16);
    sdk.failReads = true;
    EXPECT_FALSE(backend.DecodeFrame(1, pixels, width, height));

    const std::string huge = (dir / "huge.braw").string();
    fakesdk::WriteFakeClip(huge, 70000, 16, 2, 24.0f);
    EXPECT_FALSE(backend.Open(huge, 1.0f, false));
}

// A read handed straight to the callback: what it was asked and whether it was released.
struct RecordedRead : BrawReadJob {
    // Holds references to the test's own list and counter, since the job itself is destroyed by
    // the callback before they are checked.
    RecordedRead(std::vector<uint32_t>& asked, int& released) : asked_(asked), released_(released) {}
    // Release is counted in the destructor, so dropping the unique_ptr on whatever path is enough
    // to be seen.
    ~RecordedRead() override { ++released_; }
    bool SubmitProcess(uint32_t scale) override { return asked_.push_back(scale), true; }
    std::vector<uint32_t>& asked_;
    int& released_;
};

TEST_F(BrawBackendTest, AFinishedReadIsProcessedAtTheBackEndsScaleOfThatMomentAndAlwaysReleased) {
    BRawDecoderBackend backend(&sdk);
    ASSERT_TRUE(backend.Open(clipPath, 0.5f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(backend.DecodeFrame(0, pixels, width, height));
    EXPECT_EQ(sdk.processScales, std::vector<uint32_t>{kBrawScaleHalf});
    EXPECT_EQ(sdk.releasedReads.load(), 1);
    sdk.failReads = true;  // a failed read starts no processing
    EXPECT_FALSE(backend.DecodeFrame(1, pixels, width, height));
    sdk.failReads = false;
    sdk.refuseProcessing = true;  // nor does one whose processing cannot be submitted deliver a frame
    EXPECT_FALSE(backend.DecodeFrame(2, pixels, width, height));
    // Still the one entry from frame 0: the failed read never reached processing and the refused
    // submission was not recorded.
    EXPECT_EQ(sdk.processScales.size(), 1u);
    // One release for each of the three reads, whichever step stopped it.
    EXPECT_EQ(sdk.releasedReads.load(), 3);

    // The callback asks the back end's scale when the read finishes, and
    // nothing once the back end is released.
    std::vector<uint32_t> asked;
    int released = 0;
    BRawDecoderBackend::FrameCallback callback;
    // The callback finds the back end through this pointer, set by hand here because no SDK codec
    // is involved.
    callback.backend.store(&backend);
    // Reopened at a quarter after the pointer was stored, so the scale has to be looked up on
    // completion, not remembered.
    ASSERT_TRUE(backend.Open(clipPath, 0.25f, false));
    callback.ReadComplete(true, std::make_unique<RecordedRead>(asked, released));
    callback.ReadComplete(false, std::make_unique<RecordedRead>(asked, released));
    // A success without a job must be survived; it adds neither a scale nor a release.
    callback.ReadComplete(true, nullptr);
    callback.backend.store(nullptr);
    callback.ReadComplete(true, std::make_unique<RecordedRead>(asked, released));
    // Of the four calls only the first has a successful read, a job and a back end, so it alone
    // asks for processing.
    EXPECT_EQ(asked, std::vector<uint32_t>{kBrawScaleQuarter});
    // Three jobs were handed over and three are released, including the one that arrived after the
    // pointer was cleared.
    EXPECT_EQ(released, 3);
}

}  // namespace
