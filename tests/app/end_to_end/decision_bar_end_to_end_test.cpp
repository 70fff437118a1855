// The playlist tab's decision bar on the running player, pressed as a person
// presses it: a click sets the shot on screen, with two shots picked it sets
// both, and each decision reaches the autosave at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/end_to_end/display_in_use.h"
#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

class DecisionBarEndToEnd : public ReviewNotesEndToEnd {
protected:
    // A player with two pending shots, the first on screen.
    std::unique_ptr<PlayerProcess> StartWithTwoShots(const std::vector<std::string>& environment = {}) {
        const json document = {{"current_idx", 0},
                               {"playlist",
                                {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                                 {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
        testsupport::WriteWholeFile(dir_ / "bar.qjl", document.dump());
        auto player = Start(environment);
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "bar.qjl").string()}});
        // The cases click once the loaded playlist's first clip is on screen.
        EXPECT_TRUE(WaitFor(
            [&] {
                const json playback = AskOk(*player, {{"cmd", "status"}})["playback"];
                return playback.value("currentPlaylistIdx", -1) == 0 && !playback.value("viewport_hidden", true) &&
                       !playback.value("transitioning", true);
            },
            30s))
            << player->Log();
        return player;
    }

    // The decisions of the autosaved rows, once they read `wanted`.
    bool AutosavedDecisionsAre(const std::vector<int>& wanted, json& saved) const {
        return WaitFor(
            [&] {
                saved = ReadJsonOr(Autosave());
                if (!saved.is_object() || !saved.contains("playlist") || saved["playlist"].size() != wanted.size())
                    return false;
                for (size_t i = 0; i < wanted.size(); ++i)
                    if (saved["playlist"][i].value("status", 0) != wanted[i]) return false;
                return true;
            },
            30s);
    }
};

TEST_F(DecisionBarEndToEnd, AClickSetsTheShotOnScreenThenBothPickedShotsAndIsAutosaved) {
    auto player = StartWithTwoShots();
    json report;
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            return report["decision_bar"].size() == 3 && report["decision_bar"][2].is_array() &&
                   report["playlist_rows"].size() == 2;
        },
        60s))
        << report.dump() << player->Log();

    ASSERT_TRUE(ClickRect(report["decision_bar"][2]));  // Approved
    json saved;
    EXPECT_TRUE(AutosavedDecisionsAre({1, 0}, saved)) << saved.dump();

    // A decided shot brings the filter chips, which push the rows down: their
    // places are read again once they stand still.
    json before;
    ASSERT_TRUE(WaitFor(
        [&] {
            before = report;
            testsupport::WaitForDrawnFrames(*player, 1);
            report = Report(*player);
            return report["filter_chips"][0].is_array() && report["playlist_rows"] == before["playlist_rows"];
        },
        30s))
        << report.dump();
    // Both rows picked (a click, then Ctrl and a click): Not Approved sets both.
    ASSERT_TRUE(ClickRect(report["playlist_rows"][0]["rect"]));
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keydown", "ctrl"}), 0);
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_TRUE(ClickRect(report["playlist_rows"][1]["rect"]));
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keyup", "ctrl"}), 0);
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_TRUE(ClickRect(report["decision_bar"][0]));  // Not Approved
    EXPECT_TRUE(AutosavedDecisionsAre({2, 2}, saved)) << saved.dump();
    Quit(*player);
}

// Each button's key stands in a cap before its name (its icon where the
// name finds no room), inside the button, so "1 Not Approved" never reads
// as a count beside the counts under it; at both window sizes.
TEST_F(DecisionBarEndToEnd, EachButtonShowsItsKeyInACapBesideItsName) {
    if (testsupport::ShellOutput("command -v Xvfb").empty()) SKIP_MISSING() << "needs Xvfb";
    for (const auto& [width, height] : testsupport::kCheckedWindowSizes) {
        const testsupport::SizedDisplay display(width, height);
        const std::string& size = display.Size();
        SCOPED_TRACE(size);
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        auto player = StartWithTwoShots(display.PlayerEnvironment());
        AskOk(*player, {{"cmd", "set-window-size"}, {"width", width}, {"height", height}});
        json report;
        ASSERT_TRUE(WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(*player, 2);
                report = Report(*player);
                const auto window = testsupport::WindowBox();
                return window && window->w == width && report["decision_bar"].size() == 3 &&
                       report["decision_bar"][2].is_array();
            },
            60s))
            << report.dump();
        ASSERT_EQ(report["decision_bar_keys"].size(), 3u) << report.dump();
        testsupport::KeepScreenGrab(dir_.Path(), "decision_keys_" + size);
        // Too narrow for the words, a button shows its key beside its decision's icon.
        for (size_t i = 0; i < 3; ++i) {
            const json& cap = report["decision_bar_keys"][i];
            const json& column = report["decision_bar"][i];
            ASSERT_TRUE(cap.is_array()) << "column " << i << " has no key cap: " << report.dump();
            EXPECT_GE(cap[0].get<double>(), column[0].get<double>()) << i;
            EXPECT_LE(cap[2].get<double>(), column[2].get<double>()) << i;
            EXPECT_GE(cap[1].get<double>(), column[1].get<double>()) << i;
            EXPECT_LE(cap[3].get<double>(), column[3].get<double>()) << i;
            // A cap for one key, left of the name's middle.
            EXPECT_GT(cap[2].get<double>() - cap[0].get<double>(), 6.0) << i;
            EXPECT_LT(cap[2].get<double>(), (column[0].get<double>() + column[2].get<double>()) / 2) << i;
        }
        Quit(*player);
    }
}

