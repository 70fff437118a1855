// The contact sheet on the running player: turned on in place of the picture
// by "contact-sheet", its cards picked with clicks, a decision set for the
// picked shots from the selection bar and autosaved, the layout key giving
// the picture back, and in the Contact Sheet tab a dragged card giving the
// playlist its order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/app/end_to_end/contact_sheet_fixture.h"

namespace {

using ContactSheetEndToEnd = ContactSheetFixture;

TEST_F(ContactSheetEndToEnd, CardsInTheViewerArePickedDecidedAndGiveThePictureBack) {
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "sheet.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "sheet.qjl").string()}});

    const json on = AskSheet(*player, {{"layout_view", true}, {"card_w", 10}});
    EXPECT_EQ(on["status"], "ok") << on.dump();
    EXPECT_EQ(on["layout_view"], true);
    EXPECT_EQ(on["card_w"], 80.0);  // clamped
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["layout"].is_object() && sheet["cards"].size() == 2;
        },
        60s))
        << sheet.dump() << player->Log();
    EXPECT_EQ(sheet["layout"]["host"], "Viewer");
    EXPECT_EQ(sheet["layout"]["cols"], 2);
    EXPECT_EQ(AskOk(*player, {{"cmd", "view"}}).value("layout", ""), "contact-sheet");

    // A click picks the first card, Ctrl and a click adds the second.
    ASSERT_TRUE(ClickRect(sheet["cards"][0]["ground"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player).value("selected", 0) == 1; }, 10s));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keydown", "ctrl"}), 0);
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_TRUE(ClickRect(sheet["cards"][1]["ground"]));
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "keyup", "ctrl"}), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet.value("selected", 0) == 2 && sheet["selection_bar"].value("drawn", false);
        },
        10s))
        << sheet.dump();

    // "Approved" on the selection bar decides both shots; the autosave has them.
    ASSERT_TRUE(ClickRect(sheet["selection_bar"]["items"]["approved"]));
    EXPECT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2 && sheet["cards"][0]["decision"] == "APPROVED" &&
                   sheet["cards"][1]["decision"] == "APPROVED";
        },
        10s))
        << sheet.dump() << player->Log();
    json saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = ReadJsonOr(Autosave());
            return saved.is_object() && saved["playlist"].size() == 2 && saved["playlist"][0].value("status", 0) == 1 &&
                   saved["playlist"][1].value("status", 0) == 1;
        },
        30s))
        << saved.dump();

    ASSERT_TRUE(ClickRect(sheet["selection_bar"]["items"]["deselect_all"]));
    EXPECT_TRUE(WaitFor([&] { return Sheet(*player).value("selected", -1) == 0; }, 10s));

    // The layout's own zoom: twice about the middle, a wheel notch back, then the fit again.
    const auto width_of = [](const json& rect) { return rect[2].get<double>() - rect[0].get<double>(); };
    const double fitted = width_of(sheet["cards"][0]["picture"]);
    EXPECT_FALSE(sheet.value("layout_moved", true));
    EXPECT_EQ(AskSheet(*player, {{"zoom", 2}})["status"], "ok");
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet.value("layout_moved", false) && sheet["cards"].size() == 2;
        },
        10s))
        << sheet.dump();
    EXPECT_DOUBLE_EQ(sheet["layout_zoom"].get<double>(), 2.0);
    EXPECT_NEAR(width_of(sheet["cards"][0]["picture"]), 2 * fitted, 2.0) << sheet.dump();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    const json& region = sheet["layout"]["rect"];
    const int mx = window->x + static_cast<int>((region[0].get<double>() + region[2].get<double>()) / 2);
    const int my = window->y + static_cast<int>((region[1].get<double>() + region[3].get<double>()) / 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(mx), std::to_string(my), "click", "5"}),
              0);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return std::abs(sheet.value("layout_zoom", 0.0) - 1.76) < 0.01;
        },
        10s))
        << sheet.dump();
    EXPECT_EQ(AskSheet(*player, {{"zoom", 1}})["status"], "ok");
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return !sheet.value("layout_moved", true) && sheet["cards"].size() == 2;
        },
        10s))
        << sheet.dump();
    EXPECT_NEAR(width_of(sheet["cards"][0]["picture"]), fitted, 1.0);

    // The layout's key gives the picture back.
    EXPECT_EQ(AskSheet(*player, {{"press_key", "layout"}})["status"], "ok");
    EXPECT_TRUE(WaitFor([&] { return AskOk(*player, {{"cmd", "view"}}).value("layout", "") == "picture"; }, 10s));
    EXPECT_TRUE(WaitFor([&] { return Sheet(*player)["layout"].is_null(); }, 10s));
    Quit(*player);
}

