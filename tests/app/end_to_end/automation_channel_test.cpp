// The player's automation channel and process under the test display, over
// real sockets on 127.0.0.1: the "status" snapshot as scripts read it, also
// while frames are drawn, clients that flood the port, a pause sent as soon
// as the port answers, and SIGTERM and SIGINT with the sound device open.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "automation/automation_server.h"
#include "platform/tcp_socket.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/platform/other_account.h"
#include "tests/support/loopback_client.h"
#include "tests/support/moving_pointer.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"
#include "tests/support/machine_load.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

// Three seconds of a moving test picture at 24 fps with a tone.
bool MakeClip(const std::filesystem::path& path) {
    return testsupport::CopySharedSample(
        "automation_tone_clip.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=3", "-f", "lavfi", "-i",
                                   "sine=frequency=440:duration=3", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                                   "aac", "-shortest", testsupport::kSampleOut}),
        path);
}

class AutomationChannel : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(MakeClip(dir_ / "clip.mp4"));
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
    }

    std::vector<std::string> Arguments(const std::string& media) const {
        return {media, "--ipc-port", std::to_string(port_)};
    }

    // Polls "status" until `done` holds for it; the last answer.
    template <typename Condition>
    json StatusWhen(PlayerProcess& player, Condition done) {
        json status;
        for (const auto deadline = testsupport::DeadlineAfter(30s); std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(50ms)) {
            status = AskOk(player, {{"cmd", "status"}});
            if (done(status)) break;
        }
        return status;
    }

    // "status" written alone, as a script writes it (AskOk writes it with a
    // member, for the loop to answer).
    static json LoneStatus(PlayerProcess& player) {
        const std::optional<json> answer = player.AskAsWritten({{"cmd", "status"}}, 20s);
        EXPECT_TRUE(answer.has_value()) << player.Log();
        return answer.value_or(json::object());
    }

    static bool PictureOnScreen(const json& status) {
        return status.contains("playback") && !status["playback"].value("viewport_hidden", true) &&
               status["viewport"].value("frame_a", -1) >= 0;
    }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
};

TEST_F(AutomationChannel, StatusReportsPlaybackAndRedrawAsScriptsReadThem) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    AskOk(player, {{"cmd", "seek"}, {"frame", 30}});
    // The redraw's state is the last drawn frame's: under load the pause may
    // reach the player after a frame drawn while the clip started playing.
    const json status = StatusWhen(player, [](const json& s) {
        return PictureOnScreen(s) && s["playback"].value("currentFrame", -1) == 30 &&
               s["redraw"].value("state", "") != "playing";
    });
    const json& playback = status["playback"];
    EXPECT_EQ(playback["state"], "paused");
    EXPECT_EQ(playback["currentFrame"], 30);
    EXPECT_EQ(playback["currentPlaylistIdx"], 0);
    EXPECT_EQ(playback["displayFrame"], playback["firstFrameNumber"].get<int>() + 30);
    EXPECT_TRUE(playback["fps"].is_number_float());
    EXPECT_EQ(status["version"], "1.0.0630");

    const json& redraw = status["redraw"];
    EXPECT_GT(redraw["frames"].get<uint64_t>(), 0u);
    EXPECT_GT(redraw["wakes"]["ipc"].get<uint64_t>(), 0u);  // our own lines woke it
    EXPECT_NE(redraw["state"], "playing") << redraw.dump();
    EXPECT_EQ(redraw["safety_s"], 1.0);

    // Extra members change nothing; playing shows in both objects.
    AskOk(player, {{"cmd", "play"}});
    const json playing = StatusWhen(player, [](const json& s) { return s["playback"]["currentFrame"] != 30; });
    EXPECT_EQ(playing["playback"]["state"], "playing");
    EXPECT_EQ(playing["redraw"]["state"], "playing");
    EXPECT_GT(playing["redraw"]["fps"].get<int>(), 0);
    const json extra = AskOk(player, {{"cmd", "status"}, {"verbose", true}, {"frame", 3}});
    EXPECT_EQ(extra["playback"]["state"], "playing");
    Quit(player);
    // Standard output carries the log, not the per-frame decode trace of a log that is not verbose.
    EXPECT_EQ(player.Log().find("[VideoThread] Decoding frame"), std::string::npos) << player.Log();
}

