#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <filesystem>
#include <memory>

#include "playlist/clip_probe_results.h"
#include "playlist/picture_orientation.h"
#include "playlist/probe_delay.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(ProbeDelay, TakesPlainDecimalMillisecondsUpToAMinute) {
    const std::pair<const char*, int32_t> cases[] = {
        {nullptr, 0},
        {"", 0},
        {"0", 0},
        {"250", 250},
        {"60000", 60000},
        {"60001", 60000},
        {"99999999999999999999", 60000},
        {"12ms", 0},
        {"-5", 0},
        {" 5", 0},
        {"+5", 0},
    };
    for (const auto& [value, milliseconds] : cases) {
        EXPECT_EQ(detail::ProbeDelayMillisecondsOf(value), milliseconds) << (value ? value : "(unset)");
    }
}

void WriteJpegWithOrientation(const std::filesystem::path& path, int orientation) {
    OIIO::ImageSpec spec(4, 2, 3, OIIO::TypeDesc::UINT8);
    if (orientation > 0) spec.attribute("Orientation", orientation);
    std::vector<uint8_t> pixels(4 * 2 * 3, 100);
    std::unique_ptr<OIIO::ImageOutput> out = OIIO::ImageOutput::create(path.string());
    ASSERT_TRUE(out && out->open(path.string(), spec));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
    ASSERT_TRUE(out->close());
}

TEST(PictureOrientation, TurnsFromTheExifOrientation) {
    testsupport::TempDir dir;
    const std::pair<int, int32_t> cases[] = {{0, 0}, {1, 0}, {3, 2}, {6, 1}, {8, 3}, {5, 0}};
    for (const auto& [orientation, turns] : cases) {
        const auto path = dir / ("o" + std::to_string(orientation) + ".jpg");
        WriteJpegWithOrientation(path, orientation);
        EXPECT_EQ(PictureOrientation(path.string()), turns) << orientation;
    }
    std::filesystem::copy_file(dir / "o6.jpg", dir / "own.KVBX");
    EXPECT_EQ(PictureOrientation((dir / "own.KVBX").string()), 0);
    EXPECT_EQ(PictureOrientation((dir / "missing.jpg").string()), 0);
    EXPECT_EQ(PictureOrientation(dir.Path().string()), 0);
}

uint32_t g_wake_reasons = 0;
void RecordWake(uint32_t reason) {
    g_wake_reasons |= reason;
}

TEST(ClipProbeResults, DeliveryQueuesWakesAndEndsThePacingWait) {
    SequenceLogic::ClipProbeResult result;
    result.path = "/shots/a.0001.exr";
    result.frame_count = 12;

    MainLoopPacingWaitState& pacing = MainLoopPacingWait();
    bool delivered = false;
    std::thread prober([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DeliverClipProbeResult(std::move(result), RecordWake);
    });
    {
        std::unique_lock<std::mutex> lock(pacing.mutex);
        delivered = pacing.wake.wait_for(lock, std::chrono::seconds(10),
                                         [] { return ClipProbeResultQueue().size_approx() > 0; });
    }
    prober.join();
    EXPECT_TRUE(delivered);
    EXPECT_EQ(g_wake_reasons, kWakeClipProbeResult);
    SequenceLogic::ClipProbeResult taken;
    ASSERT_TRUE(ClipProbeResultQueue().try_dequeue(taken));
    EXPECT_EQ(taken.path, "/shots/a.0001.exr");
    EXPECT_EQ(taken.frame_count, 12);
}

}  // namespace
