// The session server and client over real sockets on 127.0.0.1, with
// scripted peers (python3-websockets) playing web pages, wrong passwords,
// seats that never read, rooms that flood, and TLS rooms; a tap between a
// seat and the server keeps every byte that crosses the network.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "session/session_tls.h"
#include "session/sync_client.h"
#include "session/sync_room.h"
#include "session/sync_server.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::ScriptedPeer;

constexpr const char* kSession = "SESS-LINKTEST";
constexpr const char* kPassword = "pw-Kq7v-x2Lm";

bool WaitUntil(const std::function<bool()>& holds, std::chrono::seconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
        if (holds()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return holds();
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

uint16_t FreePort() {
    // The kernel's next ephemeral port is free a moment later in practice; the
    // server reports a failed bind loudly if not.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

int ConnectToLoopback(uint16_t port) {
    const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return socket_fd;
    close(socket_fd);
    return -1;
}

// Forwards each TCP connection made to its own port of 127.0.0.1 on to
// `target` and keeps every byte that passes, both ways: what anyone on the
// network between a seat and the host could read.
class ByteTap {
public:
    explicit ByteTap(uint16_t target) : target_(target) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 8);
        socklen_t size = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        accepter_ = std::thread([this] { AcceptLoop(); });
    }
    ~ByteTap() {
        stop_ = true;
        // The accept loop alone adds pumps: once it has ended, the list is still.
        accepter_.join();
        for (std::thread& pump : pumps_) pump.join();
        for (const int fd : sockets_) close(fd);
        close(listener_);
    }
    uint16_t Port() const { return port_; }
    std::string Seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    static bool Readable(int fd) {
        pollfd wait{fd, POLLIN, 0};
        return poll(&wait, 1, 100) > 0;
    }
    void AcceptLoop() {
        while (!stop_) {
            if (!Readable(listener_)) continue;
            const int seat = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int host = ConnectToLoopback(target_);
            if (seat < 0 || host < 0) continue;
            sockets_.push_back(seat);
            sockets_.push_back(host);
            pumps_.emplace_back([this, seat, host] { Pump(seat, host); });
            pumps_.emplace_back([this, seat, host] { Pump(host, seat); });
        }
    }
    void Pump(int from, int to) {
        char buffer[16384];
        while (!stop_) {
            if (!Readable(from)) continue;
            const ssize_t got = read(from, buffer, sizeof buffer);
            if (got <= 0) break;
            {
                std::lock_guard lock(mutex_);
                seen_.append(buffer, static_cast<std::size_t>(got));
            }
            if (send(to, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL) != got) break;
        }
        shutdown(to, SHUT_WR);
    }

    uint16_t target_;
    uint16_t port_ = 0;
    int listener_ = -1;
    std::vector<int> sockets_;  // written by the accepting thread only, read after it ends
    std::thread accepter_;
    std::vector<std::thread> pumps_;  // written by the accepting thread only, read after it ends
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string seen_;
};

std::string PresenceText(const std::string& sender, const std::string& password, const std::string& token = {}) {
    json message{{"type", "presence"},
                 {"session_id", kSession},
                 {"sender_id", sender},
                 {"name", sender},
                 {"password", password}};
    if (!token.empty()) message["host_token"] = token;
    return message.dump();
}

std::string ChatText(const std::string& sender, std::size_t bytes) {
    return json{
        {"type", "chat_message"}, {"session_id", kSession}, {"sender_id", sender}, {"text", std::string(bytes, 'c')}}
        .dump();
}

class SyncLink : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = FreePort();
        server_.password = kPassword;
        server_.host_token = "token";
        server_.session_id = kSession;
        server_.listen_addresses = {"127.0.0.1"};
        ASSERT_TRUE(server_.ListenLoop(port_));
    }

    // The invitation's link: the server's certificate named by its fingerprint.
    std::string Url(uint16_t port = 0, const std::string& pin = {}) const {
        return "wss://127.0.0.1:" + std::to_string(port == 0 ? port_ : port) + "/" + kSession +
               "?fp=" + (pin.empty() ? server_.CertificateFingerprint() : pin);
    }

    std::unique_ptr<SyncClient> Seat(const std::string& sender, const std::string& token = {}, uint16_t port = 0) {
        auto client = std::make_unique<SyncClient>();
        EXPECT_TRUE(client->Connect(Url(port), "127.0.0.1"));
        EXPECT_TRUE(WaitUntil([&] { return client->IsConnected(); }, 10s)) << client->CloseReason();
        client->Send(PresenceText(sender, kPassword, token));
        return client;
    }

    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    SyncServer server_;
};

