// The Review Notes tab of the running player, used the way a reviewer does:
// one card per shot with its decision, passage and paint-overs; a note typed
// into a card takes the timeline's marked passage, is autosaved and is there
// again after a restart.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/display_in_use.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

TEST_F(ReviewNotesEndToEnd, ATypedNoteTakesTheMarkedPassageAndSurvivesARestart) {
    const json drawing = {{"points", {{{"x", 0.2}, {"y", 0.2}}, {{"x", 0.6}, {"y", 0.5}}}},
                          {"color", {1.0, 0.0, 0.0, 1.0}},
                          {"size", 8.0}};
    const json document = {{"current_idx", 0},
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
        ASSERT_TRUE(WaitFor(
            [&] {
                const json editor = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["editor"]; });
                return Report(*player).value("active_editor_row", -1) == 0 || !ClickRect(editor["cards"][0]["editor"]);
            },
            30s));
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
        EXPECT_TRUE(
            WaitFor([&] { return (report = Report(*player))["cards"][0].value("passage", "") == "1006-1021"; }, 20s))
            << report.dump();
        EXPECT_EQ(report["cards"][0].value("note", ""), "Softer grain");

        // The timeline marks the passage; a click on the mark plays it in a loop.
        AskOk(*player, {{"cmd", "set-in"}, {"frame", 0}});
        AskOk(*player, {{"cmd", "set-out"}, {"frame", -1}});
        ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["timeline_passage"].is_array(); }, 30s))
            << report.dump();
        const json band = report["timeline_passage"];
        EXPECT_LT(band[0].get<double>(), band[2].get<double>());
        json status;
        EXPECT_TRUE(WaitFor(
            [&] {
                status = AskOk(*player, {{"cmd", "status"}});
                return status["timeline_ui"]["note_band"]["ruler"] == status["review_notes_ui"]["timeline_passage"] &&
                       status["timeline_ui"]["note_band"]["ruler"].is_array();
            },
            20s))
            << status["timeline_ui"]["note_band"].dump() << " as the layout reports the ruler's band";
        ASSERT_TRUE(ClickRect(band));
        EXPECT_TRUE(WaitFor(
            [&] {
                return player->Log().find("[Notes] row 0: its note's passage plays in a loop (5-20)") !=
                       std::string::npos;
            },
            30s))
            << player->Log();
        // Folded to one line, and in the Essential transport, the band is drawn too.
        // One click on the fold, then the player's frames for it to show: a
        // click on every poll would flip it back when a loaded machine answers late.
        const auto band_folded = [&] {
            status = AskOk(*player, {{"cmd", "status"}});
            return status["timeline_ui"]["note_band"]["one_line"].is_array();
        };
        bool folded_band = band_folded();
        for (int attempt = 0; attempt < 4 && !folded_band; ++attempt) {
            if (!status["timeline_ui"]["one_line"].value("drawn", false))
                ClickRect(status["timeline_ui"]["one_line"]["toggle"]);
            folded_band = testsupport::HoldsWithinFrames(*player, testsupport::kFramesToShowAnInput, band_folded);
        }
        EXPECT_TRUE(folded_band) << status["timeline_ui"]["one_line"].dump();
        const json scrub = status["timeline_ui"]["one_line"]["scrub"],
                   folded = status["timeline_ui"]["note_band"]["one_line"];
        EXPECT_GE(folded[1].get<double>(), scrub[1].get<double>()) << folded.dump() << " in " << scrub.dump();
        EXPECT_LT(folded[0].get<double>(), folded[2].get<double>());
        AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
        EXPECT_TRUE(WaitFor(
            [&] {
                status = AskOk(*player, {{"cmd", "status"}});
                return status["timeline_ui"]["note_band"]["essential"].is_array();
            },
            30s))
            << status["timeline_ui"]["note_band"].dump();
        AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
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

