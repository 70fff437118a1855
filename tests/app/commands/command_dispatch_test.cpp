// The automation dispatcher: every line gets exactly one answer, refused
// lines and unknown commands get their error answers, the size pre-check
// refuses oversized pipeline data, a throwing handler ends in the failure
// answer, and console lines are answered into the console's ring.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/automation/command_table_fixture.h"
#include "foundation/console_channel.h"
#include "app/loop/wiring/command_context_wiring.h"
#include "app/commands/command_dispatch.h"
#include "app/commands/published_reads.h"
#include "app/loop/tick_upkeep.h"
#include "review/notes/earlier_notes_store.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "platform/tcp_socket.h"
#include "tests/support/loopback_client.h"
#include "versions/pending_version_requests.h"
#include "tests/automation/ipc_server_probe.h"

namespace {

using nlohmann::json;

class Dispatch : public testsupport::CommandTableTest {
protected:
    void SetUp() override {
        RegisterCommand(table_, "silent", [](IpcRequest&, const CommandContext&) { return std::string(); });
        RegisterCommand(table_, "echo", [](IpcRequest& request, const CommandContext&) {
            return json{{"cmd", request.Command()}, {"status", "ok"}}.dump();
        });
        RegisterCommand(table_, "needs-number", [](IpcRequest& request, const CommandContext&) {
            return std::to_string(request.Json().at("n").get<int>());
        });
        RegisterCommand(table_, "throws-other", [](IpcRequest&, const CommandContext&) -> std::string { throw 7; });
        RegisterCommand(table_, "bad-utf8", [](IpcRequest&, const CommandContext&) {
            return json{{"cmd", "bad-utf8"}, {"reason", std::string("\xFF")}}.dump();
        });
        RegisterCommand(table_, "play", [](IpcRequest&, const CommandContext& context) {
            context.state.playing = true;
            return std::string("{\"status\":\"ok\",\"cmd\":\"play\"}");
        });
        RegisterCommand(table_, "playlist-add",
                        [](IpcRequest&, const CommandContext&) { return std::string("added"); });
        RegisterCommand(table_, "build-matrix",
                        [](IpcRequest&, const CommandContext&) { return std::string("built"); });
    }
};

TEST_F(Dispatch, EveryLineGetsExactlyOneAnswer) {
    const std::string missing =
        R"j({"cmd":"silent","reason":"silent: a required field is missing, nothing was done (see docs/automation.md)","status":"error"})j";
    const std::string long_command(100, 'x');
    const std::string cut = std::string(61, 'x') + "...";
    struct Case {
        std::string line;
        std::string answer;
    };
    const Case cases[] = {
        {"[1]", R"({"reason":"a request must be a JSON object with a \"cmd\" string","status":"error"})"},
        {R"({"cmd":""})", R"({"reason":"\"cmd\" must be a non-empty string","status":"error"})"},
        {R"({"cmd":5})", R"({"reason":"\"cmd\" must be a non-empty string","status":"error"})"},
        {R"({"frame":1})",
         R"({"reason":"missing \"cmd\": a request must be a JSON object with a \"cmd\" string","status":"error"})"},
        {R"({"cmd":"echo"})", R"({"cmd":"echo","status":"ok"})"},
        {R"({"cmd":"silent"})", missing},
        {R"({"cmd":"Echo"})", R"({"cmd":"Echo","reason":"unknown command: Echo","status":"error"})"},
        {R"({"cmd":")" + long_command + R"("})",
         R"({"cmd":")" + cut + R"(","reason":"unknown command: )" + cut + R"(","status":"error"})"},
        {R"({"cmd":"needs-number","n":3})", "3"},
        {R"({"cmd":"throws-other"})",
         R"({"cmd":"throws-other","reason":"throws-other failed: unknown exception","status":"error"})"},
        {R"({"cmd":"play"})", R"({"status":"ok","cmd":"play"})"},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerTo(c.line), c.answer) << c.line;
    EXPECT_TRUE(state_.playing);
}

TEST_F(Dispatch, MalformedLineNamesTheBytePosition) {
    const json answer = json::parse(AnswerTo("hello"));
    EXPECT_FALSE(answer.contains("cmd"));
    EXPECT_EQ(answer["status"], "error");
    EXPECT_EQ(answer["reason"].get<std::string>().rfind("invalid JSON at byte ", 0), 0u);
}

