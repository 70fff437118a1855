// Decoding a clip's whole sound track: a generated clip with a known tone
// comes out as 48 kHz stereo of the right length and pitch.
#include "playback/audio/audio_extract.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "playback/audio/audio_clip_decode.h"
#include "playback/audio/audio_waveforms.h"
#include "playback/audio/audio_whole_tracks.h"
#include "media/decode/ffmpeg_decoder/ffmpeg_decoder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

const std::vector<std::string> kFFmpeg = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
const std::string kTinyVideo = "color=c=0x3366CC:size=16x16:rate=24:duration=1";

std::vector<std::string> Command(std::vector<std::string> rest) {
    std::vector<std::string> command = kFFmpeg;
    command.insert(command.end(), rest.begin(), rest.end());
    return command;
}

// Sign changes of the left channel over a stretch, as a frequency.
double LeftFrequency(const std::vector<float>& samples, int64_t first, int64_t frames) {
    int64_t crossings = 0;
    for (int64_t i = first + 1; i < first + frames; ++i) {
        if ((samples[(i - 1) * 2] < 0.0f) != (samples[i * 2] < 0.0f)) ++crossings;
    }
    return crossings / 2.0 / (static_cast<double>(frames) / 48000.0);
}

// The clips, made on first use in a folder private to this test process.
class AudioExtractTest : public ::testing::Test {
protected:
    // A 30 s tone beside a one-second picture: enough packets to be stopped midway.
    static const std::string& LongClip() {
        static testsupport::TempDir folder;
        static std::string path;
        if (path.empty()) {
            const std::string out = (folder / "long.mov").string();
            if (testsupport::RunProgram(Command({"-f", "lavfi", "-i", kTinyVideo, "-f", "lavfi", "-i",
                                                 "sine=frequency=500:sample_rate=48000:duration=30", "-c:v", "mjpeg",
                                                 "-c:a", "pcm_s16le", out})) == 0) {
                path = out;
            }
        }
        return path;
    }
    static const std::string& Clip(bool with_tone) {
        static testsupport::TempDir folder;
        static std::string paths[2];
        std::string& path = paths[with_tone ? 1 : 0];
        if (path.empty()) {
            const std::string out = (folder / (with_tone ? "tone.mov" : "silent.mov")).string();
            // 1 s of a 1 kHz mono tone at 44.1 kHz beside a tiny picture.
            const std::vector<std::string> command =
                with_tone ? Command({"-f", "lavfi", "-i", kTinyVideo, "-f", "lavfi", "-i",
                                     "sine=frequency=1000:sample_rate=44100", "-t", "1", "-c:v", "mjpeg", "-c:a",
                                     "pcm_s16le", out})
                          : Command({"-f", "lavfi", "-i", kTinyVideo, "-c:v", "mjpeg", out});
            if (testsupport::RunProgram(command) == 0) path = out;
        }
        return path;
    }
    void SetUp() override {
        tone_ = Clip(true);
        if (tone_.empty()) SKIP_MISSING() << "the ffmpeg program could not make the test clip";
    }

    struct Recorded {
        int32_t row = -1;
        std::vector<float> waveform;
        int calls = 0;
    };
    AudioExtractHooks Hooks(Recorded& recorded, int32_t current_row) {
        AudioExtractHooks hooks;
        hooks.current_row = [current_row] { return current_row; };
        hooks.set_row_waveform = [&recorded](int32_t row, const std::vector<float>& waveform) {
            recorded.row = row;
            recorded.waveform = waveform;
            ++recorded.calls;
            return true;
        };
        hooks.log = [this](const std::string& line) { lines_.push_back(line); };
        return hooks;
    }

    std::string tone_;
    std::vector<std::string> lines_;
};

TEST_F(AudioExtractTest, AToneComesOutAs48kHzStereoOfTheRightLengthAndPitch) {
    Recorded recorded;
    AudioExtractThread({tone_, 3, true}, Hooks(recorded, 3));
    const AudioSamples samples = WholeAudioTracks().Find(tone_);
    ASSERT_NE(samples, nullptr);
    const auto frames = static_cast<int64_t>(samples->size() / 2);
    EXPECT_NEAR(static_cast<double>(frames), 48000.0, 480.0);
    for (int64_t i = 0; i < frames; i += 997) {
        ASSERT_FLOAT_EQ((*samples)[i * 2], (*samples)[i * 2 + 1]) << i;  // mono spread to both sides
    }
    EXPECT_NEAR(LeftFrequency(*samples, 2000, 40000), 1000.0, 10.0);
    EXPECT_TRUE(lines_.empty());

    // The waveform: a left and a right peak per 256 frames, handed to the row
    // and, as the row is on screen, shown.
    EXPECT_EQ(recorded.calls, 1);
    EXPECT_EQ(recorded.row, 3);
    ASSERT_EQ(recorded.waveform.size(), static_cast<std::size_t>((frames + 255) / 256 * 2));
    // The sine source's amplitude 1/8, spread from mono to each side at -3 dB.
    EXPECT_NEAR(recorded.waveform[20], 0.125f * 0.7071f, 0.01f);
    EXPECT_NEAR(recorded.waveform[21], recorded.waveform[20], 1e-6f);
    ShownWaveforms& shown = TrackWaveforms();
    std::lock_guard lock(shown.lock);
    EXPECT_EQ(shown.track_a, recorded.waveform);
}

