// The sound the audio callback reads: the ring's window, the whole track and
// track B while comparing; the cache of whole tracks and the current one.
#include "playback/audio/audio_playback.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "playback/audio/audio_extract.h"
#include "playback/audio/audio_whole_tracks.h"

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
    EXPECT_EQ(ring.WriteHead(), 11);
    float left = 0.0f;
    float right = 0.0f;
    for (int64_t index = 4; index <= 10; ++index) {
        ASSERT_TRUE(ring.ReadFrame(index, false, left, right)) << index;
        EXPECT_FLOAT_EQ(left, static_cast<float>(index));
        EXPECT_FLOAT_EQ(right, -static_cast<float>(index));
    }
    EXPECT_FALSE(ring.ReadFrame(3, false, left, right));   // the slot the next write takes
    EXPECT_FALSE(ring.ReadFrame(11, false, left, right));  // not written yet
    EXPECT_FALSE(ring.ReadFrame(-1, true, left, right));
    EXPECT_TRUE(ring.ReadFrame(3, true, left, right));  // reverse reads any age
    EXPECT_FLOAT_EQ(left, 11.0f - 8.0f);                // slot 3 still holds frame 3
}

TEST(AudioRingTest, AWriteLongerThanTheRingKeepsTheNewestFrames) {
    AudioRing ring(4);
    const std::vector<float> frames = IndexedFrames(100, 10);
    ring.Write(frames.data(), 10, 100);
    float left = 0.0f;
    float right = 0.0f;
    for (int64_t index = 107; index <= 109; ++index) {
        ASSERT_TRUE(ring.ReadFrame(index, false, left, right));
        EXPECT_FLOAT_EQ(left, static_cast<float>(index));
    }
    AudioRing empty(0);
    empty.Write(frames.data(), 10, 0);
    EXPECT_FALSE(empty.ReadFrame(0, true, left, right));
}

struct PlaybackAudioTest : ::testing::Test {
    AudioRing ring_a{16};
    AudioRing ring_b{16};
    AudioRing silent{0};

    void SetUp() override {
        const std::vector<float> a = IndexedFrames(0, 10);
        ring_a.Write(a.data(), 10, 0);
        std::vector<float> b(20, 0.5f);
        ring_b.Write(b.data(), 10, 0);
    }
    PlaybackAudio Audio() const {
        PlaybackAudio audio;
        audio.ring_a = &ring_a;
        audio.ring_b = &ring_b;
        return audio;
    }
};

TEST_F(PlaybackAudioTest, TrackAFromItsRingAndBOnlyWhileComparing) {
    PlaybackAudio audio = Audio();
    audio.speaker_b = true;
    EXPECT_EQ(Sample(audio, 3), (std::pair{3.0f, -3.0f}));  // compare off: B is never added
    audio.compare_on = true;
    EXPECT_EQ(Sample(audio, 3), (std::pair{3.5f, -2.5f}));
    audio.speaker_a = false;
    EXPECT_EQ(Sample(audio, 3), (std::pair{0.5f, 0.5f}));
    audio.speaker_b = false;
    EXPECT_EQ(Sample(audio, 3), (std::pair{0.0f, 0.0f}));
    audio = Audio();
    EXPECT_EQ(Sample(audio, 10), (std::pair{0.0f, 0.0f}));  // at the head: silence
}

TEST_F(PlaybackAudioTest, AWholeTrackServesTrackAAndTheRingWhatLiesPastIt) {
    PlaybackAudio audio = Audio();
    audio.whole_a = std::make_shared<const std::vector<float>>(IndexedFrames(1000, 4));
    EXPECT_EQ(Sample(audio, 0), (std::pair{1000.0f, -1000.0f}));
    EXPECT_EQ(Sample(audio, 3), (std::pair{1003.0f, -1003.0f}));
    EXPECT_EQ(Sample(audio, 4), (std::pair{4.0f, -4.0f}));  // past the track: the ring's frame
    EXPECT_EQ(Sample(audio, 40), (std::pair{0.0f, 0.0f}));  // past both
    audio.ring_a = &silent;                                 // A without sound
    EXPECT_EQ(Sample(audio, 0), (std::pair{0.0f, 0.0f}));
}

