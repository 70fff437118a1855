// The contact sheet's window on the running player, sized by "contact-sheet":
// its storyboards unfold the clips into slices whose clicks move the
// playhead (loading another row first), the auto-match dialog copies the
// master's grade to every clip, and its paint bar draws brush and
// arrow strokes over the cards, undoes and redoes them, writes a note typed
// in place, erases and clears.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/contact_sheet_fixture.h"

namespace {

class ContactSheetDrawingEndToEnd : public ContactSheetFixture {
protected:
    static json Playback(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("playback", json::object());
    }
    // A drag with the left button from one main-window point to another, in steps.
    static void Drag(PlayerProcess& player, int x0, int y0, int x1, int y1) {
        const auto window = testsupport::WindowBox();
        ASSERT_TRUE(window);
        auto at = [&](int x, int y) {
            return std::vector<std::string>{std::to_string(window->x + x), std::to_string(window->y + y)};
        };
        const auto start = at(x0, y0);
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", start[0], start[1], "mousedown", "1"}), 0);
        testsupport::WaitForDrawnFrames(player, 2);
        for (int step = 1; step <= 8; ++step) {
            const auto p = at(x0 + (x1 - x0) * step / 8, y0 + (y1 - y0) * step / 8);
            testsupport::RunProgram({"xdotool", "mousemove", p[0], p[1]});
            testsupport::WaitForDrawnFrames(player, 1);
        }
        testsupport::WaitForDrawnFrames(player, 2);
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "mouseup", "1"}), 0);
    }
    // Keeps a grab of the screen when DOVRANE_KEEP_SCREENS names a folder.
    void KeepScreen(const std::string& name) {
        const char* keep = std::getenv("DOVRANE_KEEP_SCREENS");
        if (keep == nullptr) return;
        testsupport::Rgb8Picture screen;
        if (testsupport::GrabScreen(dir_.Path(), screen))
            testsupport::RunProgram(
                {"oiiotool", (dir_ / "screen.ppm").string(), "-o", std::string(keep) + "/" + name + ".png"});
    }
    // The paint bar floats over the sheet: the pointer rests on a control and
    // the button is held over a few frames, as a hand clicks.
    static bool HoverAndClick(PlayerProcess& player, const json& rect) {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array()) return false;
        const int x = window->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = window->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 3);
        if (testsupport::RunProgram({"xdotool", "mousedown", "1"}) != 0) return false;
        testsupport::WaitForDrawnFrames(player, 3);
        return testsupport::RunProgram({"xdotool", "mouseup", "1"}) == 0;
    }
};