TEST_F(Dispatch, WrongJsonTypeAndUnwritableAnswerEndInTheFailureAnswer) {
    const json wrong_type = json::parse(AnswerTo(R"({"cmd":"needs-number","n":"ten"})"));
    EXPECT_EQ(wrong_type["cmd"], "needs-number");
    EXPECT_EQ(wrong_type["status"], "error");
    const std::string reason = wrong_type["reason"];
    EXPECT_EQ(reason.rfind("needs-number failed: ", 0), 0u);
    EXPECT_NE(reason.find("a member is of the wrong kind: type must be number"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("json.exception"), std::string::npos) << reason;

    const json unwritable = json::parse(AnswerTo(R"({"cmd":"bad-utf8"})"));
    EXPECT_EQ(unwritable["reason"].get<std::string>().rfind("bad-utf8 failed: ", 0), 0u);
}

TEST_F(Dispatch, PreCheckRefusesOversizedPipelineData) {
    const auto nested = [](int levels) {
        json value = json::object();
        for (int level = 1; level < levels; ++level) value = json::array({value});
        return value;
    };
    json department;
    department[std::string(5000, 'd')] = json::object();
    struct Case {
        json request;
        std::string reason;  // empty: passes to the handler
    };
    const Case cases[] = {
        {{{"cmd", "playlist-add"}, {"path", std::string(4097, 'p')}}, "path is 4097 bytes, more than 4096"},
        {{{"cmd", "playlist-add"}, {"path", std::string(4096, 'p')}}, ""},
        {{{"cmd", "playlist-add"}, {"path", "/a"}, {"x_tracking", nested(9)}}, "x_tracking nests deeper than 8 levels"},
        {{{"cmd", "playlist-add"}, {"path", "/a"}, {"x_tracking", nested(8)}}, ""},
        {{{"cmd", "playlist-add"}, {"path", "/a"}, {"x_tracking", {{"note", std::string(70000, 'n')}}}},
         "x_tracking is 70011 bytes, more than 65536"},
        {{{"cmd", "build-matrix"}, {"sequence", "sq"}, {"shots", {{{"name", "s"}, {"departments", department}}}}},
         "a department's name is 5000 bytes, more than 4096"},
        {{{"cmd", "build-matrix"},
          {"sequence", "sq"},
          {"shots", {{{"name", "s"}, {"departments", {{"comp", {{{"version_id", std::string(257, 'v')}}}}}}}}}},
         "version_id is 257 bytes, more than 256"},
        {{{"cmd", "build-matrix"}, {"sequence", "sq"}, {"shots", {{{"id", std::string(300, 'i')}}}}},
         "id is 300 bytes, more than 256"},
    };
    for (const Case& c : cases) {
        const std::string answer = AnswerTo(c.request.dump());
        const std::string command = c.request["cmd"];
        if (c.reason.empty()) {
            EXPECT_EQ(answer, command == "playlist-add" ? "added" : "built") << c.request.dump().substr(0, 80);
        } else {
            EXPECT_EQ(answer, json({{"cmd", command}, {"reason", c.reason}, {"status", "error"}}).dump());
        }
    }
}

TEST_F(Dispatch, PipelineClientIsTheSenderOfTrackedRequests) {
    AnswerTo(R"({"cmd":"playlist-add","path":"/a","x_tracking":"text"})", 4);
    EXPECT_EQ(dispatch_.tracking_client, 0u);
    AnswerTo(R"({"cmd":"playlist-add","path":"/a","x_tracking":{}})", 4);
    EXPECT_EQ(dispatch_.tracking_client, 4u);
    AnswerTo(R"({"cmd":"build-matrix","sequence":"sq"})", 0);  // a console line: no client to note
    EXPECT_EQ(dispatch_.tracking_client, 4u);
    AnswerTo(R"({"cmd":"build-matrix","sequence":"sq"})", 6);
    EXPECT_EQ(dispatch_.tracking_client, 6u);
}

TEST_F(Dispatch, HandlersReachTheLoopTheyWereDispatchedWith) {
    RegisterCommand(table_, "whose-loop", [this](IpcRequest&, const CommandContext& context) {
        return std::string(&context.state == &loop_.state && &context.facts == &loop_.facts ? "this loop"
                                                                                            : "another loop");
    });
    EXPECT_EQ(AnswerTo(R"({"cmd":"whose-loop"})"), "this loop");
}

TEST_F(Dispatch, HandlerThatAnswersItselfGetsNoSecondAnswer) {
    RegisterCommand(table_, "self", [](IpcRequest& request, const CommandContext&) {
        request.Send("first");
        request.Fail("too late");
        return std::string();
    });
    EXPECT_EQ(AnswerTo(R"({"cmd":"self"})"), "first");
}

// A line that may change the screen has its turn drawn and settled; "status"
// and a read asked alone do not, else a script polling a read would keep the
// loop drawing and meet it in a turn at every ask.
TEST_F(Dispatch, OnlyLinesThatMayChangeTheScreenAskForDrawnFrames) {
    CommandEntry read{"read", [](IpcRequest&, const CommandContext&) { return "read"; }};
    read.members = {FlagMember("frames")};
    read.reaches = kAloneOnlyReads;
    RegisterCommand(table_, std::move(read));
    const std::pair<std::string, bool> cases[] = {
        {R"({"cmd":"read"})", false},
        {R"({"cmd":"read","frames":null})", false},
        {R"({"cmd":"status","frame":3})", false},
        {R"({"cmd":"read","frames":true})", true},
        {R"({"cmd":"echo"})", true},
        {R"({"cmd":"unknown-read"})", true},
    };
    for (const auto& [line, draws] : cases) {
        state_.wait.settle_polls = 0;
        AnswerTo(line);
        EXPECT_EQ(state_.wait.settle_polls > 0, draws) << line;
    }
}

TEST_F(Dispatch, TakesEveryQueuedLineAndKeepsConsoleAnswersOffTheSocket) {
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    TcpSocket client;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), client, error)) << error;
    const std::string lines = "{\"cmd\":\"echo\"}\n[1]\n{\"cmd\":\"nope\"}\n";
    ASSERT_TRUE(WriteToSocketWithin(client, lines, 1000));
    IpcConsoleChannel console;
    ASSERT_TRUE(console.PostRequest(R"({"cmd":"echo","from":"console"})"));
    services_.ipc = &server;

    // The server's thread queues the lines; dispatch until all three were answered.
    std::vector<std::string> answers;
    for (int round = 0; round < 20 && answers.size() < 3; ++round) {
        DispatchAutomationCommands(table_, &console, CommandContextOf(loop_, services_), dispatch_);
        for (std::string& line : ReadLoopbackLines(client, 3 - answers.size(), 100)) answers.push_back(line);
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], R"({"cmd":"echo","status":"ok"})");
    EXPECT_EQ(answers[1], R"({"reason":"a request must be a JSON object with a \"cmd\" string","status":"error"})");
    EXPECT_EQ(answers[2], R"({"cmd":"nope","reason":"unknown command: nope","status":"error"})");
    std::string reply;
    ASSERT_TRUE(console.TakeReply(reply));
    EXPECT_EQ(reply, R"({"cmd":"echo","status":"ok"})");
    EXPECT_FALSE(console.TakeReply(reply)) << "one answer, to the console only";
    server.Stop();
}

