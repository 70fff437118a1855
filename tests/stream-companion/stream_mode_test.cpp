// dovrane-stream in stream mode, end to end in a private network: this test
// process is the player (its real section writer), the fake relay gives the
// publisher token, and the fake media room answers the WebRTC offer over a
// virtual cable, counts RTP, decodes the picture and plays the guests.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "online/stream/viewport_shm_section.h"
#include "session/sync_client.h"
#include "stream-companion/watermark.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"
#include "tests/support/proc_stat.h"

namespace stream_mode_test {

using namespace std::chrono_literals;
using json = nlohmann::json;

// Starts the companion as a child process and judges it by its log, the words it writes into
// shared memory, the requests the relay recorded and the room's status answers. The fixture enters
// the private network, then starts relay and room; a test adds a ScriptedPlayer and, where guests
// are needed, a RoomControl. A guest joining the room raises the subscriber word, at which the
// player commits slots and publishes, and from then on the companion has frames to mark, encode
// and send. The parts run at their own pace, so many checks poll with WaitUntil.
constexpr uint32_t kWidth = 320, kHeight = 180;

// Calls done every 50 ms and returns at the first true, so a condition with a side effect, such as
// waitpid, is not run again after it succeeded. Until then it may run many times and must bear
// that.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    // One last look, for a condition that came true during the final sleep.
    return done();
}

// A file that does not exist yet reads as an empty string, so a log can be polled before the
// companion has written it.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The player's side: an idle section that gets slots once a guest watches,
// then a grey picture 30 times a second.
class ScriptedPlayer {
public:
    ScriptedPlayer() {
        std::string error;
        // The section is created before the thread starts and before the constructor returns, so a
        // companion started afterwards finds it. ok_ is not written again, which lets both threads
        // read it.
        ok_ = section_.Create(static_cast<uint32_t>(getpid()), 1, error);
        thread_ = std::thread([this] { Run(); });
    }
    ~ScriptedPlayer() {
        // The thread uses section_, so it has to be joined here, before the members are destroyed.
        quit_ = true;
        thread_.join();
    }
    bool Ok() const { return ok_; }
    CompanionWords Companion() const { return section_.Companion(); }

private:
    void Run() {
        // Grey in all four channels; ExpectWatermarked looks for this 0x80 away from the label.
        std::vector<unsigned char> pixels(kWidth * kHeight * 4, 0x80);
        ViewportFrameRecord record;
        record.clip_fps = 30;
        // A picture with bars of 10 lines above and below: 180 - 20 leaves 160 lines, which the
        // room later sees as [0,10,320,160].
        record.picture_rect[1] = 10;
        record.picture_rect[2] = kWidth;
        record.picture_rect[3] = kHeight - 20;
        bool committed = false;
        while (!quit_ && ok_) {
            // Slots are committed only once somebody watches. If the commit fails, committed stays
            // false and the next round tries again.
            if (!committed && section_.Companion().subscribers > 0) {
                std::string error;
                committed = section_.CommitGeometry(kWidth, kHeight, 2, error);
            }
            if (committed) {
                ++record.frame_index;
                // Microseconds at about 30 frames a second: frame 3 is stamped 99999.
                record.pts_us = record.frame_index * 33333;
                section_.PublishFrame(pixels.data(), kWidth * 4, record);
            }
            std::this_thread::sleep_for(33ms);
        }
    }

