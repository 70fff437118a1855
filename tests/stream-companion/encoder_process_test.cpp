// One real ffmpeg (libx264) fed pictures through the encoder process.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "stream-companion/encoder_process.h"

namespace encoder_process_test {

// Asks every 2 ms until the encoder hands out a picture buffer, which the caller then owns. Null
// after 30 seconds, so a stuck encoder fails the test and does not hang it.
std::unique_ptr<Encoder::Picture> WaitForBuffer(Encoder& encoder) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto buffer = encoder.Buffer()) return buffer;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return nullptr;
}

TEST(EncoderProcess, PicturesComeBackMatchedAndAForcedKeyFrameIsOne) {
    // Guards `units`, which the callback fills while the test is still submitting pictures.
    std::mutex mu;
    std::vector<EncodedAU> units;
    EncoderConfig config;
    config.width = 64;
    config.height = 48;
    config.fps = 25;
    std::string error;
    auto encoder = Encoder::Start(
        [&](const EncodedAU& au) {
            std::lock_guard lock(mu);
            units.push_back(au);
        },
        config, error);
    ASSERT_TRUE(encoder) << error;
    // Steps of 40 ms match 25 pictures a second. Starting at 5000 shows that the caller's own
    // capture times come back, not times counted from zero.
    const int64_t captures[] = {5000, 5040, 5080, 5120, 5160};
    for (int i = 0; i < 5; ++i) {
        auto buffer = WaitForBuffer(*encoder);
        ASSERT_TRUE(buffer);
        std::fill(buffer->begin(), buffer->end(), static_cast<unsigned char>(40 * i));
        if (i == 3) {
            // The request goes with the next picture the writer takes: let the earlier ones come back first.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < deadline) {
                {
                    std::lock_guard lock(mu);
                    // Three units back means pictures 0 to 2 are done, so the request can only
                    // fall on picture 3. The lock is released before the sleep, or the callback
                    // would be held up.
                    if (units.size() == 3) break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            encoder->RequestKeyframe();
        }
        encoder->Submit(std::move(buffer), captures[i]);
    }
    // Close comes before the checks because they read `units` without the lock and rely on no
    // callback running any more.
    EXPECT_EQ(encoder->Close(std::chrono::seconds(20)), "");
    ASSERT_EQ(units.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(units[i].matched) << i;
        EXPECT_EQ(units[i].capture, captures[i]) << i;
        EXPECT_EQ(units[i].unit->key_frame, i == 0 || i == 3) << i;
    }
    EXPECT_EQ(encoder->lost.load(), 0u);

    // Only the width changes, from 64 to 63; Start then gives null and names the size in `error`.
    config.width = 63;
    EXPECT_FALSE(Encoder::Start([](const EncodedAU&) {}, config, error));
    EXPECT_EQ(error, "encoder geometry 63x48");
}

}  // namespace encoder_process_test
