// Hardware decoding with a device that fails on purpose: the clip falls back
// to the processor with the same pictures, and three card failures in a row
// switch hardware decoding off.
#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/buffer.h>
#include <libavutil/error.h>
#include <libavutil/hwcontext.h>
}

#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "media/decode/ffmpeg_decoder/gpu_decode_slot.h"
#include "media/decode/ffmpeg_decoder/hardware_device.h"
#include "media/gpu/gpu_decode_engine.h"
#include "tests/media/decode/movie_fixtures.h"

using moviefixtures::Clip;
using moviefixtures::PathOf;
// Inside the engine's namespace, `detail` names the engine's seams.
namespace gpu_decode {
namespace {

class HardwareDecode : public testing::Test {
protected:
    void SetUp() override {
        gpu_decode::detail::ResetEngineForTest();
        ::detail::SetHardwareDeviceMakerForTest([this](AVBufferRef** device, int) {
            ++devicesAsked;
            *device = nullptr;
            return AVERROR(ENODEV);
        });
    }
    void TearDown() override {
        ::detail::SetHardwareDeviceMakerForTest(nullptr);
        gpu_decode::detail::ResetEngineForTest();
    }
    // An engine that is on with a device no codec ever receives in these tests.
    void EnableEngineWithPlaceholderDevice() {
        AVBufferRef* placeholder = av_buffer_alloc(16);
        TheEngine().Enable(kEngineVaapi, DeviceRef(placeholder, [](AVBufferRef* ref) { av_buffer_unref(&ref); }));
        TheEngine().SetConverterState(true, false, "");
    }
    int devicesAsked = 0;
};

std::vector<uint64_t> ReferenceHashes(Clip clip) {
    FFmpegDecoder decoder;
    EXPECT_TRUE(decoder.Open(PathOf(clip), 0, 1.0f, false));
    return moviefixtures::SequentialHashes(decoder);
}

TEST_F(HardwareDecode, AFailedDeviceFallsBackToTheProcessorWithTheSamePictures) {
    FFmpegDecoder decoder;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(decoder.Open(PathOf(Clip::H264ClosedGop), 0, 1.0f, true));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(devicesAsked, 1);
    EXPECT_NE(output.find("[FFmpegDecoder] Hardware acceleration failed to create, falling back to CPU."),
              std::string::npos);
    EXPECT_EQ(decoder.hwSurfaceFormat, -1);
    EXPECT_EQ(moviefixtures::SequentialHashes(decoder), ReferenceHashes(Clip::H264ClosedGop));
}

TEST_F(HardwareDecode, TheEngineLendsItsDeviceOnlyToStreamsItTakes) {
    EnableEngineWithPlaceholderDevice();
    FFmpegDecoder probe;
    ASSERT_TRUE(probe.Open(PathOf(Clip::H264ClosedGop), 0, 1.0f, false));
    const AVCodecParameters* parameters = probe.formatContext->streams[probe.videoStream]->codecpar;
    const std::string path = PathOf(Clip::H264ClosedGop);

    GpuDecodeSlotState state;
    state.wanted = true;
    int deviceType = 0;
    AVBufferRef* lent = PrepareGpuDecode(state, parameters, path, 1.0f, false, deviceType);
    ASSERT_NE(lent, nullptr);
    av_buffer_unref(&lent);
    EXPECT_TRUE(state.active);
    EXPECT_EQ(state.engineKind, kEngineVaapi);
    EXPECT_EQ(deviceType, AV_HWDEVICE_TYPE_VAAPI);
    EXPECT_EQ(TheEngine().openDecoders, 1);
    state.ReleaseForClose();
    EXPECT_EQ(TheEngine().openDecoders, 0);

    // A reduced picture stays on the processor.
    EXPECT_EQ(PrepareGpuDecode(state, parameters, path, 0.5f, false, deviceType), nullptr);
    EXPECT_EQ(state.verdict, kVerdictReduced);

    // After the card failed on this clip it is kept away from it, but not from the next clip.
    state.refusedPath = path;
    EXPECT_EQ(PrepareGpuDecode(state, parameters, path, 1.0f, false, deviceType), nullptr);
    lent = PrepareGpuDecode(state, parameters, path + ".other", 1.0f, false, deviceType);
    EXPECT_NE(lent, nullptr);
    av_buffer_unref(&lent);
    EXPECT_TRUE(state.refusedPath.empty());
    state.ReleaseForClose();
}

// A card failure on `clip` after some frames: the next read re-opens on the
// processor at the same frame and delivers the right picture.
void FailOnTheCardAndCheck(Clip clip, int32_t framesBefore) {
    const std::vector<uint64_t> reference = ReferenceHashes(clip);
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(PathOf(clip), 0, 1.0f, false));
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0, number = -1;
    for (int32_t i = 0; i < framesBefore; ++i) ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    decoder.gpuSlot.active = true;  // as if the card had decoded so far and then failed
    decoder.gpuSlot.failed = true;
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(number, framesBefore);
    EXPECT_EQ(moviefixtures::PictureHash(pixels, width, height, moviefixtures::OutputChannels(decoder)),
              reference[framesBefore]);
    EXPECT_FALSE(decoder.gpuSlot.active);
    EXPECT_EQ(decoder.gpuSlot.refusedPath, PathOf(clip));
    ASSERT_TRUE(decoder.ReadNextFrame(pixels, width, height, number));
    EXPECT_EQ(number, framesBefore + 1);
}

TEST_F(HardwareDecode, ThreeCardFailuresInARowSwitchHardwareDecodingOff) {
    EnableEngineWithPlaceholderDevice();
    FailOnTheCardAndCheck(Clip::H264ClosedGop, 5);
    FailOnTheCardAndCheck(Clip::H264OpenGop, 13);
    EXPECT_TRUE(TheEngine().IsEnabled());
    EXPECT_EQ(TheEngine().consecutiveFailures.load(), 2);
    FailOnTheCardAndCheck(Clip::ProRes422, 7);
    EXPECT_FALSE(TheEngine().IsEnabled());
    EXPECT_EQ(TheEngine().state.load(), kStateDisabled);
    EXPECT_EQ(TheEngine().statusText,
              "three failures of the graphics card's decoder in a row (a decode failed on the card): the processor "
              "decodes from now on");
}

TEST_F(HardwareDecode, ASuccessBetweenFailuresKeepsHardwareDecodingOn) {
    EnableEngineWithPlaceholderDevice();
    FailOnTheCardAndCheck(Clip::H264ClosedGop, 2);
    FailOnTheCardAndCheck(Clip::H264ClosedGop, 3);
    TheEngine().RecordDecodeSuccess();
    FailOnTheCardAndCheck(Clip::H264ClosedGop, 4);
    EXPECT_TRUE(TheEngine().IsEnabled());
}

}  // namespace
}  // namespace gpu_decode