    ViewportShmSection section_;
    bool ok_ = false;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// The test's hand on the fake room: its /control path.
class RoomControl {
public:
    // Waits up to 10 s for the link, so that a command sent right after construction has a
    // connection to go out on.
    explicit RoomControl(int port) {
        link_.Connect("ws://127.0.0.1:" + std::to_string(port) + "/control", "127.0.0.1");
        WaitUntil([this] { return link_.IsConnected(); }, 10s);
    }
    ~RoomControl() {
        link_.DisconnectAsync();
        // Gives the asynchronous disconnect up to 2 s to finish before link_ is destroyed.
        WaitUntil([this] { return link_.Finished(); }, 2s);
    }
    // Sends one command and waits up to 10 s for an answer; a null result means none came. Replies
    // carry no id that is checked here, so commands must go out one at a time. If several texts
    // arrive together, the last one is returned.
    json Ask(const json& command) {
        link_.Send(command.dump());
        json reply;
        WaitUntil(
            [&] {
                // Parsing without exceptions turns bad JSON into a discarded value, which is not
                // null and therefore also ends the wait.
                for (const std::string& text : link_.TakeAllReceived()) reply = json::parse(text, nullptr, false);
                return !reply.is_null();
            },
            10s);
        return reply;
    }

private:
    SyncClient link_;
};

// Process ids whose parent is `parent`.
std::set<pid_t> ChildrenOf(pid_t parent) {
    std::set<pid_t> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the entries of /proc made of digits alone are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string text = testsupport::ReadStatLine(entry.path() / "stat");
        // The program name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are counted from the last one. In "812 (a) b) S 640" that leaves state S and
        // parent 640.
        const size_t close = text.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        // Zombies are left out: they have ended and merely wait to be reaped.
        if (sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent && state != 'Z')
            out.insert(std::stoi(name));
    }
    return out;
}

bool Alive(pid_t pid) {
    const std::string text = testsupport::ReadStatLine("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = text.rfind(')');
    // The state letter stands two characters after the closing parenthesis. A missing stat line or
    // a zombie both count as not alive.
    return close != std::string::npos && text[close + 2] != 'Z';
}

// Holds one relay, one room and at most one running companion for a test. companion_ is -1
// whenever no child is left to reap, and a test that reaps the child itself must set it back.
class StreamModeInPrivateNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to come first: sockets and child processes made afterwards belong to the
        // private network, so the relay, the room and the companion can reach each other. Where
        // the network or the cable cannot be set up, the test is skipped.
        std::string refusal = testsupport::EnterPrivateNetwork();
        if (refusal.empty()) refusal = testsupport::MakeVirtualCable();
        if (!refusal.empty()) SKIP_MISSING() << refusal;
        relay_ = std::make_unique<testsupport::FakeRelayAccounts>();
        const std::filesystem::path port_file = dir_.Path() / "room.port";
        room_pid_ = testsupport::SpawnWith({"/usr/bin/python3", testsupport::kFakeMediaRoomScript, "--port-file",
                                            port_file.string(), "--token", "lk", "--room", "review-room"},
                                           {}, (dir_.Path() / "room.log").string());
        // The room writes its port into the file once it has one, so waiting for the file also
        // waits for the room. Its log explains a start that failed.
        const std::string port = testsupport::WaitForFile(port_file);
        ASSERT_FALSE(port.empty()) << ReadAll(dir_.Path() / "room.log");
        room_port_ = std::stoi(port);
        // Needs room_port_, which goes into the server address of the reply.
        SetRoomToken("lk");
        creds_ = dir_.Path() / "creds.json";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its mode is narrowed to the owner.
        std::ofstream(creds_) << R"({"host_jwt":"jwt-1","host_token":"tok-1"})";
        chmod(creds_.c_str(), 0600);
    }
    void TearDown() override {
        // The guard matters: kill with -1 would signal every process this user may signal.
        if (companion_ > 0) {
            kill(companion_, SIGKILL);
            waitpid(companion_, nullptr, 0);
        }
        testsupport::EndGroup(room_pid_);
    }

    // What the relay gives as the room's token (the room takes only "lk").
    void SetRoomToken(const std::string& token) {
        relay_->SetStreamTokenReply(R"({"status":"ok","room":"review-room","server_url":"ws://127.0.0.1:)" +
                                    std::to_string(room_port_) + R"(","livekit_token":")" + token +
                                    R"(","identity":"host-stream","role":"publisher","expires_in":600})");
    }
    // Passes this process's own id as the player, which leads the companion to the section
    // ScriptedPlayer created. Extra options go at the end of the command line.
    void StartCompanion(const std::string& guest_voice = "off", const std::vector<std::string>& more = {}) {
        log_ = dir_.Path() / "companion.log";
        std::vector<std::string> args = {testsupport::kStreamPath,
                                         "--player-pid",
                                         std::to_string(getpid()),
                                         "--relay-url",
                                         relay_->BaseUrl(),
                                         "--session",
                                         "SESS-42",
                                         "--session-name",
                                         "Review One",
                                         "--ffmpeg-path",
                                         "/usr/bin/ffmpeg",
                                         "--guest-voice",
                                         guest_voice,
                                         "--credentials-file",
                                         creds_.string(),
                                         "--idle-fps",
                                         "12"};
        args.insert(args.end(), more.begin(), more.end());
        companion_ = testsupport::SpawnWith(args, {}, log_.string());
    }
    std::string Log() const { return ReadAll(log_); }
    // Searches the whole log from its start on each poll, so a line written earlier also satisfies
    // it. It cannot show that something happened a second time.
    bool LogHas(const std::string& text, std::chrono::milliseconds limit = 20s) {
        return WaitUntil([&] { return Log().find(text) != std::string::npos; }, limit);
    }
    // Sends the signal and waits without a limit for the end. The result is the exit code, or the
    // negative signal number if a signal ended the process: -9 after SIGKILL.
    int EndCompanion(int signal) {
        kill(companion_, signal);
        int status = 0;
        waitpid(companion_, &status, 0);
        companion_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::FakeRelayAccounts> relay_;  // made inside the private network
    std::filesystem::path creds_, log_;
    pid_t room_pid_ = -1, companion_ = -1;
    int room_port_ = 0;
};