TEST_F(SyncLink, AcceptedTextsReachEveryOtherSeatButNeverTheSender) {
    auto host = Seat("host", "token");
    auto guest = Seat("guest");
    auto third = Seat("third");
    // Presences arrive as each seat joins; wait until the last one is known to all.
    ASSERT_TRUE(WaitUntil([&] { return server_.RefusalCounts().empty() && !host->TakeAllReceived().empty(); }, 10s));
    std::this_thread::sleep_for(200ms);
    host->TakeAllReceived();
    guest->TakeAllReceived();
    third->TakeAllReceived();

    const std::string seek =
        json{{"type", "seek"}, {"session_id", kSession}, {"sender_id", "host"}, {"frame", 7}}.dump();
    host->Send(seek);
    std::vector<std::string> at_guest, at_third;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (auto& text : guest->TakeAllReceived()) at_guest.push_back(text);
            for (auto& text : third->TakeAllReceived()) at_third.push_back(text);
            return !at_guest.empty() && !at_third.empty();
        },
        10s));
    EXPECT_EQ(at_guest.front(), seek);  // relayed byte for byte
    EXPECT_TRUE(host->TakeAllReceived().empty());

    // A seat that does not drive is not relayed; the server counts why.
    guest->Send(json{{"type", "seek"}, {"session_id", kSession}, {"sender_id", "guest"}, {"frame", 1}}.dump());
    ASSERT_TRUE(WaitUntil([&] { return server_.RefusalCounts().count("not_driver") == 1; }, 10s));
    EXPECT_EQ(server_.DroppedByServer(), 1);

    // The session ends: every seat is told "session ended".
    server_.ShutdownEndpoint();
    ASSERT_TRUE(WaitUntil([&] { return !guest->IsConnected() && !host->IsConnected(); }, 10s));
    EXPECT_EQ(guest->CloseReason(), "session ended");
    server_.DetachServiceThread();
    ASSERT_TRUE(WaitUntil([&] { return server_.Finished(); }, 10s));
    for (auto* client : {host.get(), guest.get(), third.get()}) client->DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return host->Finished() && guest->Finished() && third->Finished(); }, 10s));
}

// A seat's last message before it leaves still reaches the room: the close
// goes out behind every send asked before it.
TEST_F(SyncLink, TheLastMessageBeforeASeatLeavesStillReachesTheOthers) {
    auto host = Seat("host", "token");
    auto guest = Seat("guest");
    // The guest is seated once the host hears of it.
    ASSERT_TRUE(WaitUntil([&] { return !host->TakeAllReceived().empty(); }, 10s));
    const std::string seek =
        json{{"type", "seek"}, {"session_id", kSession}, {"sender_id", "host"}, {"frame", 9}}.dump();
    host->Send(seek);
    host->DisconnectAsync();
    bool heard = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (const std::string& text : guest->TakeAllReceived()) heard = heard || text == seek;
            return heard;
        },
        10s));
    ASSERT_TRUE(WaitUntil([&] { return host->Finished(); }, 10s));
    guest->DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return guest->Finished(); }, 10s));
}

// A websocket that never sends a byte holds its sign-in seat only for the
// first message's short wait, not for the whole sign-in's.
TEST_F(SyncLink, ASilentConnectionLosesItsSeatAfterTheFirstMessagesWait) {
    SyncClient silent;
    ASSERT_TRUE(silent.Connect(Url(), "127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return silent.IsConnected(); }, 10s)) << silent.CloseReason();
    const RoomLimits limits;
    const std::chrono::duration<double> short_wait(limits.first_message_timeout_s + 4.0);
    ASSERT_LT(short_wait.count(), limits.auth_timeout_s);
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !silent.IsConnected(); }, std::chrono::ceil<std::chrono::seconds>(short_wait)))
        << "still seated";
    EXPECT_LT(std::chrono::steady_clock::now() - opened, short_wait);
    EXPECT_EQ(silent.CloseReason(), "auth_timeout");
    auto guest = Seat("guest");
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(guest->IsConnected()) << guest->CloseReason();
    silent.DisconnectAsync();
    guest->DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return silent.Finished() && guest->Finished(); }, 10s));
}