TEST_F(ContactSheetEndToEnd, ACardDraggedPastTheNextGivesThePlaylistItsOrder) {
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "order.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "order.qjl").string()}});
    // The start-up's first 30 ticks keep the Timeline tab in front.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 40));
    EXPECT_EQ(AskSheet(*player, {{"open", true}, {"card_w", 160}})["status"], "ok");
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["grid"].is_object() && sheet["cards"].size() == 2;
        },
        60s))
        << sheet.dump() << player->Log();
    EXPECT_EQ(sheet["grid"]["host"], "Contact Sheet 2D");

    // The first card is dragged two cells right: the second card now reads first.
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window);
    const json ground = sheet["cards"][0]["picture"];
    const int x = window->x + static_cast<int>((ground[0].get<double>() + ground[2].get<double>()) / 2);
    // The picture's middle: clear of the decision pill and the Grade button.
    const int y = window->y + static_cast<int>((ground[1].get<double>() + ground[3].get<double>()) / 2);
    const int step = static_cast<int>(2 * sheet["grid"]["col_w"].get<double>());
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"}),
              0);
    for (int moved = 10; moved <= step; moved += 10) {
        testsupport::WaitForDrawnFrames(*player, 1);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x + moved), std::to_string(y)});
    }
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x + step), std::to_string(y)});
    testsupport::WaitForDrawnFrames(*player, 3);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mouseup", "1"}), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2 && sheet["cards"][0]["ground"][0] > sheet["cards"][1]["ground"][0] &&
                   sheet["selection_bar"].value("drawn", false);
        },
        10s))
        << sheet.dump();

    ASSERT_TRUE(ClickRect(sheet["selection_bar"]["items"]["apply_order"]));
    json saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = ReadJsonOr(Autosave());
            return saved.is_object() && saved["playlist"].size() == 2 &&
                   saved["playlist"][0].value("path", "") == Media("sh020_v002.mp4") &&
                   saved["playlist"][1].value("path", "") == Media("sh010_v001.mp4");
        },
        30s))
        << saved.dump();

    // Order > "Playback Order" puts the first row's card in the first cell
    // of the grid's first line, the second row's beside it.
    sheet = Sheet(*player);
    ASSERT_TRUE(sheet["bar"].is_object()) << sheet.dump();
    const double before_x = sheet["cards"][0]["cell"][0].get<double>();
    const json& order = sheet["bar"]["controls"]["order"];
    ASSERT_TRUE(ClickRect(order));
    testsupport::WaitForDrawnFrames(*player, 3);
    const int ox = window->x + static_cast<int>((order[0].get<double>() + order[2].get<double>()) / 2);
    const int oy = window->y + static_cast<int>((order[1].get<double>() + order[3].get<double>()) / 2);
    ASSERT_EQ(testsupport::RunProgram(
                  {"xdotool", "mousemove", std::to_string(ox + 30), std::to_string(oy + 16), "click", "1"}),
              0);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2 && sheet["cards"][0]["cell"][0].get<double>() < before_x;
        },
        10s))
        << sheet.dump();
    EXPECT_EQ(sheet["cards"][0]["cell"][1], sheet["cards"][1]["cell"][1]) << sheet.dump();
    EXPECT_EQ(sheet["cards"][0]["cell"][2], sheet["cards"][1]["cell"][0]) << sheet.dump();

    // Dropped on the second card, the first takes its cell and the second the first's.
    const json before = sheet["cards"];
    const json picture = before[0]["picture"];
    const int px = window->x + static_cast<int>((picture[0].get<double>() + picture[2].get<double>()) / 2);
    const int py = window->y + static_cast<int>((picture[1].get<double>() + picture[3].get<double>()) / 2);
    const int cell = static_cast<int>(sheet["grid"]["col_w"].get<double>());
    // On a loaded machine the pointer's events can reach the player frames
    // late: the press is waited for (it picks the card), and the release
    // until the card is seen over the second one.
    ASSERT_EQ(
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "mousedown", "1"}), 0);
    EXPECT_TRUE(WaitFor([&] { return Sheet(*player).value("selected", 0) == 1; }, 10s)) << Sheet(*player).dump();
    for (int moved = 10; moved <= cell; moved += 10) {
        testsupport::WaitForDrawnFrames(*player, 1);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(px + moved), std::to_string(py)});
    }
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(px + cell), std::to_string(py)});
    EXPECT_TRUE(WaitFor(
        [&] {
            const json cards = Sheet(*player)["cards"];
            return cards.size() == 2 && cards[0]["picture"][0].get<double>() >= picture[0].get<double>() + cell - 2;
        },
        10s));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mouseup", "1"}), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["cards"].size() == 2 && sheet["cards"][0]["cell"] == before[1]["cell"] &&
                   sheet["cards"][1]["cell"] == before[0]["cell"];
        },
        10s))
        << before.dump() << sheet.dump();

    // Paused with Multi-Play, the pointer over one card scrubs both together.
    {
        sheet = Sheet(*player);
        const json over = sheet["cards"][0]["picture"];
        const int sx = window->x +
                       static_cast<int>(over[0].get<double>() + 0.75 * (over[2].get<double>() - over[0].get<double>()));
        const int sy = window->y + static_cast<int>((over[1].get<double>() + over[3].get<double>()) / 2);
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(sx), std::to_string(sy)}), 0);
        EXPECT_TRUE(WaitFor(
            [&] {
                sheet = Sheet(*player);
                const json& cards = sheet["cards"];
                return cards.size() == 2 && cards[0].value("scrubbing", false) && cards[1].value("scrubbing", false) &&
                       cards[0].value("frame", 0) > 24 && cards[0]["frame"] == cards[1]["frame"];
            },
            10s))
            << sheet.dump();
    }

    // The bar over the cards: Multi-Play off by its check box.
    sheet = Sheet(*player);
    ASSERT_TRUE(sheet["bar"].is_object()) << sheet.dump();
    ASSERT_TRUE(ClickRect(sheet["bar"]["controls"]["multi_play"]));
    EXPECT_TRUE(WaitFor([&] { return Sheet(*player).value("multi_play", true) == false; }, 10s))
        << Sheet(*player).dump();

    // Without Multi-Play the other card shows the frame under the pointer; a
    // double click loads its row and stops on that frame.
    const auto playback = [&] { return AskOk(*player, {{"cmd", "status"}}).value("playback", json::object()); };
    const int other = 1 - playback().value("currentPlaylistIdx", 0);
    sheet = Sheet(*player);
    const json slot = sheet["cards"][other]["picture"];
    const int hx =
        window->x + static_cast<int>(slot[0].get<double>() + 0.75 * (slot[2].get<double>() - slot[0].get<double>()));
    const int hy = window->y + static_cast<int>((slot[1].get<double>() + slot[3].get<double>()) / 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(hx), std::to_string(hy)}), 0);
    int hovered = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            hovered = sheet["cards"][other].value("frame", 0);
            return sheet["cards"][other].value("scrubbing", false) && hovered > 24;
        },
        10s))
        << sheet.dump();
    json shown;
    // Asked again until seen: on a loaded machine both clicks can fall into one interface frame.
    EXPECT_TRUE(WaitFor(
        [&] {
            testsupport::RunProgram({"xdotool", "click", "--repeat", "2", "--delay", "120", "1"});
            testsupport::WaitForDrawnFrames(*player, 2);
            shown = playback();
            return shown.value("currentPlaylistIdx", -1) == other && shown.value("currentFrame", -1) == hovered &&
                   shown.value("state", "") == "paused";
        },
        10s))
        << hovered << " " << shown.dump();
    Quit(*player);
}

