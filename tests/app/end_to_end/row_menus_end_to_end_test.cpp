// The playlist row menu as a person uses it in the running player: from the
// Complete level's playlist it starts a Compare Selection of the picked rows,
// and the Essential level's shots list opens the same menu, whose entries
// compare a shot on B, delete it, copy its path, show its folder and export it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class RowMenusEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (testsupport::RunProgram({"xdotool", "version"}) != 0) SKIP_MISSING() << "needs xdotool";
        std::vector<std::string> arguments;
        for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) {
            const std::string path = (dir_.Path() / name).string();
            ASSERT_TRUE(testsupport::CopySharedSample(
                "row_menus_clip.mp4",
                testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=24:duration=1", "-c:v",
                                           "libx264", "-pix_fmt", "yuv420p", testsupport::kSampleOut}),
                path));
            paths_.push_back(path);
            arguments.push_back(path);
        }
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        arguments.insert(arguments.end(), {"--ipc-port", std::to_string(port)});
        // The file manager: a fake xdg-open that notes the folder it was asked to show.
        std::filesystem::create_directories(dir_.Path() / "bin");
        testsupport::WriteWholeFile(dir_.Path() / "bin" / "xdg-open",
                                    "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$FAKE_SHOWN\"\n");
        std::filesystem::permissions(dir_.Path() / "bin" / "xdg-open", std::filesystem::perms::owner_all);
        const std::vector<std::string> environment{"SDL_AUDIODRIVER=dummy",
                                                   "PATH=" + (dir_.Path() / "bin").string() + ":" + std::getenv("PATH"),
                                                   "FAKE_SHOWN=" + Shown().string()};
        player_ = std::make_unique<PlayerProcess>(dir_.Path(), arguments, environment);
        ASSERT_TRUE(player_->Connect(port, 60s)) << player_->Log();
        AskOk(*player_, {{"cmd", "pause"}});
        ASSERT_TRUE(WaitFor([&] { return Status().value("/playback/currentPlaylistIdx"_json_pointer, -1) == 0; }, 30s));
    }

    void TearDown() override {
        if (!player_) return;
        AskOk(*player_, {{"cmd", "quit"}});
        EXPECT_EQ(player_->WaitForExit(30s), std::optional<int>(0)) << player_->Log();
    }

    json Status() { return AskOk(*player_, {{"cmd", "status"}}); }
    std::filesystem::path Shown() const { return dir_.Path() / "shown.txt"; }

    // Clicks the centre of a status rectangle [x0, y0, x1, y1] with `button`,
    // holding `modifier` ("" none) around the click as a hand does: the
    // pointer rests there for a drawn frame and the modifier stays down for
    // two frames each side of the click, so a slow frame on a busy machine
    // cannot fold the move, the modifier and the click into one.
    bool ClickRect(const json& rect, const char* button = "1", const std::string& modifier = "") {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        const int x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
        const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
        if (testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}) != 0) return false;
        if (!testsupport::WaitForDrawnFrames(*player_, 1)) return false;
        if (modifier.empty()) return testsupport::RunProgram({"xdotool", "click", button}) == 0;
        if (testsupport::RunProgram({"xdotool", "keydown", modifier}) != 0) return false;
        testsupport::WaitForDrawnFrames(*player_, 2);
        const bool clicked = testsupport::RunProgram({"xdotool", "click", button}) == 0;
        testsupport::WaitForDrawnFrames(*player_, 2);
        return testsupport::RunProgram({"xdotool", "keyup", modifier}) == 0 && clicked;
    }

    // The playlist panel's row rectangle, or the Essential list's card.
    json PlaylistRowRect(int row) {
        for (const json& drawn : Status().value("/review_notes_ui/playlist_rows"_json_pointer, json::array()))
            if (drawn.value("row", -1) == row) return drawn["rect"];
        return nullptr;
    }
    json EssentialCardRect(int row) {
        const json cards = Status().value("/ui_level_ui/essential/shots/cards"_json_pointer, json::array());
        return row < static_cast<int>(cards.size()) ? cards[static_cast<size_t>(row)] : json();
    }

    // Opens the row menu on the rectangle `target` finds and clicks its entry
    // `words`; the menu's entries as they were drawn.
    json ChooseRowMenuEntry(const std::function<json()>& target, const std::string& words) {
        open_status_ = testsupport::StatusWithRowMenuOpen(*player_, target);
        const json entries = open_status_.value("/playlist_row_menu/entries"_json_pointer, json::array());
        EXPECT_TRUE(entries.is_array() && !entries.empty()) << player_->Log();
        EXPECT_TRUE(ClickRect(testsupport::MenuEntryRect(entries, words))) << entries.dump();
        return entries;
    }

    bool TrackBShows(const std::string& path) {
        return WaitFor([&] { return Status().value("/track_b/path"_json_pointer, "") == path; }, 30s);
    }

    json open_status_;  // "status" as last read with the row menu open and still
    testsupport::TempDir dir_;
    std::vector<std::string> paths_;
    std::unique_ptr<PlayerProcess> player_;
};