// At rest "status" is answered between the loop's turns from what the last
// turn ended with; a read right after a change on the same connection still
// sees the change, whether written after its answer or behind it at once.
TEST_F(AutomationChannel, AStatusRightAfterAChangeSeesTheChange) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    StatusWhen(player, [](const json& s) { return PictureOnScreen(s); });
    for (const int frame : {5, 40, 12, 60, 0, 33}) {
        std::this_thread::sleep_for(20ms);  // the loop asleep, its answer published
        AskOk(player, {{"cmd", "seek"}, {"frame", frame}});
        EXPECT_EQ(LoneStatus(player)["playback"].value("currentFrame", -1), frame);
        const std::vector<std::optional<json>> both =
            player.AskInOneGo({{{"cmd", "seek"}, {"frame", frame + 1}}, {{"cmd", "status"}}}, 20s);
        ASSERT_TRUE(both.size() == 2 && both[1].has_value());
        EXPECT_EQ((*both[1])["playback"].value("currentFrame", -1), frame + 1);
    }
    Quit(player);
}

// A second player asked for the port the first holds runs on without the
// channel, and says so where its user looks: on standard error and in its
// window, naming the port and the player that holds it.
TEST_F(AutomationChannel, ASecondPlayerOnATakenPortSaysWhoHoldsIt) {
    PlayerProcess first(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(first.Connect(port_, 60s)) << first.Log();
    const testsupport::TempDir other;
    const std::filesystem::path errors = other.Path() / "errors.txt";
    PlayerProcess second(other.Path(),
                         {"-c", "exec \"$0\" --ipc-port " + std::to_string(port_) + " 2>\"$1\"",
                          testsupport::kPlayerPath, errors.string()},
                         {}, "/bin/sh");
    const std::string told = "The automation port " + std::to_string(port_) + " is held by DovraneReview (process " +
                             std::to_string(first.Pid()) +
                             "): this player runs without its automation channel. Start it with --ipc-port naming "
                             "another port.";
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return testsupport::ReadWholeFile(errors).find(told) != std::string::npos; }, 60s))
        << testsupport::ReadWholeFile(errors);
    EXPECT_TRUE(second.LogShows("[Notice] " + told, 30s)) << second.Log();
    Quit(first);
}

// Two scripts flood the port and read nothing, reconnecting when dropped;
// a third one's step-frame is still answered within a few ticks.
// Another account of the computer is turned away unanswered, with one log
// line; this user's script, connected beside it, is answered as before.
TEST_F(AutomationChannel, AnotherAccountIsRefusedWhileThisUsersScriptIsAnswered) {
    const std::optional<uid_t> other = testsupport::OtherAccount();
    if (!other) SKIP_MISSING() << "becoming a second account needs root";
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    const auto visit = testsupport::VisitAsOtherAccount(port_, "{\"cmd\":\"status\"}\n", 20000);
    ASSERT_TRUE(visit.has_value());
    EXPECT_TRUE(visit->closed_by_listener);
    EXPECT_EQ(visit->heard, "");
    const std::string line = "[IPC] a connection refused: its socket belongs to account " + std::to_string(*other);
    ASSERT_TRUE(testsupport::WaitFor([&] { return player.Log().find(line) != std::string::npos; }, 20s))
        << player.Log();
    const std::string log = player.Log();
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "one line";
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}}).value("status", ""), "ok");
}

