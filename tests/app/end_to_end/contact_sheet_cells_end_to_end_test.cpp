// The contact sheet's cards on the running player: a movie whose grey level
// grows with the frame and an image sequence with a hole and a damaged file,
// shown as cards in place of the picture. A paused card shows the playhead's
// own frame, the file after the hole is marked missing and the damaged one
// unreadable, and frames the player holds in RAM are taken from there;
// playing, the movie card keeps changing its picture; in the free mode the
// card under the pointer scrubs its strip thumbnails; a card's quick grade
// brightens its picture and its decision pill's popup sets its decision. A
// clip of anamorphic size that names no pixel aspect gets the guessed card.
// A settled sheet draws no frame for the pictures its cells make unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <string>

#include "tests/app/end_to_end/contact_sheet_fixture.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/shared_sample.h"

namespace {

class ContactSheetCellsEndToEnd : public ContactSheetFixture {
protected:
    void SetUp() override {
        ReviewNotesEndToEnd::SetUp();
        if (IsSkipped()) return;
        // Grey 2 * frame: the picture a card shows tells its frame.
        ASSERT_TRUE(testsupport::CopySharedSample(
            "contact_cells_frame_greys.mp4",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i",
                                       "color=c=black:s=320x180:r=24:d=4,format=yuv444p,geq=lum='2*N':cb=128:cr=128",
                                       "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p", testsupport::kSampleOut}),
            Media("grey.mp4")));
        for (const char* number : {"1001", "1002", "1004"})
            ASSERT_TRUE(testsupport::CopySharedSample("contact_cells_grey_64x36.png",
                                                      {"oiiotool", "--create", "64x36", "3", "--fill:color=0.5,0.5,0.5",
                                                       "64x36", "-d", "uint8", "-o", testsupport::kSampleOut},
                                                      Media(std::string("seq.") + number + ".png")));
        testsupport::WriteWholeFile(dir_ / "seq.1005.png", "this file was cut short by a full disk");
    }

    // The report of the cell of row `index`, null until it was drawn.
    static json CellOf(const json& report, int index) {
        for (const json& cell : report.value("cells", json::array()))
            if (cell.value("index", -1) == index) return cell;
        return json();
    }
    static json WaitForCell(PlayerProcess& player, int index, const std::function<bool(const json&)>& done) {
        json cell;
        WaitFor(
            [&] {
                cell = CellOf(AskSheet(player, json::object()), index);
                return cell.is_object() && done(cell);
            },
            30s);
        return cell;
    }
    // The mean grey of the middle of a card's picture on screen.
    int GreyOf(const json& picture) {
        testsupport::Rgb8Picture screen;
        const auto window = testsupport::WindowBox();
        if (!window || !testsupport::GrabScreen(dir_.Path(), screen)) return -1;
        const int cx = window->x + static_cast<int>((picture[0].get<double>() + picture[2].get<double>()) / 2);
        const int cy = window->y + static_cast<int>((picture[1].get<double>() + picture[3].get<double>()) / 2);
        long sum = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                sum += screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3 + 1];
        return static_cast<int>(sum / 25);
    }
    // The sequence card's footer carries the mark as a chip on the picture's
    // top right, on the pill's line or under it, never over it.
    static void ExpectChipBesideOrUnderThePill(PlayerProcess& player, const std::string& mark) {
        json card;
        ASSERT_TRUE(WaitFor(
            [&] {
                const json sheet = Sheet(player);
                if (sheet["cards"].size() != 2) return false;
                card = sheet["cards"][1];
                return card["badge_text"] == mark && card["badge"].is_array() && card["pill"].is_array();
            },
            10s))
            << card.dump();
        const json& chip = card["badge"];
        const json& pill = card["pill"];
        const json& cell = card["cell"];
        EXPECT_LE(chip[2].get<double>(), cell[2].get<double>()) << card.dump();
        EXPECT_GE(chip[0].get<double>(), cell[0].get<double>()) << card.dump();
        const bool beside = chip[1] == pill[1] && chip[0].get<double>() >= pill[2].get<double>();
        const bool under = chip[1].get<double>() >= pill[3].get<double>();
        EXPECT_TRUE(beside || under) << card.dump();
    }
    void CheckBadgeSetsItsDecision(PlayerProcess& player);
    void CheckQuickGradeRegradesItsPicture(PlayerProcess& player);
    // Anamorphic UHD with no sample aspect gets the guessed card; the same
    // clip with the square choice keeps its stored shape.
    void CheckAnamorphicSizedClipsCard(PlayerProcess& player);
    void LoadSheet(PlayerProcess& player) {
        const json document = {{"current_idx", 0},
                               {"playlist",
                                {{{"path", Media("grey.mp4")}, {"is_video", true}},
                                 {{"path", Media("seq.1001.png")}, {"is_video", false}}}}};
        testsupport::WriteWholeFile(dir_ / "cells.qjl", document.dump());
        AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / "cells.qjl").string()}});
        // The pointer away from the cards: over one, paused cards would scrub.
        EXPECT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(player));
        EXPECT_EQ(AskSheet(player, {{"layout_view", true}})["status"], "ok");
    }
};

