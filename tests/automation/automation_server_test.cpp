#include "automation/automation_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/main_loop_wake.h"
#include "platform/tcp_socket.h"
#include "tests/platform/other_account.h"
#include "tests/support/skip_kind.h"
#include "tests/support/late_rescue.h"
#include "tests/support/loopback_client.h"
#include "tests/automation/ipc_server_probe.h"

namespace {

using namespace std::chrono_literals;

// A script on the other end of the port.
class TestClient {
public:
    explicit TestClient(uint16_t port) {
        std::string error;
        EXPECT_TRUE(ConnectToLoopback(port, socket_, error)) << error;
    }

    void Send(const std::string& bytes) { ASSERT_TRUE(WriteToSocketWithin(socket_, bytes, 2000)); }

    // The next line without its newline; nullopt when the server closed the
    // connection or nothing came within the wait.
    std::optional<std::string> ReadLine(std::chrono::milliseconds wait = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (auto newline = buffer_.find('\n'); newline != std::string::npos) {
                std::string line = buffer_.substr(0, newline);
                buffer_.erase(0, newline + 1);
                return line;
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            std::vector<bool> readable;
            if (left.count() <= 0) return std::nullopt;
            WaitForReadableSockets({&socket_}, wake_, static_cast<int>(left.count()), readable);
            if (!readable[0]) continue;
            char chunk[65536];
            std::size_t count = 0;
            if (ReadSomeFromSocket(socket_, chunk, sizeof chunk, count) != SocketReadStatus::Data) return std::nullopt;
            buffer_.append(chunk, count);
        }
    }

    bool ClosedByServer() {
        char byte;
        std::size_t count = 0;
        std::vector<bool> readable;
        WaitForReadableSockets({&socket_}, wake_, 2000, readable);
        return readable[0] && ReadSomeFromSocket(socket_, &byte, 1, count) != SocketReadStatus::Data;
    }

    void Close() { socket_.Close(); }

private:
    TcpSocket socket_;
    SocketWakePipe wake_;
    std::string buffer_;
};

class AutomationServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TakeMainLoopWakeWord();
        std::string error;
        ASSERT_TRUE(server_.Start(0, error)) << error;
        ASSERT_NE(server_.Port(), 0);
    }

    // What the main loop does: take the next line, waiting a little for the
    // server's thread to queue it.
    std::optional<std::string> TakeLineWithin(std::chrono::milliseconds wait = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        std::string line;
        while (!TakeIpcRequestLine(server_, line)) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(2ms);
        }
        return line;
    }

    void WaitForClients(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (server_.ConnectedClientCount() != count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        ASSERT_EQ(server_.ConnectedClientCount(), count);
    }

    IpcServer server_;
};

TEST_F(AutomationServerTest, LinesAreFramedQueuedWithAWakeAndAnsweredToTheSender) {
    TestClient client(server_.Port());
    // Two lines in one write, a CR LF line, and a line split across writes.
    client.Send("{\"cmd\":\"play\"}\n{\"cmd\":\"pause\"}\r\n\n{\"cmd\":");
    std::this_thread::sleep_for(20ms);
    client.Send("\"seek\",\"frame\":3}\n");

    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"play\"}");
    EXPECT_NE(TakeMainLoopWakeWord() & (1u << static_cast<int>(WakeReason::Ipc)), 0u);
    EXPECT_EQ(server_.CurrentConnectionNumber(), 1u);
    const uint64_t sentBefore = IpcServer::SentLineCountOfThisThread();
    server_.SendEvent("{\"cmd\":\"play\",\"status\":\"ok\"}");
    EXPECT_EQ(IpcServer::SentLineCountOfThisThread(), sentBefore + 1);
    EXPECT_EQ(client.ReadLine(), "{\"cmd\":\"play\",\"status\":\"ok\"}");

    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"pause\"}");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"seek\",\"frame\":3}");
    std::string none;
    EXPECT_FALSE(TakeIpcRequestLine(server_, none));
    EXPECT_EQ(server_.CurrentConnectionNumber(), 0u);
}

