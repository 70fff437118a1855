// The sound the audio callback reads: the ring's window, the whole track and
// track B while comparing.
#include "playback/audio_playback.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "playback/audio_whole_tracks.h"

namespace {

// Frames whose left sample is the absolute index and right its negative.
std::vector<float> IndexedFrames(int64_t first, int32_t count) {
    std::vector<float> samples;
    for (int32_t k = 0; k < count; ++k) {
        samples.push_back(static_cast<float>(first + k));
        samples.push_back(-static_cast<float>(first + k));
    }
    return samples;
}

// Returns both channels as a pair, so one comparison covers left and right.
std::pair<float, float> Sample(const PlaybackAudio& audio, int64_t index) {
    float left = 0.0f;
    float right = 0.0f;
    audio.SampleAt(index, left, right);
    return {left, right};
}

TEST(AudioRingTest, ReadsAcrossTheWrapInsideTheWindow) {
    AudioRing ring(8);
    const std::vector<float> first = IndexedFrames(0, 6);
    ring.Write(first.data(), 6, 0);
    const std::vector<float> second = IndexedFrames(6, 5);  // frames 6..10 wrap to slots 6, 7, 0, 1, 2
    ring.Write(second.data(), 5, 6);
    // The head is one past the newest frame: 6 + 5 = 11.
    EXPECT_EQ(ring.WriteHead(), 11);
    float left = 0.0f;
    float right = 0.0f;
    // Seven of the eight slots can be read forwards. The oldest, frame 3, is held back because the
    // writer overwrites it next, perhaps during the read.
    for (int64_t index = 4; index <= 10; ++index) {
        ASSERT_TRUE(ring.ReadFrame(index, false, left, right)) << index;
        EXPECT_FLOAT_EQ(left, static_cast<float>(index));
        EXPECT_FLOAT_EQ(right, -static_cast<float>(index));
    }
    EXPECT_FALSE(ring.ReadFrame(3, false, left, right));   // the slot the next write takes
    EXPECT_FALSE(ring.ReadFrame(11, false, left, right));  // not written yet
    // An index before the start is refused even in reverse, where age does not matter.
    EXPECT_FALSE(ring.ReadFrame(-1, true, left, right));
    EXPECT_TRUE(ring.ReadFrame(3, true, left, right));     // reverse reads any age
    EXPECT_FLOAT_EQ(left, 11.0f - 8.0f);                   // slot 3 still holds frame 3
}

TEST(AudioRingTest, AWriteLongerThanTheRingKeepsTheNewestFrames) {
    AudioRing ring(4);
    const std::vector<float> frames = IndexedFrames(100, 10);
    ring.Write(frames.data(), 10, 100);
    float left = 0.0f;
    float right = 0.0f;
    // The head is 110 and the ring has 4 slots, so forward reading covers the newest three frames,
    // 107 to 109.
    for (int64_t index = 107; index <= 109; ++index) {
        ASSERT_TRUE(ring.ReadFrame(index, false, left, right));
        EXPECT_FLOAT_EQ(left, static_cast<float>(index));
    }
    // A ring without slots must take a write without harm and refuse every read, reverse included.
    AudioRing empty(0);
    empty.Write(frames.data(), 10, 0);
    EXPECT_FALSE(empty.ReadFrame(0, true, left, right));
}

// Ring A holds its own indices and ring B a constant 0.5 in both channels, so a mixed sample tells
// which tracks went into it.
struct PlaybackAudioTest : ::testing::Test {
    std::shared_ptr<AudioRing> ring_a = std::make_shared<AudioRing>(16);
    std::shared_ptr<AudioRing> ring_b = std::make_shared<AudioRing>(16);

