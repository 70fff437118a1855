// The playback sound follows the video clock: samples read one by one at the
// clip's own rate and interpolated at another, backwards without wrapping,
// moved to the clock when they drift, silent when they should be.
#include "playback/audio/playback_audio.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "media/decode/film_threads/audio_ring.h"
#include "platform/threads.h"
#include "playback/audio/audio_whole_tracks.h"
#include "tests/support/thread_name.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A ramp whose left sample is its own index and right the negative.
std::shared_ptr<const std::vector<float>> Ramp(int32_t frames) {
    auto samples = std::make_shared<std::vector<float>>();
    // Samples are interleaved stereo, two floats a frame. A float holds whole numbers exactly up
    // to 2^24, so the 200000 frames of the fixture can be compared with ==.
    for (int32_t k = 0; k < frames; ++k) {
        samples->push_back(static_cast<float>(k));
        samples->push_back(-static_cast<float>(k));
    }
    return samples;
}

// Calls the mixer directly with a time the test chooses, so neither a sound device nor waiting is
// needed. `state` holds the addresses of the ring, the tracks and the clock values, so a test
// changes a member and the next Mix() reads the new value.
struct MixFixture : ::testing::Test {
    AudioRing ring{16};
    WholeTrackAudioCache tracks;
    PlaybackAudioState state{&ring, nullptr, &tracks};
    std::atomic<int32_t> frame{10};
    std::atomic<bool> playing{true};
    std::atomic<double> accumulator{0.0};
    std::atomic<float> fps{24.0f};
    // Read once and then moved by hand, which makes the stall limit testable to the millisecond.
    Clock::time_point now = Clock::now();

    void SetUp() override {
        tracks.Keep("/clip.mov", Ramp(200000), "/clip.mov");  // current: sample i sounds as i
        state.PublishClock(&frame, &playing, &accumulator, &fps);
        // The same as `fps`, so one clip sample is read per output frame. Tests change `fps` alone
        // to get another ratio: 25 gives 25/24, 12 gives 0.5.
        state.media_frame_rate = 24.0;
        // 10 / 24 s x 48000 = 20000 is also the clock's place, so a test that changes nothing
        // starts without drift.
        state.sample_position = 20000;  // frame 10 at 24 fps
    }
    std::vector<float> Mix(int32_t frames) {
        // Filled with -1, so that a sample the mixer leaves unwritten cannot pass for silence.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, -1.0f);
        MixPlaybackAudioAt(state, out.data(), frames, now);
        return out;
    }
    static std::vector<float> Lefts(const std::vector<float>& out) {
        std::vector<float> lefts;
        for (std::size_t i = 0; i < out.size(); i += 2) lefts.push_back(out[i]);
        return lefts;
    }
    static bool AllZero(const std::vector<float>& out) {
        for (float sample : out) {
            if (sample != 0.0f) return false;
        }
        return true;
    }
};

TEST_F(MixFixture, AtTheClipsOwnRateSamplesAreReadOneByOne) {
    state.volume = 0.5f;
    // The left channel reads 20000 to 20003 from the ramp, and the volume halves each value.
    const std::vector<float> out = Mix(4);
    EXPECT_EQ(out, (std::vector<float>{10000, -10000, 10000.5f, -10000.5f, 10001, -10001, 10001.5f, -10001.5f}));
    EXPECT_EQ(state.sample_position.load(), 20004);
    // Level: root mean square over both channels after the volume.
    double sum = 0.0;
    // Summed in double: the squares are near 10^8 and would lose their fractions in a float.
    for (float sample : out) sum += double(sample) * sample;
    EXPECT_FLOAT_EQ(state.level.load(), static_cast<float>(std::sqrt(sum / 8.0)));
}