// The watermark's box, where the label is burnt in, is dark with light
// letters; the rest of the grey picture is untouched.
void ExpectWatermarked(const std::filesystem::path& ppm) {
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // Exactly one whitespace byte separates a P6 header from the pixels. Skipping whitespace with
    // >> could swallow pixel bytes that happen to look like it.
    in.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, static_cast<int>(kWidth));
    ASSERT_EQ(height, static_cast<int>(kHeight));
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // The same label as --session-name, applied to a scratch picture of the same size, tells where
    // the companion must have put its box. The scratch pixels themselves are not compared.
    Watermarker layout("Review One");
    std::vector<unsigned char> probe(kWidth * kHeight * 4, 0x80);
    layout.Apply(probe.data(), probe.size(), kWidth, kHeight);
    int dark = 0, light = 0, box = 0;
    for (int64_t y = layout.BoxY(); y < layout.BoxY() + layout.BoxHeight(); ++y)
        for (int64_t x = layout.BoxX(); x < layout.BoxX() + layout.BoxWidth(); ++x, ++box) {
            // Reads the green byte of each pixel. The plain grey 0x80 lies between the limits 0x58
            // and 0xb0, so a picture without a label would count as neither dark nor light.
            const int value = rgb[(y * width + x) * 3 + 1];
            dark += value < 0x58;
            light += value > 0xb0;
        }
    EXPECT_GT(dark, box / 2) << "the box is darkened";
    EXPECT_GT(light, box / 50) << "the letters are light";
    // The pixel at x 240, y 45. The tolerance of 12 leaves room for what lossy video coding does
    // to a flat grey.
    const int corner = rgb[((height / 4) * width + width * 3 / 4) * 3 + 1];
    EXPECT_NEAR(corner, 0x80, 12) << "away from the label the picture is as the player drew it";
}