// Guest notes and a note's passage survive a save, a restart and a second
// save unchanged: ids, authors, texts, revisions and clocks.
TEST_F(ReviewNotesEndToEnd, GuestNotesAndPassagesComeBackWholeAfterASaveAndARestart) {
    const json guests = {{{"note_id", "guest-note-1"},
                          {"author_id", "ann"},
                          {"author_name", "Ann"},
                          {"text", "Darker sky"},
                          {"rev", 3},
                          {"client_ts", 1700000000.5}},
                         {{"note_id", "guest-note-2"},
                          {"author_id", "bo"},
                          {"author_name", "B\u00f8"},
                          {"text", "Less grain \u2014 please"},
                          {"rev", 1},
                          {"client_ts", 1700000100.25}}};
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")},
                              {"is_video", true},
                              {"notes", "Fix the flicker"},
                              {"note_in", 2},
                              {"note_out", 6},
                              {"guest_notes", guests}}}}};
    testsupport::WriteWholeFile(dir_ / "guests.qjl", document.dump());
    const auto save = [&](PlayerProcess& player, const char* name) {
        AskOk(player, {{"cmd", "save-playlist"}, {"path", (dir_ / name).string()}});
        return ReadJsonOr(dir_ / name);
    };
    const auto expect_intact = [&](const json& saved) {
        ASSERT_TRUE(saved.is_object()) << "not written";
        const json& row = saved["playlist"][1];
        EXPECT_EQ(row.value("note_in", -1), 2) << row.dump();
        EXPECT_EQ(row.value("note_out", -1), 6);
        ASSERT_EQ(row["guest_notes"].size(), guests.size()) << row.dump();
        for (size_t i = 0; i < guests.size(); ++i)
            for (const char* key : {"note_id", "author_id", "author_name", "text", "rev", "client_ts"})
                EXPECT_EQ(row["guest_notes"][i][key], guests[i][key]) << key << " of " << row["guest_notes"][i].dump();
    };
    {
        auto player = Start();
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "guests.qjl").string()}});
        OpenTab(*player, 2);
        expect_intact(save(*player, "first.qjl"));
        Quit(*player);
    }
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "first.qjl").string()}});
    const json report = OpenTab(*player, 2);
    EXPECT_EQ(report["cards"][1].value("passage", ""), "1003-1007") << report.dump();
    EXPECT_EQ(report["cards"][1].value("note", ""), "Fix the flicker");
    json shown;
    EXPECT_TRUE(WaitFor([&] { return (shown = Report(*player))["guest_notes"].size() == guests.size(); }, 20s))
        << "both guests' notes are drawn on the card: " << shown.dump();
    expect_intact(save(*player, "second.qjl"));
    Quit(*player);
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
    const auto first_row = [&] {
        const json report = Report(*player);
        for (const json& row : report.value("playlist_rows", json::array()))
            if (row.value("row", -1) == 0) return row.value("rect", json());
        return json();
    };
    const json open = testsupport::StatusWithRowMenuOpen(*player, first_row, 60s);
    ASSERT_TRUE(open.is_object()) << Report(*player).dump() << player->Log();
    EXPECT_FALSE(open.value("/media_notes/menu_entry"_json_pointer, json()).is_null()) << "the open menu's entry";
    const json entries = open.value("/playlist_row_menu/entries"_json_pointer, json());
    ASSERT_TRUE(
        testsupport::HoverAndClickCorners(*player, testsupport::MenuEntryRect(entries, "Delete notes of this clip...")))
        << entries.dump();
    // The question places itself over its first frames too.
    json media_notes;
    const json delete_button = testsupport::SettledRect(*player, [&](json& status) {
        media_notes = status.value("media_notes", json());
        const bool shown = status.value("/review_notes_ui/delete_question/shown"_json_pointer, false) &&
                           status.value("/media_notes/delete_dialog/open"_json_pointer, false);
        return shown ? status.value("/review_notes_ui/delete_question/delete"_json_pointer, json()) : json();
    });
    ASSERT_TRUE(delete_button.is_array()) << Report(*player).dump() << media_notes.dump() << player->Log();
    // Scripts find the same question, its buttons and its words under the notes' state.
    EXPECT_EQ(media_notes["delete_dialog"]["delete"], delete_button);
    EXPECT_NE(media_notes["delete_dialog"].value("question", "").find("This cannot be undone."), std::string::npos)
        << media_notes.dump();
    EXPECT_TRUE(media_notes["menu_entry"].is_null()) << "the menu closed with the click";
    ASSERT_TRUE(testsupport::HoverAndClickCorners(*player, delete_button));
    ASSERT_TRUE(WaitFor(
        [&] {
            const json saved = ReadJsonOr(Autosave());
            return saved.is_object() && saved["playlist"].size() == 2 && saved["playlist"][0].value("notes", "") == "";
        },
        30s))
        << testsupport::ReadWholeFile(Autosave()) << player->Log();
    EXPECT_EQ(ReadJsonOr(Autosave())["playlist"][1].value("notes", ""), "Keep this one");
    EXPECT_NE(player->Log().find("[Notes] deleted 1 note of " + Media("Shot.mp4")), std::string::npos) << player->Log();
    const json report = OpenTab(*player, 2);
    EXPECT_EQ(report["cards"][0].value("note", "x"), "");
    EXPECT_EQ(report["cards"][1].value("note", ""), "Keep this one");
    Quit(*player);
}

// Pictures in notes and the pipeline tool's earlier notes: a suite of its
// own beside the notes suite, so each stays under a minute.
class ReviewNotePicturesEndToEnd : public ReviewNotesEndToEnd {};