TEST_F(ContactSheetDrawingEndToEnd, StoryboardSlicesMoveThePlayheadAndThePaintBarDrawsAndWrites) {
    const json document = {{"current_idx", 0},
                           {"playlist",
                            {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}},
                             {{"path", Media("sh020_v002.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "drawing.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "drawing.qjl").string()}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 40));

    // "open" shows the Contact Sheet 2D window; "size" floats it at that size.
    const json opened = AskSheet(*player, {{"open", true}, {"size", {1240, 640}}, {"card_w", 160}});
    ASSERT_EQ(opened["status"], "ok") << opened.dump();
    json sheet;
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            const json rect = sheet["window"]["rect"];
            return sheet["grid"].is_object() && sheet["bar"].is_object() && rect.is_array() &&
                   rect[2].get<double>() - rect[0].get<double>() == 1240 &&
                   rect[3].get<double>() - rect[1].get<double>() == 640;
        },
        60s))
        << sheet.dump() << player->Log();
    EXPECT_EQ(sheet["grid"]["host"], "Contact Sheet 2D");

    // Storyboard of all clips: two rows of three slices, each asked of the thumbnail maker.
    ASSERT_TRUE(ClickRect(sheet["bar"]["segments"][1]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            const json board = sheet["storyboard"];
            return sheet["display"] == "storyboard_all" && board.is_object() && board["slices"].size() == 6 &&
                   board["slices"][5]["picture"] == true;
        },
        30s))
        << sheet.dump();
    const json last = sheet["storyboard"]["slices"][5];
    EXPECT_EQ(last["row"], 1);
    EXPECT_EQ(last["frame"], 47);  // the last of 48 frames
    EXPECT_EQ(sheet["storyboard"]["slices"][1]["frame"], 23);
    KeepScreen("storyboard_all");
    // A slice of the other row loads it and moves the playhead to its frame.
    ASSERT_TRUE(ClickRect(last["rect"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            const json playback = Playback(*player);
            return playback.value("currentPlaylistIdx", -1) == 1 && playback.value("currentFrame", -1) == 47;
        },
        20s))
        << Playback(*player).dump();

    // The active clip's slices over the grid's places: the middle one moves the playhead.
    ASSERT_TRUE(ClickRect(sheet["bar"]["segments"][2]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["display"] == "storyboard_active" && sheet["storyboard"].is_object() &&
                   sheet["storyboard"]["slices"].size() == 3;
        },
        20s))
        << sheet.dump();
    EXPECT_EQ(sheet["storyboard"]["slices"][1]["row"], 1);
    ASSERT_TRUE(ClickRect(sheet["storyboard"]["slices"][1]["rect"]));
    EXPECT_TRUE(WaitFor([&] { return Playback(*player).value("currentFrame", -1) == 23; }, 20s))
        << Playback(*player).dump();
    KeepScreen("storyboard_active");

    // Back to the grid, the paint bar open.
    ASSERT_TRUE(ClickRect(sheet["bar"]["segments"][0]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["display"] == "grid"; }, 10s));

    // "Match colors..." opens the dialog; copying the master's grade to all clips closes it.
    // At this width the bar keeps it in its More menu.
    ASSERT_TRUE(Sheet(*player)["bar"]["controls"]["match_colors"].is_null());
    ASSERT_TRUE(ClickRect(Sheet(*player)["bar"]["more"]));
    json entry;
    ASSERT_TRUE(WaitFor(
        [&] {
            entry = Sheet(*player)["bar"]["more_items"]["match_colors"];
            return entry.is_array();
        },
        10s))
        << Sheet(*player).dump();
    ASSERT_TRUE(HoverAndClick(*player, entry));
    // The dialog sizes itself and then centres: its controls are read once it stands still.
    json dialog, before;
    ASSERT_TRUE(WaitFor(
        [&] {
            before = dialog;
            dialog = Sheet(*player)["auto_match"];
            testsupport::WaitForDrawnFrames(*player, 2);
            return dialog.is_object() && dialog["controls"].contains("equalize_all") && dialog == before;
        },
        10s))
        << Sheet(*player).dump();
    EXPECT_EQ(dialog["mode"], "match");
    KeepScreen("auto_match");
    ASSERT_TRUE(HoverAndClick(*player, dialog["controls"]["copy_grade"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["auto_match"].value("mode", "") == "copy"; }, 10s));
    ASSERT_TRUE(HoverAndClick(*player, dialog["controls"]["equalize_all"]));
    EXPECT_TRUE(WaitFor([&] { return Sheet(*player)["auto_match"].is_null(); }, 10s));
    EXPECT_TRUE(WaitFor(
        [&] {
            return player->Log().find(
                       "[ContactSheet] Auto-Match Color: 0 clip(s) matched to sh010_v001, 1 given the "
                       "master's grade") != std::string::npos;
        },
        10s))
        << player->Log();

    ASSERT_TRUE(ClickRect(Sheet(*player)["bar"]["controls"]["paint"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["paint_over"]["bar"].is_object();
        },
        10s))
        << sheet.dump();
    const json controls = sheet["paint_over"]["bar"]["controls"];
    // A free space of the canvas: under the cards, above the paint bar.
    const json card = sheet["cards"][0]["ground"];
    const int x = static_cast<int>(card[0].get<double>()) + 20;
    const int y = static_cast<int>(card[3].get<double>()) + 40;

    KeepScreen("paint_open");
    ASSERT_TRUE(HoverAndClick(*player, controls["brush"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["tool"] == "brush"; }, 10s))
        << Sheet(*player)["paint_over"].dump();
    Drag(*player, x, y, x + 200, y + 60);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["paint_over"]["strokes"].size() == 1;
        },
        10s))
        << sheet.dump();
    EXPECT_EQ(sheet["paint_over"]["strokes"][0]["type"], 0);
    EXPECT_GT(sheet["paint_over"]["strokes"][0]["points"].get<int>(), 3);

    ASSERT_TRUE(HoverAndClick(*player, controls["arrow"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["tool"] == "arrow"; }, 10s));
    Drag(*player, x + 300, y, x + 420, y + 40);
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["strokes"].size() == 2; }, 10s))
        << Sheet(*player).dump();
    EXPECT_EQ(Sheet(*player)["paint_over"]["strokes"][1]["type"], 2);
    KeepScreen("paint_bar");

    // Undo takes the arrow back, redo brings it again.
    ASSERT_TRUE(HoverAndClick(*player, controls["undo"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["paint_over"]["strokes"].size() == 1 && sheet["paint_over"]["redo"] == 1;
        },
        10s))
        << sheet.dump();
    ASSERT_TRUE(HoverAndClick(*player, controls["redo"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["strokes"].size() == 2; }, 10s));

    // The text tool: a click makes a note edited in place; Enter ends it.
    ASSERT_TRUE(HoverAndClick(*player, controls["text"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["tool"] == "text"; }, 10s));
    // In the free space's middle, clear of both strokes, wherever the sheet lies.
    const json sheet_rect = Sheet(*player)["window"]["rect"];
    const int note_x = static_cast<int>((sheet_rect[0].get<double>() + sheet_rect[2].get<double>()) / 2);
    ASSERT_TRUE(ClickRect(json::array({note_x, y + 20, note_x + 2, y + 22})));
    ASSERT_TRUE(WaitFor(
        [&] {
            const json notes = Sheet(*player)["paint_over"]["notes"];
            return notes.size() == 1 && notes[0]["typing"] == true;
        },
        10s))
        << Sheet(*player).dump();
    EXPECT_EQ(AskSheet(*player, {{"type_text", "Hello sheet"}})["status"], "ok");
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["notes"][0]["text"] == "Hello sheet"; }, 10s))
        << Sheet(*player).dump();
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json notes = Sheet(*player)["paint_over"]["notes"];
            return notes.size() == 1 && notes[0]["editing"] == false && notes[0]["text"] == "Hello sheet";
        },
        10s))
        << Sheet(*player).dump();
    const json box = Sheet(*player)["paint_over"]["notes"][0]["box"];
    EXPECT_GT(box[2].get<double>() - box[0].get<double>(), 60.0);
    KeepScreen("note");

    // The eraser held on the brush stroke's start removes it alone.
    ASSERT_TRUE(HoverAndClick(*player, controls["eraser"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["tool"] == "eraser"; }, 10s));
    Drag(*player, x, y, x + 2, y + 1);
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["paint_over"]["strokes"].size() == 1 && sheet["paint_over"]["strokes"][0]["type"] == 2;
        },
        10s))
        << sheet.dump();

    // Clear empties strokes and notes; undo brings the strokes back only.
    ASSERT_TRUE(HoverAndClick(*player, controls["clear"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["paint_over"]["strokes"].empty() && sheet["paint_over"]["notes"].empty();
        },
        10s))
        << sheet.dump();
    ASSERT_TRUE(HoverAndClick(*player, controls["undo"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            sheet = Sheet(*player);
            return sheet["paint_over"]["strokes"].size() == 1 && sheet["paint_over"]["notes"].empty();
        },
        10s))
        << sheet.dump();

    // The close button closes the bar.
    ASSERT_TRUE(HoverAndClick(*player, controls["close"]));
    EXPECT_TRUE(WaitFor([&] { return Sheet(*player).value("paint", true) == false; }, 10s));
    Quit(*player);
}

