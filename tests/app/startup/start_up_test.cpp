// The launches that end before the main loop, run whole against a private
// profile and runtime folder; the runs that open a window are the end-to-end
// suite's (PlayerRunEndToEnd).
#include "app/startup/start_up.h"

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/debug_log.h"
#include "maintenance/single_instance_channel.h"
#include "platform/single_instance.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ReadWholeFile;

constexpr const char* kNoWindowLine = "[Startup] The window system could not be started";
constexpr std::chrono::seconds kRunBound{60};

// No display is reachable: a run that asks for the window is refused it by
// the window system itself.
class PlayerRun : public ::testing::Test {
protected:
    // The log opened by an earlier case of this process is another folder's,
    // and a window system an earlier case started still holds its display.
    void SetUp() override {
        detail::ResetDebugLogForTest();
        glfwTerminate();
    }
    void TearDown() override { detail::ResetDebugLogForTest(); }

    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.Path().string()};
    testsupport::ScopedEnv runtime{"XDG_RUNTIME_DIR", (appdata / "run").string()};
    testsupport::ScopedEnv no_display{"DISPLAY", std::nullopt};
    testsupport::ScopedEnv no_wayland{"WAYLAND_DISPLAY", std::nullopt};
    std::filesystem::path profile = appdata / "DovraneReview";

    int Run(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "DovraneReview");
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        // A run that got a window would wait for a quit that never comes:
        // past the bound the process ends, failed (the player's own close,
        // as a SIGTERM asks, would end it with status 0).
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> held(lock);
            if (ended.wait_for(held, kRunBound, [&] { return done; })) return;
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "PlayerRun.%s: the run had not ended after %lld s\n", test ? test->name() : "?",
                         static_cast<long long>(kRunBound.count()));
            std::_Exit(EXIT_FAILURE);
        });
        const int code = RunPlayer(static_cast<int>(arguments.size()), argv.data());
        {
            const std::lock_guard<std::mutex> held(lock);
            done = true;
        }
        ended.notify_one();
        watchdog.join();
        return code;
    }

    std::string Log() const { return ReadWholeFile(profile / "player_debug.log"); }
};

// A player already running, as far as a launch can tell: it holds the
// place's lock and answers on its channel.
struct RunningPeer {
    SingleInstancePlace place;
    InstanceLock lock;
    std::atomic<int> batches{0};
    SingleInstance::Server server;  // last: its thread uses the members above

    RunningPeer() {
        std::string error;
        EXPECT_TRUE(FindSingleInstancePlace(SingleInstanceChannelName(""), place, error)) << error;
        EXPECT_TRUE(lock.TryAcquire(place, error)) << error;
        SingleInstance::Server::Config config;
        config.place = place;
        config.log = [](const std::string&) {};
        config.wake = [this] { ++batches; };
        EXPECT_TRUE(server.Start(config));
    }
};

TEST_F(PlayerRun, ALaunchBesideARunningPlayerHandsItsFileOverAndOpensNoWindow) {
    RunningPeer peer;
    const std::string shot = (appdata / "a.mov").string();
    testsupport::WriteWholeFile(shot, "x");
    EXPECT_EQ(Run({shot}), kExitHandedToRunningPlayer);
    for (int wait = 0; wait < 200 && peer.batches.load() == 0; ++wait) std::this_thread::sleep_for(10ms);
    std::vector<std::string> batch;
    ASSERT_TRUE(peer.server.TakeReceived(batch));
    EXPECT_EQ(batch, std::vector<std::string>{shot});
    EXPECT_EQ(Log().find(kNoWindowLine), std::string::npos);
}

// An export launch exports by itself, never through a running player: a job
// file that cannot be read is refused with status 1, before any window.
TEST_F(PlayerRun, AnExportLaunchTakesNoPartInTheHandOff) {
    RunningPeer peer;
    // The export refuses the line it reads (no job.json, no flag --ipc-port):
    // the export's own answer, not a hand-off.
    EXPECT_EQ(Run({"--ipc-port", "6000", "--export", "job.json"}), 2);
    std::vector<std::string> batch;
    EXPECT_FALSE(peer.server.TakeReceived(batch));
    EXPECT_EQ(Log().find(kNoWindowLine), std::string::npos);
}

TEST_F(PlayerRun, AWindowThatCannotBeMadeEndsWithOne) {
    ImGuiContext* const before = ImGui::GetCurrentContext();
    EXPECT_EQ(Run(), kExitNoWindow);
    EXPECT_EQ(ImGui::GetCurrentContext(), before) << "the run left its interface context behind";
    const std::string log = Log();
    EXPECT_NE(log.find(kNoWindowLine), std::string::npos) << log;
    EXPECT_EQ(log.find("[Close] "), std::string::npos) << "no close runs without a window\n" << log;
}

}  // namespace