// Pictures reach a note from a file through automation and from the folder
// beside an opened playlist; both end in the profile's store, named by their
// digest, and show on the shot's card. A file that is no picture is refused
// with a reason on its row.
TEST_F(ReviewNotePicturesEndToEnd, NotePicturesAreTakenIntoTheStoreAndShowOnTheirCards) {
    const std::string orange = MakePng(dir_ / "ref.png", "1,0.5,0");
    testsupport::WriteWholeFile(dir_ / "notes.txt", "not a picture");
    std::filesystem::create_directories(dir_ / "beside_attachments");
    const std::string green = MakePng(dir_ / "green.png", "0.1,0.8,0.3");
    const std::string green_sha = Sha256Of(green);
    std::filesystem::rename(dir_ / "green.png", dir_ / "beside_attachments" / (green_sha + ".png"));
    const json attachment = {{"sha256", green_sha},
                             {"name", "grade ref.png"},
                             {"content_type", "image/png"},
                             {"bytes", green.size()},
                             {"width", 48},
                             {"height", 32},
                             {"file", "beside_attachments/" + green_sha + ".png"}};
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"attachments", {attachment}}}}}};
    testsupport::WriteWholeFile(dir_ / "beside.qjl", document.dump());

    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "beside.qjl").string()}});
    const json queued = AskOk(*player, {{"cmd", "note-attach"}, {"row", 0}, {"path", (dir_ / "ref.png").string()}});
    EXPECT_EQ(queued.value("queued", 0), 1) << queued.dump();
    const std::string orange_sha = Sha256Of(orange);
    json state;
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Pictures(*player);
            return state["last"].is_object() && state["last"].value("sha256", "") == orange_sha;
        },
        30s))
        << state.dump() << player->Log();
    EXPECT_EQ(state["last"].value("code", "x"), "");
    EXPECT_EQ(testsupport::ReadWholeFile(Stored(orange_sha)), orange);
    // Outside an online review the relay holds none of them.
    EXPECT_EQ(state["relay"],
              (json{{"features", false}, {"uploaded", 0}, {"uploads_asked", 0}, {"downloads_asked", 0}}))
        << state.dump();

    AskOk(*player, {{"cmd", "note-attach"}, {"row", 1}, {"path", (dir_ / "notes.txt").string()}});
    ASSERT_TRUE(
        WaitFor([&] { return (state = Pictures(*player))["last"].value("code", "") == "unsupported_type"; }, 30s))
        << state.dump();
    const std::optional<json> refused = player->Ask({{"cmd", "note-attach"}, {"row", 7}, {"path", "/x.png"}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "row is not in the playlist") << refused->dump();

    // Shown on the cards: the attached picture, and the one beside the playlist,
    // which its first showing takes into the store.
    json report = OpenTab(*player, 2);
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Pictures(*player);
            int ready = 0;
            for (const json& row : state["rows"])
                for (const json& picture : row["attachments"]) ready += picture.value("tile", "") == "ready" ? 1 : 0;
            return ready == 2;
        },
        60s))
        << state.dump() << player->Log();
    EXPECT_EQ(testsupport::ReadWholeFile(Stored(green_sha)), green) << "the copy beside the playlist is adopted";
    EXPECT_EQ(state["rows"][1].value("refusal", ""), "Only PNG, JPEG, WebP, EXR and TIFF images can be attached.");
    report = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["picture_rects"][0]; });
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
    EXPECT_GT(PixelsNearIn(screen, report["cards"][0]["card"], {255, 128, 0}), 400) << report.dump();

    // A click opens the picture large; Close puts it away.
    ASSERT_TRUE(ClickRect(report["cards"][0]["picture_rects"][0]));
    json view;
    ASSERT_TRUE(WaitFor([&] { return (view = Pictures(*player)["view"]).value("ready", false); }, 30s)) << view.dump();
    EXPECT_EQ(view.value("sha256", ""), orange_sha);
    ASSERT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
    EXPECT_GT(PixelsNearIn(screen, view["picture"], {255, 128, 0}), 1000) << view.dump();
    ASSERT_TRUE(ClickRect(view["close"]));
    ASSERT_TRUE(WaitFor([&] { return !Pictures(*player)["view"].value("open", true); }, 30s));
    Quit(*player);
    const json saved = ReadJsonOr(Autosave());
    ASSERT_EQ(saved["playlist"][0]["attachments"].size(), 1u) << saved.dump();
    EXPECT_EQ(saved["playlist"][0]["attachments"][0].value("sha256", ""), orange_sha);
}

