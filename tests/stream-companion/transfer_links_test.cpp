// Two `dovrane-stream --transfer` companions in a private network with a
// virtual cable, their signals relayed by the test as a player would:
// the data channel opens and carries bytes both ways, and closes on request.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <glib.h>

#include "stream-companion/byte_streams.h"
#include "stream-companion/transfer_links.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

extern char** environ;

namespace transfer_links_test {

using json = nlohmann::json;

std::string Frame(uint8_t kind, const std::string& payload) {
    const uint32_t length = static_cast<uint32_t>(payload.size() + 1);
    std::string frame = {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                         static_cast<char>(length >> 8), static_cast<char>(length), static_cast<char>(kind)};
    return frame + payload;
}

std::string PeerMessage(const std::string& peer, const std::string& message) {
    return static_cast<char>(peer.size()) + peer + message;
}

struct Received {
    uint8_t kind;
    std::string payload;
};

// One companion with its standard input and output held by the test.
class Companion {
public:
    Companion() {
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        // Close-on-exec, so neither companion holds the other's pipes open.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char*> argv = {const_cast<char*>(testsupport::kStreamPath), const_cast<char*>("--transfer"),
                                   nullptr};
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
        reader_ = std::thread([this] { ReadFrames(); });
    }
    ~Companion() {
        CloseInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        close(output_);
    }