TEST_F(ContactSheetCellsEndToEnd, PausedCardsShowTheirFrameAndMarkHolesAndDamage) {
    auto player = Start();
    LoadSheet(*player);
    AskOk(*player, {{"cmd", "seek"}, {"frame", 10}});
    json movie = WaitForCell(*player, 0, [](const json& c) { return c["drawn"] == 10 && c["state"] == "exact"; });
    ASSERT_EQ(movie["drawn"], 10) << movie.dump() << player->Log();
    EXPECT_GT(movie["tier_w"].get<int>(), 0);
    const json answer = AskSheet(*player, json::object());
    EXPECT_GE(answer["workers"].get<int>(), 1) << answer.dump();
    EXPECT_GT(answer["ring_bytes"].get<int64_t>(), 0);
    EXPECT_GE(answer["budget_bytes"].get<int64_t>(), 32 << 20);
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2;
        },
        10s))
        << sheet.dump();
    const int grey10 = GreyOf(sheet["cards"][0]["picture"]);

    AskOk(*player, {{"cmd", "seek"}, {"frame", 60}});
    movie = WaitForCell(*player, 0, [](const json& c) { return c["drawn"] == 60 && c["state"] == "exact"; });
    ASSERT_EQ(movie["drawn"], 60) << movie.dump();
    testsupport::WaitForDrawnFrames(*player, 3);
    const int grey60 = GreyOf(Sheet(*player)["cards"][0]["picture"]);
    EXPECT_GT(grey60, grey10 + 60) << grey10 << " " << grey60;  // 2 grey levels a frame

    // The sequence's five frames loop under the playhead, each with its file
    // number: 62 is the missing 1003, shown as the picture before it with
    // the hole's chip; 64 the damaged 1005.
    AskOk(*player, {{"cmd", "seek"}, {"frame", 62}});
    json sequence = WaitForCell(*player, 1, [](const json& c) { return c["state"] == "missing" && c["drawn"] == 2; });
    EXPECT_EQ(sequence["state"], "missing") << sequence.dump();
    EXPECT_EQ(sequence["gaps"], json::parse("[[1003, 1003]]"));
    ExpectChipBesideOrUnderThePill(*player, "MISSING f1003-1003");
    AskOk(*player, {{"cmd", "seek"}, {"frame", 64}});
    sequence = WaitForCell(*player, 1, [](const json& c) { return c["state"] == "unreadable"; });
    EXPECT_EQ(sequence["state"], "unreadable") << sequence.dump();
    EXPECT_EQ(sequence["unreadable_frames"], json::parse("[1005]"));
    EXPECT_EQ(sequence["drawn"], -1);
    ExpectChipBesideOrUnderThePill(*player, "UNREADABLE f1005");
    AskOk(*player, {{"cmd", "seek"}, {"frame", 60}});
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["cards"][1]["badge"].is_null(); }, 10s)) << Sheet(*player).dump();

    // Once the player holds a later frame of the movie in RAM, the card's new
    // frame comes from there instead of its own decoder, and shows the same
    // picture. Which frames the player's reads hold depends on its fills, so
    // the frame is picked from what RAM reports.
    int target = -1;
    json memory;
    ASSERT_TRUE(WaitFor(
        [&] {
            memory = AskOk(*player, {{"cmd", "ram-info"}, {"frames", true}});
            if (memory["items"].empty()) return false;
            for (const json& held : memory["items"][0].value("cached_frame_numbers", json::array())) {
                const int frame = held.get<int>();
                if (frame >= 75 && frame <= 95 && (target < 0 || std::abs(frame - 85) < std::abs(target - 85)))
                    target = frame;
            }
            return target >= 0;
        },
        60s))
        << memory.dump();
    const int64_t from_ram = CellOf(AskSheet(*player, json::object()), 0).value("from_ram", int64_t{0});
    AskOk(*player, {{"cmd", "seek"}, {"frame", target}});
    movie = WaitForCell(*player, 0, [&](const json& c) {
        return c["drawn"] == target && c["state"] == "exact" && c.value("from_ram", int64_t{0}) > from_ram;
    });
    EXPECT_GT(movie.value("from_ram", int64_t{0}), from_ram) << movie.dump();
    ASSERT_EQ(movie["drawn"], target) << movie.dump();
    testsupport::WaitForDrawnFrames(*player, 3);
    const int grey_later = GreyOf(Sheet(*player)["cards"][0]["picture"]);
    // The grey climbs as fast as it did from frame 10 to 60.
    EXPECT_NEAR(grey_later - grey60, (grey60 - grey10) * (target - 60) / 50.0, 8)
        << grey10 << " " << grey60 << " " << grey_later << " at " << target;
    Quit(*player);
}