// The test is the pipeline tool: it gives a shot its tracking identities,
// hears the player ask for the shot's earlier notes when its section opens,
// answers (a picture path that is not rooted here is refused with its field
// named) and sees its cards on the shot's card; closing the section tells it.
TEST_F(ReviewNotePicturesEndToEnd, APipelineToolsAnswerFillsTheShotsEarlierNotes) {
    auto player = Start();
    const json added = AskOk(*player, {{"cmd", "playlist-add"},
                                       {"path", Media("sh010_v001.mp4")},
                                       {"x_tracking", {{"shot_id", "SH010"}, {"version_id", "v001"}}}});
    ASSERT_EQ(added.value("index", -1), 0) << added.dump();
    json report = OpenTab(*player, 1);
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["cards"][0].value("earlier_offered", false); }, 30s))
        << report.dump();
    const auto next_event = [&](const std::string& name) {
        json found;
        WaitFor(
            [&] {
                for (const testsupport::ReceivedLine& line : player->TakeEvents(200ms))
                    if (line.value.value("event", "") == name) found = line.value;
                return !found.is_null();
            },
            30s);
        return found;
    };
    json request;
    ASSERT_TRUE(WaitFor(
        [&] {
            ClickRect(ScrolledTo(*player, [](const json& shown) {
                return shown["cards"][0]["earlier_head_rect"];
            })["cards"][0]["earlier_head_rect"]);
            // Judged after the player's frames: the head opens and shuts, and a
            // second click while a slow first is on its way would shut it.
            return testsupport::HoldsWithinFrames(*player, testsupport::kFramesToShowAnInput, [&] {
                for (const testsupport::ReceivedLine& line : player->TakeEvents(0ms))
                    if (line.value.value("event", "") == "earlier-notes-request") request = line.value;
                return request.is_object();
            });
        },
        60s))
        << Report(*player).dump() << player->Log();
    ASSERT_TRUE(request.is_object()) << player->Log();
    EXPECT_EQ(request.value("row", -1), 0);
    EXPECT_EQ(request.value("limit", 0), 20);
    EXPECT_EQ(request["x_tracking"].value("shot_id", ""), "SH010") << request.dump();
    const std::string key = request.value("key", "");

    json correction = {{"id", "n1"},
                       {"kind", "correction"},
                       {"version", "v000"},
                       {"verdict", "Not Approved"},
                       {"author", "Ann"},
                       {"created_at", "2024-05-01T10:30:00Z"},
                       {"text", "Fix the edge flicker"}};
    json note = {{"id", "n2"},
                 {"kind", "note"},
                 {"text", "Grain matches now"},
                 {"thumbnails", {{{"path", "C:\\shots\\a.png"}, {"frame", 12}}}}};
    const std::optional<json> refused =
        player->Ask({{"cmd", "earlier-notes"}, {"key", key}, {"row", 0}, {"cards", {correction, note}}}, 20s);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->value("reason", ""), "cards[1].thumbnails[0].path must be an absolute path on this computer");
    ASSERT_TRUE(WaitFor(
        [&] {
            return (report = Report(*player))["cards"][0].value("earlier_status", "") ==
                   "Dovrane's answer could not be read.";
        },
        30s))
        << report.dump();

    // One picture file not written yet, and a FIFO named like one: it is never
    // opened, so nothing waits on it. Both fail.
    ASSERT_EQ(testsupport::RunProgram({"mkfifo", (dir_ / "pipe.png").string()}), 0);
    note["thumbnails"][0]["path"] = (dir_ / "a.png").string();
    note["thumbnails"].push_back({{"path", (dir_ / "pipe.png").string()}});
    const json kept =
        AskOk(*player, {{"cmd", "earlier-notes"}, {"key", key}, {"row", 0}, {"cards", {correction, note}}});
    EXPECT_TRUE(kept.value("kept", false)) << kept.dump();
    EXPECT_EQ(kept.value("cards", 0), 2);
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["cards"][0]["earlier_cards"].size() == 2; }, 30s))
        << report.dump();
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player)).value("earlier_pictures_failed", 0) == 2; }, 30s))
        << report.dump();
    // The tool sends the page again once the picture is there: the failed pictures are tried again.
    MakePng(dir_ / "a.png", "1,0.5,0");
    EXPECT_TRUE(AskOk(*player, {{"cmd", "earlier-notes"}, {"key", key}, {"row", 0}, {"cards", {correction, note}}})
                    .value("kept", false));
    const json cards = report["cards"][0]["earlier_cards"];
    EXPECT_EQ(cards[0].value("kind", ""), "Correction \u00b7 Not Approved");
    EXPECT_EQ(cards[0].value("header", ""), "v000 \u00b7 Ann \u00b7 2024-05-01 10:30");
    EXPECT_EQ(cards[1].value("text", ""), "Grain matches now");
    EXPECT_EQ(report["cards"][0].value("earlier_heading", ""), "Earlier notes (2)");
    ASSERT_TRUE(WaitFor(
        [&] { return (report = Report(*player))["cards"][0]["earlier_cards"][1].value("pictures_ready", 0) == 1; },
        30s))
        << report.dump();
    // The picture now there is ready in the earlier notes' own cache; the FIFO stays failed.
    EXPECT_EQ(report["earlier_thumbnails"], (json{{"pending", 0}, {"ready", 1}, {"failed", 1}})) << report.dump();

    // A click on the picture shows it full size over the window; any click puts it away.
    const auto earlier_picture = [](const json& shown) {
        for (const json& picture : shown.value("earlier_pictures", json::array()))
            if (picture.value("card", -1) == 1 && picture.value("picture", -1) == 0) return picture["rect"];
        return json();
    };
    report = ScrolledTo(*player, earlier_picture);
    ASSERT_TRUE(ClickRect(earlier_picture(report))) << report.dump();
    const auto full_picture = [&] {
        return AskOk(*player, {{"cmd", "status"}})["ui_level_ui"].value("earlier_full_picture", json());
    };
    json full;
    ASSERT_TRUE(WaitFor([&] { return (full = full_picture()).is_object() && full.value("state", "") == "ready"; }, 30s))
        << full.dump() << player->Log();
    EXPECT_EQ(full.value("width", 0), 48);
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(WaitFor(
        [&] {
            return testsupport::GrabScreen(dir_.Path(), screen) &&
                   PixelsNearIn(screen, full_picture()["picture"], {255, 128, 0}) > 1200;
        },
        30s))
        << full.dump();
    ASSERT_TRUE(ClickRect(full["close"]));
    ASSERT_TRUE(WaitFor([&] { return full_picture().is_null(); }, 30s));

    report = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["earlier_head_rect"]; });
    ASSERT_TRUE(ClickRect(report["cards"][0]["earlier_head_rect"]));
    const json closed = next_event("earlier-notes-closed");
    EXPECT_EQ(closed["keys"], json::array({key})) << closed.dump();

    // Opened again, then the playlist is emptied: the tool hears that the shot is closed.
    report = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["earlier_head_rect"]; });
    ASSERT_TRUE(ClickRect(report["cards"][0]["earlier_head_rect"]));
    const json asked_again = next_event("earlier-notes-request");
    ASSERT_TRUE(asked_again.is_object()) << report.dump() << Report(*player).dump() << player->Log();
    EXPECT_EQ(asked_again.value("key", ""), key);

    // Another tab of the panel hides the notes: the tool hears they are closed.
    const json playlist_tab = AskOk(*player, {{"cmd", "status"}})["density_ui"]["panels"][0]["tab_bar"]["tabs"][0];
    ASSERT_EQ(playlist_tab.value("label", ""), "Playlist") << playlist_tab.dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!Report(*player).value("shown", true)) return true;
            ClickRect(playlist_tab["rect"]);
            return false;
        },
        30s));
    EXPECT_EQ(next_event("earlier-notes-closed")["keys"], json::array({key}));
    OpenTab(*player, 1);
    report = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["earlier_head_rect"]; });
    ASSERT_TRUE(ClickRect(report["cards"][0]["earlier_head_rect"]));
    ASSERT_EQ(next_event("earlier-notes-request").value("key", ""), key) << Report(*player).dump();
    AskOk(*player, {{"cmd", "playlist-clear"}});
    EXPECT_EQ(next_event("earlier-notes-closed")["keys"], json::array({key}));
    Quit(*player);
}

std::string LongGuestText() {
    std::string text;
    for (int k = 0; k < 25; ++k) text += "Darker sky, ";
    return text;
}