TEST_F(SyncLink, HostileSeatsAreRefusedWithTheGatesReasons) {
    const std::string port = Url();
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    const Case cases[] = {
        {{"origin", port, (dir_ / "origin").string()}, "403"},
        {{"seat", port, (dir_ / "password").string(), PresenceText("a", "wrong")}, "1008 auth"},
        {{"seat", port, (dir_ / "chat").string(), ChatText("a", 10)}, "1008 auth"},
        {{"seat", port, (dir_ / "other").string(),
          json{{"type", "presence"}, {"session_id", "SESS-OTHER"}, {"sender_id", "a"}, {"password", kPassword}}.dump()},
         "1008 session"},
    };
    for (const Case& c : cases) {
        ScriptedPeer peer(c.arguments);
        const std::filesystem::path out = c.arguments[2];
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out); }, 30s)) << c.arguments[0];
        EXPECT_EQ(ReadText(out), c.expected) << c.arguments[3 < c.arguments.size() ? 3 : 0];
    }
    EXPECT_EQ(server_.RefusedHandshakes(), 1);
}

// The room closes a seat whose sign-in fails while the seat's own thread is
// still sending: the close arriving on the link's thread and the sends must
// not touch the connection's state at once.
TEST_F(SyncLink, ASeatStillSendingWhenTheRoomClosesItEndsWithTheRoomsReason) {
    SyncClient seat;
    ASSERT_TRUE(seat.Connect(Url(), "127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return seat.IsConnected(); }, 10s)) << seat.CloseReason();
    const std::string wrong = PresenceText("a", "wrong");
    const auto patience = std::chrono::steady_clock::now() + 30s;
    // Paced, so the link's thread also reads the room's close between sends.
    while (seat.IsConnected() && std::chrono::steady_clock::now() < patience) {
        seat.Send(wrong);
        std::this_thread::sleep_for(200us);
    }
    EXPECT_FALSE(seat.IsConnected());
    EXPECT_EQ(seat.CloseReason(), "auth");
    seat.DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return seat.Finished(); }, 10s));
}

TEST_F(SyncLink, ASeatThatNeverReadsIsCutOffAtTheBacklogLimit) {
    auto host = Seat("host", "token");
    const std::filesystem::path ready = dir_ / "silent";
    ScriptedPeer silent({"silent", Url(), ready.string(), kSession, kPassword, "silent"});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }, 30s));
    std::this_thread::sleep_for(200ms);  // its presence has been gated
    // Chat of 60 KB, within the gate's burst and then under its rate, so
    // that each text is relayed and the silent seat's queue passes 16 MiB
    // after a fixed number of them however slowly the machine carries them:
    // texts past the rate would be dropped only after both ends had
    // encrypted and read them, and would pile up unsent on a slow machine.
    const std::string chat = ChatText("host", 60'000);
    const RoomLimits gate;
    const auto start = std::chrono::steady_clock::now();
    int sent = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            for (; sent < 0.8 * (gate.token_burst + gate.token_rate * seconds); ++sent) host->Send(chat);
            host->TakeAllReceived();
            return server_.RefusalCounts().count("backlog") > 0;
        },
        60s));
    EXPECT_TRUE(host->IsConnected());  // the others go on
    EXPECT_EQ(server_.RefusalCounts().count("rate"), 0u) << "texts were sent past the gate's rate";
}

// A guest killed mid-session sends no goodbye: the room says it for it, so the
// host's list does not keep a seat whose connection is gone.
TEST_F(SyncLink, AGuestWhoseConnectionDropsIsSentOffInEveryonesList) {
    auto host = Seat("host", "token");
    const std::filesystem::path ready = dir_ / "killed";
    auto guest = std::make_unique<ScriptedPeer>(
        std::vector<std::string>{"silent", Url(), ready.string(), kSession, kPassword, "killed"});
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }, 30s));
    const auto departure_seen = [&] {
        for (const std::string& text : host->TakeAllReceived()) {
            const json message = json::parse(text, nullptr, false);
            if (message.is_object() && message.value("type", "") == "presence" &&
                message.value("sender_id", "") == "killed" && message.value("is_disconnecting", false))
                return true;
        }
        return false;
    };
    guest.reset();  // SIGKILL: the socket closes with no presence of its own
    EXPECT_TRUE(WaitUntil(departure_seen, 20s));
}