TEST_F(StreamModeInPrivateNetwork, StreamsTheWatermarkedPictureToAGuestAndFollowsTheRoom) {
    ScriptedPlayer player;
    ASSERT_TRUE(player.Ok());
    StartCompanion();
    ASSERT_TRUE(LogHas("[dovrane-stream] encoder: libx264 (--encoder auto)")) << Log();
    ASSERT_TRUE(LogHas("[dovrane-stream] joined LiveKit room review-room at ws://127.0.0.1:" +
                           std::to_string(room_port_) + " as host-stream (token valid 600 s), track TR_video1",
                       60s))
        << Log() << ReadAll(dir_.Path() / "room.log");
    EXPECT_NE(Log().find("attached to the player: idle header, no frame memory until a guest watches, generation 1"),
              std::string::npos)
        << Log();
    const auto seen = relay_->Requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().path, "/api/v1/sessions/SESS-42/stream-token");
    EXPECT_EQ(player.Companion().subscribers, 0u) << "nobody watches yet";

    RoomControl room(room_port_);
    // A second publisher (another companion) is no guest; a viewer without metadata is.
    room.Ask({{"cmd", "guest_join"}, {"identity", "other-host"}, {"metadata", R"({"role":"publisher"})"}});
    room.Ask({{"cmd", "guest_join"}, {"identity", "guest-1"}, {"metadata", ""}});
    // Two participants have joined by now, so a count of 1 shows that the publisher was left out.
    ASSERT_TRUE(LogHas("[dovrane-stream] subscribers: 1")) << Log();
    // The log line and the word in shared memory are separate signals; it is the word that makes
    // the player commit its slots.
    ASSERT_TRUE(WaitUntil([&] { return player.Companion().subscribers == 1; }));
    ASSERT_TRUE(LogHas("[dovrane-stream] geometry changed in place: 320x180 stride 1280, generation 2")) << Log();
    // With "--guest-voice off" no guest's microphone is subscribed to.
    room.Ask({{"cmd", "guest_voice"}, {"identity", "guest-1"}, {"seconds", 1}});

    json status;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // status keeps the last answer after the wait, so the checks below all look at one and
            // the same moment.
            status = room.Ask({{"cmd", "status"}});
            return status.value("frames", 0) > 10 && status["attributes"].contains("picture_rect");
        },
        30s))
        << status.dump() << "\n"
        << Log() << ReadAll(dir_.Path() / "room.log");
    EXPECT_GT(status.value("rtp", 0), 10);
    EXPECT_EQ(status.value("width", 0), static_cast<int>(kWidth));
    EXPECT_EQ(status["publish"].value("name", ""), "viewport");
    EXPECT_EQ(status["publish"].value("source", ""), "camera");
    EXPECT_EQ(status["attributes"].value("picture_rect", ""), "[0,10,320,160]");
    EXPECT_EQ(status["attributes"].value("stream_size", ""), "320x180");
    // The guest was told to send voice, so an empty list shows the companion left that track
    // alone.
    EXPECT_EQ(status["subscribed"], json::array()) << status.dump();
    // The default of -1 makes a missing field fail instead of passing as 0.
    EXPECT_EQ(status.value("voice_rtp", -1), 0) << "no host microphone was asked for";
    const std::filesystem::path picture = dir_.Path() / "guest.ppm";
    ASSERT_TRUE(room.Ask({{"cmd", "snapshot"}, {"path", picture.string()}}).value("ok", false));
    ExpectWatermarked(picture);

    // Key frames: a receiver that lost the picture, and a guest who joins.
    // Requests closer than 250 ms to the one before are dropped, and a busy
    // machine may ask for one of its own just then: the receiver asks again.
    const auto asked_until_heard = [&](const std::function<void()>& ask, const std::string& line) {
        // The 300 ms pause clears the 250 ms window, and each try then gets 2 s to show in the
        // log. Ten failed tries take about 23 s.
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::this_thread::sleep_for(300ms);
            ask();
            if (LogHas(line, 2s)) return true;
        }
        return false;
    };
    EXPECT_TRUE(asked_until_heard(
        [&] {
            EXPECT_TRUE(room.Ask({{"cmd", "pli"}}).value("ok", false));
        },
        "[dovrane-stream] key frame requested (PLI)"))
        << Log();
    // Each try joins under a fresh identity, guest-2, guest-3 and so on, because only a new
    // participant counts as a join.
    int next_guest = 2;
    EXPECT_TRUE(asked_until_heard(
        [&] {
            room.Ask({{"cmd", "guest_join"},
                      {"identity", "guest-" + std::to_string(next_guest++)},
                      {"metadata", R"({"role":"viewer"})"}});
        },
        "[dovrane-stream] key frame requested (participant joined)"))
        << Log();
    EXPECT_TRUE(LogHas("[dovrane-stream] subscribers: 2")) << Log();
    // Repeated tries may have added more than one guest, hence at least 2 and not exactly 2.
    EXPECT_TRUE(WaitUntil([&] { return player.Companion().subscribers >= 2; }));

    // A lost room link: the companion joins again with a new token.
    const size_t tokens_before = relay_->Requests().size();
    EXPECT_TRUE(asked_until_heard(
        [&] {
            room.Ask({{"cmd", "drop"}});
        },
        "[dovrane-stream] key frame requested (rejoined)"))
        << Log();
    EXPECT_TRUE(WaitUntil([&] { return room.Ask({{"cmd", "status"}}).value("joins", 0) >= 2; }));
    EXPECT_GT(relay_->Requests().size(), tokens_before);

    // Stopping: the encoder goes with the companion and the header is let go.
    const std::set<pid_t> children = ChildrenOf(companion_);
    EXPECT_FALSE(children.empty()) << "the encoder runs as the companion's child";
    EXPECT_EQ(EndCompanion(SIGTERM), 0) << Log();
    EXPECT_NE(Log().find("[dovrane-stream] stop requested"), std::string::npos) << Log();
    // No waiting here: after SIGTERM the companion has to end its children before it exits itself.
    // Compare the SIGKILL test, which polls.
    for (pid_t child : children) EXPECT_FALSE(Alive(child)) << "child " << child << " outlived the companion";
    // EndCompanion has already reaped the process, so its last writes to the header are done and
    // one look is enough.
    EXPECT_EQ(player.Companion().companion_pid, 0u);
    EXPECT_EQ(player.Companion().subscribers, 0u);
    // The room learns of the departure on its own side, so this one is polled.
    EXPECT_TRUE(WaitUntil([&] { return room.Ask({{"cmd", "status"}}).value("leaves", 0) >= 1; }));
}