// The Review Notes tab carries the bar with its detail row: the decided
// share follows a click on a column.
TEST_F(DecisionBarEndToEnd, TheNotesTabBarShowsTheDecidedShareAndSetsTheShotOnScreen) {
    auto player = StartWithTwoShots();
    // The tab is clicked once it stands where two drawn frames put it.
    json tab;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json before = tab;
            testsupport::WaitForDrawnFrames(*player, 1);
            tab = Report(*player)["tab"];
            return tab.is_array() && tab == before;
        },
        60s))
        << tab.dump();
    // One xdotool run moves and clicks: the press comes with the move that
    // brought the pointer, as a pen's touch does, and the tab must take it.
    ASSERT_TRUE(ClickRect(tab));
    json bar;
    ASSERT_TRUE(WaitFor(
        [&] {
            bar = Report(*player)["summary_bar"];
            return bar.value("shown", false) && bar["columns"][2].is_array();
        },
        30s))
        << bar.dump() << " the tab clicked at " << tab.dump() << "; pointer events and their frames: "
        << AskOk(*player, {{"cmd", "status"}})["redraw"]["pointer_input"].dump(1) << player->Log();
    EXPECT_EQ(bar["detail"], "0 / 2 shots decided (0%)");
    EXPECT_TRUE(bar["strip"].is_array() && bar["detail_rect"].is_array()) << bar.dump();
    EXPECT_EQ(bar["active"], 0) << "the shot on screen is pending";
    EXPECT_EQ(bar["tooltips"][2], "Set the shot on screen to Approved (its key also moves to the next shot)");
    ASSERT_TRUE(ClickRect(bar["columns"][2]));
    ASSERT_TRUE(
        WaitFor([&] { return (bar = Report(*player)["summary_bar"])["detail"] == "1 / 2 shots decided (50%)"; }, 30s))
        << bar.dump();
    EXPECT_EQ(bar["active"], 1);
    json saved;
    EXPECT_TRUE(AutosavedDecisionsAre({1, 0}, saved)) << saved.dump();
    Quit(*player);
}

// The decision filter chips stay away while every shot is pending, come
// once a shot is decided, and a chip keeps only its shots in the list.
TEST_F(DecisionBarEndToEnd, FilterChipsComeWithADecisionAndFilterTheList) {
    auto player = StartWithTwoShots();
    json report;
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            return report["decision_bar"].size() == 3 && report["playlist_rows"].size() == 2;
        },
        60s))
        << report.dump();
    ASSERT_EQ(report["filter_chips"].size(), 4u) << report.dump();
    EXPECT_TRUE(report["filter_chips"][0].is_null()) << "no chips while every shot is pending";
    EXPECT_EQ(report["filter_word"], "all");

    ASSERT_TRUE(ClickRect(report["decision_bar"][2]));  // the shot on screen: Approved
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["filter_chips"][3].is_array(); }, 30s))
        << report.dump();
    ASSERT_TRUE(ClickRect(report["filter_chips"][3]));  // Approved
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            return report["filter_word"] == "approved" && report["playlist_rows"].size() == 1;
        },
        30s))
        << report.dump();
    EXPECT_EQ(report["playlist_rows"][0]["row"], 0) << "only the approved shot stays";
    ASSERT_TRUE(ClickRect(report["filter_chips"][1]));  // Pending
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            return report["filter_word"] == "pending" && report["playlist_rows"].size() == 1 &&
                   report["playlist_rows"][0]["row"] == 1;
        },
        30s))
        << report.dump();
    Quit(*player);
}

// The panel's trace names what the Playlist tab shows: the search field with
// its drawn placeholder, the drop strip under the rows, and the counts once
// a search narrows the list (rows can no longer be dragged then).
TEST_F(DecisionBarEndToEnd, TheTraceReportsTheSearchFieldTheDropStripAndTheNarrowedCounts) {
    auto player = StartWithTwoShots();
    json trace;
    const auto view = [&] {
        trace = AskOk(*player, {{"cmd", "status"}})["playlist_ui"];
        return trace["views"].empty() ? json::object() : trace["views"][0];
    };
    json shown;
    ASSERT_TRUE(WaitFor([&] { return (shown = view())["rows"].size() == 2 && shown["drop"].is_array(); }, 60s))
        << trace.dump() << player->Log();
    EXPECT_EQ(shown["window"], "Media & Session");
    EXPECT_TRUE(shown["search"].is_array());
    EXPECT_GE(shown["drop"][1].get<double>(), shown["rows"][1]["box"][3].get<double>()) << "the strip follows the rows";
    EXPECT_EQ(trace["total"], 2);
    EXPECT_TRUE(trace["drag_allowed"].get<bool>());

    ASSERT_TRUE(ClickRect(shown["search"]));
    testsupport::WaitForDrawnFrames(*player, 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "sh020"}), 0);
    ASSERT_TRUE(WaitFor([&] { return (shown = view())["rows"].size() == 1; }, 30s)) << trace.dump();
    EXPECT_EQ(shown["rows"][0]["index"], 1);
    EXPECT_EQ(trace["shown"], 1);
    EXPECT_FALSE(trace["drag_allowed"].get<bool>());
    Quit(*player);
}

}  // namespace