TEST_F(MixFixture, AnotherPlaybackRateIsInterpolatedAndCarriesItsFraction) {
    fps = 25.0f;  // a 24 fps clip at 25 fps: 25/24 clip samples per output frame
    // Clock and position both start at 0, so no move to the clock disturbs the fractions checked
    // below.
    frame = 0;
    state.sample_position = 0;
    const double ratio = 25.0 / 24.0;
    const std::vector<float> first = Lefts(Mix(5));
    for (int j = 0; j < 5; ++j) EXPECT_NEAR(first[j], j * ratio, 1e-4) << j;
    EXPECT_EQ(state.sample_position.load(), 5);  // 5.208...
    EXPECT_NEAR(state.fraction, 5 * ratio - 5, 1e-9);
    // The second buffer must begin at 5.208, not at 5. Dropping the fraction between buffers would
    // repeat a piece of sound at every border.
    const std::vector<float> second = Lefts(Mix(3));
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(second[j], (5 + j) * ratio, 1e-4) << j;
}

TEST_F(MixFixture, ReverseReadsBackwardsAndStopsAtTheFirstSample) {
    state.reverse = true;
    // Puts the clock at 0, so that a position of 3 or 1 lies well within the drift that is left
    // alone.
    frame = 0;
    state.sample_position = 3;
    EXPECT_EQ(Lefts(Mix(6)), (std::vector<float>{3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(state.sample_position.load(), 0);

    // Interpolated reverse is clamped at 0 too.
    fps = 12.0f;  // half speed
    // At half speed the reads fall at 1, 0.5, 0 and -0.5, and the last is held at 0. The position
    // and the fraction must both end at 0, so nothing negative carries over.
    state.sample_position = 1;
    state.fraction = 0.0;
    EXPECT_EQ(Lefts(Mix(4)), (std::vector<float>{1.0f, 0.5f, 0.0f, 0.0f}));
    EXPECT_EQ(state.sample_position.load(), 0);
    EXPECT_EQ(state.fraction, 0.0);
}

TEST_F(MixFixture, ThePositionMovesToTheClockOnlyBeyondHalfASecond) {
    state.latency_frames = 512;  // the target is the picture plus what the device still holds
    frame = 50;
    // A frame at 24 fps is 2000 samples, so frame 50 is sample 100000.
    const int64_t target = 100000 + 512;
    struct Case {
        int64_t offset;
        int64_t first_sample;
    };
    // Exactly 24000 samples of drift, half a second at 48000, is still left alone on either side.
    // One sample more moves the position to the target.
    const Case cases[] = {{24000, target + 24000}, {-24000, target - 24000}, {24001, target}, {-24001, target}};
    for (const Case& c : cases) {
        state.sample_position = target + c.offset;
        // The left-over quarter sample must not show in the output: the expected first samples are
        // whole in the cases that stay as well as in those that move.
        state.fraction = 0.25;
        const std::vector<float> out = Mix(1);
        EXPECT_EQ(out[0], static_cast<float>(c.first_sample)) << c.offset;
    }
    EXPECT_EQ(state.fraction, 0.0);  // a move starts on a whole sample

    // The accumulator moves the picture between frames: 50 + 24 x 0.5 frames.
    accumulator = 0.5;
    // Far enough from the clock to force a move. The picture is at frame 62, and 62 x 2000 =
    // 124000.
    state.sample_position = 0;
    EXPECT_EQ(Mix(1)[0], static_cast<float>(124000 + 512));
}

TEST_F(MixFixture, SilenceSetsThePositionToThePictureWithoutTheLatency) {
    state.latency_frames = 512;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and get the fixture as their
        // argument.
        void (*apply)(MixFixture&);
    };
    const Case cases[] = {
        {"muted", [](MixFixture& f) { f.state.master_sound_on = false; }},
        {"stopped", [](MixFixture& f) { f.playing = false; }},
        {"no playing flag", [](MixFixture& f) { f.state.playing = nullptr; }},
        {"held before the first step", [](MixFixture& f) { f.state.held = true; }},
        {"ping-pong backward leg",
         [](MixFixture& f) {
             f.state.loop_mode = kPingPongLoopMode;
             f.state.reverse = true;
         }},
    };
    for (const Case& c : cases) {
        MixFixture& f = *this;
        // Every switch is put back before a case applies its own, so each case has one cause of
        // silence.
        f.state.master_sound_on = true;
        f.playing = true;
        // Also restores the `playing` pointer that the "no playing flag" case sets to null.
        f.state.PublishClock(&f.frame, &f.playing, &f.accumulator, &f.fps);
        f.state.loop_mode = 0;
        f.state.reverse = false;
        f.state.held = false;
        c.apply(f);
        // Values that silence has to overwrite, so that a mixer that returned early without
        // touching them would fail.
        f.state.sample_position = 5;
        f.state.fraction = 0.5;
        f.state.level = 1.0f;
        EXPECT_TRUE(AllZero(Mix(8))) << c.what;
        // With the latency added this would be 20512. Nothing is heard, so the position simply
        // follows the picture.
        EXPECT_EQ(f.state.sample_position.load(), 20000) << c.what;
        EXPECT_EQ(f.state.fraction, 0.0) << c.what;
        EXPECT_EQ(f.state.level.load(), 0.0f) << c.what;
    }
    // Plain reverse play (no ping-pong) is heard.
    state.held = false;
    state.loop_mode = 0;
    state.reverse = true;
    // The latency is still 512, so the target is 20512. That drift is below half a second, and
    // reading starts at 20000 unmoved.
    state.sample_position = 20000;
    EXPECT_EQ(Lefts(Mix(2)), (std::vector<float>{20000, 19999}));
}

TEST_F(MixFixture, AStallSilencesFromTheHundredAndFirstMillisecond) {
    state.stalled = true;
    EXPECT_FALSE(AllZero(Mix(4)));  // the first buffer that sees the flag starts the timer
    now += milliseconds(100);
    EXPECT_FALSE(AllZero(Mix(4)));
    now += milliseconds(1);
    // A wrong place, to show that a stall moves the position to the picture as the other silences
    // do.
    state.sample_position = 7;
    EXPECT_TRUE(AllZero(Mix(4)));
    EXPECT_EQ(state.sample_position.load(), 20000);
    // Lowering the flag clears the timer: a new stall is timed afresh.
    state.stalled = false;
    // This buffer lets the mixer see the flag down between the two stalls.
    EXPECT_FALSE(AllZero(Mix(4)));
    state.stalled = true;
    now += milliseconds(50);
    // Had the first stall's timer survived, 151 ms would have passed by now and this buffer would
    // be silent.
    EXPECT_FALSE(AllZero(Mix(4)));
}

TEST_F(MixFixture, WithoutAClockTheBufferIsSilentAndThePositionStays) {
    const auto check = [this](const char* what) {
        // Unlike a mute, a missing clock gives no place to move to, so 123 must survive while the
        // level still falls to 0.
        state.sample_position = 123;
        state.level = 1.0f;
        EXPECT_TRUE(AllZero(Mix(4))) << what;
        EXPECT_EQ(state.sample_position.load(), 123) << what;
        EXPECT_EQ(state.level.load(), 0.0f) << what;
    };
    fps = 0.0f;
    check("rate 0");
    // The rate is restored, so the null frame pointer is the one cause left.
    fps = 24.0f;
    state.current_frame = nullptr;
    check("no current frame");
    // Brings the frame pointer back and takes only the rate pointer away.
    state.PublishClock(&frame, &playing, &accumulator, nullptr);
    check("no playback rate");
}

TEST_F(MixFixture, WithoutAWholeTrackTheRingServesItsWindow) {
    tracks.ClearCurrent();
    const std::vector<float> block{1, -1, 2, -2, 3, -3};
    // Three frames from index 20000, where the clock is, so the next unwritten index is 20003.
    ring.Write(block.data(), 3, 20000);
    EXPECT_EQ(Lefts(Mix(4)), (std::vector<float>{1, 2, 3, 0}));  // 20003 not written yet
}

TEST(PlaybackSoundSwitchesTest, SoundOnAndSpeakersLit) {
    struct Case {
        bool master, a, b, compare, sound_on;
    };
    // Sound needs the master switch and a speaker that can be heard: A by itself, B only while
    // comparing.
    const Case cases[] = {
        {true, true, false, false, true},  {true, false, true, false, false}, {true, false, true, true, true},
        {true, false, false, true, false}, {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaybackSoundOn(c.master, c.a, c.b, c.compare), c.sound_on) << c.master << c.a << c.b << c.compare;
        EXPECT_EQ(SpeakerLit(c.master, c.a), c.master && c.a);
    }
}

TEST_F(MixFixture, TheDeviceCallbackNamesItsThreadAndAddsTheHumOnlyWithSound) {
    int add_ons = 0;
    state.add_on = [&add_ons](float* out, int32_t frames, int32_t channels, int32_t rate, float) {
        ++add_ons;
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(rate, 48000);
        // Touches the last float of the buffer, index 4 x 2 - 1 = 7 of 8, so a wrong frame or
        // channel count would write elsewhere.
        out[frames * channels - 1] += 1.0f;
    };
    std::string name;
    // The callback names the thread it runs on, so it gets a thread of its own and the test's
    // thread keeps its name.
    std::thread device([&] {
        std::vector<float> out(8);
        AudioDeviceCallback(state, out.data(), 4);
        // Muted for the second call, so the add-on count must stay at 1.
        state.master_sound_on = false;
        AudioDeviceCallback(state, out.data(), 4);
        name = CurrentThreadName();
    });
    // Joining first makes the plain `name` and `add_ons` written by the other thread ready to
    // read.
    device.join();
    EXPECT_EQ(name, "qj-audio");
    EXPECT_EQ(add_ons, 1);
}

// The film thread writes the ring and the main loop swaps whole tracks and
// switches while the device's thread mixes: no data race, no torn reads.
TEST(PlaybackAudioThreads, MixingBesideTheWritersIsClean) {
    AudioRing ring{4096};
    WholeTrackAudioCache tracks;
    // One ring serves as both A and B, so with comparing on the mixer reads it twice while it is
    // being written.
    PlaybackAudioState state{&ring, &ring, &tracks};
    std::atomic<int32_t> frame{0};
    std::atomic<bool> playing{true};
    std::atomic<double> accumulator{0.0};
    std::atomic<float> fps{24.0f};
    state.PublishClock(&frame, &playing, &accumulator, &fps);
    state.compare_active = true;
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<float> out(512);
        while (!done) AudioDeviceCallback(state, out.data(), 256);
    });
    const std::vector<float> block(512, 0.25f);
    for (int i = 0; i < 400; ++i) {
        // 400 writes of 256 frames make 102400 frames, which wrap the 4096-frame ring 25 times.
        ring.Write(block.data(), 256, int64_t{i} * 256);
        if (i % 50 == 0) ring.Clear();
        if (i % 20 == 0) tracks.Keep("/a.mov", Ramp(1000), i % 40 == 0 ? "/a.mov" : "");
        if (i % 30 == 0) tracks.ClearCurrent();
        frame = i / 4;
        // Four steps share a frame, each a quarter of 1/24 s, or 1/96 s, further on.
        accumulator = (i % 4) / 96.0;
        state.reverse = i % 7 == 0;
        state.stalled = i % 11 == 0;
        fps = i % 5 == 0 ? 25.0f : 24.0f;
        state.volume = 0.5f + (i % 2) * 0.5f;
    }
    // Must come before the join, since the mixer loops until it sees the flag.
    done = true;
    mixer.join();
    // The level's value depends on timing, so only its range is checked; NaN would fail here too.
    EXPECT_GE(state.level.load(), 0.0f);
}

}  // namespace