// Channels, sample rate and seconds of a recorded voice, as ffprobe reads them.
std::string ProbeVoice(const std::filesystem::path& wav) {
    // Prints one key=value pair a line, such as channels=1. The path stands in single quotes for
    // the shell and must not contain one itself.
    return testsupport::ShellOutput(
        "/usr/bin/ffprobe -v error -show_entries stream=channels,sample_rate:format=duration "
        "-of default=noprint_wrappers=1 '" +
        wav.string() + "'");
}

// Skips the 9 characters of "duration=" and lets atof stop at the line end: "duration=1.98" gives
// 1.98. A missing or non-numeric duration gives 0, which fails the caller's check.
double ProbedSeconds(const std::string& facts) {
    const size_t at = facts.find("duration=");
    return at == std::string::npos ? 0 : std::atof(facts.c_str() + at + 9);
}

TEST_F(StreamModeInPrivateNetwork, RecordsAGuestsVoiceAndPublishesTheHostMicrophone) {
    ScriptedPlayer player;
    ASSERT_TRUE(player.Ok());
    const std::filesystem::path voices = dir_.Path() / "voices";
    // ffmpeg's lavfi input generates a 300 Hz tone, so the microphone path runs without any sound
    // hardware.
    StartCompanion("wav:" + voices.string(),
                   {"--host-mic-format", "lavfi", "--host-mic-input", "sine=frequency=300:sample_rate=48000"});
    ASSERT_TRUE(LogHas("joined LiveKit room", 60s)) << Log() << ReadAll(dir_.Path() / "room.log");
    EXPECT_TRUE(LogHas("[dovrane-stream] host microphone: ffmpeg pid ")) << Log();

    RoomControl room(room_port_);
    // Another publisher's microphone is not theirs to play; the guest's is.
    room.Ask({{"cmd", "guest_join"}, {"identity", "other-host"}, {"metadata", R"({"role":"publisher"})"}});
    room.Ask({{"cmd", "guest_voice"}, {"identity", "other-host"}, {"seconds", 1}});
    room.Ask({{"cmd", "guest_join"}, {"identity", "guest-1"}, {"metadata", R"({"role":"guest"})"}});
    const json published = room.Ask({{"cmd", "guest_voice"}, {"identity", "guest-1"}, {"seconds", 2}});
    // The log lines and the file name below contain this id, so it is pinned down first.
    // other-host spoke before, which is why the guest has the second voice track.
    const std::string track = published.value("track_id", "");
    ASSERT_EQ(track, "TR_voice2") << published.dump();
    ASSERT_TRUE(LogHas("[dovrane-stream] playing the voice of guest-1 locally (track TR_voice2)")) << Log();
    // The recording is probed only after the voice has ended, so that its duration covers what was
    // received.
    ASSERT_TRUE(LogHas("[dovrane-stream] voice of guest-1 ended (track TR_voice2)", 30s))
        << Log() << ReadAll(dir_.Path() / "room.log");

    const std::string facts = ProbeVoice(voices / "voice-01-TR_voice2.wav");
    EXPECT_NE(facts.find("channels=1"), std::string::npos) << facts;
    EXPECT_NE(facts.find("sample_rate=48000"), std::string::npos) << facts;
    // Two seconds were sent; asking for more than one leaves room for sound lost while the track
    // was being subscribed.
    EXPECT_GT(ProbedSeconds(facts), 1.0) << facts << Log();
    // Checked after the guest's voice is over, which gave the earlier voice of other-host ample
    // time to appear in the log.
    EXPECT_EQ(Log().find("voice of other-host"), std::string::npos) << Log();

    // The host's microphone reaches the room as Opus it can decode.
    json status;
    EXPECT_TRUE(WaitUntil(
        [&] {
            status = room.Ask({{"cmd", "status"}});
            return status.value("voice_decoded", 0) > 25;
        },
        20s))
        << status.dump() << "\n"
        << Log() << ReadAll(dir_.Path() / "room.log");
    EXPECT_GT(status.value("voice_rtp", 0), 25) << status.dump();
    // The same rule seen from the room: the guest's track is the only one the companion subscribed
    // to.
    EXPECT_EQ(status["subscribed"], json::array({"TR_voice2"})) << status.dump();

    EXPECT_EQ(EndCompanion(SIGTERM), 0) << Log();
    EXPECT_NE(Log().find("[dovrane-stream] host microphone capture ended after "), std::string::npos) << Log();
}