TEST_F(AutomationChannel, FloodingClientsDoNotShutOutAnotherClient) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    StatusWhen(player, PictureOnScreen);

    {
        LineFlooder first(port_), second(port_);
        // Let the floods build up before asking.
        ASSERT_TRUE(testsupport::WaitFor([&] { return first.Connections() > 0 && second.Connections() > 0; }, 20s));
        std::this_thread::sleep_for(500ms);
        // How long an answer waits beside the floods is measured in
        // bench/automation_channel.cpp (request_beside_floods).
        for (int i = 0; i < 8; ++i) {
            const json answer = AskOk(player, {{"cmd", "step-frame"}, {"delta", 0}});
            EXPECT_EQ(answer.value("cmd", ""), "step-frame");
        }
    }
    Quit(player);
}

// A raw peer of the port, as a browser or a broken tool is.
class RawPeer {
public:
    explicit RawPeer(uint16_t port) {
        std::string error;
        EXPECT_TRUE(ConnectToLoopback(port, socket_, error)) << error;
    }
    bool Send(const std::string& bytes) { return WriteToSocketWithin(socket_, bytes, 5000); }

    // Answer lines (events left out) until `count` came, the player closed or
    // 30 s passed; `closed` tells whether the player ended the connection.
    std::vector<std::string> Lines(std::size_t count, bool& closed) {
        std::vector<std::string> lines;
        closed = false;
        SocketWakePipe wake;
        const auto deadline = testsupport::DeadlineAfter(30s);
        while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
            for (std::size_t newline; (newline = buffer_.find('\n')) != std::string::npos;) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                if (!json::parse(line, nullptr, false).contains("event")) lines.push_back(std::move(line));
            }
            if (lines.size() >= count) break;
            std::vector<bool> readable;
            WaitForReadableSockets({&socket_}, wake, 100, readable);
            if (!readable[0]) continue;
            char chunk[65536];
            std::size_t got = 0;
            if (ReadSomeFromSocket(socket_, chunk, sizeof chunk, got) != SocketReadStatus::Data) {
                closed = true;
                break;
            }
            buffer_.append(chunk, got);
        }
        return lines;
    }
    void Close() { socket_.Close(); }

private:
    TcpSocket socket_;
    std::string buffer_;
};

// A read that comes while a frame is drawn is answered without waiting for
// the turn, yet never from before a change its client, or another client,
// was already told of: written after the change's answer, or behind it. A
// zoom is told by its answer alone, a seek by its event too.
TEST_F(AutomationChannel, AReadWhileAFrameIsDrawnHoldsTheChangesToldBeforeIt) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    StatusWhen(player, PictureOnScreen);
    RawPeer other(port_);
    const auto other_reads = [&other] {
        bool closed = false;
        EXPECT_TRUE(other.Send("{\"cmd\":\"status\"}\n"));
        const std::vector<std::string> lines = other.Lines(1, closed);
        return lines.size() == 1 ? json::parse(lines[0], nullptr, false) : json();
    };
    const auto zoom_of = [](const json& status) { return status["viewport"].value("zoom", 0.0); };
    const auto drawn = [&player] {
        const json redraw = AskOk(player, {{"cmd", "status"}})["redraw"];
        return redraw.value("frames", int64_t{0}) - redraw.value("unchanged", int64_t{0});
    };
    const int64_t drawn_before = drawn();
    const testsupport::MovingPointer pointer;
    for (const double zoom : {1.5, 3.0, 0.5, 2.25, 4.0, 0.75, 1.25, 2.0}) {
        AskOk(player, {{"cmd", "zoom"}, {"value", zoom}});
        EXPECT_EQ(zoom_of(LoneStatus(player)), zoom);
        EXPECT_EQ(zoom_of(other_reads()), zoom);
        const std::vector<std::optional<json>> both =
            player.AskInOneGo({{{"cmd", "zoom"}, {"value", zoom * 2}}, {{"cmd", "status"}}}, 20s);
        ASSERT_TRUE(both.size() == 2 && both[1].has_value());
        EXPECT_EQ(zoom_of(*both[1]), zoom * 2);
    }
    for (const int frame : {5, 40, 12, 60}) {
        AskOk(player, {{"cmd", "seek"}, {"frame", frame}});
        EXPECT_EQ(other_reads()["playback"].value("currentFrame", -1), frame);
    }
    // The reads came among drawn frames, not to a player at rest.
    EXPECT_GT(drawn() - drawn_before, 8) << player.Log();
    Quit(player);
}

