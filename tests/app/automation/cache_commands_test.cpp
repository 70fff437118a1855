// "cache-info" and "cache-purge" are answered from the thread qj-cache-cmds:
// the dispatcher returns at once while the store is busy, and the answer
// reaches the socket client (or the console) that asked, once.
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/loop/wiring/command_context_wiring.h"
#include "app/automation/cache_commands.h"
#include "app/commands/command_dispatch.h"
#include "app/loop/player_loop/player_loop.h"
#include "app/shared_state/main_loop_state.h"
#include "automation/automation_server.h"
#include "foundation/console_channel.h"
#include "media/cache/compression_cache.h"
#include "platform/tcp_socket.h"
#include "tests/support/late_rescue.h"
#include "tests/support/loopback_client.h"
#include "tests/support/temp_dir.h"
#include "tests/automation/ipc_server_probe.h"

namespace {

using nlohmann::json;

// Holds a store without its worker behind a gate, so that a test decides when a command may reach
// the store. The runners are locals of the tests and end before the fixture members their readers
// use.
class CacheCommands : public ::testing::Test {
protected:
    CacheCommands() : store_(Policy(), {}) {}
    static CompressionCachePolicy Policy() {
        CompressionCachePolicy policy;
        policy.run_worker = false;
        return policy;
    }
    // The store reader waits until the test lets it go, as a pass holding the lock would.
    CacheCommandRunner::StoreReader GatedStore() {
        return [this]() -> CompressionCache& {
            gate_.wait();
            return store_;
        };
    }
    testsupport::TempDir folder_;
    // Declared after the folder and so destroyed before it: the store is gone when the directory
    // goes.
    CompressionCache store_;
    void Release() {
        // A promise can be set only once and a second set_value throws, yet both the late rescue
        // and the test body may call this.
        std::call_once(released_, [this] { release_.set_value(); });
    }
    std::promise<void> release_;
    std::once_flag released_;
    // Initialised from release_, which therefore has to be declared first. Being shared, the
    // future can be waited on again by each later command, and passes at once when released.
    std::shared_future<void> gate_ = release_.get_future().share();
    CommandTable table_;
    MainLoopState state_;
    PlayerServices services_;
    PlayerLoop loop_{state_, nullptr};
    DispatchState dispatch_;
};

TEST_F(CacheCommands, TheLoopGoesOnAndTheAnswerFollowsToItsClient) {
    ASSERT_TRUE(store_.Open((folder_ / "CompressionCache").string()));
    CacheCommandRunner runner(GatedStore());
    RegisterCommands(table_, CacheCommandsForTest(runner));
    IpcServer server;
    std::string error;
    ASSERT_TRUE(server.Start(0, error)) << error;
    services_.ipc = &server;
    TcpSocket asking, other;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), asking, error)) << error;
    ASSERT_TRUE(ConnectToLoopback(server.Port(), other, error)) << error;
    ASSERT_TRUE(WriteToSocketWithin(asking, "{\"cmd\":\"cache-info\"}\n", 1000));
    // Waits up to 400 x 5 ms, about 2 s, for the request to arrive at the server; a dispatch
    // before that would find nothing to answer.
    for (int round = 0; round < 400 && IpcServerProbe::HeldRequestBytes(server) == 0; ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // A dispatch that waited for the store would never return: the store is
    // let go late then, so that such a dispatch fails instead of hanging.
    testsupport::LateRescue rescue([this] { Release(); });
    DispatchAutomationCommands(table_, nullptr, CommandContextOf(loop_, services_), dispatch_);
    EXPECT_TRUE(rescue.CallOff()) << "the dispatch waited for the store";
    EXPECT_TRUE(ReadLoopbackLines(asking, 1, 25).empty()) << "no answer while the store is busy, and no fallback";

    Release();
    const std::vector<std::string> lines = ReadLoopbackLines(asking, 1, 250);
    ASSERT_EQ(lines.size(), 1u);
    const json answer = json::parse(lines[0]);
    EXPECT_EQ(answer["cmd"], "cache-info");
    EXPECT_EQ(answer["enabled"], true);
    EXPECT_TRUE(ReadLoopbackLines(other, 1, 25).empty()) << "the answer goes to the asking client only";
    // Locals are destroyed in reverse order, the server before the runner, so the runner is
    // stopped by hand first and cannot answer into a server that has gone.
    runner.Stop();
    server.Stop();
}

TEST_F(CacheCommands, ConsoleLinesAreAnsweredIntoTheConsole) {
    // The gate is opened beforehand, since this test is about where the answer goes and not about
    // a busy store.
    Release();
    CacheCommandRunner runner(GatedStore());
    RegisterCommands(table_, CacheCommandsForTest(runner));
    IpcConsoleChannel console;
    ASSERT_TRUE(console.PostRequest(R"({"cmd":"cache-purge","scope":"all"})"));
    DispatchAutomationCommands(table_, &console, CommandContextOf(loop_, services_), dispatch_);
    std::string reply;
    for (int round = 0; round < 400 && !console.TakeReply(reply); ++round)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The store was never opened: the purge says why.
    EXPECT_EQ(json::parse(reply)["reason"], "the cache is off: ");
    // The loop above already took the one reply, so a second one here would mean the request was
    // answered twice.
    EXPECT_FALSE(console.TakeReply(reply));
}

TEST_F(CacheCommands, ABusyRunnerRefusesPastItsBoundAndNothingOnceStopped) {
    std::promise<void> at_store, all_answered;
    // The reader runs once for each command, but at_store may be set only by the first.
    std::once_flag came;
    CacheCommandRunner runner([&]() -> CompressionCache& {
        std::call_once(came, [&at_store] { at_store.set_value(); });
        return GatedStore()();
    });
    std::atomic<std::size_t> answers{0};
    const auto count = [&](const std::string&) {
        // One command held at the store plus a full queue makes the total: with a bound of 4, the
        // fifth answer sets the promise. The atomic increment gives that value to one call only.
        if (++answers == kCacheCommandsWaiting + 1) all_answered.set_value();
    };
    ASSERT_TRUE(runner.Post("cache-info", {}, count));
    // Once the first command is at the store it no longer takes a waiting place. Without this wait
    // the last Post of the loop below could be refused.
    at_store.get_future().wait();
    for (std::size_t i = 0; i < kCacheCommandsWaiting; ++i) ASSERT_TRUE(runner.Post("cache-info", {}, count)) << i;
    // The runner is held at the gate and cannot free a place, so this refusal does not depend on
    // timing.
    EXPECT_FALSE(runner.Post("cache-info", {}, count));
    Release();
    all_answered.get_future().wait();
    runner.Stop();
    // All answers are in, so the queue is not full and only the stop can cause this refusal.
    EXPECT_FALSE(runner.Post("cache-info", {}, count));
    // Neither refused post may have called its answer function, or the count would be higher.
    EXPECT_EQ(answers.load(), kCacheCommandsWaiting + 1);
}

}  // namespace
