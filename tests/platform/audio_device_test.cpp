// The sound device interface: the fake pulls on demand while started; the
// system back end opens SDL's dummy driver without a sound card.
#include "platform/audio_device.h"
#include "platform/voice_audio.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fakes/fake_audio_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

TEST(FakeAudioDeviceTest, PullsOnlyWhileStartedAndHandsAZeroedBuffer) {
    int calls = 0;
    bool zeroed = true;
    FakeAudioDevice device([&](float* out, int32_t frames) {
        ++calls;
        for (int32_t i = 0; i < frames * 2; ++i) zeroed = zeroed && out[i] == 0.0f;
        out[0] = 0.5f;
    });
    EXPECT_TRUE(device.Pull(8).empty());
    std::string error;
    ASSERT_TRUE(device.Start(error));
    const std::vector<float> buffer = device.Pull(8);
    ASSERT_EQ(buffer.size(), 16u);
    EXPECT_FLOAT_EQ(buffer[0], 0.5f);
    EXPECT_TRUE(zeroed);
    device.Stop();
    EXPECT_FALSE(device.IsRunning());
    EXPECT_TRUE(device.Pull(8).empty());
    EXPECT_EQ(calls, 1);
}

TEST(FakeAudioDeviceTest, ARefusedStartGivesItsText) {
    FakeAudioDevice device(nullptr);
    device.RefuseStarts("no such device");
    std::string error;
    EXPECT_FALSE(device.Start(error));
    EXPECT_EQ(error, "no such device");
    EXPECT_FALSE(device.IsRunning());
    EXPECT_EQ(device.start_calls, 1);
}

bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SystemAudioDeviceTest, DummyDriverPullsFloatStereoBetweenStartAndStop) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::atomic<int64_t> pulled{0};
    std::string error;
    std::unique_ptr<AudioDevice> device = OpenSystemAudioDevice(
        [&pulled](float* out, int32_t frames) {
            out[0] = 1.0f;
            pulled += frames;
        },
        error);
    if (!device) SKIP_MISSING() << "SDL could not open its dummy audio driver: " << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pulled.load(), 0);  // opened paused
    ASSERT_TRUE(device->Start(error)) << error;
    EXPECT_TRUE(device->IsRunning());
    EXPECT_TRUE(WaitFor([&pulled] { return pulled.load() > 0; }));
    device->Stop();
    EXPECT_FALSE(device->IsRunning());
    const int64_t after_stop = pulled.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(pulled.load(), after_stop);
    ASSERT_TRUE(device->Start(error)) << error;
    EXPECT_TRUE(WaitFor([&] { return pulled.load() > after_stop; }));
}

// A crash wants many rounds to meet the teardown mid-open; ThreadSanitizer
// reports the first overlap of the two, which a few rounds give every time.
#ifdef __SANITIZE_THREAD__
constexpr int kOpenRounds = 4;
#else
constexpr int kOpenRounds = 40;
#endif

// The sound output opens on a thread of its own at start while a session may
// open its voice devices: opens that fail (no sound card) and closes, from
// several threads at once, must not tear SDL's audio down under another
// thread's open.
TEST(SdlAudioDevices, OpenAndCloseFromSeveralThreadsAtOnce) {
    for (const char* driver : {"alsa", "dummy"}) {
        SCOPED_TRACE(driver);
        testsupport::ScopedEnv chosen("SDL_AUDIODRIVER", driver);
        std::atomic<int> opened{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t) {
            threads.emplace_back([t, &opened] {
                for (int round = 0; round < kOpenRounds; ++round) {
                    std::string error;
                    if (t % 2 == 0) {
                        opened += OpenSystemAudioDevice([](float*, int32_t) {}, error) != nullptr;
                    } else {
                        opened += OpenVoiceOutputDevice([](uint8_t*, int32_t) {}, error) != nullptr;
                    }
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        // The dummy driver holds one device at a time: opens meanwhile are refused, not crashed.
        if (std::string(driver) == "dummy") EXPECT_GT(opened.load(), 0);
    }
}

}  // namespace
