// Guests' voices and the host's microphone with real ffmpeg and ffplay
// children: Opus made by ffmpeg from a synthetic source, voices recorded to
// WAV files or played on SDL's dummy audio driver.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/companion_children.h"
#include "stream-companion/guest_voice.h"
#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace guest_voice_test {

using namespace std::chrono_literals;

bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }

// About `seconds` of Opus packets from ffmpeg's sine source, through the
// microphone capture itself.
std::vector<std::string> OpusPackets(double seconds, std::vector<std::chrono::milliseconds>* durations = nullptr) {
    std::mutex mu;
    std::vector<std::string> packets;
    std::string error;
    auto mic = HostMic::Start(
        "", "lavfi", "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds),
        [&](const std::string& packet, std::chrono::milliseconds duration) {
            std::lock_guard lock(mu);
            packets.push_back(packet);
            if (durations != nullptr) durations->push_back(duration);
        },
        error);
    EXPECT_TRUE(mic) << error;
    if (!mic) return {};
    EXPECT_TRUE(mic->WaitDone(30s));
    EXPECT_EQ(mic->Err(), "");
    EXPECT_EQ(mic->packets.load(), static_cast<int64_t>(packets.size()));
    EXPECT_FALSE(Alive(mic->Pid())) << "ffmpeg reaped";
    return packets;
}

// Hands out packets one by one, then the end of the track.
GuestVoice::ReadPacket FromList(const std::vector<std::string>& packets) {
    auto next = std::make_shared<size_t>(0);
    return [&packets, next](std::string& packet) {
        if (*next >= packets.size()) return false;
        packet = packets[(*next)++];
        return true;
    };
}

struct FfprobeFacts {
    std::string codec, channels, rate;
    double seconds = 0;
};

FfprobeFacts Probe(const std::filesystem::path& file) {
    const CollectedRun run = RunAndCollect(
        {"/usr/bin/ffprobe", "-v", "error", "-show_entries", "stream=codec_name,channels,sample_rate:format=duration",
         "-of", "default=noprint_wrappers=1", file.string()},
        ChildEnvironment(), "", 30s);
    FfprobeFacts facts;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "codec_name") facts.codec = value;
        if (key == "channels") facts.channels = value;
        if (key == "sample_rate") facts.rate = value;
        if (key == "duration") facts.seconds = std::atof(value.c_str());
    }
    return facts;
}

// A voice output that records what it was given and refuses on demand.
class ScriptedSink : public VoiceSink {
public:
    explicit ScriptedSink(std::function<bool()> accept) : accept_(std::move(accept)) {}
    bool WriteOpus(const std::string&, std::string& error) override {
        if (accept_()) return true;
        error = "refused";
        return false;
    }
    bool Close(std::string&) override { return true; }

private:
    std::function<bool()> accept_;
};

TEST(GuestVoiceRules, TracksFileNamesArgumentsAndPacketTimes) {
    struct Track {
        std::string kind;
        int source;
        std::string metadata;
        bool wanted;
    };
    const Track tracks[] = {
        {"audio", 2, R"({"role":"guest"})", true},
        {"audio", 2, "", true},
        {"audio", 2, "not json", true},
        {"audio", 2, R"({"role":"publisher"})", false},
        {"audio", 1, "", false},
        {"video", 2, "", false},
        {"audio", 2, R"({"role":7})", true},
    };
    for (const Track& t : tracks) EXPECT_EQ(WantGuestVoice(t.kind, t.source, t.metadata), t.wanted) << t.metadata;

    EXPECT_EQ(VoiceFileName(1, "TR_a+b/c"), "voice-01-TR_a_b_c.wav");
    EXPECT_EQ(VoiceFileName(12, "x-y"), "voice-12-x-y.wav");

    const auto lavfi = HostMicArgs("lavfi", "sine");
    ASSERT_GE(lavfi.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lavfi.begin() + 2, lavfi.begin() + 7),
              (std::vector<std::string>{"-loglevel", "error", "-re", "-f", "lavfi"}));
    const auto pulse = HostMicArgs("pulse", "default");
    EXPECT_EQ(std::count(pulse.begin(), pulse.end(), "-re"), 0);
    EXPECT_EQ(std::vector<std::string>(pulse.end() - 3, pulse.end()),
              (std::vector<std::string>{"-f", "ogg", "pipe:1"}));

    const std::pair<std::vector<int64_t>, std::vector<int>> clocks[] = {
        {{960, 1920, 2880}, {20, 20, 20}},
        {{960, 1920, 13440}, {20, 20, 20}},  // a 240 ms jump is no packet length
        {{960, 2880, 3360}, {20, 40, 10}},
        {{960, 960, 500}, {20, 20, 20}},
    };
    for (const auto& [granules, expected] : clocks) {
        MicPacketClock clock;
        std::vector<int> got;
        for (const int64_t g : granules) got.push_back(static_cast<int>(clock.Next(g).count()));
        EXPECT_EQ(got, expected) << granules[2];
    }

    const std::pair<std::string, int64_t> packets[] = {
        {std::string("\xfc\x01", 2), 960},   // CELT 20 ms, one frame
        {std::string("\xfd\x01", 2), 1920},  // two frames
        {std::string("\x18", 1), 2880},      // SILK 60 ms
        {std::string("\x0b\x00", 2), 0},     // code 3 with no frames
        {std::string("\xe3\x03", 2), 360},   // CELT 2.5 ms, three frames
        {std::string("\xe3", 1), 0},        {"", 0},
    };
    for (const auto& [packet, samples] : packets) EXPECT_EQ(OpusPacketSamples(packet), samples);
}

