// A player started on a folder, as a file manager's "open with" starts it:
// the folder opens as its drop does, and once its clips are rows, "status"
// tells what the player holds (the shot wait, the whole-track sound, the
// timeline's layout, the native dialog and its owner) and the View and Color menus'
// toggles switch what they name.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// The argument order matters to ffmpeg: the inputs come first, then the codecs that apply to the
// output, and the output path last. True only when ffmpeg ran and exited with 0.
bool MakeClip(const std::filesystem::path& path, int seconds, bool sound) {
    std::vector<std::string> command = {
        "ffmpeg", "-v",    "error", "-y",
        "-f",     "lavfi", "-i",    "testsrc2=size=160x90:rate=24:duration=" + std::to_string(seconds)};
    if (sound)
        command.insert(command.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(seconds)});
    command.insert(command.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p"});
    // Both inputs are asked for the same number of seconds; "-shortest" ends the file with
    // whichever stream stops first.
    if (sound) command.insert(command.end(), {"-c:a", "aac", "-shortest"});
    command.push_back(path.string());
    return testsupport::RunProgram(command) == 0;
}

// Clicks the centre of a status rectangle [x0, y0, x1, y1] of the main window.
bool ClickRect(const json& rect) {
    const auto window = testsupport::WindowBox();
    if (!window || !rect.is_array() || rect.size() != 4) return false;
    // The rectangle counts from the window's corner and xdotool from the screen's, so the window's
    // place is added: a window at (100, 50) and a rectangle [10, 20, 30, 40] give a click at (120,
    // 80).
    const int x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
    const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
    return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}) == 0;
}

// One player serves the whole suite, so a case must leave it as it found it: two playlist rows, no
// open dialog, playback settings and toggles put back. The static helpers use player_ and dir_
// unchecked and may be called only once the set-up has made them.
class LaunchFolderStatusEndToEnd : public ::testing::Test {
protected:
    // The player starts on a folder of two clips; what its Import Directory
    // window offered is kept, then its "Import Selected" is pressed.
    static void SetUpTestSuite() {
        // A return before player_ is made leaves it null, and SetUp then skips each case instead
        // of failing it.
        if (std::getenv("DISPLAY") == nullptr || testsupport::RunProgram({"xdotool", "version"}) != 0) return;
        dir_ = new testsupport::TempDir();
        folder_ = dir_->Path() / "shots";
        std::filesystem::create_directories(folder_);
        // "one" has two seconds of sound and "two" is silent. Row 0 is therefore the clip whose
        // sound is measured later, and the names' order is the order the first case expects of the
        // offered paths.
        if (!MakeClip(folder_ / "one.mp4", 2, true) || !MakeClip(folder_ / "two.mp4", 1, false)) return;
        // The file chooser: a stand-in zenity that stays open until its case lets it go, then cancels.
        const std::filesystem::path bin = dir_->Path() / "bin";
        std::filesystem::create_directories(bin);
        // The script looks for the release file every 0.1 s. Its exit status 1 is how zenity
        // reports a cancelled dialog.
        testsupport::WriteWholeFile(bin / "zenity", "#!/bin/sh\nwhile [ ! -e '" + DialogRelease().string() +
                                                        "' ]; do sleep 0.1; done\nexit 1\n");
        // Without the right to execute, the search along PATH would pass the script over and go on
        // to an installed zenity.
        std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        // The script's folder stands first in PATH so that it is found before a real zenity. SDL's
        // dummy driver lets sound play on a machine with no audio device.
        player_ = new PlayerProcess(dir_->Path(), {folder_.string(), "--ipc-port", std::to_string(port)},
                                    {"SDL_AUDIODRIVER=dummy", "PATH=" + bin.string() + ":" + std::getenv("PATH")});
        // From here player_ is set, so a failed connection no longer leads to a skip: the cases
        // run.
        if (!player_->Connect(port, 60s)) return;
        // offered_ is written at each poll and keeps the last answer, because the list is gone
        // once its button is pressed. The button is asked for separately, since the window may be
        // open before its button has a rectangle.
        WaitFor([] { return (offered_ = Import()).value("open", false) && Import()["import_button"].is_array(); }, 30s);
        ClickRect(Import()["import_button"]);
        WaitFor([] { return Status().value("/playlist_ui/total"_json_pointer, 0) == 2; }, 30s);
    }

    static void TearDownTestSuite() {
        if (player_ != nullptr) {
            player_->Ask({{"cmd", "quit"}}, 20s);
            EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
        }
        // The player goes before the folder it was started in. After an early return either
        // pointer may be null, which delete accepts.
        delete player_;
        delete dir_;
        player_ = nullptr;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (player_ == nullptr) SKIP_MISSING() << "needs a display (xvfb-run), xdotool and ffmpeg";
    }