// The pipeline client's number is kept while another client comes and goes
// and after it leaves, with the versions asked of it; once the tool comes
// back as a new client and sends a tracking command, the tick's upkeep
// forgets the old requests.
TEST_F(Dispatch, PipelineClientIsKeptAfterItLeavesUntilANewOneTakesItsPlace) {
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    services_.ipc = &server;
    TickUpkeepState upkeep;
    const auto tick = [&] {
        DispatchAutomationCommands(table_, nullptr, CommandContextOf(loop_, services_), dispatch_);
        TickUpkeep(upkeep, dispatch_.tracking_client, 10.0, ThePendingMediaRequests(),
                   earlier_notes::TheEarlierNotesStore());
    };
    TcpSocket pipeline, other;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), pipeline, error)) << error;
    // The server's thread queues a line; the tick answers it.
    const auto answer = [&](TcpSocket& client, const std::string& line) {
        ASSERT_TRUE(WriteToSocketWithin(client, line, 1000));
        for (int round = 0; round < 400 && IpcServerProbe::HeldRequestBytes(server) == 0; ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        tick();
        EXPECT_EQ(ReadLoopbackLines(client, 1, 100).size(), 1u) << line;
    };
    answer(pipeline, "{\"cmd\":\"build-matrix\",\"sequence\":\"sq\"}\n");
    ASSERT_EQ(dispatch_.tracking_client, 1u);
    RecordMediaRequest(ThePendingMediaRequests(), "v1", 0, 0.0, "");

    ASSERT_TRUE(ConnectToLoopback(server.Port(), other, error)) << error;
    answer(other, "{\"cmd\":\"echo\"}\n");
    other.Close();
    tick();
    EXPECT_EQ(dispatch_.tracking_client, 1u);
    EXPECT_TRUE(ThePendingMediaRequests().Contains("v1"));

    pipeline.Close();
    for (int round = 0; round < 200 && server.IsClientConnected(1); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    tick();
    EXPECT_EQ(dispatch_.tracking_client, 1u);
    EXPECT_TRUE(ThePendingMediaRequests().Contains("v1"));

    // The tool comes back as connection 3: an echo changes nothing; its
    // tracking command makes it the pipeline and the old request goes.
    ASSERT_TRUE(ConnectToLoopback(server.Port(), pipeline, error)) << error;
    answer(pipeline, "{\"cmd\":\"echo\"}\n");
    EXPECT_EQ(dispatch_.tracking_client, 1u);
    EXPECT_TRUE(ThePendingMediaRequests().Contains("v1"));
    answer(pipeline, "{\"cmd\":\"build-matrix\",\"sequence\":\"sq\"}\n");
    EXPECT_EQ(dispatch_.tracking_client, 3u);
    EXPECT_FALSE(ThePendingMediaRequests().Contains("v1"));
    RecordMediaRequest(ThePendingMediaRequests(), "v2", 0, 10.0, "");
    tick();
    EXPECT_TRUE(ThePendingMediaRequests().Contains("v2"));
    ThePendingMediaRequests().requests.clear();
    server.Stop();
}

// A lone read the server's thread could not give from the published answers
// goes to the loop; its answer is published as the loop sends it, and the
// reads the loop's take withdrew with it, so the script's next ask is given
// at once (on a busy machine it would otherwise wait for the next turn,
// hundreds of milliseconds), and never from a text older than what it was
// just told.
TEST_F(Dispatch, ALoneReadTheLoopAnswersIsPublishedWithTheReadsItsTakeWithdrew) {
    int written = 0;
    for (const char* name : {"read-a", "read-b"}) {
        CommandEntry read{name, [name, &written](IpcRequest&, const CommandContext&) {
                              return "{\"" + std::string(name) + "\":" + std::to_string(++written) + "}";
                          }};
        read.reaches = kAloneOnlyReads;
        RegisterCommand(table_, std::move(read));
    }
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    services_.ipc = &server;
    const CommandContext context = CommandContextOf(loop_, services_);
    PublishReadsBeforeSleep(table_, context);  // nothing asked yet: the store only learns the reads
    EXPECT_EQ(written, 0);
    TcpSocket client;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), client, error)) << error;
    const auto ask_the_loop = [&](const std::string& line) {
        ASSERT_TRUE(WriteToSocketWithin(client, line, 1000));
        for (int round = 0; round < 400 && !IpcServerProbe::HasLinesWaiting(server, 1); ++round)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(IpcServerProbe::HasLinesWaiting(server, 1)) << line;
        DispatchAutomationCommands(table_, nullptr, context, dispatch_);
    };
    const auto given_without_the_loop = [&](const std::string& line) {
        EXPECT_TRUE(WriteToSocketWithin(client, line, 1000));
        const std::vector<std::string> answers = ReadLoopbackLines(client, 1, 100);
        EXPECT_FALSE(IpcServerProbe::HasLinesWaiting(server, 1)) << line << " went to the loop";
        return answers.size() == 1 ? answers.front() : std::string();
    };

    ask_the_loop("{\"cmd\":\"read-a\"}\n");
    EXPECT_EQ(ReadLoopbackLines(client, 1, 100), std::vector<std::string>{R"({"read-a":1})"});
    EXPECT_EQ(given_without_the_loop("{\"cmd\":\"read-a\"}\n"), R"({"read-a":1})");

    // Taking "read-b" withdrew "read-a", asked since it was published: it is
    // written again once "read-b" is answered.
    ask_the_loop("{\"cmd\":\"read-b\"}\n");
    EXPECT_EQ(ReadLoopbackLines(client, 1, 100), std::vector<std::string>{R"({"read-b":2})"});
    EXPECT_EQ(given_without_the_loop("{\"cmd\":\"read-a\"}\n"), R"({"read-a":3})");
    EXPECT_EQ(given_without_the_loop("{\"cmd\":\"read-b\"}\n"), R"({"read-b":2})");
    EXPECT_EQ(written, 3);

    // A batch behind a change: each read goes to the loop and is published
    // alone while lines wait behind it; the last one publishes again what its
    // own take withdrew, so a batch writes no answer over and over.
    const std::string batch = "{\"cmd\":\"echo\"}\n{\"cmd\":\"read-a\"}\n{\"cmd\":\"read-b\"}\n{\"cmd\":\"read-a\"}\n";
    ASSERT_TRUE(WriteToSocketWithin(client, batch, 1000));
    for (int round = 0; round < 400 && server.QueuedLineCount() < 4; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.QueuedLineCount(), 4u);
    DispatchAutomationCommands(table_, nullptr, context, dispatch_);
    EXPECT_EQ(ReadLoopbackLines(client, 4, 100),
              (std::vector<std::string>{R"({"cmd":"echo","status":"ok"})", R"({"read-a":4})", R"({"read-b":5})",
                                        R"({"read-a":6})"}));
    EXPECT_EQ(given_without_the_loop("{\"cmd\":\"read-b\"}\n"), R"({"read-b":7})");
    EXPECT_EQ(written, 7);
    server.Stop();
}

}  // namespace