TEST_F(RowMenusEndToEnd, ThePlaylistRowMenuStartsACompareSelection) {
    // Rows 1 and 2 picked beside the row on screen: B steps through them, the first at once.
    for (const int row : {1, 2}) {
        ASSERT_TRUE(WaitFor([&] { return PlaylistRowRect(row).is_array(); }, 30s));
        ASSERT_TRUE(ClickRect(PlaylistRowRect(row), "1", "ctrl"));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    }
    EXPECT_TRUE(Status().value("/track_b/compare_selection/offered"_json_pointer, false));
    const json entries = ChooseRowMenuEntry([&] { return PlaylistRowRect(2); }, "Compare Selection");
    // While the menu is open "status" places its two compare entries.
    EXPECT_EQ(open_status_.value("/track_b/from_playlist/menu_entry"_json_pointer, json()),
              testsupport::MenuEntryRect(entries, "Compare as B"))
        << entries.dump();
    EXPECT_EQ(open_status_.value("/track_b/compare_selection/menu_entry"_json_pointer, json()),
              testsupport::MenuEntryRect(entries, "Compare Selection"))
        << entries.dump();
    EXPECT_TRUE(TrackBShows(paths_[1])) << Status().value("track_b", json()).dump() << player_->Log();
    EXPECT_TRUE(Status().value("/playback/ab_mode"_json_pointer, false));
    // "status" tells where B stands in the selection it steps through.
    const json selection = Status().value("/track_b/compare_selection"_json_pointer, json());
    EXPECT_EQ(selection.value("shots", json()), json::array({1, 2})) << selection.dump();
    EXPECT_EQ(selection.value("position", -1), 0) << selection.dump();
    EXPECT_TRUE(selection.value("keys_step_selection", false)) << selection.dump();
    EXPECT_EQ(selection.value("last", ""), "selection") << selection.dump();

    // The same menu's clear ends the selection: none of its rows is left for
    // B to step to, and B shows nothing.
    const auto selection_rows = [&] {
        return AskOk(*player_, {{"cmd", "ram-info"}}).value("/clip_traces/compare_selection_rows"_json_pointer, -1);
    };
    EXPECT_EQ(selection_rows(), 2);
    ChooseRowMenuEntry([&] { return PlaylistRowRect(0); }, "Clear Playlist");
    EXPECT_TRUE(WaitFor([&] { return selection_rows() == 0; }, 10s)) << selection_rows();
    EXPECT_TRUE(testsupport::WaitForDrawnFrames(*player_, 5));
    EXPECT_EQ(selection_rows(), 0);
    const json cleared = Status();
    EXPECT_FALSE(cleared.value("/track_b/compare_selection/offered"_json_pointer, true));
    EXPECT_EQ(cleared.value("/playlist_ui/total"_json_pointer, -1), 0);
    EXPECT_EQ(cleared.value("/track_b/path"_json_pointer, "x"), "");
}