    // No answer becomes an empty object, so a lookup with value() falls back to its default and a
    // poll goes on; on a null json, value() would throw.
    static json Status() {
        const std::optional<json> answer = player_->Ask({{"cmd", "status"}}, 20s);
        return answer.value_or(json::object());
    }
    static json Import() { return Status().value("/playlist_ui/import_directory"_json_pointer, json::object()); }
    static std::filesystem::path DialogRelease() { return dir_->Path() / "dialog-release"; }

    // GoogleTest makes a new fixture object for each case, so what the cases share has to be
    // static.
    inline static testsupport::TempDir* dir_ = nullptr;
    inline static std::filesystem::path folder_;
    inline static PlayerProcess* player_ = nullptr;
    inline static json offered_;
};

TEST_F(LaunchFolderStatusEndToEnd, AFolderOnTheCommandLineOpensAsItsDrop) {
    EXPECT_TRUE(offered_.value("open", false)) << offered_.dump() << player_->Log();
    // The comparison covers the order as well as the names.
    EXPECT_EQ(offered_.value("paths", json::array()),
              json::array({(folder_ / "one.mp4").string(), (folder_ / "two.mp4").string()}))
        << offered_.dump();
    EXPECT_EQ(Status().value("/playlist_ui/total"_json_pointer, 0), 2) << "the imported clips are the playlist's rows";
    EXPECT_EQ(player_->Log().find("cannot be opened in this build"), std::string::npos);
}

TEST_F(LaunchFolderStatusEndToEnd, StatusReportsTheSoundTimelineAndDialogItHolds) {
    // Row 0 is one.mp4, the clip with sound. Pausing it at once holds it on screen while its sound
    // and timeline are read.
    AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 0}});
    AskOk(*player_, {{"cmd", "pause"}});
    json status;
    // The clip on screen has two seconds of sound, kept whole.
    ASSERT_TRUE(WaitFor([&] { return (status = Status()).value("/audio/full_audio_ready"_json_pointer, false); }, 30s))
        << status.value("audio", json()).dump() << player_->Log();
    // The margin leaves room for AAC, which stores sound in whole frames and so rarely ends
    // exactly on the second.
    EXPECT_NEAR(status["audio"].value("full_audio_seconds", 0.0), 2.0, 0.1) << status["audio"].dump();

    ASSERT_TRUE(WaitFor(
        [&] {
            const json timeline = (status = Status()).value("timeline", json::object());
            return timeline.value("valid", false) && timeline.contains("track_a_rect");
        },
        30s))
        << status.value("timeline", json()).dump();
    // This refers into status, so status must not be assigned again while timeline is in use.
    const json& timeline = status["timeline"];
    EXPECT_TRUE(timeline["in_grab"].value("offered", false)) << timeline.dump();
    // Both defaults are 0, so missing marks fail the check instead of passing it.
    EXPECT_LT(timeline.value("in_x", 0.0), timeline.value("out_x", 0.0)) << timeline.dump();
    EXPECT_GT(timeline.value("track_w", 0.0), 0.0);
    EXPECT_EQ(timeline["cache_line_a"].value("place", ""), "ruler") << timeline.dump();

    // The unsigned 64-bit default makes value() return that type, so a large window id is not cut
    // down to an int.
    EXPECT_NE(status.value("/native_dialog/owner"_json_pointer, 0ull), 0ull) << "the player's window owns its dialogs";
    EXPECT_FALSE(status.value("/native_dialog/open"_json_pointer, true));
}

TEST_F(LaunchFolderStatusEndToEnd, StatusReportsTheNativeDialogWhileItIsOpen) {
    ASSERT_TRUE(testsupport::PressChord(*player_, "ctrl+o"));
    json dialog;
    EXPECT_TRUE(WaitFor([&] { return (dialog = Status().value("native_dialog", json())).value("open", false); }, 20s))
        << dialog.dump() << player_->Log();
    EXPECT_EQ(dialog.value("title", ""), "Open File or Sequence") << dialog.dump();
    EXPECT_TRUE(dialog.value("veil", false)) << "the window says a file is being chosen: " << dialog.dump();
    // This ends the script's loop, and the dialog closes as cancelled. The release file stays, so
    // a dialog opened by a later case would close at once.
    testsupport::WriteWholeFile(DialogRelease(), "");
    EXPECT_TRUE(WaitFor(
        [&] {
            dialog = Status().value("native_dialog", json());
            return !dialog.value("open", true) && !dialog.value("veil", true);
        },
        20s))
        << dialog.dump();
    // The default "?" tells a missing title from one that is present and empty.
    EXPECT_EQ(dialog.value("title", "?"), "") << dialog.dump();
    EXPECT_EQ(Status().value("/playlist_ui/total"_json_pointer, 0), 2) << "a cancelled choice adds nothing";
}