// What crosses the network between a guest and the host is TLS: neither the
// password of its sign-in nor the review's texts can be read on the way.
TEST_F(SyncLink, NeitherThePasswordNorTheReviewCrossTheNetworkInTheClear) {
    ByteTap tap(port_);
    auto host = Seat("host", "token");
    auto guest = Seat("guest", {}, tap.Port());
    const std::string marker = "the sky needs two stops more, Q7Z4";
    json chat = json::parse(ChatText("host", 1));
    chat["text"] = marker;
    std::vector<std::string> at_guest;
    ASSERT_TRUE(WaitUntil(
        [&] {
            host->Send(chat.dump());  // again until the guest has signed in and hears it
            for (auto& text : guest->TakeAllReceived()) at_guest.push_back(text);
            return std::any_of(at_guest.begin(), at_guest.end(),
                               [&](const std::string& text) { return text.find(marker) != std::string::npos; });
        },
        20s))
        << guest->CloseReason();
    const std::string seen = tap.Seen();
    // The seat speaks first, and its first bytes open a TLS handshake.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], '\x16') << seen.substr(0, 40);
    // A seat's own frames are masked, so its password would not show as it is
    // even in the clear; the WebSocket handshake (after which every frame
    // could be unmasked) and the host's unmasked frames would.
    for (const std::string& secret : {std::string(kPassword), marker, std::string(kSession), std::string("presence"),
                                      std::string("Upgrade: websocket")})
        EXPECT_EQ(seen.find(secret), std::string::npos) << secret << " crossed the network in the clear";
    host->DisconnectAsync();
    guest->DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return host->Finished() && guest->Finished(); }, 10s));
}

// A certificate other than the invitation's is refused before anything is
// sent; every session has a key pair of its own, so an old invitation's pin
// does not open a new session either.
TEST_F(SyncLink, AGuestWhoseInvitationNamesAnotherCertificateIsRefused) {
    SyncServer next;
    next.password = kPassword;
    next.session_id = kSession;
    next.listen_addresses = {"127.0.0.1"};
    const uint16_t next_port = FreePort();
    ASSERT_TRUE(next.ListenLoop(next_port));
    ASSERT_EQ(next.CertificateFingerprint().size(), 64u);
    ASSERT_NE(next.CertificateFingerprint(), server_.CertificateFingerprint());
    SyncClient guest;
    ASSERT_TRUE(guest.Connect(Url(next_port, server_.CertificateFingerprint()), "127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return !guest.CloseReason().empty(); }, 20s));
    EXPECT_EQ(guest.CloseReason(), SyncTls::FingerprintMismatchText());
    EXPECT_FALSE(guest.IsConnected());
    guest.DisconnectAsync();

    SyncClient damaged;
    EXPECT_FALSE(damaged.Connect(Url(0, "12ab"), "127.0.0.1"));
    EXPECT_EQ(damaged.CloseReason(),
              "the invitation's certificate fingerprint is damaged: ask the host for a new invitation");
    ASSERT_TRUE(WaitUntil([&] { return guest.Finished(); }, 10s));

    // A link without the pin: the host's own certificate cannot be checked,
    // and the guest is told what the link lacks.
    SyncClient unpinned;
    ASSERT_TRUE(unpinned.Connect("wss://127.0.0.1:" + std::to_string(port_) + "/" + kSession, "127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return !unpinned.CloseReason().empty(); }, 20s));
    EXPECT_NE(unpinned.CloseReason().find("the invitation's certificate fingerprint"), std::string::npos)
        << unpinned.CloseReason();
    EXPECT_NE(unpinned.CloseReason().find("ask the host for a new invitation"), std::string::npos);
    EXPECT_FALSE(unpinned.IsConnected());
    unpinned.DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return unpinned.Finished(); }, 10s));
}

// A client without TLS gets no WebSocket at all, password or not.
TEST_F(SyncLink, APlainClientIsRefusedAtTheDoor) {
    const int socket_fd = ConnectToLoopback(port_);
    ASSERT_GE(socket_fd, 0);
    const std::string upgrade =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: cGxhaW4tY2xpZW50LWtleQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ASSERT_EQ(send(socket_fd, upgrade.data(), upgrade.size(), MSG_NOSIGNAL), static_cast<ssize_t>(upgrade.size()));
    std::string answer;
    char buffer[4096];
    pollfd wait{socket_fd, POLLIN, 0};
    while (poll(&wait, 1, 10000) > 0) {
        const ssize_t got = read(socket_fd, buffer, sizeof buffer);
        if (got <= 0) break;  // the server closed the connection
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    close(socket_fd);
    EXPECT_EQ(answer.find("HTTP/1.1 101"), std::string::npos) << answer;

    SyncClient plain;
    ASSERT_TRUE(plain.Connect("ws://127.0.0.1:" + std::to_string(port_), "127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return !plain.CloseReason().empty(); }, 20s));
    EXPECT_FALSE(plain.IsConnected());
    plain.DisconnectAsync();
    ASSERT_TRUE(WaitUntil([&] { return plain.Finished(); }, 10s));
}

TEST(SyncClientLimits, ARoomThatFloodsItsClientIsCutOffAndReported) {
    testsupport::TempDir dir;
    for (const char* kind : {"huge", "many"}) {
        const uint16_t port = FreePort();
        const std::filesystem::path out = dir / kind;
        ScriptedPeer room({"flood-server", std::to_string(port), out.string(), kind});
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out.string() + ".ready"); }, 30s));
        SyncClient client;
        ASSERT_TRUE(client.Connect("ws://127.0.0.1:" + std::to_string(port), "127.0.0.1"));
        // Nothing is taken from the queue: the main loop is busy elsewhere.
        if (std::string(kind) == "huge") {
            ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out); }, 60s)) << kind;
            EXPECT_EQ(ReadText(out).substr(0, 4), "1009") << ReadText(out);
        } else {
            ASSERT_TRUE(WaitUntil([&] { return client.CloseReason().find("64 MiB") != std::string::npos; }, 120s))
                << client.CloseReason();
            EXPECT_TRUE(WaitUntil([&] { return !client.IsConnected(); }, 30s));
            std::size_t queued = 0;
            for (const std::string& text : client.TakeAllReceived()) queued += text.size();
            EXPECT_LE(queued, kMaxQueuedSessionBytes);
        }
        client.DisconnectAsync();
        ASSERT_TRUE(WaitUntil([&] { return client.Finished(); }, 10s));
    }
}