// The running player closes web pages and NUL lines unanswered and logs the
// first refusal of each kind, answers every one of a thousand pipelined lines
// in order, and notes when the pipeline client leaves.
TEST_F(AutomationChannel, RefusesWebPagesAndNulLinesAnswersPipelinedLinesAndNotesALeavingPipeline) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});

    bool closed = false;
    RawPeer browser(port_);
    ASSERT_TRUE(browser.Send("get / http/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_TRUE(browser.Lines(1, closed).empty());
    EXPECT_TRUE(closed);
    RawPeer broken(port_);
    ASSERT_TRUE(broken.Send(std::string("{\"cmd\":\"sta\0tus\"}\n", 18)));
    EXPECT_TRUE(broken.Lines(1, closed).empty());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const std::string log = player.Log();
            return log.find(
                       "[IPC] connection closed unanswered: an HTTP request line before any command (a web "
                       "page, not an IPC client); refused connections so far: 1") != std::string::npos &&
                   log.find(
                       "[IPC] connection closed unanswered: a line holding a NUL byte, nothing of it was run; "
                       "refused connections so far: 1") != std::string::npos;
        },
        10s))
        << player.Log();

    RawPeer script(port_);
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += json{{"cmd", "seek"}, {"frame", i % 50}}.dump() + "\n";
    ASSERT_TRUE(script.Send(lines));
    const std::vector<std::string> answers = script.Lines(1000, closed);
    ASSERT_EQ(answers.size(), 1000u) << "the player closed: " << closed;
    std::size_t answered_in_order = 0;
    for (const std::string& line : answers) {
        const json answer = json::parse(line, nullptr, false);
        if (answer.value("cmd", "") == "seek" && answer.value("status", "") == "ok") ++answered_in_order;
    }
    EXPECT_EQ(answered_in_order, 1000u);

    // "build-matrix" makes its sender the pipeline client; its leaving is logged.
    RawPeer pipeline(port_);
    ASSERT_TRUE(pipeline.Send("{\"cmd\":\"build-matrix\"}\n"));
    EXPECT_EQ(pipeline.Lines(1, closed).size(), 1u);
    pipeline.Close();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player.Log().find("[IPC] the pipeline client (connection ") != std::string::npos; }, 10s))
        << player.Log();
    AskOk(player, {{"cmd", "status"}});
    Quit(player);
}

// One of a hundred hostile peers: floods of long lines it never reads back,
// unfinished lines, web pages or NUL bytes, again and again.
class HostilePeer {
public:
    HostilePeer(uint16_t port, int kind) : thread_([this, port, kind] { Run(port, kind); }) {}
    ~HostilePeer() {
        stop_ = true;
        thread_.join();
    }

private:
    void Run(uint16_t port, int kind) {
        const std::string bytes[] = {
            "{\"cmd\":\"step-frame\",\"delta\":0,\"pad\":\"" + std::string(1024 * 1024, 'p') + "\"}\n",
            std::string(256 * 1024, 'u'), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
            std::string("{\"cmd\":\"pause\"}\n\0", 17)};
        TcpSocket socket;
        std::string error;
        while (!stop_.load()) {
            if (!socket.IsOpen() && !ConnectToLoopback(port, socket, error)) return;
            if (!WriteToSocketWithin(socket, bytes[kind], 50) && kind >= 2) socket.Close();
            std::this_thread::sleep_for(5ms);
        }
    }

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

uint64_t ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    }
    return 0;
}