TEST_F(LaunchFolderStatusEndToEnd, StatusReportsTheShotWaitOfPlaylistPlayback) {
    AskOk(*player_, {{"cmd", "set-playlist-playback"},
                     {"continuous", true},
                     {"loop_mode", 2},
                     {"dont_wait_incomplete_shots", true}});
    EXPECT_TRUE(Status().value("/playlist_playback/shot_wait/dont_wait_incomplete_shots"_json_pointer, false));
    AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 0}});
    AskOk(*player_, {{"cmd", "play"}});
    // The first shot's end moves playback on to the next, and the shot end stays told
    // while the next shot plays.
    json wait;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json status = Status();
            wait = status.value("/playlist_playback/shot_wait"_json_pointer, json::object());
            // Any reported end stops the wait, not just "advance", so a wrong one shows by name in
            // the next check instead of running into the time limit.
            return wait.value("last_end", "") != "none";
        },
        40s))
        << wait.dump() << player_->Log();
    EXPECT_EQ(wait.value("last_end", ""), "advance");
    AskOk(*player_, {{"cmd", "pause"}});
    // The settings go back for the cases that follow on the same player.
    AskOk(*player_, {{"cmd", "set-playlist-playback"},
                     {"continuous", false},
                     {"loop_mode", 0},
                     {"dont_wait_incomplete_shots", false}});
}

// Each entry is a toggle: chosen twice, it turns its feature on and off again.
// The share of the picture's rectangle that is black on screen (0 to 1), or
// -1 when the picture or the window cannot be found.
double BlackShareOfPicture(const std::filesystem::path& folder, const json& status) {
    const json rect = status.value("/viewport/picture_rect"_json_pointer, json());
    const auto window = testsupport::WindowBox();
    testsupport::Rgb8Picture screen;
    // -1 stands apart from 0, so a caller can tell a picture that could not be read from one with
    // no black in it.
    if (!rect.is_array() || rect.size() != 4 || !window || !testsupport::GrabScreen(folder, screen)) return -1;
    // This rectangle is [x, y, width, height], unlike the corners ClickRect takes. Two pixels are
    // left off at each edge: x 100 and width 640 give 102 to 738 within the window, so the border
    // is not counted.
    const int x0 = window->x + static_cast<int>(rect[0].get<double>()) + 2;
    const int y0 = window->y + static_cast<int>(rect[1].get<double>()) + 2;
    const int x1 = x0 + static_cast<int>(rect[2].get<double>()) - 4;
    const int y1 = y0 + static_cast<int>(rect[3].get<double>()) - 4;
    // A picture of four pixels or fewer leaves nothing to count, and the share below would divide
    // by zero.
    if (x1 <= x0 || y1 <= y0) return -1;
    const int black = testsupport::CountPixelsNearIn(screen, x0, y0, x1, y1, {0, 0, 0}, 12);
    return static_cast<double>(black) / (static_cast<double>(x1 - x0) * (y1 - y0));
}

TEST_F(LaunchFolderStatusEndToEnd, TimecodeAndDisplayTransformToggleFromTheMenus) {
    const struct {
        const char* menu;
        const char* word;
        json::json_pointer state;
    } entries[] = {{"View", "Timecode", "/timeline_ui/timecode"_json_pointer},
                   {"Color", "Transform", "/color/display_transform"_json_pointer}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.word);
        const bool before = Status().value(entry.state, true);
        // The flipped state comes first and the original last, so the shared player ends as it
        // began: from true, the loop expects false, then true.
        for (const bool expected : {!before, before}) {
            ASSERT_TRUE(testsupport::ChooseMenuBarEntry(*player_, entry.menu, entry.word));
            // The default is the opposite of what is awaited, so a missing state never counts as
            // reached.
            EXPECT_TRUE(WaitFor([&] { return Status().value(entry.state, !expected) == expected; }, 20s))
                << "still " << !expected;
            // With no LUT loaded the display transform has nothing to apply: the picture stays.
            double black = -1;
            EXPECT_TRUE(WaitFor(
                [&] {
                    // Drawing two more frames before the grab keeps it from showing the picture as
                    // it was before the switch.
                    testsupport::WaitForDrawnFrames(*player_, 2);
                    black = BlackShareOfPicture(dir_->Path(), Status());
                    return black >= 0 && black < 0.5;
                },
                20s))
                << "black share of the picture " << black;
        }
    }
}

TEST_F(LaunchFolderStatusEndToEnd, EscapeClosesTheImportDirectoryListAndAddsNothing) {
    AskOk(*player_, {{"cmd", "drop"}, {"paths", json::array({folder_.string()})}});
    ASSERT_TRUE(WaitFor([] { return Import().value("open", false) && Import()["import_button"].is_array(); }, 30s))
        << Import().dump();
    // xdotool sends the key to whatever has the focus, so the list gets two frames to be drawn and
    // ready for it.
    testsupport::WaitForDrawnFrames(*player_, 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Escape"}), 0);
    EXPECT_TRUE(WaitFor([] { return !Import().value("open", true); }, 20s)) << "the list stays open on Escape";
    EXPECT_EQ(Status().value("/playlist_ui/total"_json_pointer, 0), 2) << "nothing was added";
}

}  // namespace