TEST(GuestVoiceRules, OpusIsTakenOutOfRtpPackets) {
    const std::string fixed("\x80\x6f\x00\x01\x00\x00\x03\xc0\x12\x34\x56\x78", 12);
    const std::string csrc("\x81\x6f\x00\x01\x00\x00\x03\xc0\x12\x34\x56\x78\xaa\xbb\xcc\xdd", 16);
    const std::string extension("\x90\x6f\x00\x01\x00\x00\x03\xc0\x12\x34\x56\x78\xbe\xde\x00\x01\x10\xff\x00\x00", 20);
    const std::string padded("\xa0\x6f\x00\x01\x00\x00\x03\xc0\x12\x34\x56\x78", 12);
    struct Case {
        std::string rtp;
        bool ok;
        std::string payload;
    };
    const Case cases[] = {
        {fixed + "OPUS", true, "OPUS"},
        {csrc + "OPUS", true, "OPUS"},
        {extension + "OPUS", true, "OPUS"},
        {padded + "OPUS" + std::string("\0\0\x03", 3), true, "OPUS"},
        {fixed, true, ""},
        {std::string("\x40", 1) + fixed.substr(1) + "OPUS", false, ""},  // version 1
        {fixed.substr(0, 11), false, ""},
        {csrc.substr(0, 14), false, ""},
        {extension.substr(0, 18), false, ""},
        {padded + "OP" + std::string("\x09", 1), false, ""},  // more padding than payload
    };
    for (const Case& c : cases) {
        std::string payload;
        EXPECT_EQ(RtpPayload(c.rtp, payload), c.ok) << c.rtp.size();
        if (c.ok) {
            EXPECT_EQ(payload, c.payload);
        }
    }
}

TEST(GuestVoiceRules, FfplayIsFoundOrRefusedWithThePathGiven) {
    testsupport::TempDir folder;
    std::string program, error;
    EXPECT_FALSE(FindFfplay(folder.Path().string(), "", program, error));
    EXPECT_EQ(error, "ffplay not found at the path given: " + folder.Path().string());
    ASSERT_TRUE(FindFfplay("", "", program, error)) << error;
    EXPECT_EQ(program, "/usr/bin/ffplay") << "beside ffmpeg";

    VoiceSinkFactory factory;
    EXPECT_FALSE(MakeVoiceSinkFactory({"speakers", ""}, "", folder.Path().string(), factory, error));
    EXPECT_EQ(error, "ffplay not found at the path given: " + folder.Path().string());
    ASSERT_TRUE(MakeVoiceSinkFactory({"off", ""}, "", "", factory, error));
    EXPECT_FALSE(factory) << "guests are not heard";
    testsupport::WriteWholeFile(folder / "file", "x");
    EXPECT_FALSE(MakeVoiceSinkFactory({"wav", (folder / "file" / "voices").string()}, "", "", factory, error));
    EXPECT_EQ(error.rfind("mkdir ", 0), 0u) << error;
}