// Stored settings out of their bounds: a card of 50 is raised to the
// narrowest card, a storyboard that does not exist is no storyboard mode.
TEST_F(ContactSheetEndToEnd, StoredSettingsAreReadWithinTheirBounds) {
    std::filesystem::create_directories(dir_ / "profile" / "DovraneReview");
    testsupport::WriteWholeFile(
        dir_ / "profile" / "DovraneReview" / "session_config.json",
        json{{"contact_sheet_card_w", 50}, {"contact_sheet_storyboard", true}, {"contact_sheet_storyboard_mode", 2}}
            .dump());
    auto player = Start();
    const json sheet = Sheet(*player);
    EXPECT_EQ(sheet.value("card_w", 0.0), 80.0) << sheet.dump();
    EXPECT_EQ(sheet.value("display", ""), "storyboard_all") << sheet.dump();
    Quit(*player);
}

TEST_F(ContactSheetEndToEnd, BadRequestsAreRefusedAndChangeNothing) {
    auto player = Start();
    struct Case {
        json members;
        std::string reason;
    };
    for (const Case& c : {Case{{{"card_w", "wide"}}, "card_w must be a number"},
                          Case{{{"press_key", "Layout"}}, "press_key must be \"layout\""},
                          Case{{{"mode", "fast"}}, "mode must be \"synced\" or \"free\""},
                          Case{{{"layout_view", 1}}, "layout_view must be true or false"},
                          Case{{{"layout_view", true}, {"zoom", "x"}}, "zoom must be a number"}}) {
        const json answer = AskSheet(*player, c.members);
        EXPECT_EQ(answer["status"], "error") << c.members.dump();
        EXPECT_EQ(answer["reason"], c.reason) << c.members.dump();
    }
    EXPECT_EQ(Sheet(*player)["layout_view"], false);  // the refused zoom kept the layout off
    const json free = AskSheet(*player, {{"mode", "free"}, {"zoom", 9}});
    EXPECT_EQ(free["mode"], "free");
    Quit(*player);
}

}  // namespace