TEST_F(AudioExtractTest, TheWaveformOfARowNoLongerOnScreenIsOnlyStored) {
    {
        ShownWaveforms& shown = TrackWaveforms();
        std::lock_guard lock(shown.lock);
        shown.track_a = {9.0f};
    }
    Recorded recorded;
    AudioExtractThread({tone_, 3, true}, Hooks(recorded, 4));
    EXPECT_EQ(recorded.calls, 1);
    ShownWaveforms& shown = TrackWaveforms();
    std::lock_guard lock(shown.lock);
    EXPECT_EQ(shown.track_a, std::vector<float>{9.0f});
}

TEST_F(AudioExtractTest, AClipWithoutSoundGivesNothing) {
    const std::string silent = Clip(false);
    ASSERT_FALSE(silent.empty());
    Recorded recorded;
    AudioExtractThread({silent, 0, true}, Hooks(recorded, 0));
    AudioExtractThread({tone_ + ".missing.mov", 0, true}, Hooks(recorded, 0));
    EXPECT_EQ(WholeAudioTracks().Find(silent), nullptr);
    EXPECT_EQ(recorded.calls, 0);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(AudioExtractTest, DecodingRewindsSoTheClipCanBeReadAgain) {
    FFmpegDecoder decoder;
    ASSERT_TRUE(decoder.Open(tone_, 1, 1.0f, false));
    std::vector<float> first;
    std::vector<float> second;
    std::vector<float> waveform;
    ASSERT_TRUE(ExtractClipAudio(decoder, {&first, &waveform, 48000 * 10}));
    ASSERT_TRUE(ExtractClipAudio(decoder, {&second, nullptr, 48000 * 10}));
    EXPECT_EQ(first, second);
    std::vector<float> cut;
    ASSERT_TRUE(ExtractClipAudio(decoder, {&cut, nullptr, 1000}));
    EXPECT_EQ(cut.size(), 2000u);  // the frame limit holds
    decoder.Close();
    std::vector<float> none;
    EXPECT_FALSE(ExtractClipAudio(decoder, {&none, nullptr, 48000}));
}

// Threads of this process named `name`, from the kernel's task list.
int ThreadsNamed(const std::string& name) {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

TEST_F(AudioExtractTest, TwoHundredClipLoadsShareOneWorker) {
    std::mutex mutex;
    std::condition_variable all_asked;
    bool asked = false;
    std::vector<int32_t> rows;
    AudioExtractHooks hooks;
    hooks.set_row_waveform = [&](int32_t row, const std::vector<float>&) {
        std::unique_lock lock(mutex);
        // The first row is held in its reading until every row was asked for
        // twice: otherwise, on a slow machine, it can end between its two
        // asks, and the second then rightly reads it again.
        if (rows.empty()) all_asked.wait_for(lock, std::chrono::seconds(30), [&] { return asked; });
        rows.push_back(row);
        return true;
    };
    const AudioExtractHooks kept = SetAudioExtractHooks(hooks);
    int most = 0;
    for (int32_t row = 0; row < 200; ++row) {
        StartAudioExtraction(tone_, row, true);
        StartAudioExtraction(tone_, row, true);  // shown again while it is read or waits: not queued twice
        most = std::max(most, ThreadsNamed("qj-audio-xtract"));
    }
    {
        std::lock_guard lock(mutex);
        asked = true;
    }
    all_asked.notify_all();
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (!rows.empty() && rows.back() == 199) break;
        }
        most = std::max(most, ThreadsNamed("qj-audio-xtract"));
        std::this_thread::yield();
    }
    SetAudioExtractHooks(kept);
    EXPECT_LE(most, 1);
    std::lock_guard lock(mutex);
    EXPECT_EQ(rows.size(), 200u);  // in order, each row once
    for (std::size_t i = 1; i < rows.size(); ++i) ASSERT_LT(rows[i - 1], rows[i]);
}

