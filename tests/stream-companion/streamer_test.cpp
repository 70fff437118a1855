// The streamer loop against the player's real section writer, a real ffmpeg
// encoder and a sink of the test's own in place of the media room.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "online/stream/viewport_shm_section.h"
#include "stream-companion/streamer.h"
#include "tests/support/manual_clock.h"

namespace streamer_test {

using namespace std::chrono_literals;

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

class RecordingSink final : public StreamSink {
public:
    bool Connect(const std::atomic<bool>&, std::string&) override { return true; }
    void Close() override { closed = true; }
    bool WriteAU(const EncodedAU& au, std::string&) override {
        ++units;
        if (au.unit && au.unit->key_frame) ++keys;
        return true;
    }
    uint32_t Subscribers() override { return guests; }
    bool TakeChanged() override { return changed.exchange(false); }
    // The loop asks once a turn: the count says how many turns it has run.
    bool TakeDisconnected() override {
        ++turns;
        return false;
    }
    void SetPictureRect(const float rect[4], int64_t width, int64_t) override {
        std::lock_guard lock(mu);
        last_rect_x = rect[0];
        rect_width = width;
    }

    std::atomic<uint32_t> guests{0};
    std::atomic<bool> changed{false}, closed{false};
    std::atomic<int> units{0}, keys{0}, turns{0};
    std::mutex mu;
    float last_rect_x = -1;
    int64_t rect_width = 0;
};

CompanionOptions StreamOptions() {
    CompanionOptions o;
    o.player_pid = static_cast<uint64_t>(getpid());
    o.session = o.session_name = "SESS-7";
    o.ffmpeg_path = "/usr/bin/ffmpeg";
    o.encoder = "x264";
    o.attach_timeout_ms = 5000;
    return o;
}

// The encoders the streamer runs: this process's living ffmpeg children.
std::vector<pid_t> EncoderChildren() {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size()) continue;
        const char state = line[close + 2];
        const pid_t parent = static_cast<pid_t>(std::atol(line.c_str() + close + 4));
        if (parent == getpid() && state != 'Z' && line.compare(open + 1, close - open - 1, "ffmpeg") == 0)
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

class StreamerLoop : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(section_.Create(static_cast<uint32_t>(getpid()), 1, error)) << error;
        streamer_.SetClock(clock_.Source());
    }
    void StartLoop() {
        ShmGeometry geometry;
        ASSERT_LT(streamer_.Attach(stop_, geometry).code, 0);
        streamer_.SetSink(&sink_);
        loop_ = std::async(std::launch::async, [this, geometry] { return streamer_.Loop(stop_, geometry); });
    }
    void Publish(int64_t frame_index, uint32_t width, uint32_t height) {
        std::vector<unsigned char> pixels(size_t{width} * height * 4, 0x60);
        ViewportFrameRecord record;
        record.frame_index = frame_index;
        record.picture_rect[0] = 4;
        record.picture_rect[2] = static_cast<float>(width) - 8;
        record.picture_rect[3] = static_cast<float>(height);
        section_.PublishFrame(pixels.data(), width * 4, record);
    }

    ViewportShmSection section_;
    ShmReader reader_{static_cast<uint32_t>(getpid())};
    Streamer streamer_{reader_, StreamOptions()};
    testsupport::ManualClock clock_;
    RecordingSink sink_;
    std::atomic<bool> stop_{false};
    std::future<int> loop_;
};

TEST_F(StreamerLoop, RunsAnEncoderOnlyForARealSizeAndKeepsItAcrossAGenerationChange) {
    StartLoop();
    ASSERT_TRUE(WaitUntil([&] { return sink_.turns.load() > 3; }));
    EXPECT_TRUE(EncoderChildren().empty()) << "an idle header runs no encoder";
    EXPECT_EQ(section_.Companion().subscribers, 0u);

    // A guest comes: the wanted count reaches the header, the player commits slots.
    sink_.guests = 1;
    sink_.changed = true;
    ASSERT_TRUE(WaitUntil([&] { return section_.Companion().subscribers == 1; }));
    std::string error;
    ASSERT_TRUE(section_.CommitGeometry(96, 64, 2, error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return EncoderChildren().size() == 1; }));
    const pid_t first = EncoderChildren().front();
    int64_t frame = 0;
    ASSERT_TRUE(WaitUntil([&] {
        Publish(frame++, 96, 64);
        return sink_.units.load() > 3;
    })) << "access units reach the sink";
    EXPECT_GE(sink_.keys.load(), 1);
    {
        std::lock_guard lock(sink_.mu);
        EXPECT_EQ(sink_.last_rect_x, 4.0f);
        EXPECT_EQ(sink_.rect_width, 96);
    }

    // The same size under a new generation keeps the running encoder.
    ASSERT_TRUE(section_.CommitGeometry(96, 64, 3, error)) << error;
    const int before = sink_.units.load();
    ASSERT_TRUE(WaitUntil([&] {
        Publish(frame++, 96, 64);
        return sink_.units.load() > before + 3;
    }));
    EXPECT_EQ(EncoderChildren(), std::vector<pid_t>{first});
    EXPECT_EQ(streamer_.Stats().restarts.load(), 0u);

    // Another size replaces it.
    ASSERT_TRUE(section_.CommitGeometry(128, 64, 4, error)) << error;
    ASSERT_TRUE(WaitUntil([&] {
        Publish(frame++, 128, 64);
        const std::vector<pid_t> encoders = EncoderChildren();
        return encoders.size() == 1 && encoders.front() != first;
    }));
    EXPECT_EQ(streamer_.Stats().restarts.load(), 1u);

    stop_ = true;
    EXPECT_EQ(loop_.get(), 0);
    EXPECT_TRUE(sink_.closed.load());
    EXPECT_EQ(section_.Companion().companion_pid, 0u) << "the loop's end lets go of the header";
    EXPECT_EQ(section_.Companion().subscribers, 0u);
}