// A guest's note wraps within the list and shows its picture, which opens
// large; a picture file dropped on a note's field joins that note.
TEST_F(ReviewNotePicturesEndToEnd, AGuestsPictureShowsAndOpensAndADroppedPictureJoinsTheNote) {
    const std::string orange = MakePng(dir_ / "ref.png", "1,0.5,0");
    const std::string sha = Sha256Of(orange);
    const json picture = {{"sha256", sha},          {"name", "ref.png"}, {"content_type", "image/png"},
                          {"bytes", orange.size()}, {"width", 48},       {"height", 32}};
    const json guest = {{"note_id", "guest-note-1"}, {"author_id", "ann"},      {"author_name", "Ann"}, {"rev", 1},
                        {"text", LongGuestText()},   {"attachments", {picture}}};
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"guest_notes", {guest}}}}}};
    testsupport::WriteWholeFile(dir_ / "guest.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "guest.qjl").string()}});
    json report = OpenTab(*player, 2);
    ASSERT_EQ(report["guest_notes"].size(), 1u) << report.dump();
    ASSERT_EQ(report["guest_note_images"].size(), 1u) << report.dump();
    const json& note = report["guest_notes"][0];
    EXPECT_LE(note[2].get<double>(), report["list"][2].get<double>() + 1) << "the note wraps inside the list";
    EXPECT_GT(note[3].get<double>() - note[1].get<double>(), 30) << "over several lines";

    // The guest's picture is not in this profile until the same file reaches a note here.
    // The drop's point is in the window's terms, as the pointer's is.
    const json field =
        ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["field"]; })["cards"][0]["field"];
    const double x = (field[0].get<double>() + field[2].get<double>()) / 2;
    const double y = (field[1].get<double>() + field[3].get<double>()) / 2;
    AskOk(*player, {{"cmd", "drop"}, {"paths", {(dir_ / "ref.png").string()}}, {"x", x}, {"y", y}});
    json state;
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Pictures(*player);
            return state["rows"][0]["attachments"].size() == 1 &&
                   state["rows"][0]["attachments"][0].value("sha256", "") == sha;
        },
        30s))
        << state.dump() << player->Log();
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(WaitFor(
        [&] {
            report = ScrolledTo(*player, [](const json& shown) { return shown["guest_note_images"][0]; });
            return testsupport::GrabScreen(dir_.Path(), screen) &&
                   PixelsNearIn(screen, report["guest_note_images"][0], {255, 128, 0}) > 1000;
        },
        60s))
        << report.dump() << player->Log();
    ASSERT_TRUE(ClickRect(report["guest_note_images"][0]));
    json view;
    ASSERT_TRUE(WaitFor([&] { return (view = Pictures(*player)["view"]).value("ready", false); }, 30s)) << view.dump();
    EXPECT_EQ(view.value("sha256", ""), sha);
    Quit(*player);
}

// Notes of a clip taken out of the playlist wait under a fold; they can be
// deleted from there after the question. "Export as HTML" writes the notes
// file where the save dialog says.
TEST_F(ReviewNotesEndToEnd, KeptNotesWaitUnderTheFoldAndTheTabExportsTheNotes) {
    std::filesystem::create_directories(dir_ / "bin");
    testsupport::WriteWholeFile(dir_ / "bin" / "zenity", "#!/bin/sh\necho '" + (dir_ / "notes.html").string() + "'\n");
    std::filesystem::permissions(dir_ / "bin" / "zenity", std::filesystem::perms::owner_all);
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"notes", "Softer grain"}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}, {"notes", "Fix the sky"}}}}};
    testsupport::WriteWholeFile(dir_ / "kept.qjl", document.dump());
    auto player = Start({"PATH=" + (dir_ / "bin").string() + ":" + std::getenv("PATH")});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "kept.qjl").string()}});
    AskOk(*player, {{"cmd", "playlist-remove"}, {"index", 1}});
    json report = OpenTab(*player, 1);
    ASSERT_TRUE(report["off_fold"].is_object()) << report.dump();
    EXPECT_EQ(report["off_fold"].value("text", ""), "Notes of 1 shot not in this playlist");
    report = ScrolledTo(*player, [](const json& shown) { return shown["off_fold"].value("rect", json()); });
    ASSERT_TRUE(ClickRect(report["off_fold"]["rect"]));
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["off_lines"].size() == 1; }, 30s)) << report.dump();
    report = ScrolledTo(*player, [](const json& shown) { return shown["off_deletes"][0]; });
    EXPECT_EQ(report["off_lines"][0].get<std::string>().rfind("Not in the playlist: ", 0), 0u) << report.dump();

    json seen;
    const auto still = [&](const json& rect) {
        const bool same = !rect.is_null() && rect == seen;
        seen = rect;
        return same;
    };
    ASSERT_TRUE(ClickRect(report["off_deletes"][0]));
    ASSERT_TRUE(WaitFor(
        [&] {
            report = Report(*player);
            return report["delete_question"].value("shown", false) && still(report["delete_question"]["delete"]);
        },
        30s))
        << report.dump();
    ASSERT_TRUE(ClickRect(report["delete_question"]["delete"]));
    ASSERT_TRUE(WaitFor([&] { return Report(*player)["off_fold"].is_null(); }, 30s)) << Report(*player).dump();
    EXPECT_EQ(Report(*player)["cards"][0].value("note", ""), "Softer grain") << "the row's own note stays";

    // A click a loaded machine lost is made again once the button stands still.
    const auto exported = [&] { return std::filesystem::exists(dir_ / "notes.html"); };
    ASSERT_TRUE(WaitFor(
        [&] {
            report = ScrolledTo(*player, [](const json& shown) { return shown["export"]; });
            return ClickRect(report["export"]) && WaitFor(exported, 15s);
        },
        60s))
        << player->Log();
    ASSERT_TRUE(WaitFor(
        [&] { return testsupport::ReadWholeFile(dir_ / "notes.html").find("Softer grain") != std::string::npos; },
        30s));
    EXPECT_EQ(testsupport::ReadWholeFile(dir_ / "notes.html").find("Fix the sky"), std::string::npos);
    Quit(*player);
}