TEST_F(RowMenusEndToEnd, TheEssentialShotsListOpensThePlaylistRowMenu) {
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    ASSERT_TRUE(WaitFor([&] { return EssentialCardRect(2).is_array(); }, 30s)) << Status().dump();
    const json entries = ChooseRowMenuEntry([&] { return EssentialCardRect(2); }, "Compare as B");
    std::vector<std::string> words;
    for (const json& entry : entries) words.push_back(entry.value("words", ""));
    for (const char* expected : {"Export This Clip...", "Compare as B", "Compare Selection", "Open Folder", "Copy Path",
                                 "Delete Shot", "Delete notes of this clip..."})
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected << " in " << entries.dump();
    EXPECT_TRUE(TrackBShows(paths_[2])) << Status().value("track_b", json()).dump() << player_->Log();

    ChooseRowMenuEntry([&] { return EssentialCardRect(1); }, "Delete Shot");
    EXPECT_TRUE(WaitFor([&] { return EssentialCardRect(2).is_null() && EssentialCardRect(1).is_array(); }, 30s))
        << "a card per row left: " << Status().value("/ui_level_ui/essential/shots"_json_pointer, json()).dump();
}

// The card's menu acts on its own row, not on the row on screen: its path
// goes to the clipboard, its folder to the file manager, and the export
// window opens for it.
TEST_F(RowMenusEndToEnd, TheEssentialCardsMenuCopiesShowsAndExportsItsShot) {
    if (testsupport::RunProgram({"xclip", "-version"}) != 0) SKIP_MISSING() << "needs xclip";
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    ASSERT_TRUE(WaitFor([&] { return EssentialCardRect(1).is_array(); }, 30s)) << Status().dump();
    const auto card = [&] { return EssentialCardRect(1); };
    const auto clipboard = [] {
        std::string text;
        if (FILE* pipe = popen("xclip -o -selection clipboard 2>/dev/null", "r")) {
            char buffer[4096];
            for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
            pclose(pipe);
        }
        return text;
    };

    ChooseRowMenuEntry(card, "Copy Path");
    EXPECT_TRUE(WaitFor([&] { return clipboard() == paths_[1]; }, 20s)) << clipboard();

    ChooseRowMenuEntry(card, "Open Folder");
    const std::string folder = dir_.Path().string() + "\n";
    EXPECT_TRUE(WaitFor([&] { return testsupport::ReadWholeFile(Shown()) == folder; }, 20s))
        << testsupport::ReadWholeFile(Shown()) << player_->Log();

    ChooseRowMenuEntry(card, "Export This Clip...");
    EXPECT_TRUE(WaitFor([&] { return Status().value("/export_ui/open"_json_pointer, false); }, 20s))
        << Status().value("export_ui", json()).dump();
    EXPECT_EQ(Status().value("/playback/currentPlaylistIdx"_json_pointer, -1), 0) << "the menu loads no row";
}

// A click on a card's decision pill opens its choices and leaves the row on
// screen as it is.
TEST_F(RowMenusEndToEnd, TheEssentialCardsDecisionPillOpensItsChoices) {
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    // Null until the Essential level has drawn its shots list.
    const auto shots = [&] {
        const json list = Status().value("/ui_level_ui/essential/shots"_json_pointer, json());
        return list.is_object() ? list : json::object();
    };
    ASSERT_TRUE(WaitFor([&] { return shots().value("pills", json::array()).size() == 3; }, 30s)) << shots().dump();
    ASSERT_TRUE(ClickRect(shots()["pills"][2]));
    EXPECT_TRUE(WaitFor([&] { return shots().value("popup_open", false); }, 20s)) << shots().dump();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    EXPECT_EQ(Status().value("/playback/currentPlaylistIdx"_json_pointer, -1), 0) << "the pill loaded its row";
}

}  // namespace