// An answer handed over by move, larger than the socket takes at once, is
// queued as it stands: it arrives whole, newline-ended, before the next line.
TEST_F(AutomationServerTest, AnAnswerTakenOverArrivesWholeBeforeTheNextLine) {
    TestClient client(server_.Port());
    client.Send("{\"cmd\":\"status\"}\n");
    ASSERT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    std::string answer = "{\"rows\":\"" + std::string(6 * 1024 * 1024, 'r') + "\"}";
    const std::string expected = answer;
    answer.reserve(answer.size() + 1);
    server_.SendEvent(std::move(answer));
    server_.SendEvent("{\"after\":1}");
    EXPECT_EQ(client.ReadLine(10s), expected);
    EXPECT_EQ(client.ReadLine(), "{\"after\":1}");
}

// An answer the caller keeps (and writes again at once) goes out from the
// caller's text: what the socket did not take is copied before the call
// returns, so the line still arrives whole, newline-ended, in its order.
TEST_F(AutomationServerTest, AnAnswerTheCallerKeepsArrivesWholeThoughTheCallerWritesItAgain) {
    TestClient client(server_.Port());
    client.Send("{\"cmd\":\"status\"}\n");
    ASSERT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    std::string kept = "{\"rows\":\"" + std::string(6 * 1024 * 1024, 'r') + "\"}";
    const std::string expected = kept;
    server_.SendEvent(static_cast<const std::string&>(kept));
    kept.assign(kept.size(), 'x');
    server_.SendEvent(std::string("{\"after\":1}"));
    EXPECT_EQ(client.ReadLine(10s), expected);
    EXPECT_EQ(client.ReadLine(), "{\"after\":1}");
}