// Paused and settled, the sheet draws only what changes it. Its cells go on
// making pictures it does not show: the frames after the one each card
// shows, and the sequence's damaged file, which its ring asks for again
// every few seconds and which fails each time. Those leave every frame
// undrawn; the span is looked for rather than timed once, as the media
// panel's free-memory figure may draw a frame now and then.
TEST_F(ContactSheetCellsEndToEnd, ASettledSheetDrawsNoFrameForPicturesItDoesNotShow) {
    auto player = Start();
    LoadSheet(*player);
    AskOk(*player, {{"cmd", "pause"}});
    AskOk(*player, {{"cmd", "seek"}, {"frame", 0}});
    const json movie = WaitForCell(*player, 0, [](const json& c) { return c["drawn"] == 0 && c["state"] == "exact"; });
    ASSERT_EQ(movie["drawn"], 0) << movie.dump() << player->Log();
    const auto settled_sequence = [](const json& c) {
        return c["drawn"] == 0 && c["state"] == "exact" && c["unreadable_frames"] == json::parse("[1005]");
    };
    ASSERT_TRUE(settled_sequence(WaitForCell(*player, 1, settled_sequence))) << AskSheet(*player, json::object());
    const auto failures = [&] { return CellOf(AskSheet(*player, json::object()), 1).value("failed", int64_t{0}); };
    std::optional<testsupport::FrameTally> rest;
    int64_t failed_before = 0, failed_after = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            failed_before = failures();
            // The sheet's command is answered in a frame of its own and two after it.
            testsupport::WaitForDrawnFrames(*player, 3);
            rest = testsupport::FramesOverStatusPolls(*player, 12, 500ms);
            failed_after = failures();
            return rest && rest->drawn == 0 && failed_after > failed_before;
        },
        60s))
        << "drawn " << (rest ? rest->drawn : -1) << " of " << (rest ? rest->made : -1) << " frames while the damaged "
        << "file failed " << failed_after - failed_before << " more times";
    Quit(*player);
}

