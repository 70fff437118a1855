// A vector Flash file dropped on the running player is drawn in the
// background by the Flash renderer (a stand-in here, through
// DOVRANE_RUFFLE_EXPORTER), joins the playlist when its frames are ready,
// plays them, and is taken from the cache by the next run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// Takes the renderer's exact arguments, counts its runs and writes N
// 320x180 pictures of one colour.
constexpr const char* kExporter = R"(#!/bin/sh
[ "$3" = "--frames" ] && [ "$5" = "--silent" ] || exit 4
echo run >> "$(dirname "$0")/runs.txt"
n=$4; [ "$n" = all ] && n=8
i=1; while [ $i -le $n ]; do
  oiiotool --pattern constant:color=0.8,0.2,0.3 320x180 3 -d uint8 -o "$2/$i.png" || exit 5
  i=$((i + 1))
done
)";

// Each player a case starts gets the same home folder and the same exporter, so what one run
// caches is there for the next.
class FlashRenderEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        std::filesystem::create_directories(dir_ / "tools");
        testsupport::WriteWholeFile(dir_ / "tools" / "exporter", kExporter);
        std::filesystem::permissions(dir_ / "tools" / "exporter", std::filesystem::perms::owner_all);
        // ZWS marks an LZMA-compressed SWF and the next byte is its version, 13. The rest is plain
        // text, so the 8 frames expected later come from the exporter, not from this body.
        testsupport::WriteWholeFile(dir_ / "intro.swf", "ZWS\x0d vector body FFmpeg cannot read");
    }

    // Takes a new port for each run but keeps the home folder. Stop must come before a second
    // call, or two players would share that home for a while.
    void Start() {
        port_ = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port_, 0);
        player_ = std::make_unique<PlayerProcess>(
            dir_ / "home", std::vector<std::string>{"--ipc-port", std::to_string(port_)},
            std::vector<std::string>{"DOVRANE_RUFFLE_EXPORTER=" + (dir_ / "tools" / "exporter").string()});
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
    }

    // The pointer is reset last because a wrong exit code still prints the log through it. Once
    // null, it tells TearDown that nothing is left to stop.
    void Stop() {
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
        player_.reset();
    }

    void TearDown() override {
        if (player_) Stop();
    }

    // A missing answer fails the test but yields an empty object, so a caller's value() falls back
    // to its default.
    json Ask(const json& command) {
        const auto answer = player_->Ask(command, 20s);
        EXPECT_TRUE(answer.has_value()) << command.dump() << "\n" << player_->Log();
        return answer.value_or(json::object());
    }

    // Before the exporter's first run the file does not exist, the stream fails to open and the
    // count is 0.
    int Runs() {
        std::ifstream in(dir_ / "tools" / "runs.txt");
        int runs = 0;
        for (std::string line; std::getline(in, line);) ++runs;
        return runs;
    }

    // An answer other than ok is simply asked again until the time is up, while a command left
    // unanswered fails the test through Ask.
    bool OpensAsRow() {
        return testsupport::WaitFor(
            [&] {
                return Ask({{"cmd", "open"}, {"path", (dir_ / "intro.swf").string()}}).value("status", "") == "ok";
            },
            30s);
    }

    // Declared before player_ and so destroyed after it: the folder outlives the process that
    // works in it.
    testsupport::TempDir dir_;
    uint16_t port_ = 0;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(FlashRenderEndToEnd, ADroppedSwfPlaysItsRenderedFramesAndIsReusedNextTime) {
    Start();
    EXPECT_EQ(Ask({{"cmd", "drop"}, {"paths", {(dir_ / "intro.swf").string()}}}).value("status", ""), "ok");
    ASSERT_TRUE(OpensAsRow()) << player_->Log();
    EXPECT_NE(player_->Log().find("[SWF] 8 frames at 24.000000 fps -> "), std::string::npos) << player_->Log();
    EXPECT_NE(player_->Log().find("--frames all --silent"), std::string::npos);
    Ask({{"cmd", "seek"}, {"frame", 0}});
    Ask({{"cmd", "play"}});
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return Ask({{"cmd", "status"}})["playback"].value("currentFrame", 0) >= 4;
        },
        30s))
        << player_->Log();
    Ask({{"cmd", "pause"}});
    testsupport::Rgb8Picture screen;
    bool shown = false;
    // The exporter's 0.8, 0.2 and 0.3 of 255 give 204, 51 and 76.5, rounded to 77. One picture has
    // 57600 pixels, so 2000 near that colour are enough even when it is drawn smaller.
    for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
        shown = testsupport::GrabScreen(dir_.Path(), screen) &&
                testsupport::CountPixelsNear(screen, {204, 51, 77}, 16) > 2000;
        if (!shown) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(shown) << "the rendered frames are not on screen";
    // The drop and the repeated opens together led to a single render.
    EXPECT_EQ(Runs(), 1);
    Stop();

    Start();
    ASSERT_TRUE(OpensAsRow()) << player_->Log();
    EXPECT_EQ(Runs(), 1) << "the second run reads the cache";
}

}  // namespace