// A certificate for 127.0.0.1 made for the test.
void MakeCertificate(const std::filesystem::path& dir, const std::string& ip) {
    ASSERT_EQ(testsupport::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                       "-subj", "/CN=session test", "-addext", "subjectAltName=IP:" + ip, "-keyout",
                                       (dir / "key.pem").string(), "-out", (dir / "cert.pem").string()}),
              0);
}

TEST(SyncTlsLink, TheRoomsCertificateIsAlwaysChecked) {
    testsupport::TempDir dir;
    MakeCertificate(dir.Path(), "127.0.0.1");
    testsupport::TempDir other;
    MakeCertificate(other.Path(), "10.9.8.7");
    struct Case {
        const char* versions;
        const testsupport::TempDir* served;    // the room's certificate
        const std::filesystem::path* trusted;  // SSL_CERT_FILE, or none
        bool joins;
    };
    const std::filesystem::path right = dir / "cert.pem", wrong_ip = other / "cert.pem";
    const Case cases[] = {
        {"any", &dir, nullptr, false},      // not trusted
        {"any", &other, &wrong_ip, false},  // trusted, but made for another address
        {"any", &dir, &right, true},
        {"tls13", &dir, &right, true},  // a room that speaks only TLS 1.3
    };
    int case_number = 0;
    for (const Case& c : cases) {
        const uint16_t port = FreePort();
        // Named by case, not only by port: a port can come round again, and
        // the last room's ".ready" would then let the test run ahead of the new room.
        const std::filesystem::path out =
            dir / ("joined-" + std::to_string(++case_number) + "-" + std::to_string(port));
        ScriptedPeer room({"tls-server", std::to_string(port), out.string(), (*c.served / "cert.pem").string(),
                           (*c.served / "key.pem").string(), c.versions});
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(out.string() + ".ready"); }, 30s));
        if (c.trusted) setenv("SSL_CERT_FILE", c.trusted->c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
        SyncClient client;
        ASSERT_TRUE(client.Connect("wss://127.0.0.1:" + std::to_string(port) + "/s/SESS-A", "127.0.0.1"));
        if (c.joins) {
            EXPECT_TRUE(WaitUntil([&] { return client.IsConnected(); }, 20s)) << c.versions << client.CloseReason();
            EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(out); }, 20s));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !client.CloseReason().empty(); }, 20s));
            EXPECT_FALSE(client.IsConnected());
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        client.DisconnectAsync();
        ASSERT_TRUE(WaitUntil([&] { return client.Finished(); }, 10s));
    }
    unsetenv("SSL_CERT_FILE");

    // An address without a host can never be verified: refused before any connection.
    SyncClient nameless;
    EXPECT_FALSE(nameless.Connect("wss://:443/", ""));
    EXPECT_EQ(nameless.CloseReason(), "wss:// address without a host name: no name to verify the certificate against");
}

}  // namespace
