// Finish Review on the running player without a tracker site: the File
// menu's entry asks about the shot without a decision, "Finish Anyway" saves
// the playlist, the review-finished event says nothing was published, and the
// export offer writes the notes as CSV where the file dialog answered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/tracker_events.h"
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

// Fixture for the tests that drive a real player. A test starts it with Start, acts through clicks
// and IPC commands, and reads the outcome back from the "status" reply. A click or a background
// job takes effect some frames later, so the tests poll with WaitFor instead of checking at once.
class FinishReviewEndToEnd : public ::testing::Test {
protected:
    // A fatal failure in here keeps googletest from running the test body, so a test can count on
    // both clips being in dir_.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        // Two seconds at 24 frames a second, 48 frames in all, of a small H.264 test pattern. Both
        // clips come from the same recipe and sample name, so they differ only in their file
        // names.
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        for (const char* name : {"sh010_v001.mp4", "sh020_v002.mp4"})
            ASSERT_TRUE(testsupport::CopySharedSample("review_notes_clip.mp4", recipe, dir_ / name));
    }

    // `launch_files` come first on the command line.
    std::unique_ptr<PlayerProcess> Start(const std::vector<std::string>& environment,
                                         std::vector<std::string> launch_files = {}) {
        // The port is picked here and passed on the command line, so the test knows where to
        // connect without reading it back from the player.
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        launch_files.insert(launch_files.end(), {"--ipc-port", std::to_string(port)});
        auto player = std::make_unique<PlayerProcess>(dir_.Path(), launch_files, environment);
        // An ASSERT cannot stand in a function that returns a value, so a failed connection is
        // recorded and the player is still returned, with its log in the message.
        EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
        // A borrowed pointer: the returned unique_ptr owns the player and has to outlive the
        // clicks. A second Start would turn the clicks to the newer player.
        clicked_ = player.get();
        return player;
    }

    // Asks the player to leave and waits for it. The comparison is with an optional holding 0, so
    // an empty result fails just as a nonzero exit code does. Tests that read the settings file do
    // so after this call, when the player has finished writing.
    void Quit(PlayerProcess& player) {
        AskOk(player, {{"cmd", "quit"}});
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    // Clicks the centre of a rectangle the player reported (main-window
    // pixels) as a hand does: the pointer rests there before the click.
    bool ClickRect(const json& rect) {
        // The reported rectangle counts from the window's corner while the pointer moves in screen
        // pixels, so the window's place is looked up for this click and added. A null rectangle,
        // as a control not yet drawn gives, returns false without a click, which lets callers poll
        // with it.
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4 || clicked_ == nullptr) return false;
        // With the window at x 100 and a rectangle from 10 to 31, the middle 20.5 rounds to 21 and
        // the click lands at 121.
        const int x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
        const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
        testsupport::HoverAndClick(*clicked_, x, y);
        // True says that the click was sent, not that the player reacted to it; callers wait for
        // the change they expect.
        return true;
    }

    std::string Media(const std::string& name) const { return (dir_ / name).string(); }

    // The dialog's part of the status, or an empty object when there is none. Looking up "stage"
    // or "buttons" in that empty object yields null, which compares unequal or contains nothing,
    // so a polling test simply tries again.
    static json Finish(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}})["ui_level_ui"].value("finish_review", json::object());
    }

    // Waits for the dialog to show the button, then clicks it.
    bool ClickFinishButton(PlayerProcess& player, const std::string& label) {
        // Kept outside the lambda so that the click uses the rectangle from the very reply in
        // which the button was found, and so that a timeout can print the last state seen.
        json state;
        if (!WaitFor([&] { return (state = Finish(player))["buttons"].contains(label); }, 30s)) {
            ADD_FAILURE() << "no button " << label << ": " << state.dump();
            return false;
        }
        return ClickRect(state["buttons"][label]);
    }

    // File, then "Finish Review..." where the menu drew it.
    bool ChooseFinishReview(PlayerProcess& player) {
        // The menu's title has to be clicked first: the entry's rectangle is waited for below and
        // becomes an array only once the menu is drawn. SettledRect is used so that the click does
        // not aim at a title that is still moving.
        const json file_menu = testsupport::SettledRect(
            player, [](json& status) { return testsupport::MenuBarItemHolding(status, "File", -1.0, 1.0); });
        if (clicked_ == nullptr || !testsupport::HoverAndClickCorners(*clicked_, file_menu)) return false;
        json item;
        if (!WaitFor([&] { return (item = Finish(player)["menu_item"]).is_array(); }, 30s)) return false;
        return ClickRect(item);
    }

    // A stand-in file dialog that answers with `answer`, or later with what
    // the file "answer" then holds.
    std::vector<std::string> ZenityAnswering(const std::filesystem::path& answer) {
        // The script is named zenity and its folder goes first in PATH, so a lookup by name finds
        // it before an installed one. The returned setting has to be passed to Start, as it
        // reaches only a player launched with it.
        std::filesystem::create_directories(dir_ / "bin");
        Answer(answer);
        // The script reads the answer file at the time it runs, so a later call to Answer changes
        // what a running player gets. The path stands in single quotes, which allows spaces in it
        // but not a single quote.
        testsupport::WriteWholeFile(dir_ / "bin" / "zenity", "#!/bin/sh\ncat '" + (dir_ / "answer").string() + "'\n");
        // A newly written file has no execute permission, and without it the script could not be
        // run as a program.
        std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
        // The old PATH stays behind the new folder because the script itself needs cat and the
        // player may start other programs.
        return {"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")};
    }

    // The newline matches what zenity prints after a chosen path.
    void Answer(const std::filesystem::path& path) {
        testsupport::WriteWholeFile(dir_ / "answer", path.string() + "\n");
    }

    // File, then the first entry holding `word`, each where "status" puts it.
    bool ChooseFileEntry(const std::string& word) {
        return clicked_ != nullptr && testsupport::ChooseMenuBarEntry(*clicked_, "File", word);
    }

    testsupport::TempDir dir_;
    PlayerProcess* clicked_ = nullptr;  // the player last started, which the clicks reach
};