// A hundred hostile connections neither grow the player past what its server
// may hold nor hold a script's answer back by more than two frames.
TEST_F(AutomationChannel, AHundredHostileConnectionsNeitherGrowThePlayerNorDelayAScript) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    StatusWhen(player, PictureOnScreen);
    const uint64_t before = ResidentBytes(player.Pid());
    ASSERT_GT(before, 0u);

    uint64_t most = before;
    int64_t slowest = 0;
    {
        std::vector<std::unique_ptr<HostilePeer>> peers;
        for (int i = 0; i < 100; ++i) peers.push_back(std::make_unique<HostilePeer>(port_, i % 4));
        std::this_thread::sleep_for(2s);
        for (int i = 0; i < 6; ++i) {
            // The second request leaves as soon as the first is answered.
            const int64_t first = AskOk(player, {{"cmd", "status"}})["redraw"].value("frames", int64_t{0});
            const int64_t second = AskOk(player, {{"cmd", "status"}})["redraw"].value("frames", int64_t{0});
            slowest = std::max(slowest, second - first);
            most = std::max(most, ResidentBytes(player.Pid()));
        }
    }
    EXPECT_LE(slowest, 2) << "frames between an answer and the next";
    // What the server may hold and room for the line being handled; a
    // server without bounds holds 64 MiB for each flood, and a decoder that
    // posts the frames of every step while the loop lags grows without end.
    EXPECT_LT(most - before, kIpcQueuedBytesInAll + uint64_t{96} * 1024 * 1024)
        << "the player grew from " << before << " to " << most;
    // Once the floods are gone their lines' memory goes back to the system.
    uint64_t after = most;
    testsupport::WaitFor(
        [&] {
            AskOk(player, {{"cmd", "status"}});
            after = ResidentBytes(player.Pid());
            return after < before + uint64_t{128} * 1024 * 1024;
        },
        15s);
    EXPECT_LT(after, before + uint64_t{128} * 1024 * 1024) << "the player kept " << after - before << " bytes";
    Quit(player);
}

// A pause sent as soon as the port answers wins over the launch's start of playback.
TEST_F(AutomationChannel, APauseSentAtOnceWinsOverTheStartOfPlayback) {
    PlayerProcess player(dir_.Path(), Arguments((dir_ / "clip.mp4").string()));
    ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
    AskOk(player, {{"cmd", "pause"}});
    const json status = StatusWhen(player, PictureOnScreen);
    ASSERT_TRUE(PictureOnScreen(status)) << status.dump();
    EXPECT_EQ(status["playback"]["state"], "paused");
    const json later = AskOk(player, {{"cmd", "status"}});
    EXPECT_EQ(later["playback"]["state"], "paused");
    Quit(player);
}

// SDL's dummy driver gives the player an open sound device without hardware.
TEST_F(AutomationChannel, TerminationSignalsCloseCleanlyWithTheSoundDeviceOpen) {
    for (const int signal_number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
        const std::filesystem::path home = dir_ / std::to_string(signal_number);
        PlayerProcess player(home, Arguments((dir_ / "clip.mp4").string()), {"SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(player.Connect(port_, 60s)) << player.Log();
        StatusWhen(player, PictureOnScreen);
        ASSERT_TRUE(player.Signal(signal_number));
        const auto status = player.WaitForExit(30s);
        ASSERT_TRUE(status.has_value()) << "the player did not end\n" << player.Log();
        EXPECT_EQ(*status, 0) << player.Log();
        const std::string log = player.Log();
        EXPECT_EQ(log.find("no playback audio device could be opened"), std::string::npos)
            << "the sound device did not open\n"
            << log;
        EXPECT_NE(log.find("received: closing through the normal shutdown path"), std::string::npos) << log;
        EXPECT_NE(log.find("[Close] the process ends"), std::string::npos) << log;
    }
}

}  // namespace