// A picture copied to the clipboard goes into the note whose editor has the
// keyboard when the reviewer presses Ctrl+V there.
TEST_F(ReviewNotePicturesEndToEnd, APictureOnTheClipboardIsPastedIntoTheNote) {
    const std::string blue = MakePng(dir_ / "grab.png", "0.1,0.2,0.9");
    ASSERT_EQ(testsupport::RunProgram(
                  {"xclip", "-selection", "clipboard", "-t", "image/png", "-i", (dir_ / "grab.png").string()}),
              0);
    auto player = Start();
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", Media("sh010_v001.mp4")}});
    const json report = OpenTab(*player, 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json editor = ScrolledTo(*player, [](const json& shown) { return shown["cards"][0]["editor"]; });
            return Report(*player).value("active_editor_row", -1) == 0 || !ClickRect(editor["cards"][0]["editor"]);
        },
        30s));
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+v"));
    json state;
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Pictures(*player);
            return state["last"].is_object() && state["last"].value("sha256", "") == Sha256Of(blue);
        },
        30s))
        << state.dump() << player->Log();
    EXPECT_EQ(state["last"].value("code", "x"), "");
    EXPECT_EQ(state["rows"][0]["attachments"][0].value("name", ""), "pasted image.png");
    EXPECT_EQ(state["rows"][0]["attachments"][0].value("content_type", ""), "image/png");
    EXPECT_EQ(testsupport::ReadWholeFile(Stored(Sha256Of(blue))), blue);

    // Files copied in a file manager: each of them joins the note.
    const std::string red = MakePng(dir_ / "red one.png", "0.9,0.1,0.1");
    const std::string green = MakePng(dir_ / "green.png", "0.1,0.9,0.1");
    testsupport::WriteWholeFile(dir_ / "files.txt", "file://" + (dir_ / "red%20one.png").string() + "\r\nfile://" +
                                                        (dir_ / "green.png").string() + "\r\n");
    ASSERT_EQ(testsupport::RunProgram(
                  {"xclip", "-selection", "clipboard", "-t", "text/uri-list", "-i", (dir_ / "files.txt").string()}),
              0);
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+v"));
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Pictures(*player);
            return state["rows"][0]["attachments"].size() == 3 && state.value("pending", 1) == 0;
        },
        30s))
        << state.dump() << player->Log();
    EXPECT_EQ(state["rows"][0]["attachments"][1].value("name", ""), "red one.png") << state.dump();
    EXPECT_EQ(testsupport::ReadWholeFile(Stored(Sha256Of(green))), green);

    // A copied picture of 70 MiB is not taken: the reviewer is told why.
    std::string huge(70u * 1024 * 1024, '\x7f');
    huge.replace(0, 8, "\x89PNG\r\n\x1a\n");
    testsupport::WriteWholeFile(dir_ / "huge.png", huge);
    ASSERT_EQ(testsupport::RunProgram(
                  {"xclip", "-selection", "clipboard", "-t", "image/png", "-i", (dir_ / "huge.png").string()}),
              0);
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+v"));
    EXPECT_TRUE(WaitFor(
        [&] {
            return player->Log().find("The copied picture is too large to attach (images up to 16 MB).") !=
                   std::string::npos;
        },
        30s))
        << player->Log();
    EXPECT_EQ(Pictures(*player)["rows"][0]["attachments"].size(), 3u);
    // One of 20 MiB is read, then refused as too large for a note.
    huge.resize(20u * 1024 * 1024);
    testsupport::WriteWholeFile(dir_ / "big.png", huge);
    ASSERT_EQ(testsupport::RunProgram(
                  {"xclip", "-selection", "clipboard", "-t", "image/png", "-i", (dir_ / "big.png").string()}),
              0);
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+v"));
    ASSERT_TRUE(WaitFor([&] { return (state = Pictures(*player))["last"].value("code", "") == "too_large"; }, 30s))
        << state.dump() << player->Log();
    EXPECT_EQ(state["rows"][0].value("refusal", ""), "Images up to 16 MB only.");
    Quit(*player);
    // Leave the display without a clipboard owner: a new owner that serves one
    // read replaces the first (which then ends), and that read ends it too.
    testsupport::RunProgram({"xclip", "-selection", "clipboard", "-loops", "1", "-i", "/dev/null"});
    testsupport::RunProgram({"xclip", "-selection", "clipboard", "-o"});
}

// A picture beside a playlist that is only a symbolic link to a file elsewhere
// is never taken into the profile's store; the real copy beside it is.
TEST_F(ReviewNotesEndToEnd, APictureBesideAPlaylistReachedThroughALinkIsNotAdopted) {
    std::filesystem::create_directories(dir_ / "beside_attachments");
    std::filesystem::create_directories(dir_ / "elsewhere");
    const std::string green = MakePng(dir_ / "green.png", "0.1,0.8,0.3");
    const std::string blue = MakePng(dir_ / "elsewhere" / "blue.png", "0.1,0.2,0.9");
    const std::string green_sha = Sha256Of(green), blue_sha = Sha256Of(blue);
    std::filesystem::rename(dir_ / "green.png", dir_ / "beside_attachments" / (green_sha + ".png"));
    std::filesystem::create_symlink(dir_ / "elsewhere" / "blue.png", dir_ / "beside_attachments" / (blue_sha + ".png"));
    const auto picture = [](const std::string& sha, const std::string& bytes) {
        return json{{"sha256", sha},
                    {"name", sha.substr(0, 6) + ".png"},
                    {"content_type", "image/png"},
                    {"bytes", bytes.size()},
                    {"width", 48},
                    {"height", 32},
                    {"file", "beside_attachments/" + sha + ".png"}};
    };
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")},
                              {"is_video", true},
                              {"attachments", {picture(blue_sha, blue), picture(green_sha, green)}}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "linked.qjl", document.dump());

    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "linked.qjl").string()}});
    OpenTab(*player, 2);
    json state;
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Pictures(*player);
            // The linked picture is asked for first; the real one's thumbnail comes after it.
            const json shown = state["rows"][0]["attachments"];
            return shown.size() == 2 && shown[1].value("tile", "") == "ready" && state.value("pending", 1) == 0;
        },
        60s))
        << state.dump() << player->Log();
    EXPECT_EQ(testsupport::ReadWholeFile(Stored(green_sha)), green);
    EXPECT_FALSE(std::filesystem::exists(Stored(blue_sha))) << "a linked picture was adopted into the store";
    ASSERT_EQ(state["rows"][0]["attachments"].size(), 2u) << state.dump();
    EXPECT_EQ(state["rows"][0]["attachments"][0].value("tile", ""), "missing") << state.dump();
    Quit(*player);
}