// Follows the dialog through its stages in order: idle, confirm, export_offer and idle again.
TEST_F(FinishReviewEndToEnd, WithoutATrackerItConfirmsSavesSendsTheEventAndOffersTheNotesFile) {
    // The first shot has status 1 and a note, the second has no status. That gives the count of 1
    // in the question, and the note and "Approved" are what the CSV is searched for at the end.
    const json document = {
        {"current_idx", 0},
        {"playlist",
         {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"status", 1}, {"notes", "Warm up the key light"}},
          {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "finish.qjl", document.dump());
    auto player = Start(ZenityAnswering(dir_ / "notes.csv"));
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "finish.qjl").string()}});
    // Both rows are awaited before finishing, because the question counts the shots of the loaded
    // playlist.
    ASSERT_TRUE(WaitFor([&] { return AskOk(*player, {{"cmd", "status"}})["media_notes"]["rows"].size() == 2; }, 60s));
    json state = Finish(*player);
    EXPECT_EQ(state["stage"], "idle") << state.dump();
    EXPECT_TRUE(state["buttons"].empty());

    ASSERT_TRUE(ChooseFinishReview(*player)) << Finish(*player).dump() << player->Log();
    // The stage and a non-empty text are awaited together, as the text is compared right after.
    ASSERT_TRUE(WaitFor([&] { return (state = Finish(*player))["stage"] == "confirm" && !state["text"].empty(); }, 30s))
        << state.dump();
    EXPECT_EQ(state["text"], "1 shot without a decision. Their notes and statuses are not sent.");
    EXPECT_TRUE(state["buttons"].contains("Go Back"));
    ASSERT_TRUE(ClickFinishButton(*player, "Finish Anyway"));

    std::vector<json> events;
    // The event is compared as a whole object, so an added or missing field fails as well as a
    // wrong value. Its note count is 0 although the playlist holds a note, because nothing was
    // published.
    const json finished = testsupport::AwaitTrackerEvent(*player, events, "review-finished");
    EXPECT_EQ(
        finished,
        (json{{"event", "review-finished"}, {"published", false}, {"notes", 0}, {"statuses", 0}, {"not_linked", 0}}));
    ASSERT_TRUE(
        WaitFor([&] { return (state = Finish(*player))["text"] == "Review saved. Export the review notes?"; }, 30s))
        << state.dump();
    EXPECT_EQ(state["stage"], "export_offer");
    for (const char* label : {"PDF", "CSV", "HTML", "Not Now"}) EXPECT_TRUE(state["buttons"].contains(label)) << label;

    ASSERT_TRUE(ClickFinishButton(*player, "CSV"));
    EXPECT_TRUE(WaitFor([&] { return Finish(*player)["stage"] == "idle"; }, 30s));
    // The export's own event comes before the file is read. The default of false makes an event
    // without "ok" fail.
    const json exported = testsupport::AwaitTrackerEvent(*player, events, "notes-file-exported");
    EXPECT_EQ(exported.value("ok", false), true) << exported.dump();
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir_ / "notes.csv"); }, 30s)) << player->Log();
    const std::string csv = testsupport::ReadWholeFile(dir_ / "notes.csv");
    EXPECT_NE(csv.find("Warm up the key light"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Approved"), std::string::npos) << csv;
    EXPECT_NE(player->Log().find("[Review] finish: the playlist is saved"), std::string::npos);
    Quit(*player);
}

// With every shot decided, the Review Notes tab's Finish Review button saves
// and sends the review-finished event, then offers the notes file. The
// playlist given on the command line is the file it saves to.
TEST_F(FinishReviewEndToEnd, TheNotesTabsButtonFinishesADecidedReview) {
    // Both shots carry a status, 1 and 2, so there is nothing to ask about: the finish goes to the
    // export offer without the confirm stage, and the test clicks no "Finish Anyway".
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"status", 1}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"status", 2}}}}};
    testsupport::WriteWholeFile(dir_ / "decided.qjl", document.dump());
    auto player = Start({}, {(dir_ / "decided.qjl").string()});
    const auto notes = [&] { return AskOk(*player, {{"cmd", "status"}}).value("review_notes_ui", json::object()); };
    json report;
    // The tab may be missing or hidden in the first frames. Until the button has a rectangle, each
    // pass clicks the tab; ClickRect's result is ignored on purpose, since it returns false while
    // there is no tab to click.
    ASSERT_TRUE(WaitFor(
        [&] {
            report = notes();
            if (report.value("shown", false) && report["finish_review"].is_array()) return true;
            ClickRect(report.value("tab", json()));
            return false;
        },
        60s))
        << report.dump() << player->Log();
    // The button's place is reported under two keys, and both have to name the same rectangle.
    EXPECT_EQ(report["finish_review"], report["tracker"]["finish"]);
    ASSERT_TRUE(ClickRect(report["finish_review"]));
    std::vector<json> events;
    const json finished = testsupport::AwaitTrackerEvent(*player, events, "review-finished");
    // The default is true, so an event that lacks the field fails too.
    EXPECT_EQ(finished.value("published", true), false) << finished.dump();
    json state;
    EXPECT_TRUE(WaitFor([&] { return (state = Finish(*player))["stage"] == "export_offer"; }, 30s)) << state.dump();
    EXPECT_NE(player->Log().find("[Review] finish: the playlist is saved"), std::string::npos) << player->Log();
    // The save must leave both shots in the launch file; that a save took place is what the log
    // line checked above shows.
    EXPECT_EQ(
        json::parse(testsupport::ReadWholeFile(dir_ / "decided.qjl"), nullptr, false).value("playlist", json()).size(),
        2u);
    ASSERT_TRUE(ClickFinishButton(*player, "Not Now"));
    EXPECT_TRUE(WaitFor([&] { return Finish(*player)["stage"] == "idle"; }, 30s));
    Quit(*player);
}