TEST(GuestVoiceChildren, EachTrackIsRecordedToItsOwnWavFile) {
    const std::vector<std::string> packets = OpusPackets(1.0);
    ASSERT_GE(packets.size(), 45u);
    testsupport::TempDir folder;
    const std::filesystem::path dir = folder / "voices";
    VoiceSinkFactory factory;
    std::string error;
    ASSERT_TRUE(MakeVoiceSinkFactory({"wav", dir.string()}, "", "", factory, error)) << error;
    EXPECT_EQ(std::filesystem::status(dir).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    GuestVoice voice(factory);

    // The same track offered again while it plays gives no second output.
    std::mutex mu;
    std::condition_variable cv;
    bool first_started = false, release = false;
    size_t next = 0;
    std::thread first([&] {
        voice.Play("TR_a+b/c", "Ann", [&](std::string& packet) {
            std::unique_lock lock(mu);
            first_started = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release || next < 5; });
            if (next >= packets.size()) return false;
            packet = packets[next++];
            return true;
        });
    });
    {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return first_started; });
    }
    voice.Play("TR_a+b/c", "Ann again", FromList(packets));
    EXPECT_EQ(voice.Active(), 1u);
    {
        std::lock_guard lock(mu);
        release = true;
        cv.notify_all();
    }
    first.join();
    voice.Play("x", "Bob", FromList(packets));
    EXPECT_EQ(voice.Active(), 0u);
    EXPECT_EQ(voice.tracks.load(), 2);
    EXPECT_EQ(voice.packets.load(), static_cast<int64_t>(2 * packets.size()));

    for (const char* name : {"voice-01-TR_a_b_c.wav", "voice-02-x.wav"}) {
        const FfprobeFacts facts = Probe(dir / name);
        EXPECT_EQ(facts.codec, "pcm_s16le") << name;
        EXPECT_EQ(facts.channels, "1");
        EXPECT_EQ(facts.rate, "48000");
        EXPECT_NEAR(facts.seconds, packets.size() * 0.020, 0.1) << name;
    }
}

TEST(GuestVoiceChildren, VoicesPlayThroughFfplayAndNoChildOutlivesItsVoice) {
    testsupport::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const std::vector<std::string> packets = OpusPackets(0.5);
    ASSERT_FALSE(packets.empty());
    VoiceSinkFactory speakers;
    std::string error;
    ASSERT_TRUE(MakeVoiceSinkFactory({"speakers", ""}, "", "", speakers, error)) << error;
    std::vector<pid_t> children;
    GuestVoice voice([&](const std::string& track, std::string& why) {
        std::unique_ptr<VoiceSink> sink = speakers(track, why);
        if (auto* pipe = dynamic_cast<PipeSink*>(sink.get())) children.push_back(pipe->Pid());
        return sink;
    });
    voice.Play("TR_1", "Ann", FromList(packets));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_FALSE(Alive(children[0])) << "ffplay ends at the end of its input";
    EXPECT_EQ(voice.packets.load(), static_cast<int64_t>(packets.size()));

    // CloseAll stops a voice whose track is still open.
    std::atomic<bool> closed{false};
    std::thread open_track([&] {
        voice.Play("TR_2", "Bob", [&](std::string& packet) {
            std::this_thread::sleep_for(20ms);
            packet = packets[0];
            return !closed.load();
        });
    });
    while (voice.Active() == 0) std::this_thread::sleep_for(10ms);
    voice.CloseAll();
    EXPECT_EQ(voice.Active(), 0u);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_FALSE(Alive(children[1]));
    closed = true;
    open_track.join();

    // A child that never reads to its end is killed after the wait; a close
    // that waited for it would end only once it is killed late.
    auto stuck = PipeSink::Start({"/bin/sleep", "600"}, error);
    ASSERT_TRUE(stuck) << error;
    stuck->close_limit = 300ms;
    testsupport::LateRescue rescue([pid = stuck->Pid()] { ::kill(pid, SIGKILL); });
    EXPECT_FALSE(stuck->Close(error));
    EXPECT_TRUE(rescue.CallOff()) << "the close waited for the child";
    EXPECT_EQ(error.rfind("voice output did not stop within ", 0), 0u) << error;
    EXPECT_FALSE(Alive(stuck->Pid()));
    EXPECT_TRUE(stuck->Close(error)) << "closes once";
    EXPECT_FALSE(stuck->WriteOpus(packets[0], error));
}