// What the loop published answers a lone read at once, with no line for the
// loop; it never answers ahead of a line of the same client still waiting or
// being handled, a read with members, once withdrawn, or once it is old.
TEST_F(AutomationServerTest, APublishedReadIsAnsweredAtOnceButNeverAheadOfTheClientsOwnLines) {
    IpcReadAnswers& published = server_.ReadAnswers();
    const auto now = std::chrono::steady_clock::now();
    EXPECT_FALSE(published.Wanted("status", now, 0s));
    published.Publish("status", std::make_shared<const std::string>("{\"snapshot\":1}"), now);
    TestClient client(server_.Port());

    client.Send("{ \"cmd\" : \"status\" }\n");
    EXPECT_EQ(client.ReadLine(), "{\"snapshot\":1}");
    // The server's thread wakes the loop after it answered: the wake may trail the answer.
    bool woke = false;
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         !woke && std::chrono::steady_clock::now() < until;) {
        woke = (TakeMainLoopWakeWord() & (1u << static_cast<int>(WakeReason::Ipc))) != 0;
        if (!woke) std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(woke);
    std::string none;
    EXPECT_FALSE(TakeIpcRequestLine(server_, none));
    // Asked since it was published: the loop writes a fresh one before it sleeps.
    EXPECT_TRUE(published.Wanted("status", std::chrono::steady_clock::now(), 0s));

    // A change and a read written together: the read waits behind the change.
    // What was published is withdrawn as the loop takes a line, so a read
    // the server's thread reads only once the change was answered (a slow
    // thread on a busy machine) goes to the loop too.
    client.Send("{\"cmd\":\"seek\",\"frame\":3}\n{\"cmd\":\"status\"}\n");
    published.WithdrawAll();
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"seek\",\"frame\":3}");
    server_.SendEvent("{\"cmd\":\"seek\",\"status\":\"ok\"}");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    server_.SendEvent("{\"from\":\"loop\"}");
    EXPECT_EQ(client.ReadLine(), "{\"cmd\":\"seek\",\"status\":\"ok\"}");
    EXPECT_EQ(client.ReadLine(), "{\"from\":\"loop\"}");
    published.Publish("status", std::make_shared<const std::string>("{\"snapshot\":1}"),
                      std::chrono::steady_clock::now());

    // A read sent while the loop handles the client's change, one with a
    // member, and one after the loop withdrew the answer all go to the loop.
    client.Send("{\"cmd\":\"pause\"}\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"pause\"}");
    client.Send("{\"cmd\":\"status\"}\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    server_.SendEvent("{\"cmd\":\"pause\",\"status\":\"ok\"}");
    server_.SendEvent("{\"from\":\"loop\"}");
    EXPECT_EQ(client.ReadLine(), "{\"cmd\":\"pause\",\"status\":\"ok\"}");
    EXPECT_EQ(client.ReadLine(), "{\"from\":\"loop\"}");
    client.Send("{\"cmd\":\"status\",\"verbose\":true}\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\",\"verbose\":true}");
    server_.SendEvent("{\"from\":\"loop\"}");
    EXPECT_EQ(client.ReadLine(), "{\"from\":\"loop\"}");
    published.WithdrawAll();
    client.Send("{\"cmd\":\"status\"}\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    server_.SendEvent("{\"from\":\"loop\"}");
    EXPECT_EQ(client.ReadLine(), "{\"from\":\"loop\"}");
    // One published too long ago may miss what workers did since.
    published.Publish("status", std::make_shared<const std::string>("{\"snapshot\":2}"),
                      std::chrono::steady_clock::now() - kIpcReadAnswerLife - 1s);
    client.Send("{\"cmd\":\"status\"}\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
}

// The server takes a published answer back itself, not only the loop's turn:
// a line the loop takes (any client's), an event and an answer finished off
// the loop (which may come while the loop sleeps) each withdraw it, and a
// read after them waits for the loop's fresh answer, never an older one.
TEST_F(AutomationServerTest, APublishedReadIsWithdrawnByWhatTheLoopTakesOrTells) {
    IpcReadAnswers& published = server_.ReadAnswers();
    TestClient changer(server_.Port());
    WaitForClients(1);
    TestClient reader(server_.Port());
    WaitForClients(2);
    const auto publish = [&published] {
        published.Publish("status", std::make_shared<const std::string>("{\"snapshot\":1}"),
                          std::chrono::steady_clock::now());
    };
    const auto read_goes_to_loop = [&] {
        reader.Send("{\"cmd\":\"status\"}\n");
        EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
        server_.SendEvent("{\"from\":\"loop\"}");
        EXPECT_EQ(reader.ReadLine(), "{\"from\":\"loop\"}");
    };
    publish();
    reader.Send("{\"cmd\":\"status\"}\n");
    ASSERT_EQ(reader.ReadLine(), "{\"snapshot\":1}");

    changer.Send("{\"cmd\":\"seek\",\"frame\":3}\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"seek\",\"frame\":3}");
    server_.SendEvent("{\"cmd\":\"seek\",\"status\":\"ok\"}");
    EXPECT_EQ(changer.ReadLine(), "{\"cmd\":\"seek\",\"status\":\"ok\"}");
    read_goes_to_loop();

    publish();
    const std::string event = "{\"event\":\"frame_changed\",\"frame\":4,\"display_frame\":4}";
    server_.BroadcastEvent(event);
    EXPECT_EQ(reader.ReadLine(), event);
    EXPECT_EQ(changer.ReadLine(), event);
    read_goes_to_loop();

    publish();
    server_.SendToConnection(1, "{\"cmd\":\"steps\",\"status\":\"ok\"}");
    EXPECT_EQ(changer.ReadLine(), "{\"cmd\":\"steps\",\"status\":\"ok\"}");
    read_goes_to_loop();
}

TEST(LoneCommandOf, NamesTheCommandOfALineHoldingItAlone) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"cmd":"status"})", "status"},
        {R"(  {"cmd" : "ram-info"}  )", "ram-info"},
        {R"({"cmd":"status","frames":true})", ""},
        {R"({"cmd":5})", ""},
        {R"(["cmd","status"])", ""},
        {R"({"cmd":"status")", ""},
        {"{\"cmd\":" + std::string(300, ' ') + "\"status\"}", ""},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(LoneCommandOf(line), command) << line;
}

