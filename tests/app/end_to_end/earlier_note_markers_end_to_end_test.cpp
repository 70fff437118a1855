// The timeline marks the frames that the earlier notes of the shot on screen
// point at, for notes written on versions before the one shown, while those
// notes are open in the Review Notes tab.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/end_to_end/review_notes_fixture.h"

namespace {

// The notes tab's fixture under a suite of its own (a suite's tests share one fixture class).
class EarlierNoteMarkersEndToEnd : public ReviewNotesEndToEnd {};

TEST_F(EarlierNoteMarkersEndToEnd, EarlierNotesOfOlderVersionsMarkTheirFramesOnTheTimeline) {
    auto player = Start();
    ASSERT_EQ(AskOk(*player, {{"cmd", "playlist-add"},
                              {"path", Media("sh020_v002.mp4")},
                              {"x_tracking", {{"shot_id", "SH020"}, {"version_id", "v002"}}}})
                  .value("index", -1),
              0);
    json report = OpenTab(*player, 1);
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["cards"][0].value("earlier_offered", false); }, 30s))
        << report.dump();
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["earlier_markers"].value("frame", -1) >= 0; }, 30s))
        << report.dump();
    EXPECT_TRUE(report["earlier_markers"]["frames"].empty()) << report.dump();
    // The notes name frames by the numbers the timeline shows.
    const int first = report["earlier_markers"].value("first_frame", 0);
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

    MakePng(dir_ / "a.png", "1,0.5,0");
    const auto card = [&](const std::string& id, const char* version, int frame, const std::string& picture) {
        return json{{"id", id},
                    {"kind", "note"},
                    {"version", version},
                    {"text", "note " + id},
                    {"thumbnails", {{{"path", (dir_ / picture).string()}, {"frame", first + frame}}}}};
    };
    // v002 is on screen: its own note and a later one's mark nothing.
    json cards = {card("n1", "v001", 30, "a.png"), card("n2", "v002", 20, "a.png"), card("n3", "v001", 10, "a.png"),
                  card("n4", "v003", 5, "b.png"), card("n5", "v001", 30, "a.png")};
    // Seventeen pictures in all: more than may wait on the reader at once, so
    // the last ones are asked for on a later frame, and every one arrives.
    MakePng(dir_ / "b.png", "0,1,0");
    for (int i = 0; i < 15; ++i) {
        const std::string picture = "p" + std::to_string(i) + ".png";
        MakePng(dir_ / picture, "0,0.5,1");
        cards.push_back(card("m" + std::to_string(i), "v009", 40, picture));
    }
    ASSERT_TRUE(
        AskOk(*player, {{"cmd", "earlier-notes"}, {"key", request.value("key", "")}, {"row", 0}, {"cards", cards}})
            .value("kept", false));
    ASSERT_TRUE(WaitFor([&] { return (report = Report(*player))["earlier_markers"]["boxes"].size() == 2; }, 30s))
        << report.dump();
    EXPECT_EQ(report["earlier_markers"]["frames"], json::array({first + 10, first + 30}));
    const json boxes = report["earlier_markers"]["boxes"];
    EXPECT_LT(boxes[0][2].get<double>(), boxes[1][0].get<double>()) << boxes.dump();
    EXPECT_LT(boxes[0][1].get<double>(), boxes[0][3].get<double>());
    // The timeline's layout lists the same marks; folded to one line, the
    // scrub bar carries them.
    json layout;
    const auto timeline = [&] { return layout = AskOk(*player, {{"cmd", "status"}})["timeline_ui"]; };
    EXPECT_TRUE(WaitFor([&] { return timeline()["earlier_marks"] == boxes; }, 20s)) << layout["earlier_marks"].dump();
    // One click, then the player's frames for the fold to show before
    // another: clicking on every poll flips it back when a loaded machine
    // answers late.
    const auto fold = [&](bool folded) {
        const auto shown = [&] { return timeline()["one_line"].value("drawn", !folded) == folded; };
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (shown()) return true;
            ClickRect(layout["one_line"]["toggle"]);
            if (testsupport::HoldsWithinFrames(*player, testsupport::kFramesToShowAnInput, shown)) return true;
        }
        return false;
    };
    ASSERT_TRUE(fold(true)) << layout["one_line"].dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json marks = timeline()["earlier_marks"], scrub = layout["one_line"]["scrub"];
            return marks.size() == 2 && marks[0][1].get<double>() >= scrub[1].get<double>() &&
                   marks[0][3].get<double>() <= scrub[3].get<double>() && marks[0][2] < marks[1][0];
        },
        20s))
        << layout["earlier_marks"].dump() << " in " << layout["one_line"].dump();
    ASSERT_TRUE(fold(false)) << layout["one_line"].dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            const json shown = (report = Report(*player))["cards"][0]["earlier_cards"];
            return shown.size() == 20 && std::all_of(shown.begin(), shown.end(),
                                                     [](const json& c) { return c.value("pictures_ready", 0) == 1; });
        },
        60s))
        << report.dump();

    // Closed in the tab, the notes leave the timeline too.
    ASSERT_TRUE(ClickRect(ScrolledTo(*player, [](const json& shown) {
        return shown["cards"][0]["earlier_head_rect"];
    })["cards"][0]["earlier_head_rect"]));
    ASSERT_TRUE(WaitFor([&] { return Report(*player)["earlier_markers"]["frames"].empty(); }, 30s))
        << Report(*player).dump();
    Quit(*player);
}

}  // namespace