// Six clips the free sheet already shows by their thumbnails: made the
// viewer's layout at a larger card size, whose pictures each cell decodes
// afresh, every card shows the picture the player holds meanwhile, never an
// empty card.
TEST_F(ContactSheetCellsEndToEnd, TheViewersLayoutShowsThePicturesHeldWhileItsCellsDecode) {
    json playlist = json::array();
    for (int k = 0; k < 6; ++k) {
        const std::string name = "clip" + std::to_string(k) + ".mp4";
        std::filesystem::copy_file(Media("grey.mp4"), Media(name));
        playlist.push_back({{"path", Media(name)}, {"is_video", true}});
    }
    testsupport::WriteWholeFile(dir_ / "six.qjl", json{{"current_idx", 0}, {"playlist", playlist}}.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "six.qjl").string()}});
    EXPECT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
    const auto sources = [&](const json& answer) {
        std::vector<std::string> seen;
        for (const json& cell : answer.value("cells", json::array())) seen.push_back(cell.value("source", ""));
        return seen;
    };
    json answer;
    ASSERT_TRUE(WaitFor(
        [&] {
            answer = AskSheet(*player, {{"open", true}, {"mode", "free"}, {"card_w", 120}});
            const std::vector<std::string> seen = sources(answer);
            return seen.size() == 6 && std::count(seen.begin(), seen.end(), "none") == 0;
        },
        60s))
        << answer.dump();

    AskSheet(*player, {{"mode", "synced"}, {"layout_view", true}, {"card_w", 480}, {"reset", true}});
    bool empty_card = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            answer = AskSheet(*player, json::object());
            const std::vector<std::string> seen = sources(answer);
            empty_card = std::count(seen.begin(), seen.end(), "none") > 0;
            const json& cells = answer["cells"];
            return empty_card || (cells.size() == 6 && std::all_of(cells.begin(), cells.end(), [](const json& c) {
                                      return c["state"] == "exact" && c["source"] == "ring";
                                  }));
        },
        60s))
        << answer.dump();
    EXPECT_FALSE(empty_card) << "a card drew nothing while the player held its picture: " << answer.dump();
    Quit(*player);
}

TEST_F(ContactSheetCellsEndToEnd, PlayingCardsChangeTheirPictureAndFreeCardsScrubUnderThePointer) {
    auto player = Start();
    LoadSheet(*player);
    // Past the first frames, whose grey is below video black.
    AskOk(*player, {{"cmd", "seek"}, {"frame", 30}});
    WaitForCell(*player, 0, [](const json& c) { return c["state"] == "exact" && c["drawn"] == 30; });
    EXPECT_EQ(AskSheet(*player, {{"reset", true}, {"trace", {{"points", {{0.5, 0.5}}}}}})["trace_armed"], true);
    AskOk(*player, {{"cmd", "play"}});
    const json movie = WaitForCell(*player, 0, [](const json& c) {
        return c["displayed_fps"].get<int>() >= 5 && c["exact_draws"].get<int>() >= 10;
    });
    EXPECT_GE(movie["displayed_fps"].get<int>(), 5) << movie.dump() << player->Log();
    AskOk(*player, {{"cmd", "pause"}});

    // The trace's samples tell the frame each new picture shows: grey 2 a frame.
    const json read = AskSheet(*player, {{"trace", false}, {"trace_read", true}});
    int lowest_frame = -1, lowest_grey = 0, highest_frame = -1, highest_grey = 0;
    for (const json& event : read["trace"]) {
        if (event[2] != 0 || event.size() < 10 || event[4].get<int>() < 0) continue;
        const int frame = event[4].get<int>(), grey = event[7][1].get<int>();
        if (lowest_frame < 0 || frame < lowest_frame) lowest_frame = frame, lowest_grey = grey;
        if (frame > highest_frame) highest_frame = frame, highest_grey = grey;
    }
    ASSERT_GE(highest_frame - lowest_frame, 5) << read.dump().substr(0, 2000);
    EXPECT_GT(highest_grey - lowest_grey, highest_frame - lowest_frame) << lowest_grey << " " << highest_grey;
    EXPECT_EQ(read["trace_armed"], false);

    // Free mode: the card under the pointer scrubs; the pointer at three
    // quarters of a 96-frame movie wants frame 72 (a multiple of the stride 3).
    EXPECT_EQ(AskSheet(*player, {{"mode", "free"}})["mode"], "free");
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2;
        },
        10s));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    const json slot = sheet["cards"][0]["picture"];
    const double x = slot[0].get<double>() + 0.755 * (slot[2].get<double>() - slot[0].get<double>());
    const double y = (slot[1].get<double>() + slot[3].get<double>()) / 2;
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window->x + static_cast<int>(x)),
                                       std::to_string(window->y + static_cast<int>(y))}),
              0);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2 && sheet["cards"][0].value("scrubbing", false);
        },
        10s))
        << sheet.dump();
    EXPECT_EQ(sheet["cards"][0]["frame"], 72);
    const json scrubbed = WaitForCell(*player, 0, [](const json& c) { return c["drawn"] == 72; });
    EXPECT_EQ(scrubbed["drawn"], 72) << scrubbed.dump();
    EXPECT_EQ(scrubbed["source"], "strip") << "a free card shows its strip, not a ring";
    // Away from the card it keeps the frame last hovered.
    ASSERT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(*player));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2 && !sheet["cards"][0].value("scrubbing", true);
        },
        10s));
    EXPECT_EQ(sheet["cards"][0]["frame"], 72);
    Quit(*player);
}