// The box framed in another colour than the background directly above
// (x, below_y): its frame found by walking up from below_y, then right.
std::optional<testsupport::Box> FramedBoxAbove(const testsupport::Rgb8Picture& screen, int x, int below_y) {
    const auto at = [&](int px, int py) {
        const unsigned char* p = &screen.pixels[(static_cast<size_t>(py) * screen.width + px) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    if (x < 40 || x >= screen.width || below_y < 3 || below_y > screen.height) return std::nullopt;
    const std::array<int, 3> background = at(x, below_y - 2);
    int bottom = below_y - 2;
    while (bottom > 0 && at(x, bottom) == background) --bottom;
    int top = bottom - 1;
    while (top > 0 && at(x, top) != background) --top;
    const int middle = (top + bottom) / 2;
    int right = x;
    while (right + 1 < screen.width && at(right + 1, middle) != background) ++right;
    if (bottom - top < 8 || right - x < 20) return std::nullopt;
    return testsupport::Box{x - 40, top + 1, right + 1 - (x - 40), bottom - top};
}

// The media panel's search field narrows the rows to the typed text, and the
// round button at its right end empties it: every row is back.
TEST_F(ReviewNotesEndToEnd, TheSearchFieldsClearButtonBringsEveryRowBack) {
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "search.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "search.qjl").string()}});
    // A script's context for the shot on screen is laid over the one its names give.
    const json given = AskOk(*player, {{"cmd", "set-review-context"}, {"project", "Atlas"}, {"artist", "Mia"}});
    EXPECT_EQ(given["context"].value("given", json()), json({"project", "artist"})) << given.dump();
    const json context = AskOk(*player, {{"cmd", "status"}})["review_context"];
    EXPECT_EQ(context.value("project", ""), "Atlas") << context.dump();
    EXPECT_EQ(context.value("artist", ""), "Mia") << context.dump();
    EXPECT_EQ(context.value("shot", ""), "sh010") << context.dump();
    EXPECT_EQ(context.value("index", -1), 0) << context.dump();
    json report;
    const auto rows_shown = [&](size_t count) {
        return WaitFor([&] { return (report = Report(*player))["playlist_rows"].size() == count; }, 30s);
    };
    ASSERT_TRUE(rows_shown(2)) << report.dump() << player->Log();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    // The field is the framed box right above the first row: found on the screen by its frame,
    // once the frame the report describes is the one on screen.
    const json first = report["playlist_rows"][0]["rect"];
    std::optional<testsupport::Box> field;
    WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
            field = FramedBoxAbove(screen, window->x + static_cast<int>(first[0].get<double>() + 40),
                                   window->y + static_cast<int>(first[1].get<double>()));
            return field.has_value();
        },
        10s);
    ASSERT_TRUE(field.has_value());
    const int centre_y = field->y + field->h / 2;
    ASSERT_EQ(testsupport::RunProgram(
                  {"xdotool", "mousemove", std::to_string(field->x + 20), std::to_string(centre_y), "click", "1"}),
              0);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "sh020"}), 0);
    ASSERT_TRUE(rows_shown(1)) << report.dump();
    EXPECT_EQ(report["playlist_rows"][0].value("row", -1), 1);
    // The clear button sits 11 pixels in from the field's right end.
    const int clear_x = field->x + field->w - 11;
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(clear_x), std::to_string(centre_y)}), 0);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "1"}), 0);
    EXPECT_TRUE(rows_shown(2)) << report.dump();
    Quit(*player);
}

// The picture at the head of a card scrubs through its clip: the frame under
// the pointer is asked of the strip maker and shows once it is made; away
// from it the middle frame is back.
TEST_F(ReviewNotesEndToEnd, TheCardsPictureShowsTheFrameUnderThePointer) {
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24", "-frames:v", "1000", "-c:v", "libx264",
                                   "-g", "24", "-pix_fmt", "yuv420p", testsupport::kSampleOut});
    ASSERT_TRUE(testsupport::CopySharedSample("review_notes_long_clip.mp4", recipe, dir_ / "sh030_v001.mp4"));
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh030_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "scrub.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "scrub.qjl").string()}});
    AskOk(*player, {{"cmd", "pause"}});
    json report = OpenTab(*player, 1);
    const auto card_picture = [&] { return (report = Report(*player))["cards"][0].value("row_picture", json()); };
    json picture;
    ASSERT_TRUE(WaitFor([&] { return (picture = card_picture()).value("frame", -1) == 500; }, 30s))
        << report.dump() << player->Log();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const json rect = picture["rect"];
    const double width = rect[2].get<double>() - rect[0].get<double>();
    // About three quarters of the way across; a 1000-frame movie is sampled every 10 frames.
    const int offset = static_cast<int>(width * 0.73);
    const int frame = static_cast<int>(1000.0 * offset / width);  // give or take one for the float division
    const int x = window->x + static_cast<int>(rect[0].get<double>()) + offset;
    const int y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            picture = card_picture();
            return picture.value("scrubbed", false) && std::abs(picture.value("frame", -9) - frame) <= 1 &&
                   picture.value("shown", false) && picture.value("made", false);
        },
        30s))
        << report.dump() << player->Log();
    EXPECT_GE(report.value("row_picture_requests", 0), 1) << report.dump();
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
    EXPECT_TRUE(WaitFor([&] { return !(picture = card_picture()).value("scrubbed", true); }, 20s)) << report.dump();
    EXPECT_EQ(picture.value("frame", -1), 500);
    Quit(*player);
}

