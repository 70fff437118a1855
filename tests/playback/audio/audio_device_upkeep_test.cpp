// The sound device runs only while sound may be needed, and the read position
// follows the picture while it is stopped.
#include "playback/audio/audio_device_upkeep.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fakes/fake_audio_device.h"
#include "playback/audio/playback_audio.h"
#include "media/decode/film_threads/audio_ring.h"

namespace {

// Checks how a picture frame becomes a sound position, and when the sound device is stopped and
// started. SyncAudioToFrame divides the frame by the frame rate and multiplies by 48000, so frame
// 240 at 24 fps gives 480000. ManageAudioDevice is called step by step with a time set by hand, so
// no test waits. Between steps, AudioDeviceState carries whether the device runs and when it was
// last needed. The fake device mixes from the same PlaybackAudioState whose position the steps
// move.
TEST(SyncAudioToFrameTest, PositionFromTheFrameAndTheAudioRate) {
    std::atomic<int64_t> position{-1};
    AudioClockFacts clock{.playback_fps = 24.0, .accumulator_known = true, .accumulator = 0.0, .media_fps = 24.0};
    SyncAudioToFrame(240, false, clock, position);
    EXPECT_EQ(position.load(), 480000);

    // The media rate wins over the playback rate: 48000 / 50 = 960, where 25 fps would have given
    // 1920.
    clock = {.playback_fps = 25.0, .media_fps = 50.0};  // 960 sample frames per video frame
    SyncAudioToFrame(1, true, clock, position);
    EXPECT_EQ(position.load(), 960);
    SyncAudioToFrame(2, true, clock, position);
    EXPECT_EQ(position.load(), 1920);

    // With a media rate of 0 the playback rate is used instead: 48000 / 24 = 2000 sample frames
    // per picture frame.
    clock = {.playback_fps = 24.0, .accumulator_known = true, .accumulator = 0.02, .media_fps = 0.0};
    SyncAudioToFrame(10, false, clock, position);  // 10 + 24 x 0.02 frames at 2000 a frame
    EXPECT_EQ(position.load(), 20960);
    SyncAudioToFrame(10, true, clock, position);  // exact: the accumulator is left out
    EXPECT_EQ(position.load(), 20000);

    // The media rate is still 0 from the assignment above, so no rate is left to compute with and
    // the position stays at 20000.
    clock.playback_fps = 0.0;  // rate unknown: nothing changes
    SyncAudioToFrame(99, true, clock, position);
    EXPECT_EQ(position.load(), 20000);
}

// Member order matters: the audio state points at the ring and the device callback uses the audio
// state, so the device, declared after both, is destroyed before them.
struct UpkeepTest : ::testing::Test {
    AudioRing ring{64};
    PlaybackAudioState audio{&ring, nullptr, nullptr};
    std::atomic<int32_t> frame{0};
    std::atomic<bool> playing{true};
    std::atomic<float> fps{24.0f};
    FakeAudioDevice device{[this](float* out, int32_t frames) { MixPlaybackAudio(audio, out, frames); }};
    // Last needed at time 0, so a first idle step at 3.0 or later stops the device at once.
    // Several tests use this to begin with a stopped device.
    AudioDeviceState state{.running = true, .last_needed = 0.0};
    std::vector<std::string> lines;