// File > Export Playlist with Images... writes the open playlist into the
// chosen folder under its own name, its note picture in the images folder
// beside it; a second hand-off into the same folder takes the next name.
TEST_F(FinishReviewEndToEnd, ExportPlaylistWithImagesHandsTheFileAndItsPictureIntoTheChosenFolder) {
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "48x32", "3", "--fill:color=1,0.5,0", "48x32", "-d",
                                       "uint8", "-o", (dir_ / "ref.png").string()}),
              0);
    // A single shot with one note: the row that the picture is attached to by its index 0 below.
    const json document = {
        {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"notes", "See the ref"}}}}};
    testsupport::WriteWholeFile(dir_ / "handoff.qjl", document.dump());
    auto player = Start(ZenityAnswering(dir_ / "to_vendor"));
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "handoff.qjl").string()}});
    AskOk(*player, {{"cmd", "note-attach"}, {"row", 0}, {"path", (dir_ / "ref.png").string()}});
    // The attach runs in the background: saved elsewhere until the row holds the picture.
    json scratch;
    // Each pass saves over handoff.qjl itself and reads it back. Parsing without exceptions turns
    // a half-written file into a value that is no object, so the pass fails and the next one tries
    // again.
    ASSERT_TRUE(WaitFor(
        [&] {
            AskOk(*player, {{"cmd", "save-playlist"}, {"path", (dir_ / "handoff.qjl").string()}});
            scratch = json::parse(testsupport::ReadWholeFile(dir_ / "handoff.qjl"), nullptr, false);
            return scratch.is_object() && !scratch["playlist"][0].value("attachments", json::array()).empty();
        },
        30s))
        << scratch.dump() << player->Log();
    // The picture's checksum names its file in the exported folder, so it is needed to build the
    // path expected below.
    const std::string sha = scratch["playlist"][0]["attachments"][0].value("sha256", "");

    ASSERT_TRUE(ChooseFileEntry("Images")) << player->Log();
    // The names derive from the playlist's own: handoff.qjl lands in the chosen folder, and its
    // pictures in handoff_attachments beside it.
    const std::filesystem::path written = dir_ / "to_vendor" / "handoff.qjl";
    const std::filesystem::path picture = dir_ / "to_vendor" / "handoff_attachments" / (sha + ".png");
    // Both files are awaited, so the test does not depend on which is written first.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(written) && std::filesystem::exists(picture); }, 30s))
        << player->Log();
    const json handed = json::parse(testsupport::ReadWholeFile(written), nullptr, false);
    EXPECT_EQ(handed["playlist"][0]["notes"], "See the ref");
    // The path in the file is relative to the playlist, so the folder can be moved or sent as a
    // whole.
    EXPECT_EQ(handed["playlist"][0]["attachments"][0]["file"], "handoff_attachments/" + sha + ".png");
    // The bytes have to be equal: the picture is copied, not encoded again.
    EXPECT_EQ(testsupport::ReadWholeFile(picture), testsupport::ReadWholeFile(dir_ / "ref.png"));

    ASSERT_TRUE(ChooseFileEntry("Images"));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(dir_ / "to_vendor" / "handoff (2).qjl"); }, 30s))
        << player->Log();
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(written), nullptr, false), handed) << "the first is kept";
    // This export is separate from the Finish Review dialog, which must not have moved from its
    // idle stage.
    EXPECT_EQ(AskOk(*player, {{"cmd", "status"}})["ui_level_ui"]["finish_review"]["stage"], "idle");
    Quit(*player);
}

