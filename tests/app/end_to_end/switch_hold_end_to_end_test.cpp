// A shot switch keeps the previous picture on screen while the next shot
// loads (here its sequence listing is slowed down), then shows the new one,
// releases the hold and logs how long it held.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;

// Runs a real player process over its command port through a switch from a red shot to a blue one,
// judging it both by the status answers and by pixels grabbed from the display. The fixture starts
// and connects the player, the test polls its two readers until a state is reached, and the
// teardown asks for a normal exit. The order of steps matters: red has to be settled and visible
// before blue is added, or red pixels seen during the load would not prove that a picture was
// held.
constexpr std::array<int, 3> kSwitchRed{255, 0, 0};
constexpr std::array<int, 3> kSwitchBlue{0, 0, 255};

// `frames` numbered pictures of one colour, 320 x 180.
bool MakeSwitchPictures(const std::filesystem::path& pattern, const char* colour, int frames) {
    // The colour source has no end of its own, so -frames:v is what stops ffmpeg. With 3 frames
    // and "red.%04d.png" it writes red.0001.png to red.0003.png.
    return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                    std::string("color=c=") + colour + ":s=320x180", "-frames:v",
                                    std::to_string(frames), "-start_number", "1", pattern.string()}) == 0;
}

class SwitchHoldEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        ASSERT_NE(port, 0);
        // The delay goes in through the environment and has to be long enough for a status poll
        // and a screen grab to fit inside the hold.
        player_ =
            std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)},
                                            std::vector<std::string>{"DOVRANE_TEST_PROBE_DELAY_MS=2500"});
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
    }

    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp skipped or failed, so there may be no player
        // to stop.
        if (!player_) return;
        player_->Ask({{"cmd", "quit"}}, 20s);
        // A player still running after 30 s gives an empty optional, which differs from 0 and so
        // fails just as a bad exit code does.
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    // Returns an empty object when no answer came or the block is absent. Callers therefore pick
    // defaults that fail their check, such as -1 for "present_kind", so a poll goes on instead of
    // passing by accident.
    json Hold() {
        const auto status = player_->Ask({{"cmd", "status"}}, 20s);
        return status ? (*status)["playback"].value("switch_hold", json::object()) : json::object();
    }

    // Red and blue pixels of the display inside the viewer's picture.
    std::pair<int, int> RedAndBlue() {
        const auto status = player_->Ask({{"cmd", "status"}}, 20s);
        // -1 fails both the "more than 10000" and the "exactly 0" checks, so an unreadable screen
        // is not taken for one without the colour.
        if (!status) return {-1, -1};
        const json rect = (*status)["viewport"].value("picture_rect", json::array());
        testsupport::Rgb8Picture screen;
        if (rect.size() != 4 || !testsupport::GrabScreen(dir_.Path(), screen)) return {-1, -1};
        const testsupport::Box window = testsupport::WindowBox().value_or(testsupport::Box{});
        // The rectangle is x, y, width, height relative to the window, while the grab covers the
        // display. A window at 100,50 with a rectangle 10,20,640,360 gives the corners 110,70 and
        // 750,430.
        const int x0 = window.x + rect[0].get<int>(), y0 = window.y + rect[1].get<int>();
        const int x1 = x0 + rect[2].get<int>(), y1 = y0 + rect[3].get<int>();
        return {testsupport::CountPixelsNearIn(screen, x0, y0, x1, y1, kSwitchRed, 40),
                testsupport::CountPixelsNearIn(screen, x0, y0, x1, y1, kSwitchBlue, 40)};
    }

    // Declared before the player, so it is destroyed after it and the folder outlives the process
    // using it.
    testsupport::TempDir dir_;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(SwitchHoldEndToEnd, TheLastPictureStaysUntilTheNextShotIsReadyAndThenGoes) {
    ASSERT_TRUE(MakeSwitchPictures(dir_ / "red.%04d.png", "red", 3));
    ASSERT_TRUE(MakeSwitchPictures(dir_ / "blue.%04d.png", "blue", 3));
    ASSERT_EQ(testsupport::AskOk(*player_, {{"cmd", "playlist-add"}, {"path", (dir_ / "red.0001.png").string()}})
                  .value("index", -1),
              0);
    json hold;
    // The last answer is kept in `hold`, so the failure message shows the state the wait ended on.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return (hold = Hold()).value("present_kind", -1) == 0 && !hold.value("counting", true); }, 60s))
        << hold.dump() << player_->Log();
    ASSERT_TRUE(testsupport::WaitFor([&] { return RedAndBlue().first > 10000; }, 30s)) << player_->Log();

    // The blue shot is new to the player: listing its frames takes a while.
    ASSERT_EQ(testsupport::AskOk(*player_, {{"cmd", "playlist-add"}, {"path", (dir_ / "blue.0001.png").string()}})
                  .value("index", -1),
              1);
    testsupport::AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 1}});
    // The checks of `hold` below read the very answer that ended this wait, so they cannot race
    // with the end of the hold.
    ASSERT_TRUE(testsupport::WaitFor([&] { return (hold = Hold()).value("present_kind", -1) == 1; }, 20s))
        << hold.dump();
    EXPECT_TRUE(hold.value("held", false)) << hold.dump();
    EXPECT_TRUE(hold.value("counting", false)) << hold.dump();
    // This takes a fresh status and a fresh grab, so it has to run before the delayed listing is
    // over.
    const auto [red_held, blue_held] = RedAndBlue();
    EXPECT_GT(red_held, 10000) << "the red shot's picture is held while the blue one loads";
    EXPECT_EQ(blue_held, 0);

    ASSERT_TRUE(testsupport::WaitFor(
        [&] { return (hold = Hold()).value("present_kind", -1) == 0 && !hold.value("counting", true); }, 60s))
        << hold.dump() << player_->Log();
    EXPECT_FALSE(hold.value("held", true)) << "the new frame on A releases the hold";
    EXPECT_GE(hold.value("presents", 0), 1) << hold.dump();
    ASSERT_TRUE(testsupport::WaitFor([&] { return RedAndBlue().second > 10000; }, 30s)) << player_->Log();
    EXPECT_EQ(RedAndBlue().first, 0);
    // The log is polled, since the line need not be there yet when the blue pixels are.
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return player_->Log().find("[Switch] picture held ") != std::string::npos; }, 20s))
        << player_->Log();
    const std::string log = player_->Log();
    // The last such line is the one for this switch, should an earlier load have logged one too.
    const std::string line = log.substr(log.rfind("[Switch] picture held "), 120);
    EXPECT_NE(line.find(" presents, background on "), std::string::npos) << line;
    EXPECT_EQ(line.find(" over 0 presents"), std::string::npos) << line;
}

}  // namespace