TEST(WholeTrackAudioCacheTest, DropsTheLeastRecentlyUsedButAlwaysKeepsTheNewest) {
    WholeTrackAudioCache cache(100 * sizeof(float));
    auto Samples = [](std::size_t floats) { return std::make_shared<const std::vector<float>>(floats, 0.25f); };
    cache.Keep("/m/one.mov", Samples(40), "");
    cache.Keep("/m/two.mov", Samples(40), "");
    EXPECT_TRUE(cache.TakeIntoCurrent("/m/one.mov"));  // taking makes it the most recent
    cache.Keep("/m/three.mov", Samples(40), "");
    EXPECT_EQ(cache.Find("/m/two.mov"), nullptr);
    EXPECT_NE(cache.Find("/m/one.mov"), nullptr);
    cache.Keep("/m/one.mov", Samples(20), "");   // a refiled key counts once: 60 held
    cache.Keep("/m/four.mov", Samples(40), "");  // exactly the budget: nothing goes
    EXPECT_NE(cache.Find("/m/three.mov"), nullptr);
    EXPECT_NE(cache.Find("/m/one.mov"), nullptr);
    cache.Keep("/m/huge.mov", Samples(500), "");
    EXPECT_NE(cache.Find("/m/huge.mov"), nullptr);
    for (const char* gone : {"/m/one.mov", "/m/three.mov", "/m/four.mov"}) EXPECT_EQ(cache.Find(gone), nullptr) << gone;
    // Keys keep their letter case; separators are normalised.
    EXPECT_EQ(cache.Find("/M/huge.mov"), nullptr);
    EXPECT_NE(cache.Find("/m/huge.mov"), nullptr);
    cache.Keep("/m/empty.mov", std::make_shared<const std::vector<float>>(), "/m/empty.mov");
    EXPECT_EQ(cache.Find("/m/empty.mov"), nullptr);
    // The oversized newest was counted whole: the next track pushes it out.
    cache.Keep("/m/small.mov", Samples(1), "");
    EXPECT_EQ(cache.Find("/m/huge.mov"), nullptr);
    EXPECT_NE(cache.Find("/m/small.mov"), nullptr);
}

TEST(WholeTrackAudioCacheTest, OnlyTheClipOnScreenBecomesCurrent) {
    WholeTrackAudioCache cache;
    const auto first = std::make_shared<const std::vector<float>>(8, 0.5f);
    cache.Keep("/m/shown.mov", first, "/m/shown.mov");
    EXPECT_EQ(cache.CurrentSamples(), first);
    // A track that arrives after its clip left the screen fills the cache only.
    cache.Keep("/m/gone.mov", std::make_shared<const std::vector<float>>(8, 0.1f), "/m/shown.mov");
    EXPECT_EQ(cache.CurrentSamples(), first);
    cache.ClearCurrent();
    EXPECT_EQ(cache.CurrentSamples(), nullptr);
    EXPECT_EQ(cache.CurrentKey(), "");
    EXPECT_FALSE(cache.TakeIntoCurrent("/m/never.mov"));
    EXPECT_TRUE(cache.TakeIntoCurrent("/m/gone.mov"));
    EXPECT_EQ(cache.CurrentKey(), "/m/gone.mov");
}

TEST(StoredWaveformCompleteTest, NinetyPercentOfTheExpectedPoints) {
    struct Case {
        bool present;
        std::size_t points;
        int64_t frames;
        double rate;
        bool complete;
    };
    // 240 frames at 24 fps: 10 s, 3750 points expected, 3375 enough.
    const Case cases[] = {
        {true, 3375, 240, 24.0, true},  {true, 3374, 240, 24.0, false}, {false, 5000, 240, 24.0, false},
        {true, 0, 0, 24.0, false},      {true, 3375, 240, 0.0, true},   {true, 1687, 240, 48.0, true},
        {true, 1686, 240, 48.0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredWaveformComplete(c.present, c.points, c.frames, c.rate), c.complete)
            << c.points << " points, " << c.frames << " frames at " << c.rate;
    }
}

}  // namespace