    void SetUp() override {
        std::string error;
        audio.PublishClock(&frame, &playing, nullptr, &fps);
        ASSERT_TRUE(device.Start(error));  // as at start-up
        // Forgets the start made here, so the tests count only starts made by ManageAudioDevice.
        device.start_calls = 0;
    }
    // Builds the input for one step at the given time. It holds pointers into the fixture, so the
    // steps of a test share one device, position and log. Its clock makes one picture frame 2000
    // sample frames.
    AudioUpkeepContext At(double now, bool laser_hum = false) {
        AudioUpkeepContext context;
        context.device = &device;
        context.read_position = &audio.sample_position;
        context.now = now;
        context.laser_hum = laser_hum;
        context.clock = {.playback_fps = 24.0, .accumulator_known = true, .accumulator = 0.0, .media_fps = 24.0};
        context.log = [this](const std::string& line) { lines.push_back(line); };
        return context;
    }
};

// Needed last at 1.0: at 3.9 only 2.9 s have passed, at 4.0 exactly 3 s, which is enough. The step
// at 9.0 finds the device already stopped and must neither stop it nor log again.
TEST_F(UpkeepTest, StopsThreeSecondsAfterPlaybackStopsWithOneLine) {
    ManageAudioDevice(true, state, 10, At(1.0));
    ManageAudioDevice(false, state, 10, At(3.9));
    EXPECT_TRUE(device.IsRunning());
    ManageAudioDevice(false, state, 10, At(4.0));
    EXPECT_FALSE(device.IsRunning());
    EXPECT_FALSE(state.running);
    ManageAudioDevice(false, state, 10, At(9.0));
    EXPECT_EQ(device.stop_calls, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Audio] device stopped: not needed for 3 s"}));
    EXPECT_TRUE(device.Pull(16).empty());  // a stopped device pulls nothing
}

TEST_F(UpkeepTest, StartsInTheStepPlaybackBeginsAtThePicturesPlace) {
    ManageAudioDevice(false, state, 0, At(5.0));
    ASSERT_FALSE(state.running);
    ManageAudioDevice(false, state, 240, At(6.0));  // stopped: the position follows the picture
    EXPECT_EQ(audio.sample_position.load(), 480000);
    // The starting step also moves the position, to 241 x 2000 = 482000, so sound does not resume
    // from the place of an earlier step.
    ManageAudioDevice(true, state, 241, At(6.5));
    EXPECT_TRUE(state.running);
    EXPECT_TRUE(device.IsRunning());
    EXPECT_EQ(device.start_calls, 1);
    EXPECT_DOUBLE_EQ(state.last_needed, 6.5);
    EXPECT_EQ(audio.sample_position.load(), 482000);
    ASSERT_EQ(lines.size(), 2u);
    // The measured time in the middle of the line varies from run to run, so only its two ends are
    // compared.
    EXPECT_EQ(lines[1].rfind("[Audio] device started again (", 0), 0u) << lines[1];
    EXPECT_EQ(lines[1].substr(lines[1].size() - 4), " ms)");
    // The device now pulls from where the picture is.
    frame = 241;
    // Four stereo frames are eight floats, and the position advances by frames, not floats: 482000
    // + 4.
    EXPECT_EQ(device.Pull(4).size(), 8u);
    EXPECT_EQ(audio.sample_position.load(), 482004);
}

TEST_F(UpkeepTest, ADeviceNeverNeededSinceTheStartStopsThreeSecondsAfterIt) {
    // The start time counts as the last need, so the limit falls at 2.0 + 3 = 5.0.
    state = AudioDeviceStateAtStart(&device, 2.0);
    EXPECT_TRUE(state.running);
    ManageAudioDevice(false, state, 0, At(4.9));
    EXPECT_TRUE(device.IsRunning());
    ManageAudioDevice(false, state, 0, At(5.0));
    EXPECT_FALSE(device.IsRunning());
    EXPECT_EQ(lines, std::vector<std::string>{"[Audio] device stopped: not needed for 3 s"});
    EXPECT_FALSE(AudioDeviceStateAtStart(nullptr, 2.0).running);
}

// The hum alone counts as a need. Without it, the step at 10.0 would stop a device last needed at
// 0.
TEST_F(UpkeepTest, TheLaserPointersHumKeepsTheDeviceRunning) {
    ManageAudioDevice(false, state, 0, At(10.0, true));
    EXPECT_TRUE(device.IsRunning());
    EXPECT_DOUBLE_EQ(state.last_needed, 10.0);
    ManageAudioDevice(false, state, 0, At(13.0));
    EXPECT_FALSE(device.IsRunning());
}

TEST_F(UpkeepTest, AFailedStartIsShownOnceAndRetriedAtMostOnceASecondWhileNeeded) {
    std::vector<std::string> notices;
    auto with_notice = [&](double now) {
        AudioUpkeepContext context = At(now);
        context.notice = [&](const std::string& text) { notices.push_back(text); };
        return context;
    };
    // Stops the device first, as only a stopped one is started again.
    ManageAudioDevice(false, state, 0, with_notice(3.0));
    device.RefuseStarts("device unplugged");
    ManageAudioDevice(true, state, 0, with_notice(4.0));
    ManageAudioDevice(true, state, 0, with_notice(4.5));  // too soon to try again
    EXPECT_FALSE(state.running);
    EXPECT_FALSE(device.IsRunning());
    EXPECT_EQ(device.start_calls, 1);
    EXPECT_EQ(lines.back(), "[Audio] device did not start again: device unplugged");
    ManageAudioDevice(true, state, 0, with_notice(5.0));  // a second later: tried again
    EXPECT_EQ(device.start_calls, 2);
    ASSERT_EQ(notices.size(), 1u);  // shown once for the run of failures
    EXPECT_NE(notices[0].find("device unplugged"), std::string::npos);
    // A second and a half has passed since the last attempt, so only the missing need holds this
    // one back.
    ManageAudioDevice(false, state, 0, with_notice(6.5));  // not needed: no attempt
    EXPECT_EQ(device.start_calls, 2);
    device.RefuseStarts("");
    ManageAudioDevice(true, state, 0, with_notice(7.0));
    EXPECT_TRUE(state.running);
    EXPECT_TRUE(device.IsRunning());
    EXPECT_EQ(device.start_calls, 3);
}

// Without a device even the bookkeeping stands still: the idle time is far past 3 s, yet the state
// still says running, and frame 240 does not replace the marker position 5.
TEST_F(UpkeepTest, NothingAtAllWithoutADevice) {
    AudioUpkeepContext context = At(100.0);
    context.device = nullptr;
    audio.sample_position = 5;
    ManageAudioDevice(false, state, 240, context);
    ManageAudioDevice(true, state, 240, context);
    EXPECT_TRUE(state.running);
    EXPECT_DOUBLE_EQ(state.last_needed, 0.0);
    EXPECT_EQ(audio.sample_position.load(), 5);
    EXPECT_TRUE(lines.empty());
}

}  // namespace