// The viewer watermark switched on from the toolbar's W button: the custom
// label is tiled over the picture, and the choice is kept for the next run.
class ViewerWatermarkEndToEnd : public FinishReviewEndToEnd {};

TEST_F(ViewerWatermarkEndToEnd, TheToolbarButtonTilesTheLabelOverThePictureAndIsKept) {
    const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    // Written before Start, so that the player begins with these settings. No "show_watermark" is
    // given, and the overlay is expected to start switched off; position mode 2 is the one
    // reported as "tiled" below.
    testsupport::WriteWholeFile(
        profile / "session_config.json",
        json{{"watermark_source", 1}, {"watermark_custom_text", "FOR REVIEW ONLY"}, {"watermark_pos_mode", 2}}.dump());
    auto player = Start({});
    AskOk(*player, {{"cmd", "open"}, {"path", Media("sh010_v001.mp4")}});
    json mark;
    ASSERT_TRUE(WaitFor(
        [&] {
            mark = AskOk(*player, {{"cmd", "status"}})["watermark"];
            // The array check comes first: until the button is drawn the pass ends there, before
            // "enabled" is read as a bool, which would throw on a null.
            return mark["button"].is_array() && !mark["enabled"].get<bool>();
        },
        60s))
        << mark.dump() << player->Log();
    EXPECT_FALSE(mark["drawn"].get<bool>());
    // A copy, because the polls below overwrite the status it came from, and the button is needed
    // again for the right click.
    const json button = mark["button"];

    ASSERT_TRUE(ClickRect(button));
    ASSERT_TRUE(WaitFor(
        [&] {
            return (mark = AskOk(*player, {{"cmd", "status"}})["watermark"])["drawn"] == true;
        },
        30s))
        << mark.dump();
    EXPECT_EQ(mark["text"], "FOR REVIEW ONLY");
    EXPECT_EQ(mark["pos_mode"], "tiled");
    EXPECT_TRUE(mark["rect"].is_null()) << "tiled marks have an area, not a place";
    EXPECT_GT(mark["tiles"].get<int>(), 4);
    // This rectangle is x, y, width and height, unlike the mark's and the buttons', which are
    // left, top, right and bottom. The sums below depend on that difference.
    const json picture = AskOk(*player, {{"cmd", "status"}})["viewport"]["picture_rect"];
    ASSERT_TRUE(mark["tile_area"].is_array() && picture.is_array());
    EXPECT_GE(mark["tile_area"][0].get<double>(), picture[0].get<double>() - 1) << "tiles stay on the picture";
    // A still picture is laid out once, not every frame.
    const int64_t layouts = mark["tile_layouts"].get<int64_t>();
    // Five more frames are drawn and the layout counter must stand exactly where it was.
    testsupport::WaitForDrawnFrames(*player, 5);
    EXPECT_EQ(AskOk(*player, {{"cmd", "status"}})["watermark"]["tile_layouts"].get<int64_t>(), layouts);

    // A right click on the button opens the popover above it; its picker puts
    // the mark in the bottom-right cell, fixed.
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    ASSERT_EQ(
        testsupport::RunProgram(
            {"xdotool", "mousemove",
             std::to_string(window->x + static_cast<int>((button[0].get<double>() + button[2].get<double>()) / 2)),
             std::to_string(window->y + static_cast<int>((button[1].get<double>() + button[3].get<double>()) / 2))}),
        0);
    // The pointer rests for two drawn frames, so the player knows it is over the button when the
    // right click, button 3, arrives.
    testsupport::WaitForDrawnFrames(*player, 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "3"}), 0);
    json popover;
    ASSERT_TRUE(WaitFor(
        [&] {
            popover = AskOk(*player, {{"cmd", "status"}})["watermark"]["popover"];
            return popover.value("open", false);
        },
        30s))
        << popover.dump();
    // Screen y grows downwards, so the popover's bottom edge has to be less than the button's top.
    EXPECT_LT(popover["window"][3].get<double>(), button[1].get<double>()) << "it opens above the button";
    // The rectangles are read again after a few more frames, so the clicks go where the popover
    // came to rest and not where it first appeared.
    testsupport::WaitForDrawnFrames(*player, 3);
    popover = AskOk(*player, {{"cmd", "status"}})["watermark"]["popover"];
    ASSERT_TRUE(ClickRect(popover["modes"][0]));
    ASSERT_TRUE(WaitFor([&] { return AskOk(*player, {{"cmd", "status"}})["watermark"]["pos_mode"] == "fixed"; }, 30s));
    testsupport::WaitForDrawnFrames(*player, 3);
    // The change of mode takes controls away, so the rectangles read before it no longer hold for
    // the next click.
    popover = AskOk(*player, {{"cmd", "status"}})["watermark"]["popover"];
    EXPECT_TRUE(popover["angle"].is_null()) << "no tile sliders outside tiled mode";
    // The nine cells count from 0, row by row: 8 is 2 * 3 + 2, the last row's last cell, as 4 is
    // the centre.
    ASSERT_TRUE(ClickRect(popover["cells"][8])) << popover.dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            mark = AskOk(*player, {{"cmd", "status"}})["watermark"];
            // The mark is drawn before the toolbar: it moves on the frame after the click.
            return mark["cell"] == 8 && mark["drawn"] == true && mark["tiles"] == 0 && mark["rect"].is_array() &&
                   mark["rect"][0].get<double>() > picture[0].get<double>() + picture[2].get<double>() / 2;
        },
        30s))
        << mark.dump();
    EXPECT_EQ(mark["cell_label"], "Bottom Right");
    EXPECT_EQ(mark["fixed_pos"], 3) << "a corner cell also names the older fixed place";
    // For a picture at x 100 and 800 wide, the mark's right edge is expected at 885, give or take
    // 2 px.
    EXPECT_NEAR(mark["rect"][2].get<double>(), picture[0].get<double>() + picture[2].get<double>() - 15, 2.0)
        << "15 px from the picture's right edge: " << mark.dump() << picture.dump();
    Quit(*player);

    const json saved = json::parse(testsupport::ReadWholeFile(profile / "session_config.json"), nullptr, false);
    EXPECT_EQ(saved.value("show_watermark", false), true) << saved.dump();
    // The default of -1 differs from the expected 0, so a missing key is not taken for fixed mode.
    EXPECT_EQ(saved.value("watermark_pos_mode", -1), 0);
    EXPECT_EQ(saved.value("watermark_cell", -1), 8);
}