// The decision pill's popup sets the card's decision, which the autosave keeps.
void ContactSheetCellsEndToEnd::CheckBadgeSetsItsDecision(PlayerProcess& player) {
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(player);
            return sheet["cards"].size() == 2 && sheet["cards"][1]["pill"].is_array();
        },
        30s))
        << sheet.dump();
    const json badge = sheet["cards"][1]["pill"];
    ASSERT_TRUE(ClickRect(badge));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    const testsupport::Box below{window->x + static_cast<int>(badge[0].get<double>()) - 10,
                                 window->y + static_cast<int>(badge[1].get<double>()), 320, 160};
    std::optional<std::pair<int, int>> entry;
    ASSERT_TRUE(WaitFor(
        [&] { return (entry = testsupport::FindWordOnScreen(dir_.Path(), "Approved", below)).has_value(); }, 20s));
    ASSERT_EQ(testsupport::RunProgram(
                  {"xdotool", "mousemove", std::to_string(entry->first), std::to_string(entry->second), "click", "1"}),
              0);
    EXPECT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(player);
            return sheet["cards"].size() == 2 && sheet["cards"][1]["decision"] == "APPROVED" &&
                   sheet["cards"][0]["decision"] == "PENDING";
        },
        10s))
        << sheet.dump();
    json saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = ReadJsonOr(Autosave());
            return saved.is_object() && saved["playlist"].size() == 2 && saved["playlist"][1].value("status", 0) == 1;
        },
        30s))
        << saved.dump();
}