TEST_F(StreamerLoop, KeyFrameRequestsCloserThanAQuarterSecondAreDropped) {
    StartLoop();
    sink_.guests = 1;
    ASSERT_TRUE(WaitUntil([&] { return section_.Companion().subscribers == 1; }));
    std::string error;
    ASSERT_TRUE(section_.CommitGeometry(64, 32, 2, error)) << error;
    // The encoder's process runs before the streamer holds it, and a request
    // in between reaches no encoder: ask a quarter second apart until one does.
    uint64_t before = 0;
    ASSERT_TRUE(WaitUntil([&] {
        clock_.Advance(300ms);
        before = streamer_.Stats().keyframes.load();
        streamer_.RequestKeyframe("PLI");
        return streamer_.Stats().keyframes.load() == before + 1;
    }));
    clock_.Advance(240ms);
    streamer_.RequestKeyframe("PLI");
    EXPECT_EQ(streamer_.Stats().keyframes.load(), before + 1);
    clock_.Advance(20ms);
    streamer_.RequestKeyframe("participant joined");
    EXPECT_EQ(streamer_.Stats().keyframes.load(), before + 2);
    stop_ = true;
    EXPECT_EQ(loop_.get(), 0);
}

TEST_F(StreamerLoop, AJumpInFrameNumbersAsksForOneKeyFramePerSecond) {
    StartLoop();
    sink_.guests = 1;
    ASSERT_TRUE(WaitUntil([&] { return section_.Companion().subscribers == 1; }));
    std::string error;
    ASSERT_TRUE(section_.CommitGeometry(64, 32, 2, error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return !EncoderChildren().empty(); }));
    auto publish_and_wait = [&](int64_t index) {
        Publish(index, 64, 32);
        return WaitUntil([&] { return section_.Companion().last_read_sequence == section_.Sequence(); });
    };
    // A frame's read is marked before its jump is judged: the frame after it
    // shows that the one before was judged.
    for (int64_t index : {10, 11}) ASSERT_TRUE(publish_and_wait(index));
    const uint64_t steady = streamer_.Stats().keyframes.load();
    for (int64_t index : {11, 12, 13}) ASSERT_TRUE(publish_and_wait(index));
    EXPECT_EQ(streamer_.Stats().keyframes.load(), steady) << "the next frame or the same one again is no jump";
    // Past the key-frame spacing, so only the jump gate decides.
    const auto key_frames_reach = [&](uint64_t count) {
        return WaitUntil([&] { return streamer_.Stats().keyframes.load() == count; });
    };
    clock_.Advance(300ms);
    ASSERT_TRUE(publish_and_wait(40));
    EXPECT_TRUE(key_frames_reach(steady + 1));
    clock_.Advance(500ms);
    for (int64_t index : {80, 81}) ASSERT_TRUE(publish_and_wait(index));
    EXPECT_EQ(streamer_.Stats().keyframes.load(), steady + 1) << "a second jump within a second asks for none";
    clock_.Advance(600ms);
    ASSERT_TRUE(publish_and_wait(120));
    EXPECT_TRUE(key_frames_reach(steady + 2)) << "a second after the first, a jump asks again";
    stop_ = true;
    EXPECT_EQ(loop_.get(), 0);
}

TEST(StreamerAttach, EndsWithZeroWhenThePlayerIsGoneOrNeverPublishes) {
    ShmReader reader(static_cast<uint32_t>(getpid()));
    CompanionOptions options = StreamOptions();
    options.attach_timeout_ms = 300;
    std::atomic<bool> stop{false};
    ShmGeometry geometry;
    {
        Streamer streamer(reader, options);
        const AttachResult none = streamer.Attach(stop, geometry);
        EXPECT_EQ(none.code, 0);
        EXPECT_TRUE(none.error.empty());
    }
    {
        Streamer streamer(reader, options);
        streamer.SetPlayerAlive([] { return false; });
        EXPECT_EQ(streamer.Attach(stop, geometry).code, 0);
    }
    options.idle_fps = 0;
    EXPECT_EQ(Streamer(reader, options).IdleEvery().count(), 0);
    options.idle_fps = 12;
    EXPECT_EQ(Streamer(reader, options).IdleEvery().count(), 83333333);
}

}  // namespace streamer_test