TEST_F(StreamModeInPrivateNetwork, AKilledCompanionTakesItsEncoderAlong) {
    ScriptedPlayer player;
    ASSERT_TRUE(player.Ok());
    StartCompanion();
    ASSERT_TRUE(LogHas("joined LiveKit room", 60s)) << Log();
    RoomControl room(room_port_);
    room.Ask({{"cmd", "guest_join"}, {"identity", "guest-1"}, {"metadata", ""}});
    std::set<pid_t> children;
    // The assignment inside the condition keeps the set that ended the wait, to be checked after
    // the kill.
    ASSERT_TRUE(WaitUntil([&] { return !(children = ChildrenOf(companion_)).empty(); })) << Log();
    // SIGKILL cannot be caught, so no clean-up code of the companion runs and the encoder has to
    // go without its help.
    EXPECT_EQ(EndCompanion(SIGKILL), -SIGKILL);
    for (pid_t child : children)
        EXPECT_TRUE(WaitUntil([&] { return !Alive(child); })) << "child " << child << " outlived the companion";
}

TEST_F(StreamModeInPrivateNetwork, EndsWithItsCodesWhenTheRoomOrThePlayerGoes) {
    {
        // The room refuses the token: the first join fails, code 1.
        SetRoomToken("wrong");
        ScriptedPlayer player;
        StartCompanion();
        int status = 0;
        // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended, so
        // this both waits with a limit and reaps.
        ASSERT_TRUE(WaitUntil([&] { return waitpid(companion_, &status, WNOHANG) == companion_; }, 30s)) << Log();
        // The child is reaped and its pid may be given to another process, so TearDown must not
        // signal it.
        companion_ = -1;
        EXPECT_EQ(WEXITSTATUS(status), 1) << Log();
        EXPECT_NE(Log().find("[dovrane-stream] join LiveKit room at ws://127.0.0.1:" + std::to_string(room_port_) +
                             ": invalid token"),
                  std::string::npos)
            << Log();
    }
    {
        // The player closes its end of the companion's standard input: a clean stop, code 0.
        SetRoomToken("lk");
        ScriptedPlayer player;
        // A log of its own, since LogHas would otherwise be satisfied by lines of the companion
        // before.
        log_ = dir_.Path() / "stdin.log";
        int pipe_fds[2];
        ASSERT_EQ(pipe(pipe_fds), 0);
        const std::vector<std::string> args = {testsupport::kStreamPath,
                                               "--player-pid",
                                               std::to_string(getpid()),
                                               "--relay-url",
                                               relay_->BaseUrl(),
                                               "--session",
                                               "SESS-42",
                                               "--guest-voice",
                                               "off",
                                               "--credentials-file",
                                               creds_.string(),
                                               "--exit-on-stdin-eof"};
        // Forked by hand because the child's standard input has to be the read end of the test's
        // pipe.
        companion_ = fork();
        if (companion_ == 0) {
            dup2(pipe_fds[0], 0);
            // Without this the child would hold a write end of its own standard input open and
            // never see it end.
            close(pipe_fds[1]);
            std::FILE* out = std::fopen(log_.c_str(), "w");
            // Descriptor 2 goes to the log, where the messages checked below are looked for.
            dup2(fileno(out), 2);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit leaves at once, without running the test
            // program's own exit handlers in the child.
            _exit(127);
        }
        close(pipe_fds[0]);
        ASSERT_TRUE(LogHas("joined LiveKit room", 60s)) << Log();
        // This is the last write end, so the companion now reads end of file.
        close(pipe_fds[1]);
        int status = 0;
        ASSERT_TRUE(WaitUntil([&] { return waitpid(companion_, &status, WNOHANG) == companion_; }, 20s)) << Log();
        companion_ = -1;
        EXPECT_EQ(WEXITSTATUS(status), 0) << Log();
        EXPECT_NE(Log().find("[dovrane-stream] standard input closed: stopping"), std::string::npos) << Log();
        EXPECT_NE(Log().find("[dovrane-stream] stop requested"), std::string::npos) << Log();
    }
    {
        // No section from the player within the attach time-out: code 0.
        log_ = dir_.Path() / "no-section.log";
        // The players of the blocks above went with their scopes and none is made here, so the
        // companion looks for a section that does not exist.
        companion_ = testsupport::SpawnWith({testsupport::kStreamPath, "--player-pid", std::to_string(getpid()),
                                             "--relay-url", relay_->BaseUrl(), "--session", "SESS-42", "--guest-voice",
                                             "off", "--credentials-file", creds_.string(), "--attach-timeout", "400ms"},
                                            {}, log_.string());
        int status = 0;
        ASSERT_TRUE(WaitUntil([&] { return waitpid(companion_, &status, WNOHANG) == companion_; }, 30s)) << Log();
        companion_ = -1;
        EXPECT_EQ(WEXITSTATUS(status), 0) << Log();
        EXPECT_NE(Log().find("[dovrane-stream] no stream from the player within 400ms ("), std::string::npos) << Log();
    }
}

}  // namespace stream_mode_test