TEST_F(AudioExtractTest, AClipThatLeavesThePlaylistStopsItsExtraction) {
    const std::string& clip = LongClip();
    ASSERT_FALSE(clip.empty());
    Recorded recorded;
    AudioExtractHooks hooks = Hooks(recorded, 0);
    std::atomic<int> asked{0};
    hooks.clip_listed = [&](const std::string& path) {
        EXPECT_EQ(path, clip);
        return ++asked <= 2;  // removed from the playlist once the decode is under way
    };
    AudioExtractThread({clip, 0, true}, hooks);
    EXPECT_GT(asked.load(), 2);
    EXPECT_EQ(WholeAudioTracks().Find(clip), nullptr);
    EXPECT_EQ(recorded.calls, 0);
}

TEST(AudioBudget, TheReserveAheadNeverPassesTheWholeTrackBudget) {
    constexpr int64_t kSecond = 1000000;
    constexpr std::size_t kBudgetFloats = static_cast<std::size_t>(kWholeAudioTrackBudgetFrames) * 2;
    struct Case {
        int64_t audio_us;
        double picture_seconds;
        std::size_t floats;
    };
    const Case cases[] = {
        {10 * kSecond, 10.0, 10 * 96000 + 48000},  // the declared length and a second more
        {100 * kSecond, 1.0, (1 + 60) * 96000},    // the picture's length and a minute bound it
        {14399 * kSecond, 2790.0, kBudgetFloats},  // a crafted header asks for 5.5 GB
        {14400 * kSecond, 2790.0, 0},              // four hours or more: nothing ahead
        {0, 10.0, 0},
        {-kSecond, 10.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WholeTrackReserveFloats(c.audio_us, c.picture_seconds), c.floats)
            << c.audio_us << " " << c.picture_seconds;
    }
}

TEST(AudioBudget, TenMinutesStayWholeAndFortySevenDoNot) {
    EXPECT_TRUE(KeepsWholeAudioTrack(600.0));  // 28,800,000 frames
    EXPECT_TRUE(KeepsWholeAudioTrack(static_cast<double>(kWholeAudioTrackBudgetFrames) / 48000.0));
    EXPECT_FALSE(KeepsWholeAudioTrack(static_cast<double>(kWholeAudioTrackBudgetFrames + 1) / 48000.0));
    EXPECT_FALSE(KeepsWholeAudioTrack(47 * 60.0));
    EXPECT_FALSE(KeepsWholeAudioTrack(0.0));
    EXPECT_FALSE(KeepsWholeAudioTrack(std::nan("")));
    EXPECT_EQ(WholeTrackNotKeptLine(2820.4),
              "[Audio] whole track not kept (2820 s exceeds the budget); ring buffer serves it");
}

TEST(AudioWaveformPeaks, BucketsOf256FramesByPosition) {
    std::vector<float> peaks;
    const std::vector<float> loud = {0.5f, -0.75f, -0.25f, 0.1f};
    AddWaveformPeaks(peaks, loud.data(), 2, 255);  // frames 255 and 256: buckets 0 and 1
    EXPECT_EQ(peaks, (std::vector<float>{0.5f, 0.75f, 0.25f, 0.1f}));
    AddWaveformPeaks(peaks, loud.data(), 1, 256 * 3);
    EXPECT_EQ(peaks.size(), 8u);
    EXPECT_FLOAT_EQ(peaks[6], 0.5f);
    EXPECT_FLOAT_EQ(peaks[4], 0.0f);
}

}  // namespace

namespace {

TEST(AudioExtractFrameLimit, TheClipsLengthBoundsTheKeptSoundNeverBeyondFourHours) {
    constexpr int64_t kRate = 48000;
    constexpr int64_t kMinute = 60 * kRate;
    constexpr int64_t kFourHours = 4 * 3600 * kRate;
    EXPECT_EQ(AudioExtractFrameLimit(10.0, true), 10 * kRate + kMinute);
    EXPECT_EQ(AudioExtractFrameLimit(10.0, false), 10 * kRate + kMinute);
    EXPECT_EQ(AudioExtractFrameLimit(0.0, false), kFourHours);  // length unknown
    EXPECT_EQ(AudioExtractFrameLimit(30.0 * 3600.0, false), kFourHours);
    EXPECT_LE(AudioExtractFrameLimit(0.0, true), kWholeAudioTrackBudgetFrames);
}

}  // namespace