TEST(GuestVoiceLimits, SixteenVoicesAtMostAndOneLineForTheRefused) {
    std::mutex mu;
    std::condition_variable cv;
    bool release = false;
    GuestVoice voice(
        [](const std::string&, std::string&) { return std::make_unique<ScriptedSink>([] { return true; }); });
    const auto held = [&](std::string& packet) {
        std::unique_lock lock(mu);
        cv.wait(lock, [&] { return release; });
        packet.clear();
        return false;
    };
    std::vector<std::thread> players;
    for (size_t i = 0; i < kMostGuestVoices; ++i)
        players.emplace_back([&, i] { voice.Play("TR_" + std::to_string(i), "guest", held); });
    while (voice.Active() < kMostGuestVoices) std::this_thread::sleep_for(5ms);

    testing::internal::CaptureStderr();
    voice.Play("TR_16", "Eve", held);
    voice.Play("TR_17", "Fay", held);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(voice.Active(), kMostGuestVoices);
    EXPECT_NE(log.find("guest voice Eve not played: 16 voices play already"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fay"), std::string::npos) << "refusals are logged once";
    {
        std::lock_guard lock(mu);
        release = true;
        cv.notify_all();
    }
    for (std::thread& player : players) player.join();
    EXPECT_EQ(voice.Active(), 0u);
    EXPECT_EQ(voice.tracks.load(), static_cast<int64_t>(kMostGuestVoices));
}

TEST(GuestVoiceLimits, AnOutputEndsAfterFiftyOneRefusalsInARow) {
    // Per case: how many writes fail before one succeeds, then how many fail.
    const std::tuple<int, int, int64_t, bool> cases[] = {
        {50, 0, 1, true},   // fifty failures then a success keep the voice
        {0, 51, 1, false},  // fifty-one in a row end it
    };
    for (const auto& [fail_first, fail_after, packets_written, lasts] : cases) {
        int calls = 0;
        GuestVoice voice([&](const std::string&, std::string&) {
            return std::make_unique<ScriptedSink>([&] {
                ++calls;
                return calls == fail_first + 1;
            });
        });
        int reads = 0;
        const int total = fail_first + 1 + fail_after + 10;
        testing::internal::CaptureStderr();
        voice.Play("TR_1", "Ann", [&](std::string& packet) {
            packet = "x";
            return ++reads <= total;
        });
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(voice.packets.load(), packets_written);
        EXPECT_EQ(log.find("output refuses packets: refused") == std::string::npos, lasts) << log;
    }
}

TEST(HostMicCapture, OpusPacketsOfTwentyMillisecondsUntilTheSourceEnds) {
    std::vector<std::chrono::milliseconds> durations;
    const std::vector<std::string> packets = OpusPackets(1.0, &durations);
    ASSERT_GE(packets.size(), 45u);
    ASSERT_LE(packets.size(), 55u);
    // The last packet may hold only what was left of the source.
    for (size_t i = 0; i + 1 < durations.size(); ++i) EXPECT_EQ(durations[i], 20ms) << i;
    EXPECT_LE(durations.back(), 20ms);
    for (const std::string& packet : packets) EXPECT_EQ(OpusPacketSamples(packet), 960);

    // Close ends a capture that would run on.
    std::string error;
    std::atomic<int> written{0};
    auto endless = HostMic::Start(
        "", "lavfi", "sine=frequency=440:sample_rate=48000",
        [&](const std::string&, std::chrono::milliseconds) { ++written; }, error);
    ASSERT_TRUE(endless) << error;
    while (written < 3) std::this_thread::sleep_for(10ms);
    const pid_t pid = endless->Pid();
    endless->Close();
    EXPECT_TRUE(endless->WaitDone(0ms));
    EXPECT_FALSE(Alive(pid));

    // An input ffmpeg cannot open ends before the first page.
    auto broken = HostMic::Start("", "lavfi", "no_such_source", nullptr, error);
    ASSERT_TRUE(broken) << error;
    ASSERT_TRUE(broken->WaitDone(30s));
    EXPECT_EQ(broken->Err(), "host microphone: ogg: the stream ended before its first page");
    EXPECT_FALSE(HostMic::Start("/nonexistent/ffmpeg", "lavfi", "sine", nullptr, error));
    EXPECT_EQ(error, "ffmpeg not found at the path given: /nonexistent/ffmpeg");
}

}  // namespace guest_voice_test