// A card's quick grade brightens its picture; Reset and Paste set it back and again.
void ContactSheetCellsEndToEnd::CheckQuickGradeRegradesItsPicture(PlayerProcess& player) {
    // The pointer off the cards, where the badge's popup left it: over a paused card it would scrub.
    EXPECT_TRUE(testsupport::RestOnMenuBarEmptyMiddle(player));
    AskOk(player, {{"cmd", "seek"}, {"frame", 40}});
    const json at_40 = WaitForCell(player, 0, [](const json& c) { return c["drawn"] == 40 && c["state"] == "exact"; });
    ASSERT_EQ(at_40.value("drawn", -1), 40) << at_40.dump();
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(player);
            return sheet["cards"].size() == 2 && sheet["cards"][0]["grade"].is_array();
        },
        10s))
        << sheet.dump();
    const int before = GreyOf(sheet["cards"][0]["picture"]);
    ASSERT_TRUE(ClickRect(sheet["cards"][0]["grade"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(player);
            return sheet["quick_grade"].is_object();
        },
        10s))
        << sheet.dump();
    EXPECT_EQ(sheet["quick_grade"]["item"], 0);

    // The wheel over the field: 0.05 a notch, a stop in twenty.
    const json field = sheet["quick_grade"]["fields"]["exposure"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    const int fx = window->x + static_cast<int>((field[0].get<double>() + field[2].get<double>()) / 2);
    const int fy = window->y + static_cast<int>((field[1].get<double>() + field[3].get<double>()) / 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(fx), std::to_string(fy)}), 0);
    testsupport::WaitForDrawnFrames(player, 3);
    double exposure = 0.0;
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::RunProgram({"xdotool", "click", "4"});
            testsupport::WaitForDrawnFrames(player, 2);
            exposure = Sheet(player)["quick_grade"]["values"].value("exposure", 0.0);
            return exposure >= 0.99;
        },
        30s))
        << Sheet(player).dump();
    // The card's ring is made again under the new grade: a stop brighter.
    int after = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 2);
            after = GreyOf(Sheet(player)["cards"][0]["picture"]);
            return after > before + 20;
        },
        20s))
        << before << " " << after;

    // Copy, Reset, Paste: the grade comes back whole.
    sheet = Sheet(player);
    ASSERT_TRUE(ClickRect(sheet["quick_grade"]["copy"]));
    testsupport::WaitForDrawnFrames(player, 3);
    ASSERT_TRUE(ClickRect(sheet["quick_grade"]["reset"]));
    EXPECT_TRUE(WaitFor([&] { return Sheet(player)["quick_grade"]["values"].value("exposure", 1.0) == 0.0; }, 10s));
    ASSERT_TRUE(ClickRect(sheet["quick_grade"]["paste"]));
    EXPECT_TRUE(
        WaitFor([&] { return Sheet(player)["quick_grade"]["values"].value("exposure", 0.0) == exposure; }, 10s));
}

void ContactSheetCellsEndToEnd::CheckAnamorphicSizedClipsCard(PlayerProcess& player) {
    // Anamorphic UHD with no sample aspect: the automatic choice guesses 2
    // (a sheet's default 16:9 card would not tell an anamorphic HD guess apart).
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=gray:s=2880x2160:r=24:d=1,setsar=0", "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv420p", Media("anamorphic.mp4")}),
              0);
    std::filesystem::copy_file(Media("anamorphic.mp4"), Media("square.mp4"));
    const json document = {
        {"current_idx", 0},
        {"playlist",
         {{{"path", Media("anamorphic.mp4")}, {"is_video", true}},
          {{"path", Media("square.mp4")}, {"is_video", true}, {"has_saved_settings", true}, {"par_idx", 1}}}}};
    testsupport::WriteWholeFile(dir_ / "anamorphic.qjl", document.dump());
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / "anamorphic.qjl").string()}});
    EXPECT_EQ(AskSheet(player, {{"layout_view", true}})["status"], "ok");
    auto aspect_of = [](const json& card) {
        const json& r = card["picture"];
        return (r[2].get<double>() - r[0].get<double>()) / (r[3].get<double>() - r[1].get<double>());
    };
    json sheet;
    EXPECT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(player);
            // The same picture with the square choice keeps its stored shape.
            return sheet["cards"].size() == 2 && std::abs(aspect_of(sheet["cards"][0]) - 2.0 * 4 / 3) < 0.03 &&
                   std::abs(aspect_of(sheet["cards"][1]) - 4.0 / 3) < 0.03;
        },
        30s))
        << sheet.dump() << player.Log();
}

// One player for the cards' decision, quick grade and pixel aspect: the badge
// first, before the quick grade's window can cover the sequence card's pill.
TEST_F(ContactSheetCellsEndToEnd, ABadgeSetsItsDecisionAQuickGradeRegradesAndAnAnamorphicClipTakesItsAspect) {
    auto player = Start();
    LoadSheet(*player);
    CheckBadgeSetsItsDecision(*player);
    if (HasFatalFailure()) return;
    CheckQuickGradeRegradesItsPicture(*player);
    if (HasFatalFailure()) return;
    CheckAnamorphicSizedClipsCard(*player);
    Quit(*player);
}

}  // namespace
