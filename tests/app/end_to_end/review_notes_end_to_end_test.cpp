// The Review Notes tab of the running player, used the way a reviewer does:
// one card per shot with its decision, passage and paint-overs; a note typed
// into a card takes the timeline's marked passage, is autosaved and is there
// again after a restart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

json ReadJsonOr(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return json();
    return json::parse(testsupport::ReadWholeFile(path), nullptr, false);
}

class ReviewNotesEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe = testsupport::FFmpegRecipe(
            {"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
             testsupport::kSampleOut});
        for (const char* name : {"sh010_v001.mp4", "sh020_v002.mp4", "Shot.mp4", "shot.mp4"})
            ASSERT_TRUE(testsupport::CopySharedSample("review_notes_clip.mp4", recipe, dir_ / name));
    }

    std::unique_ptr<PlayerProcess> Start() {
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        auto player = std::make_unique<PlayerProcess>(dir_.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)});
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        return player;
    }

    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    static json Report(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("review_notes_ui", json::object());
    }

    // Clicks the centre of a rectangle of the report (main-window pixels).
    static bool ClickRect(const json& rect, const char* button = "1") {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        const int x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
        const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
        return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", button}) == 0;
    }

    // Opens the tab and waits for its cards.
    json OpenTab(PlayerProcess& player, size_t cards) {
        json report;
        EXPECT_TRUE(WaitFor(
            [&] {
                report = Report(player);
                if (report.value("shown", false) && report["cards"].size() == cards) return true;
                ClickRect(report.value("tab", json()));
                return false;
            },
            60s))
            << report.dump() << player.Log();
        return report;
    }

    std::string Media(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path Autosave() const { return dir_ / "profile" / "DovraneReview" / "autosave.qjl"; }

    testsupport::TempDir dir_;
};

TEST_F(ReviewNotesEndToEnd, ATypedNoteTakesTheMarkedPassageAndSurvivesARestart) {
    const json drawing = {{"points", {{{"x", 0.2}, {"y", 0.2}}, {{"x", 0.6}, {"y", 0.5}}}},
                          {"color", {1.0, 0.0, 0.0, 1.0}},
                          {"size", 8.0}};
    const json document = {
        {"current_idx", 0},
        {"playlist",
         {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"status", 1}},
          {{"path", Media("sh020_v002.mp4")},
           {"is_video", true},
           {"notes", "Grain is too strong"},
           {"note_in", 2},
           {"note_out", 6},
           {"annotations", {{"3", {{"strokes", {drawing}}}}}}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    {
        auto player = Start();
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
        json report = OpenTab(*player, 2);
        const json first = report["cards"][0], second = report["cards"][1];
        EXPECT_EQ(first.value("title", ""), "sh010 \u00b7 v001") << report.dump();
        EXPECT_EQ(first.value("status", -1), 1);
        EXPECT_EQ(second.value("passage", ""), "1003-1007") << "the passage, shown from the first frame number";
        EXPECT_EQ(second["paint_overs"], json::array({3}));
        EXPECT_NE(second.value("summary", "").find("1 drawing"), std::string::npos) << second.dump();

        // Frames 5 to 20 marked on the timeline: the new note of the clip on screen takes them.
        AskOk(*player, {{"cmd", "set-in"}, {"frame", 5}});
        AskOk(*player, {{"cmd", "set-out"}, {"frame", 20}});
        ASSERT_TRUE(ClickRect(first["editor"]));
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Softer grain"}), 0);
        ASSERT_TRUE(WaitFor(
            [&] {
                const json saved = ReadJsonOr(Autosave());
                return saved.is_object() && saved["playlist"][0].value("notes", "") == "Softer grain";
            },
            60s))
            << testsupport::ReadWholeFile(Autosave()) << player->Log();
        const json saved = ReadJsonOr(Autosave())["playlist"][0];
        EXPECT_EQ(saved.value("note_in", -1), 5) << saved.dump();
        EXPECT_EQ(saved.value("note_out", -1), 20);
        report = Report(*player);
        EXPECT_EQ(report["cards"][0].value("passage", ""), "1006-1021") << report.dump();
        EXPECT_EQ(report["cards"][0].value("note", ""), "Softer grain");
        Quit(*player);
    }
    // The next run reads the autosave back: the card shows the note again.
    std::filesystem::copy_file(Autosave(), dir_ / "again.qjl");
    {
        auto player = Start();
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "again.qjl").string()}});
        const json report = OpenTab(*player, 2);
        EXPECT_EQ(report["cards"][0].value("note", ""), "Softer grain") << report.dump();
        EXPECT_EQ(report["cards"][0].value("passage", ""), "1006-1021");
        EXPECT_EQ(report["cards"][1].value("note", ""), "Grain is too strong");
        Quit(*player);
    }
}

// Two files whose names differ only in letter case are two clips: deleting the
// notes of one, after the question, leaves the other's note alone.
TEST_F(ReviewNotesEndToEnd, DeletingAClipsNotesAsksFirstAndSparesAFileNamedAlikeButForCase) {
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("Shot.mp4")}, {"is_video", true}, {"notes", "Remove the boom"}},
                             {{"path", Media("shot.mp4")}, {"is_video", true}, {"notes", "Keep this one"}}}}};
    testsupport::WriteWholeFile(dir_ / "case.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "case.qjl").string()}});
    json report;
    const auto entry_rect = [&](const std::string& words) {
        const json menu = report.value("row_menu", json());
        if (!menu.is_object()) return json();
        for (const json& entry : menu.value("entries", json::array()))
            if (entry.value("words", "") == words) return entry["rect"];
        return json();
    };
    // Menus and questions size and place themselves during their first
    // frames: each is clicked once its rectangle stands still.
    json seen;
    const auto still = [&](const json& rect) {
        const bool same = !rect.is_null() && rect == seen;
        seen = rect;
        return same;
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            if (still(entry_rect("Delete notes of this clip..."))) return true;
            if (report.value("row_menu", json()).is_null())
                for (const json& row : report["playlist_rows"])
                    if (row.value("row", -1) == 0) ClickRect(row["rect"], "3");
            return false;
        },
        60s))
        << report.dump() << player->Log();
    ASSERT_TRUE(ClickRect(entry_rect("Delete notes of this clip...")));
    seen = json();
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            return report["delete_question"].value("shown", false) && still(report["delete_question"]["delete"]);
        },
        30s))
        << report.dump();
    ASSERT_TRUE(ClickRect(report["delete_question"]["delete"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            const json saved = ReadJsonOr(Autosave());
            return saved.is_object() && saved["playlist"].size() == 2 &&
                   saved["playlist"][0].value("notes", "") == "";
        },
        30s))
        << testsupport::ReadWholeFile(Autosave()) << player->Log();
    EXPECT_EQ(ReadJsonOr(Autosave())["playlist"][1].value("notes", ""), "Keep this one");
    EXPECT_NE(player->Log().find("[Notes] deleted 1 note of " + Media("Shot.mp4")), std::string::npos) << player->Log();
    report = OpenTab(*player, 2);
    EXPECT_EQ(report["cards"][0].value("note", "x"), "");
    EXPECT_EQ(report["cards"][1].value("note", ""), "Keep this one");
    Quit(*player);
}

}  // namespace
