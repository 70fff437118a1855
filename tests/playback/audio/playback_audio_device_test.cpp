// What the sound device really plays: SDL's disk driver writes every buffer to
// a file, so the played samples can be checked against the video clock. The
// clip's sound is a ramp whose samples encode their own index.
#include "playback/audio/playback_audio.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/film_threads/audio_ring.h"
#include "platform/audio_device.h"
#include "playback/audio/audio_whole_tracks.h"
#include "playback/audio/playback_audio_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kIndexScale = 1 << 20;  // index / 2^20 is exact in a float below 2^24
constexpr int32_t kStartFrame = 48;      // 2 s into a 24 fps clip: sample 96000

std::shared_ptr<const std::vector<float>> EncodedRamp(int32_t frames) {
    auto samples = std::make_shared<std::vector<float>>();
    for (int32_t k = 0; k < frames; ++k) {
        samples->push_back(static_cast<float>(k / kIndexScale));
        samples->push_back(static_cast<float>(-k / kIndexScale));
    }
    return samples;
}

// The main loop's clock at 24 fps from kStartFrame, moved on every millisecond.
struct RunningClock {
    std::atomic<int32_t> frame{kStartFrame};
    std::atomic<bool> playing{true};
    std::atomic<double> accumulator{0.0};
    std::atomic<float> fps{24.0f};
    std::atomic<bool> quit{false};
    Clock::time_point start = Clock::now();
    std::thread ticker{[this] {
        while (!quit) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const double frames = std::floor(elapsed * 24.0);
            frame = kStartFrame + static_cast<int32_t>(frames);
            accumulator = elapsed - frames / 24.0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }};
    ~RunningClock() {
        quit = true;
        ticker.join();
    }
    // The picture's place in clip samples now.
    double VideoSample() const {
        return 96000.0 + std::chrono::duration<double>(Clock::now() - start).count() * 48000.0;
    }
};

TEST(PlaybackAudioDiskDevice, PlayedSamplesFollowTheClockAfterTheDeviceLatency) {
    testsupport::TempDir dir;
    const std::string file = (dir / "played.raw").string();
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    testsupport::ScopedEnv output("SDL_DISKAUDIOFILE", file);
    testsupport::ScopedEnv delay("SDL_DISKAUDIODELAY", "5");  // about one 256-frame period

    AudioRing ring{16};  // track A has sound; the whole track serves it
    WholeTrackAudioCache tracks;
    tracks.Keep("/clip.mov", EncodedRamp(480000), "/clip.mov");
    PlaybackAudioState state{&ring, nullptr, &tracks};
    double stop_sample = 0.0;
    {
        RunningClock clock;
        state.PublishClock(&clock.frame, &clock.playing, &clock.accumulator, &clock.fps);
        std::vector<std::string> lines;
        std::unique_ptr<AudioDevice> device =
            OpenPlaybackAudioDevice(state, [&lines](const std::string& line) { lines.push_back(line); });
        if (!device) SKIP_MISSING() << "SDL could not open its disk audio driver";
        ASSERT_TRUE(device->IsRunning()) << (lines.empty() ? "" : lines.back());
        ASSERT_EQ(state.latency_frames.load(), device->LatencyFrames());
        ASSERT_GT(device->LatencyFrames(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        clock.playing = false;
        stop_sample = clock.VideoSample();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        device->Stop();
        state.PublishClock(nullptr, nullptr, nullptr, nullptr);
    }  // closing the device closes its file

    const std::vector<char> bytes = [&] {
        const std::string text = testsupport::ReadWholeFile(file);
        return std::vector<char>(text.begin(), text.end());
    }();
    const std::size_t frames = bytes.size() / (2 * sizeof(float));
    const auto* samples = reinterpret_cast<const float*>(bytes.data());
    auto index_at = [&](std::size_t frame) { return std::lround(samples[frame * 2] * kIndexScale); };

    std::size_t first = 0;
    while (first < frames && samples[first * 2] == 0.0f) ++first;
    ASSERT_LT(first, frames) << "nothing was played";
    // The first buffer moved the position to the picture plus the device's latency.
    const double latency = state.latency_frames.load();
    EXPECT_GE(index_at(first), 96000 + latency);
    // The clock keeps running until the device's first callback, which a busy
    // machine can delay; half a second still tells a late start from a wrong one.
    EXPECT_LE(index_at(first), 96000 + latency + 24000);

    // Then every sample follows the one before, until playback stopped.
    std::size_t last = first;
    while (last + 1 < frames && samples[(last + 1) * 2] != 0.0f) {
        ASSERT_EQ(index_at(last + 1), index_at(last) + 1) << "at frame " << last + 1;
        ASSERT_EQ(samples[(last + 1) * 2 + 1], -samples[(last + 1) * 2]);
        ++last;
    }
    EXPECT_GT(last - first, 48000u * 3 / 10);  // sound for most of the half second
    // In step: the last sound played was where the clock was when it stopped,
    // never past it; a busy machine can leave the device's thread behind, so
    // up to half a second short still counts as in step.
    const double last_played = static_cast<double>(index_at(last));
    EXPECT_LE(last_played, stop_sample + latency + 4800.0);
    EXPECT_GE(last_played, stop_sample + latency - 24000.0);
    for (std::size_t frame = last + 1; frame < frames; ++frame) {
        ASSERT_EQ(samples[frame * 2], 0.0f) << "sound after the stop at frame " << frame;
    }
}

TEST(PlaybackAudioDiskDevice, WithoutADeviceTheStartUpLogsItsLineAndGoesOnSilent) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioRing ring{0};
    PlaybackAudioState state{&ring, nullptr, nullptr};
    std::vector<std::string> lines;
    EXPECT_EQ(OpenPlaybackAudioDevice(state, [&lines](const std::string& line) { lines.push_back(line); }), nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "[Audio] ma_device_init FAILED \xE2\x80\x94 no playback audio device could be opened.");
    EXPECT_EQ(state.latency_frames.load(), 0);
}

}  // namespace