    void SetUp() override {
        const std::vector<float> a = IndexedFrames(0, 10);
        ring_a->Write(a.data(), 10, 0);
        std::vector<float> b(20, 0.5f);
        ring_b->Write(b.data(), 10, 0);
    }
    // Gives a fresh value with the switches at their defaults. The rings are shared, not copied.
    PlaybackAudio Audio() const {
        PlaybackAudio audio;
        audio.ring_a = ring_a;
        audio.ring_b = ring_b;
        return audio;
    }
};

TEST_F(PlaybackAudioTest, TrackAFromItsRingAndBOnlyWhileComparing) {
    PlaybackAudio audio = Audio();
    audio.speaker_b = true;
    EXPECT_EQ(Sample(audio, 3), (std::pair{3.0f, -3.0f}));  // compare off: B is never added
    audio.compare_on = true;
    // B is added to each channel: 3 + 0.5 and -3 + 0.5.
    EXPECT_EQ(Sample(audio, 3), (std::pair{3.5f, -2.5f}));
    audio.speaker_a = false;
    EXPECT_EQ(Sample(audio, 3), (std::pair{0.5f, 0.5f}));
    audio.speaker_b = false;
    EXPECT_EQ(Sample(audio, 3), (std::pair{0.0f, 0.0f}));
    // Starts again from the defaults, because both speakers were switched off above.
    audio = Audio();
    EXPECT_EQ(Sample(audio, 10), (std::pair{0.0f, 0.0f}));  // at the head: silence
}

TEST_F(PlaybackAudioTest, AWholeTrackServesTrackAUpToItsLength) {
    PlaybackAudio audio = Audio();
    // The values start at 1000, so they cannot be mistaken for the ring's 0 to 9.
    audio.whole_a = std::make_shared<const std::vector<float>>(IndexedFrames(1000, 40));
    EXPECT_EQ(Sample(audio, 0), (std::pair{1000.0f, -1000.0f}));
    EXPECT_EQ(Sample(audio, 39), (std::pair{1039.0f, -1039.0f}));  // far past the ring's window
    EXPECT_EQ(Sample(audio, 40), (std::pair{0.0f, 0.0f}));         // index equal to the length
    // A ring of size 0 marks track A as having no sound, and that wins over the whole track still
    // set here.
    audio.ring_a = std::make_shared<AudioRing>(0);                  // A without sound
    EXPECT_EQ(Sample(audio, 0), (std::pair{0.0f, 0.0f}));
}

TEST_F(PlaybackAudioTest, MixerReadsFromThePositionAndMovesIt) {
    PlaybackAudioFeed feed;
    feed.Publish(Audio());
    feed.read_position = 7;
    std::vector<float> out(8, -9.0f);
    MixPlaybackAudio(feed, out.data(), 4);
    // The ring ends after frame 9, so the fourth frame is silence, written over the -9 filler.
    EXPECT_EQ(out, (std::vector<float>{7, -7, 8, -8, 9, -9, 0, 0}));
    // The position moves by all four frames, 7 + 4, including the silent one.
    EXPECT_EQ(feed.read_position.load(), 11);
}

TEST(WholeAudioTrackStoreTest, DropsTheOldestButAlwaysKeepsTheNewest) {
    // The limit is in bytes and holds 100 floats. Two tracks of 40 fit; a third makes 120 and
    // pushes out the oldest.
    WholeAudioTrackStore store(100 * sizeof(float));
    auto Samples = [](std::size_t floats) { return std::make_shared<const std::vector<float>>(floats, 0.25f); };
    store.Keep("/m/one.mov", Samples(40));
    store.Keep("/m/two.mov", Samples(40));
    // Looking a track up does not make it newer: "one" is found here and is still the first to go.
    EXPECT_NE(store.Find("/m/one.mov"), nullptr);
    store.Keep("/m/three.mov", Samples(40));
    EXPECT_EQ(store.Find("/m/one.mov"), nullptr);
    EXPECT_NE(store.Find("/m/two.mov"), nullptr);
    // Larger than the whole limit, yet kept, because the newest track is exempt. All the others
    // go, and BytesHeld() then counts its 500 floats alone.
    store.Keep("/m/huge.mov", Samples(500));
    EXPECT_NE(store.Find("/m/huge.mov"), nullptr);
    EXPECT_EQ(store.Find("/m/three.mov"), nullptr);
    EXPECT_EQ(store.BytesHeld(), static_cast<int64_t>(500 * sizeof(float)));
    // Keys keep their letter case; separators are normalised.
    EXPECT_EQ(store.Find("/M/huge.mov"), nullptr);
    EXPECT_NE(store.Find("\\m\\huge.mov"), nullptr);
}

}  // namespace