TEST_F(AutomationServerTest, EachClientGetsItsOwnAnswerAndEventsReachAll) {
    TestClient first(server_.Port());
    WaitForClients(1);
    TestClient second(server_.Port());
    WaitForClients(2);
    second.Send("{\"cmd\":\"from-second\"}\n");
    ASSERT_EQ(TakeLineWithin(), "{\"cmd\":\"from-second\"}");
    first.Send("{\"cmd\":\"from-first\"}\n");
    server_.SendEvent("answer-second");
    ASSERT_EQ(TakeLineWithin(), "{\"cmd\":\"from-first\"}");
    server_.SendEvent("answer-first");

    EXPECT_EQ(first.ReadLine(), "answer-first");
    EXPECT_EQ(second.ReadLine(), "answer-second");

    // Once no line is being answered, a line is an event for everyone.
    std::string none;
    ASSERT_FALSE(TakeIpcRequestLine(server_, none));
    server_.SendEvent("{\"event\":\"pause\"}");
    EXPECT_EQ(first.ReadLine(), "{\"event\":\"pause\"}");
    EXPECT_EQ(second.ReadLine(), "{\"event\":\"pause\"}");
}

TEST_F(AutomationServerTest, AnswerToAClientThatLeftIsDropped) {
    {
        TestClient client(server_.Port());
        client.Send("{\"cmd\":\"status\"}\n");
        ASSERT_TRUE(TakeLineWithin().has_value());
    }
    WaitForClients(0);
    EXPECT_EQ(server_.CurrentConnectionNumber(), 0u);
    server_.SendEvent("{\"status\":\"ok\"}");  // must neither crash nor raise SIGPIPE
    TestClient next(server_.Port());
    next.Send("{\"cmd\":\"status\"}\n");
    ASSERT_TRUE(TakeLineWithin().has_value());
    EXPECT_EQ(server_.CurrentConnectionNumber(), 2u);
}

TEST_F(AutomationServerTest, HugeLineIsAnsweredWithAnErrorAndTheConnectionGoesOn) {
    TestClient client(server_.Port());
    // The limit counts a carriage return before the newline.
    const std::string atLimit(kMaxIpcLineBytes - 1, 'x');
    // One over the limit arriving with its newline, then one far over it that
    // the server must refuse before the newline comes.
    client.Send(atLimit + "yz\n");
    client.Send(std::string(3 * kMaxIpcLineBytes, 'z'));
    client.Send("\n" + atLimit + "\r\n{\"cmd\":\"status\"}\n");

    for (int i = 0; i < 2; ++i) {
        auto answer = client.ReadLine(5000ms);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer,
                  "{\"reason\":\"the request line is longer than 16777216 bytes and was skipped: send one JSON "
                  "object per line, each shorter than that\",\"status\":\"error\"}");
    }
    auto taken = TakeLineWithin(5000ms);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(*taken, atLimit);
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    std::string none;
    EXPECT_FALSE(TakeIpcRequestLine(server_, none));
}

TEST_F(AutomationServerTest, WebRequestIsRefusedUnansweredUntilTheFirstValidRequest) {
    TestClient browser(server_.Port());
    browser.Send(
        "POST / HTTP/1.1\r\nHost: 127.0.0.1:5556\r\nOrigin: http://evil.example\r\n"
        "Content-Type: text/plain\r\n\r\n{\"cmd\":\"quit\"}\n");
    EXPECT_TRUE(browser.ClosedByServer());
    std::string none;
    EXPECT_FALSE(TakeIpcRequestLine(server_, none));
    WaitForClients(0);
    EXPECT_EQ(server_.WebRefusalCount(), 1u);

    // A line that is no request passes and is answered; a header line after it is still refused.
    TestClient header(server_.Port());
    header.Send("not json\nsec-fetch-mode: cors\n{\"cmd\":\"quit\"}\n");
    EXPECT_TRUE(header.ClosedByServer());
    EXPECT_EQ(TakeLineWithin(), "not json");
    EXPECT_FALSE(TakeIpcRequestLine(server_, none));
    EXPECT_EQ(server_.WebRefusalCount(), 2u);

    // After a valid request lines are no longer screened: the dispatcher answers them.
    TestClient script(server_.Port());
    script.Send("{\"cmd\":\"status\"}\nHost: 127.0.0.1\r\n");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"status\"}");
    EXPECT_EQ(TakeLineWithin(), "Host: 127.0.0.1");
    EXPECT_EQ(server_.WebRefusalCount(), 2u);
}

