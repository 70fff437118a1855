// A long day in one player: fifty rounds of loading a playlist of a movie, a
// picture sequence and a still, playing through its rows and clearing it.
// From the fifth round on the player's threads and resident memory stay flat:
// every worker a round starts has ended or been joined by the next.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/process_figures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;

constexpr int kRounds = 50;
constexpr int kSettledRound = 5;
constexpr int64_t kThreadSlack = 2;              // a short-lived worker caught alive
constexpr int64_t kResidentSlackKb = 48 * 1024;  // allocator and cache noise

class LoadPlayClearRounds : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(testsupport::CopyShortTestClip(dir_ / "movie.mp4"));
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc2=size=160x90:rate=24:duration=1", "-frames:v", "12",
                                           "-start_number", "1001", (dir_ / "seq.%04d.png").string()}),
                  0);
        ASSERT_EQ(
            testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x804020:size=160x90",
                                     "-frames:v", "1", (dir_ / "still.png").string()}),
            0);
    }

    json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

    // One round: three rows added, each played until its frames move, then cleared.
    void Round(PlayerProcess& player) {
        // The three rows go in at one frame: a round checks the workers their
        // loading starts, not the frames between the adds.
        std::vector<json> adds;
        for (const char* name : {"movie.mp4", "seq.1001.png", "still.png"})
            adds.push_back({{"cmd", "playlist-add"}, {"path", (dir_ / name).string()}});
        testsupport::AskAllOk(player, adds);
        for (int row = 0; row < 3; ++row) {
            AskOk(player, {{"cmd", "playlist-play"}, {"index", row}});
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    const json playback = Status(player)["playback"];
                    return playback.value("currentPlaylistIdx", -1) == row && !playback.value("viewport_hidden", true);
                },
                30s))
                << "row " << row << "\n"
                << player.Log();
            AskOk(player, {{"cmd", "play"}});
            if (row == 0) {
                ASSERT_TRUE(
                    testsupport::WaitFor([&] { return Status(player)["playback"].value("currentFrame", 0) > 2; }, 30s));
            }
            AskOk(player, {{"cmd", "pause"}});
        }
        AskOk(player, {{"cmd", "playlist-clear"}});
        ASSERT_TRUE(
            testsupport::WaitFor([&] { return Status(player)["playback"].value("currentPlaylistIdx", 0) == -1; }, 30s))
            << player.Log();
    }

    testsupport::TempDir dir_;
};

TEST_F(LoadPlayClearRounds, ThreadsAndResidentMemoryStayFlatFromTheFifthRound) {
    // The rounds count workers and memory, never pixels: a small window keeps
    // the software renderer's share of each frame small.
    const json window{{"x", 0}, {"y", 0}, {"w", 640}, {"h", 360}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}};
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), json{{"window", window}});
    const pid_t pid = player->Pid();
    int64_t settled_threads = 0;
    int64_t settled_resident = 0;
    for (int round = 1; round <= kRounds; ++round) {
        Round(*player);
        if (HasFatalFailure()) return;
        if (round == kSettledRound) {
            // The round's short workers are given time to end before the count is taken.
            int64_t last = -1;
            testsupport::WaitFor(
                [&] {
                    const int64_t now = testsupport::ProcessStatusFigure(pid, "Threads");
                    const bool same = now == last;
                    last = now;
                    return same;
                },
                20s);
            settled_threads = last;
            settled_resident = testsupport::ProcessStatusFigure(pid, "VmRSS");
        }
    }
    int64_t threads = 0;
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            threads = testsupport::ProcessStatusFigure(pid, "Threads");
            return threads <= settled_threads + kThreadSlack;
        },
        30s))
        << "threads grew from " << settled_threads << " to " << threads;
    const int64_t resident = testsupport::ProcessStatusFigure(pid, "VmRSS");
    EXPECT_LE(resident, settled_resident + kResidentSlackKb)
        << "resident memory grew from " << settled_resident << " kB to " << resident << " kB";
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(60s), std::optional<int>(0)) << player->Log();
}

}  // namespace