// "Watermark Settings..." of the viewer's right-click menu opens the small
// window of every watermark setting: while the overlay is off it offers only
// the switch; switched on, Browse picks a logo picture, which the viewer then
// draws in the centre cell, 150 px wide at scale 1, and the settings file keeps.
TEST_F(ViewerWatermarkEndToEnd, TheSettingsWindowPicksALogoThatTheViewerDraws) {
    const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    // Type 1 is the one reported as "logo" and cell 4 as "Center". Full opacity matters for the
    // screen check at the end, where the logo has to show as plain white over the picture.
    testsupport::WriteWholeFile(
        profile / "session_config.json",
        json{{"watermark_type", 1}, {"watermark_pos_mode", 0}, {"watermark_cell", 4}, {"watermark_opacity", 1.0}}
            .dump());
    const std::filesystem::path logo = dir_ / "logo.png";
    // A plain white picture twice as wide as high, so 150 px of width must give 150 * 32 / 64 = 75
    // px of height.
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", "--pattern", "constant:color=1,1,1", "64x32", "3", "-d", "uint8", "-o", logo.string()}),
              0);
    auto player = Start(ZenityAnswering(logo));
    AskOk(*player, {{"cmd", "open"}, {"path", Media("sh010_v001.mp4")}});
    json picture;
    // The right click below aims at the middle of the picture, so the picture needs a real width
    // first.
    ASSERT_TRUE(WaitFor(
        [&] {
            picture = AskOk(*player, {{"cmd", "status"}})["viewport"]["picture_rect"];
            return picture.is_array() && picture[2].get<double>() > 0;
        },
        60s));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    const auto menu = [&] { return AskOk(*player, {{"cmd", "status"}})["viewport"]["context_menu"]; };
    // Menu rows report named edges, x0 to y1, instead of an array, so ClickRect cannot take them.
    // The window's place was read once above, so the window must stay where it is.
    const auto centre_of = [&](const json& item) {
        return std::pair<int, int>{
            window->x + static_cast<int>((item["x0"].get<double>() + item["x1"].get<double>()) / 2),
            window->y + static_cast<int>((item["y0"].get<double>() + item["y1"].get<double>()) / 2)};
    };
    testsupport::RunProgram(
        {"xdotool", "mousemove",
         std::to_string(window->x + static_cast<int>(picture[0].get<double>() + picture[2].get<double>() / 2)),
         std::to_string(window->y + static_cast<int>(picture[1].get<double>() + picture[3].get<double>() / 2))});
    testsupport::WaitForDrawnFrames(*player, 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "3"}), 0);
    // The menu is placed in its second frame: its rows are read once they stand still.
    json items, before;
    ASSERT_TRUE(WaitFor(
        [&] {
            before = items;
            testsupport::WaitForDrawnFrames(*player, 1);
            items = menu()["items"];
            return items.contains("Watermark") && before == items;
        },
        30s))
        << items.dump();
    const auto [sub_x, sub_y] = centre_of(items["Watermark"]);
    // Resting on the submenu's row opens it.
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(sub_x - 20), std::to_string(sub_y)});
    testsupport::WaitForDrawnFrames(*player, 2);
    // The pointer comes to rest 20 px to the left first and then moves to the middle, so the row
    // sees it move between drawn frames.
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(sub_x), std::to_string(sub_y)});
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(*player, 1);
            return (items = menu()["items"]).contains("Watermark Settings...");
        },
        30s))
        << sub_x << "," << sub_y << " window " << window->x << "," << window->y << " " << items.dump();
    const auto [item_x, item_y] = centre_of(items["Watermark Settings..."]);
    testsupport::HoverAndClick(*player, item_x, item_y);

    json settings;
    // Stores the reply in `settings` as well as returning it, so the checks after a wait look at
    // the state that ended it.
    const auto settings_window = [&] {
        return settings = AskOk(*player, {{"cmd", "status"}})["watermark"]["settings_window"];
    };
    ASSERT_TRUE(WaitFor([&] { return settings_window().value("open", false); }, 30s)) << settings.dump();
    EXPECT_TRUE(settings["controls"].contains("Enable Watermark Overlay"));
    EXPECT_FALSE(settings["controls"].contains("Watermark Type")) << "while off only the switch shows";
    ASSERT_TRUE(ClickRect(settings["controls"]["Enable Watermark Overlay"]));
    ASSERT_TRUE(WaitFor([&] { return settings_window()["controls"].contains("Browse..."); }, 30s)) << settings.dump();
    EXPECT_FALSE(settings["controls"].contains("Content Source")) << "a logo has no text source";
    EXPECT_TRUE(settings["controls"].contains("Fixed Position"));
    ASSERT_TRUE(ClickRect(settings["controls"]["Browse..."]));

    json mark;
    ASSERT_TRUE(WaitFor(
        [&] {
            mark = AskOk(*player, {{"cmd", "status"}})["watermark"];
            return mark["has_logo"] == true && mark["drawn"] == true;
        },
        30s))
        << mark.dump() << player->Log();
    EXPECT_EQ(mark["type"], "logo");
    EXPECT_EQ(mark["cell_label"], "Center");
    const json rect = mark["rect"];
    ASSERT_TRUE(rect.is_array()) << mark.dump();
    EXPECT_NEAR(rect[2].get<double>() - rect[0].get<double>(), 150.0, 0.5);
    EXPECT_NEAR(rect[3].get<double>() - rect[1].get<double>(), 75.0, 0.5) << "the logo keeps its 2:1 shape";
    EXPECT_NEAR((rect[0].get<double>() + rect[2].get<double>()) / 2,
                picture[0].get<double>() + picture[2].get<double>() / 2, 1.5);

    // Escape closes the window; the white logo then covers its rectangle on screen.
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Escape"}), 0);
    // The default is true here, so a reply without the field counts as still open.
    ASSERT_TRUE(WaitFor([&] { return !settings_window().value("open", true); }, 30s)) << settings.dump();
    // A few more frames let the screen catch up, so the grab does not show the window that has
    // just closed.
    testsupport::WaitForDrawnFrames(*player, 3);
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
    // The checked area is drawn in by 4 px on each side, which keeps blended or rounded edges out
    // of the count.
    const int x0 = window->x + static_cast<int>(rect[0].get<double>()) + 4,
              y0 = window->y + static_cast<int>(rect[1].get<double>()) + 4;
    const int x1 = window->x + static_cast<int>(rect[2].get<double>()) - 4,
              y1 = window->y + static_cast<int>(rect[3].get<double>()) - 4;
    // For 150 by 75 px the inner area is 142 by 67, or 9514 pixels, and more than 8562 of them
    // have to be near white. The margin leaves room for a few stray pixels.
    EXPECT_GT(testsupport::CountPixelsNearIn(screen, x0, y0, x1, y1, {255, 255, 255}, 12),
              (x1 - x0) * (y1 - y0) * 9 / 10)
        << "the logo is drawn where reported";
    Quit(*player);

    // Read after Quit, once the player has exited, to see that the switch and the chosen logo are
    // kept for the next run.
    const json saved = json::parse(testsupport::ReadWholeFile(profile / "session_config.json"), nullptr, false);
    EXPECT_EQ(saved.value("show_watermark", false), true) << saved.dump();
    EXPECT_EQ(saved.value("watermark_image_path", ""), logo.string());
}

}  // namespace