// Refusals are logged at the counts 1, 10, 100, ... only.
TEST_F(AutomationServerTest, WebRefusalsAreLoggedAtPowersOfTen) {
    testing::internal::CaptureStdout();
    for (uint64_t count = 1; count <= 10; ++count) {
        TestClient browser(server_.Port());
        browser.Send("GET / HTTP/1.1\r\n");
        EXPECT_TRUE(browser.ClosedByServer());
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (server_.WebRefusalCount() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string line =
        "[IPC] connection closed unanswered: an HTTP request line before any command (a web page, "
        "not an IPC client); refused connections so far: ";
    EXPECT_NE(log.find(line + "1\n"), std::string::npos) << log;
    EXPECT_NE(log.find(line + "10\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(line + "9\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(line + "2\n"), std::string::npos) << log;
}

// Another account knocking again and again is told off in the log at the
// counts 1, 10, 100, ... only, as web pages are.
TEST_F(AutomationServerTest, AnotherAccountsRefusalsAreLoggedAtPowersOfTen) {
    if (!testsupport::OtherAccount()) SKIP_MISSING() << "becoming a second account needs root";
    testing::internal::CaptureStdout();
    for (uint64_t count = 1; count <= 10; ++count) {
        const auto visit = testsupport::VisitAsOtherAccount(server_.Port(), "{\"cmd\":\"status\"}\n", 5000);
        ASSERT_TRUE(visit.has_value());
        EXPECT_TRUE(visit->closed_by_listener);
        EXPECT_EQ(visit->heard, "");
    }
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (server_.OtherAccountRefusalCount() < 10 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(server_.OtherAccountRefusalCount(), 10u);
    EXPECT_NE(log.find("; refused so far: 1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("; refused so far: 10\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("; refused so far: 2\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("; refused so far: 9\n"), std::string::npos) << log;
}

TEST_F(AutomationServerTest, ANulByteClosesTheConnectionUnansweredAfterTheLinesBeforeIt) {
    TestClient client(server_.Port());
    client.Send(std::string("{\"cmd\":\"pause\"}\n{\"cmd\":\"pl\0ay\"}\n{\"cmd\":\"quit\"}\n", 46));
    EXPECT_TRUE(client.ClosedByServer());
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"pause\"}");
    server_.SendEvent("{\"cmd\":\"pause\",\"status\":\"ok\"}");  // finds no client
    std::string none;
    EXPECT_FALSE(TakeIpcRequestLine(server_, none));
    EXPECT_EQ(server_.BadLineRefusalCount(), 1u);
    WaitForClients(0);
    EXPECT_EQ(IpcServerProbe::HeldRequestBytes(server_), 0u);
}

// With every seat taken the quietest connection (nothing waiting for or
// from it) gives its seat to the newcomer, whose line is served at once.
TEST_F(AutomationServerTest, AtTheBoundTheQuietestGivesItsSeatToANewcomer) {
    std::vector<std::unique_ptr<TestClient>> clients;
    for (std::size_t i = 0; i < kIpcMaxConnections; ++i)
        clients.push_back(std::make_unique<TestClient>(server_.Port()));
    WaitForClients(kIpcMaxConnections);
    clients[0]->Send("{\"cmd\":\"first\"}\n");  // heard last of all: not the quietest any more
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"first\"}");

    TestClient newcomer(server_.Port());
    newcomer.Send("{\"cmd\":\"late\"}\n");
    EXPECT_EQ(TakeLineWithin(30s), "{\"cmd\":\"late\"}");
    EXPECT_EQ(server_.ConnectedClientCount(), kIpcMaxConnections);
    EXPECT_TRUE(server_.IsClientConnected(1)) << "the one that spoke keeps its seat";
    EXPECT_FALSE(server_.IsClientConnected(2)) << "the quietest gave way";
    EXPECT_TRUE(clients[1]->ClosedByServer());
    EXPECT_EQ(server_.QuietClosureCount(), 1u);
}

// A connection that never sends a command, or leaves a line unfinished,
// loses its seat after its bound; one that spoke and waits keeps it.
TEST(AutomationServerDoors, SilentAndHalfSentConnectionsAreClosedInTime) {
    IpcServer server(IpcDoorLimits{std::chrono::milliseconds(300), std::chrono::milliseconds(300)});
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TestClient silent(server.Port());
    TestClient half_sent(server.Port());
    TestClient script(server.Port());
    half_sent.Send("{\"cmd\":\"sta");
    script.Send("{\"cmd\":\"status\"}\n");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(silent.ClosedByServer());
    EXPECT_TRUE(half_sent.ClosedByServer());
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
    const auto counted_by = std::chrono::steady_clock::now() + 30s;
    while (server.QuietClosureCount() < 2 && std::chrono::steady_clock::now() < counted_by)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(server.QuietClosureCount(), 2u);
    EXPECT_TRUE(server.IsClientConnected(3));
    std::string line;
    EXPECT_TRUE(TakeIpcRequestLine(server, line));
    EXPECT_EQ(line, "{\"cmd\":\"status\"}");
    server.Stop();
}

// A client that floods the port and never reads is served no more than its
// time of each tick and never stalls the answers: another client's line is
// taken in the round after it arrives, its answer reaches it, and the flooder
// goes once its unread lines pile up.
TEST_F(AutomationServerTest, AFlooderThatNeverReadsDoesNotHoldBackAnotherClient) {
    TestClient flooder(server_.Port());
    WaitForClients(1);
    TestClient polite(server_.Port());
    WaitForClients(2);
    constexpr uint64_t kPoliteNumber = 2;  // the second connection
    std::string flood;
    for (int i = 0; i < 2000; ++i) flood += "{\"cmd\":\"step-frame\",\"delta\":0}\n";
    flooder.Send(flood);
    ASSERT_TRUE(TakeLineWithin().has_value());
    const std::string big_answer(256 * 1024, 'a');  // fills the flooder's socket quickly
    server_.SendEvent(big_answer);

    // Rounds go on until the polite line was taken and the flooder's unread
    // answers stop its serving (a round takes none of its lines). Each of its
    // lines takes 3 ms to answer, so its time of a round allows three.
    bool polite_taken = false;
    int flooder_lines = 1;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int round = 0; (!polite_taken || flooder_lines > 0) && std::chrono::steady_clock::now() < deadline; ++round) {
        if (round == 3) {
            polite.Send("{\"cmd\":\"polite\"}\n");
            // The round starts once the server's thread has read it.
            const auto read_by = std::chrono::steady_clock::now() + 30s;
            while (!IpcServerProbe::HasLinesWaiting(server_, kPoliteNumber) &&
                   std::chrono::steady_clock::now() < read_by)
                std::this_thread::sleep_for(1ms);
        }
        flooder_lines = 0;
        std::string line;
        bool polite_this_round = false;
        while (TakeIpcRequestLine(server_, line)) {
            if (line == "{\"cmd\":\"polite\"}") {
                polite_taken = polite_this_round = true;
                server_.SendEvent("{\"cmd\":\"polite\",\"status\":\"ok\"}");
            } else {
                ++flooder_lines;
                std::this_thread::sleep_for(3ms);
                server_.SendEvent(big_answer);
            }
        }
        EXPECT_LE(flooder_lines, 3) << "round " << round;
        if (round == 3) EXPECT_TRUE(polite_this_round);
    }
    ASSERT_TRUE(polite_taken);
    ASSERT_EQ(flooder_lines, 0) << "the flooder was served without end";
    EXPECT_EQ(polite.ReadLine(), "{\"cmd\":\"polite\",\"status\":\"ok\"}");

    // Events pile up for the flooder until it is let go; the polite client reads them all.
    for (std::size_t i = 0; i <= kIpcAnswerQueueLines; ++i) {
        server_.SendEvent("{\"event\":\"pause\"}");
        ASSERT_EQ(polite.ReadLine(), "{\"event\":\"pause\"}");
    }
    WaitForClients(1);
}

// One pipelining client is served as many lines a tick as its time allows,
// not a fixed few.
TEST_F(AutomationServerTest, APipeliningClientIsServedManyLinesInOneTick) {
    TestClient script(server_.Port());
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "{\"cmd\":\"pause\"}\n";
    script.Send(lines);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (IpcServerProbe::HeldRequestBytes(server_) < lines.size() - 1000 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    int taken = 0;
    std::string line;
    const auto tick_start = std::chrono::steady_clock::now();
    while (TakeIpcRequestLine(server_, line)) {
        ++taken;
        server_.SendEvent("{\"cmd\":\"pause\",\"status\":\"ok\"}");
    }
    // A loaded machine may spend the client's time of the tick first, or be
    // slow to send the answers (serving pauses while 64 wait unsent); only
    // then may lines wait for the next tick.
    if (std::chrono::steady_clock::now() - tick_start < kIpcClientTimePerTick)
        EXPECT_GE(taken, static_cast<int>(kIpcAnswersBeforeServingPauses));
    // The rest come in the ticks after, none lost; a loaded machine's reader may still be taking them in.
    while (taken < 1000 && std::chrono::steady_clock::now() < deadline) {
        while (TakeIpcRequestLine(server_, line)) ++taken, server_.SendEvent("{\"cmd\":\"pause\",\"status\":\"ok\"}");
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(taken, 1000);
}

// A one-shot script writes its line and closes at once: the line is still handled.
TEST_F(AutomationServerTest, LinesOfAClientThatLeftAtOnceAreStillTaken) {
    {
        TestClient script(server_.Port());
        script.Send("{\"cmd\":\"pause\"}\n{\"cmd\":\"quit\"}\n");
    }
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"pause\"}");
    EXPECT_EQ(TakeLineWithin(), "{\"cmd\":\"quit\"}");
    server_.SendEvent("{\"cmd\":\"quit\",\"status\":\"ok\"}");  // no one to hear it
    WaitForClients(0);
}

TEST_F(AutomationServerTest, PortInUseIsReportedAsAnError) {
    IpcServer second;
    std::string error;
    EXPECT_FALSE(second.Start(server_.Port(), error));
    EXPECT_NE(error.find(std::to_string(server_.Port())), std::string::npos) << error;
    EXPECT_FALSE(second.IsRunning());

    error.clear();
    EXPECT_FALSE(server_.Start(0, error));  // already running
    EXPECT_FALSE(error.empty());
}

TEST_F(AutomationServerTest, StopWithAConnectedClientReturnsPromptlyAndClosesIt) {
    TestClient client(server_.Port());
    client.Send("{\"cmd\":\"half a li");
    WaitForClients(1);
    {
        // A stop that waited for the line's end would end only once it came.
        testsupport::LateRescue rescue([&client] { client.Send("ne\"}\n"); });
        server_.Stop();
        EXPECT_TRUE(rescue.CallOff()) << "the stop waited for the line's end";
    }
    EXPECT_FALSE(server_.IsRunning());
    EXPECT_TRUE(client.ClosedByServer());

    // The port is free again at once and the server can start anew.
    std::string error;
    IpcServer again;
    EXPECT_TRUE(again.Start(server_.Port(), error)) << error;
}

}  // namespace