    void Send(uint8_t kind, const std::string& payload) {
        const std::string frame = Frame(kind, payload);
        ASSERT_EQ(write(input_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    }
    void CloseInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    // The exit code once standard input has been closed; nothing when the
    // companion is still running after `bound` (a hung shutdown).
    std::optional<int> WaitForExit(std::chrono::seconds bound = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        int status = 0;
        for (;;) {
            const pid_t ended = waitpid(pid_, &status, WNOHANG);
            if (ended < 0) return std::nullopt;
            if (ended == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The next frame, or false after `seconds`.
    bool Next(Received& frame, double seconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!arrived_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return !frames_.empty(); }))
            return false;
        frame = std::move(frames_.front());
        frames_.pop_front();
        return true;
    }

private:
    bool ReadExactly(char* buffer, size_t size) {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = read(output_, buffer + done, size - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    void ReadFrames() {
        unsigned char header[4];
        while (ReadExactly(reinterpret_cast<char*>(header), 4)) {
            const uint32_t length =
                (uint32_t{header[0]} << 24) | (uint32_t{header[1]} << 16) | (uint32_t{header[2]} << 8) | header[3];
            std::string body(length, '\0');
            if (length == 0 || !ReadExactly(body.data(), length)) return;
            std::lock_guard<std::mutex> lock(mutex_);
            frames_.push_back({static_cast<uint8_t>(body[0]), body.substr(1)});
            arrived_.notify_all();
        }
    }

    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Received> frames_;
};

// Passes one companion's signals to the other as the player's session would,
// and keeps every other frame for the test.
struct Side {
    Companion* companion;
    std::string remote_name;  // the id this side uses for the other one
    std::vector<Received> kept;
    std::vector<std::string> relayed;  // the kinds of the signals passed on ("offer", "candidate", ...)
};

void Pump(Side& from, Side& to, double seconds) {
    Received frame;
    while (from.companion->Next(frame, seconds)) {
        if (frame.kind == 0x81) {
            json signal = json::parse(frame.payload);
            from.relayed.push_back(signal.value("kind", ""));
            signal["peer"] = to.remote_name;
            to.companion->Send(0x03, signal.dump());
        } else {
            from.kept.push_back(frame);
        }
        seconds = 0.01;
    }
}

bool HasState(const Side& side, const std::string& state) {
    for (const Received& frame : side.kept)
        if (frame.kind == 0x82 && json::parse(frame.payload)["state"] == state) return true;
    return false;
}

// Every frame a side kept, one a line, for a failure's message.
std::string KeptText(const Side& side) {
    std::string text;
    for (const Received& frame : side.kept) text += std::to_string(frame.kind) + " " + frame.payload + "\n";
    return text;
}

std::vector<std::string> PeerData(const Side& side) {
    std::vector<std::string> messages;
    for (const Received& frame : side.kept)
        if (frame.kind == 0x83) messages.push_back(frame.payload);
    return messages;
}

// libnice leaves loopback out: a private network with a virtual cable and an
// address on each end. Empty when it stands, else why not.
std::string WireNetwork() {
    static const std::string refusal = [] {
        const std::string refused = testsupport::EnterPrivateNetwork();
        if (!refused.empty()) return refused;
        const bool wired =
            testsupport::RunProgram({"ip", "link", "add", "xfer-a", "type", "veth", "peer", "name", "xfer-b"}) == 0 &&
            testsupport::RunProgram({"ip", "addr", "add", "10.78.0.1/24", "dev", "xfer-a"}) == 0 &&
            testsupport::RunProgram({"ip", "addr", "add", "10.78.0.2/24", "dev", "xfer-b"}) == 0 &&
            testsupport::RunProgram({"ip", "link", "set", "xfer-a", "up"}) == 0 &&
            testsupport::RunProgram({"ip", "link", "set", "xfer-b", "up"}) == 0;
        return wired ? std::string() : std::string("no virtual cable in the private network (ip link)");
    }();
    return refusal;
}

TEST(TransferLinksTwoCompanions, DataChannelCarriesBytesBothWaysAndCloses) {
    const std::string refused = WireNetwork();
    if (!refused.empty()) SKIP_MISSING() << refused;
    auto there = std::make_unique<Companion>();
    Companion here;
    Side a{&here, "B", {}}, b{there.get(), "A", {}};

    here.Send(0x01, "{}");
    there->Send(0x01, R"({"ice_servers":null,"force_relay":false})");
    here.Send(0x02, R"({"peer":"B","offer":true})");
    there->Send(0x02, R"({"peer":"A","offer":false})");
    // Generous: on a loaded machine the checks on the cable take their time;
    // a passing run opens within a second or two.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    while (!(HasState(a, "open") && HasState(b, "open")) && std::chrono::steady_clock::now() < deadline) {
        Pump(a, b, 0.05);
        Pump(b, a, 0.05);
    }
    auto kept = [](const Side& side) {
        std::string all;
        for (const Received& frame : side.kept) all += std::to_string(frame.kind) + " " + frame.payload + "\n";
        return all;
    };
    ASSERT_TRUE(HasState(a, "open") && HasState(b, "open")) << "the data channel did not open within 45 s\n"
                                                            << kept(a) << "--\n"
                                                            << kept(b);
    EXPECT_EQ(a.kept.front().payload, R"({"version":1})");
    // Host candidates on the cable, no relay: the route is direct on both ends.
    for (const Side* side : {&a, &b})
        for (const Received& frame : side->kept)
            if (frame.kind == 0x82 && json::parse(frame.payload)["state"] == "open")
                EXPECT_EQ(json::parse(frame.payload)["route"], "direct");

    const std::string binary("\x00\x01\xFF zero and high bytes", 24);
    const std::string largest(65536, 'L');
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    here.Send(0x05, PeerMessage("B", binary));
    here.Send(0x05, PeerMessage("B", largest));
    there->Send(0x05, PeerMessage("A", "answer side"));
    while (!(PeerData(b).size() >= 2 && PeerData(a).size() >= 1) && std::chrono::steady_clock::now() < deadline) {
        Pump(a, b, 0.05);
        Pump(b, a, 0.05);
    }
    EXPECT_EQ(PeerData(b), (std::vector<std::string>{PeerMessage("A", binary), PeerMessage("A", largest)}));
    EXPECT_EQ(PeerData(a), (std::vector<std::string>{PeerMessage("B", "answer side")}));

    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    here.Send(0x04, R"({"peer":"B"})");
    while (!(HasState(a, "closed") && HasState(b, "closed")) && std::chrono::steady_clock::now() < deadline) {
        Pump(a, b, 0.05);
        Pump(b, a, 0.05);
    }
    EXPECT_TRUE(HasState(a, "closed"));
    EXPECT_TRUE(HasState(b, "closed")) << "the other side did not see its channel close";
    for (const Side* side : {&a, &b})
        for (const Received& frame : side->kept) EXPECT_NE(frame.kind, 0x85) << frame.payload;

    here.CloseInput();
    there->CloseInput();
    EXPECT_EQ(here.WaitForExit(), std::optional<int>(0));
    EXPECT_EQ(there->WaitForExit(), std::optional<int>(0));
}

TEST(TransferLinksTwoCompanions, SendBeforeOpenReopenAndShutdownWithOpenLinks) {
    const std::string refused = WireNetwork();
    if (!refused.empty()) SKIP_MISSING() << refused;
    Companion here, there;
    Side a{&here, "B", {}}, b{&there, "A", {}};
    here.Send(0x02, R"({"peer":"B","offer":true})");
    here.Send(0x05, PeerMessage("B", "too early"));
    // A second open for the same peer replaces the first without a report.
    here.Send(0x02, R"({"peer":"B","offer":true})");
    // A busy machine starts a companion slowly: the reports are waited for.
    const std::string early = R"({"message":"send: no open channel for this peer","peer":"B"})";
    const auto reported_early = [&] {
        return std::any_of(a.kept.begin(), a.kept.end(), [&](const Received& f) { return f.payload == early; });
    };
    const auto connecting = [&] {
        return std::count_if(a.kept.begin(), a.kept.end(), [](const Received& f) {
            return f.kind == 0x82 && json::parse(f.payload)["state"] == "connecting";
        });
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(connecting() >= 2 && reported_early()) && std::chrono::steady_clock::now() < deadline) Pump(a, b, 0.05);
    EXPECT_EQ(connecting(), 2);
    EXPECT_TRUE(reported_early());

    // The answer side opens only now, once both links' offers (each made
    // after its open's report) have reached it and been dropped for want of
    // a link: answered later, a stale offer would spoil the next one.
    const auto dropped_by_b = [&] {
        return std::count_if(b.kept.begin(), b.kept.end(), [](const Received& f) {
            return f.payload.find("signal: no link for this peer") != std::string::npos;
        });
    };
    const auto offers = [&] { return std::count(a.relayed.begin(), a.relayed.end(), "offer"); };
    // A "bye" for no link is dropped without a report.
    const auto reportable = [&] { return a.relayed.size() - std::count(a.relayed.begin(), a.relayed.end(), "bye"); };
    while (!(offers() >= 2 && dropped_by_b() == static_cast<long>(reportable())) &&
           std::chrono::steady_clock::now() < deadline) {
        Pump(a, b, 0.05);
        Pump(b, a, 0.05);
    }
    ASSERT_EQ(offers(), 2) << "A:\n" << KeptText(a);
    there.Send(0x02, R"({"peer":"A","offer":false})");
    here.Send(0x02, R"({"peer":"B","offer":true})");
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(HasState(a, "open") && HasState(b, "open")) && std::chrono::steady_clock::now() < deadline) {
        Pump(a, b, 0.05);
        Pump(b, a, 0.05);
    }
    ASSERT_TRUE(HasState(a, "open") && HasState(b, "open")) << "A:\n" << KeptText(a) << "B:\n" << KeptText(b);
    for (const Received& frame : a.kept) {
        if (frame.kind != 0x82) continue;
        const std::string state = json::parse(frame.payload)["state"];
        EXPECT_TRUE(state == "connecting" || state == "open") << "a replaced link reported its end: " << state;
    }
    const size_t before = a.kept.size();
    here.CloseInput();
    EXPECT_EQ(here.WaitForExit(), std::optional<int>(0)) << "the companion did not end with its links open";
    for (int i = 0; i < 10; ++i) Pump(a, b, 0.05);
    for (size_t i = before; i < a.kept.size(); ++i) EXPECT_NE(a.kept[i].kind, 0x82) << a.kept[i].payload;
}

// GStreamer's criticals while one lives, e.g. an element disposed while it
// still plays (its handlers then point at freed memory).
class GstCriticals {
public:
    GstCriticals() {
        id_ = g_log_set_handler("GStreamer", GLogLevelFlags(G_LOG_LEVEL_CRITICAL), &GstCriticals::Keep, this);
    }
    ~GstCriticals() { g_log_remove_handler("GStreamer", id_); }
    std::string Text() {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }

private:
    static void Keep(const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
        auto* self = static_cast<GstCriticals*>(data);
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->text_ += std::string(message) + "\n";
    }
    guint id_ = 0;
    std::mutex mutex_;
    std::string text_;
};

struct DroppedBytes : ByteSink {
    bool Write(const void*, size_t, std::string&) override { return true; }
};

TEST(TransferLinksWithoutThreads, ALinkNoHelperCanCloseIsKeptWithItsPipeline) {
    DroppedBytes bytes;
    TransferFrameWriter out(bytes, [] {});
    GstCriticals criticals;
    {
        TransferLinks links(out, [](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        links.Open({.peer = "B", .offer = true});
        links.Close("B");
        links.Open({.peer = "C", .offer = false});
        links.Shutdown();
    }
    EXPECT_EQ(criticals.Text(), "");
}

}  // namespace transfer_links_test