// A hand clicks with the text tool and types at once, without waiting for the
// caret: the note's field takes the keyboard frames after the click, and the
// letters typed meanwhile are the note's first ones, not lost nor commands.
TEST_F(ContactSheetDrawingEndToEnd, LettersTypedRightAfterTheClickThatMakesANoteAreAllKept) {
    const json document = {{"current_idx", 0}, {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "typing.qjl", document.dump());
    auto player = Start();
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "typing.qjl").string()}});
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 20));
    ASSERT_EQ(AskSheet(*player, {{"open", true}, {"size", {1240, 640}}, {"card_w", 160}})["status"], "ok");
    json sheet;
    ASSERT_TRUE(WaitFor([&] { return (sheet = Sheet(*player))["bar"]["controls"]["paint"].is_array(); }, 60s))
        << sheet.dump() << player->Log();
    ASSERT_TRUE(ClickRect(sheet["bar"]["controls"]["paint"]));
    ASSERT_TRUE(WaitFor([&] { return (sheet = Sheet(*player))["paint_over"]["bar"].is_object(); }, 10s))
        << sheet.dump();
    ASSERT_TRUE(HoverAndClick(*player, sheet["paint_over"]["bar"]["controls"]["text"]));
    ASSERT_TRUE(WaitFor([&] { return Sheet(*player)["paint_over"]["tool"] == "text"; }, 10s));
    const json card = sheet["cards"][0]["ground"];
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window && card.is_array());
    const int x = window->x + static_cast<int>(card[0].get<double>()) + 520;
    const int y = window->y + static_cast<int>(card[3].get<double>()) + 60;
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    testsupport::WaitForDrawnFrames(*player, 2);
    // One xdotool run: the press, the release and the letters follow each other within milliseconds.
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "1", "type", "--delay", "1", "Hello sheet"}), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            const json notes = Sheet(*player)["paint_over"]["notes"];
            return notes.size() == 1 && notes[0]["text"] == "Hello sheet";
        },
        10s))
        << Sheet(*player)["paint_over"].dump();
    Quit(*player);
}

}  // namespace