// Cards of two shots, two of them versions of one, in the notes panel of the
// window as it opens: each title as drawn holds its shot and its version,
// on a second line where one is too short.
TEST_F(ReviewNotesEndToEnd, CardTitlesShowTheShotAndTheVersionThatTellThemApart) {
    const std::vector<std::string> names = {"sq010_sh010_comp_v001", "sq010_sh020_comp_v001", "sq010_sh020_comp_v002"};
    json rows = json::array();
    for (const std::string& name : names) {
        std::filesystem::copy_file(dir_ / "sh010_v001.mp4", dir_ / (name + ".mp4"));
        rows.push_back({{"path", Media(name + ".mp4")}, {"is_video", true}});
    }
    testsupport::WriteWholeFile(dir_ / "shots.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "shots.qjl").string()}});
    json report = OpenTab(*player, names.size());
    const auto all_drawn = [&] {
        report = Report(*player);
        for (const json& card : report["cards"])
            if (!card["title_shown"].is_string()) return false;
        return report["cards"].size() == names.size();
    };
    ASSERT_TRUE(WaitFor(all_drawn, 30s)) << report.dump();
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string shown = report["cards"][i].value("title_shown", "");
        if (const std::size_t line_break = shown.find('\n'); line_break != std::string::npos) {
            // A line breaks between words: the second never starts with the separator ("_comp").
            const char first = shown[line_break + 1];
            EXPECT_TRUE(first != '_' && first != ' ' && first != '.' && first != '-') << report["cards"][i].dump();
            shown.erase(line_break, 1);
        }
        const std::string shot = names[i].substr(6, 5), version = names[i].substr(names[i].size() - 4);
        EXPECT_NE(shown.find(shot), std::string::npos) << report["cards"][i].dump();
        EXPECT_EQ(shown.substr(shown.size() - version.size()), version) << report["cards"][i].dump();
    }
    Quit(*player);
}

// A long text drawing right of the picture's middle wraps inside the card's
// drawing thumbnail, as on the picture, instead of one line running past the
// thumbnail onto the card. Read from the screen at both window sizes.
TEST_F(ReviewNotesEndToEnd, ADrawingThumbnailWrapsItsTextInsideItsBox) {
    const json text = {{"type", 1},
                       {"points", {{{"x", 0.55}, {"y", 0.3}}}},
                       {"text", "Soften the matte edge along the shoulder \u65e5\u672c\u8a9e \u0395\u03bb\u03bb"},
                       {"color", {1.0, 0.0, 1.0, 1.0}},
                       {"size", 60.0}};
    // A grey picture, so that every magenta pixel is the drawing's.
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=0x606060:s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                                       Media("sh030_v001.mp4")}),
              0);
    const json document = {
        {"current_idx", 0},
        {"playlist",
         {{{"path", Media("sh030_v001.mp4")}, {"is_video", true}, {"annotations", {{"3", {{"strokes", {text}}}}}}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    const auto magenta = [](const std::array<int, 3>& c) { return c[0] > 150 && c[2] > 150 && c[1] < 110; };
    for (const auto& [width, height] : testsupport::kCheckedWindowSizes) {
        const testsupport::SizedDisplay display(width, height);
        SCOPED_TRACE(display.Size());
        ASSERT_TRUE(display.Started()) << "Xvfb did not start";
        auto player = Start(display.PlayerEnvironment());
        AskOk(*player, {{"cmd", "set-window-size"}, {"width", width}, {"height", height}});
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
        OpenTab(*player, 1);
        const auto first_paint = [](const json& shown) {
            const json cards = shown.value("cards", json::array());
            const json paints = cards.empty() ? json::array() : cards[0].value("paints", json::array());
            return paints.empty() ? json() : paints[0];
        };
        json report;
        // The thumbnail lies low on the card: the list scrolls it into view.
        ASSERT_TRUE(WaitFor(
            [&] {
                if (first_paint(report = Report(*player)).is_array()) return true;
                ClickRect(report["cards"][0].value("card", json()), "5");
                testsupport::WaitForDrawnFrames(*player, 2);
                return false;
            },
            60s))
            << report.dump();
        const json paint = first_paint(ScrolledTo(*player, first_paint));
        ASSERT_TRUE(paint.is_array());
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window);
        const int x0 = window->x + static_cast<int>(paint[0].get<double>());
        const int y0 = window->y + static_cast<int>(paint[1].get<double>());
        const int x1 = window->x + static_cast<int>(paint[2].get<double>());
        const int y1 = window->y + static_cast<int>(paint[3].get<double>());
        int inside_rows = 0, outside = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
                inside_rows = outside = 0;
                for (int y = std::max(y0, 0); y < std::min(y1, screen.height); ++y) {
                    bool row = false;
                    for (int x = std::max(x0, 0); x < std::min(x1, screen.width); ++x)
                        row = row || magenta(testsupport::ScreenPixelAt(screen, x, y));
                    inside_rows += row ? 1 : 0;
                    // The card beside the thumbnail, 60 pixels wide.
                    for (int x = x1 + 2; x < std::min(x1 + 62, screen.width); ++x)
                        outside += magenta(testsupport::ScreenPixelAt(screen, x, y)) ? 1 : 0;
                }
                return inside_rows > 0;
            },
            30s))
            << "no drawing in the thumbnail " << paint.dump();
        testsupport::KeepScreenGrab(dir_.Path(), "notes_text_thumbnail_" + display.Size());
        EXPECT_EQ(outside, 0) << "the text runs past the thumbnail onto the card";
        EXPECT_GT(inside_rows, 3 * 60 * (y1 - y0) / 1080) << "the text is on one line, not wrapped";
        Quit(*player);
    }
}

}  // namespace
