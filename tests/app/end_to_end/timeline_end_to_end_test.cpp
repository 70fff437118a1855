// The timeline and the framing guides on the running player, driven by hand:
// the out tab dragged along the range strip, the in point typed in its
// field, and framing guides set by a script that darken the picture and come
// back with the reopened session.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/seat_drawing.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

bool TimelineXdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::RunProgram(arguments) == 0;
}

class TimelineEndToEnd : public testsupport::ShortClipEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("unused.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        // A flat grey picture: the guides' bands show as darker grey.
        ASSERT_TRUE(testsupport::CopySharedSample(
            "timeline_grey.mp4",
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=0xB0B0B0:s=320x180:r=24:d=2", "-c:v", "libx264",
                                       "-pix_fmt", "yuv444p", testsupport::kSampleOut}),
            Media("grey.mp4")));
    }

    void Start(bool with_clip, const std::vector<std::string>& clips = {"grey.mp4"}) {
        std::vector<std::string> arguments{"--ipc-port", std::to_string(port_)};
        for (auto clip = clips.rbegin(); with_clip && clip != clips.rend(); ++clip)
            arguments.insert(arguments.begin(), Media(*clip));
        player_ = std::make_unique<testsupport::PlayerProcess>(dir_.Path(), arguments);
        ASSERT_TRUE(player_->Connect(port_, 60s)) << player_->Log();
        if (!with_clip) return;
        AskOk(*player_, {{"cmd", "pause"}});
        ASSERT_TRUE(WaitFor([&] { return Strip().is_object(); }, 30s)) << player_->Log();
    }

    void Stop() {
        player_->Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player_->WaitForExit(60s), std::optional<int>(0)) << player_->Log();
        player_.reset();
    }

    void TearDown() override {
        if (player_) Stop();
    }

    json Status() { return player_->Ask({{"cmd", "status"}}, 20s).value_or(json::object()); }
    json Strip() { return Status().value("/timeline_ui/range_strip"_json_pointer, json()); }
    int32_t Point(const char* name) { return Status()["playback"].value(name, -100); }

    // A window point on the screen.
    std::pair<int, int> OnScreen(double x, double y) {
        const auto window = testsupport::WindowBox();
        const int left = window ? window->x : 0, top = window ? window->y : 0;
        return {left + static_cast<int>(std::lround(x)), top + static_cast<int>(std::lround(y))};
    }

    bool MoveTo(double x, double y) {
        const auto [sx, sy] = OnScreen(x, y);
        return TimelineXdotool({"mousemove", std::to_string(sx), std::to_string(sy)}) &&
               testsupport::WaitForDrawnFrames(*player_, 2);
    }

    // A rectangle of the Essential panels ("/toolbar/compare_menu") once it
    // holds over drawn frames, null when it never did. The toolbar centres
    // itself on the viewer again whenever the viewer or its own width
    // changes: switched to that level, the inspector takes its column a
    // frame after the switch, and a place read before then lies beside the
    // button.
    json SettledEssentialRect(const std::string& pointer) {
        return testsupport::SettledRect(
            *player_,
            [&](json& status) { return status.value(json::json_pointer("/ui_level_ui/essential" + pointer), json()); },
            30s);
    }

    std::unique_ptr<testsupport::PlayerProcess> player_;
};

// The compare cases on their own player runs, so each suite stays short.
class CompareDropEndToEnd : public TimelineEndToEnd {
protected:
    void StartWithThreeClips() {
        for (const char* name : {"second.mp4", "third.mp4"}) std::filesystem::copy_file(Media("grey.mp4"), Media(name));
        Start(true, {"grey.mp4", "second.mp4", "third.mp4"});
    }

    // Waits until track B holds `clip`, put there as `how` names ("menu", "picture_b", ...).
    void ExpectOnB(const char* clip, const char* how) {
        json track_b;
        EXPECT_TRUE(WaitFor(
            [&] {
                track_b = Status()["track_b"];
                return track_b.value("path", "") == Media(clip) && track_b["from_playlist"].value("how", "") == how;
            },
            20s))
            << track_b.dump() << player_->Log();
    }
};
class ScaleBadgeEndToEnd : public TimelineEndToEnd {};
class TrackSoundEndToEnd : public TimelineEndToEnd {};

std::pair<double, double> HandleCentreOf(const json& rect) {
    return {(rect[0].get<double>() + rect[2].get<double>()) / 2.0,
            (rect[1].get<double>() + rect[3].get<double>()) / 2.0};
}

// The out tab follows the pointer to the middle of the strip; the in point's
// field takes "+5" and moves the point five frames on.
TEST_F(TimelineEndToEnd, OutTabDragsAndInPointIsTyped) {
    Start(true);
    json strip = Strip();
    ASSERT_TRUE(strip["out_handle"].value("shown", false)) << strip.dump();
    EXPECT_TRUE(strip["legend"]["parts"][0].is_array()) << "the legend repeats the range under the rows";
    const json tabs = strip["legend"]["tabs"];
    EXPECT_EQ(tabs.value("paint", ""), "paint-overs (Ctrl+Left / Ctrl+Right)") << tabs.dump();
    EXPECT_EQ(tabs.value("cache", ""), "RAM cache");
    const std::string first_range = tabs.value("range", "");
    EXPECT_EQ(first_range.rfind("In ", 0), 0u) << first_range;
    const json timeline_ui = Status()["timeline_ui"];
    EXPECT_EQ(timeline_ui["ruler"]["tabs"], tabs) << "the ruler carries the legend's tips";
    EXPECT_TRUE(timeline_ui["ruler"]["band"].is_array()) << timeline_ui["ruler"].dump();
    EXPECT_EQ(timeline_ui["ruler"]["grabbable"], json::array({true, true}));
    // The ruler's numbers: ticks on round frames within the clip's 48, left to
    // right, labelled with their frame numbers where there is room.
    const json ticks = timeline_ui["ruler"]["ticks"];
    ASSERT_GE(ticks.size(), 2u) << timeline_ui["ruler"].dump();
    EXPECT_TRUE(timeline_ui["ruler"]["numbers"].is_array());
    int labelled = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const int frame = ticks[i].value("frame", -1);
        EXPECT_LE(frame - ticks[0].value("frame", 0), 47) << ticks.dump();
        if (i > 0) EXPECT_GT(ticks[i].value("x", 0.0), ticks[i - 1].value("x", 0.0));
        if (!ticks[i]["label"].is_string()) continue;
        ++labelled;
        EXPECT_EQ(ticks[i]["label"], std::to_string(frame));
    }
    EXPECT_GT(labelled, 0);
    // The View menu's title is on the bar; its wipe line item shows once the menu opens.
    const json header = timeline_ui["view_menu"]["header"];
    ASSERT_TRUE(header.is_array()) << timeline_ui["view_menu"].dump();
    // The body's layout says where the panel stands: its top is below the viewer, above the range strip.
    const json body = Status()["density_ui"]["timeline_body_top"];
    ASSERT_TRUE(body.is_array() && body.size() == 3) << body.dump();
    EXPECT_GT(body[2].get<double>(), 0.0) << body.dump();
    EXPECT_LT(body[2].get<double>(), strip["strip"][1].get<double>()) << body.dump() << strip["strip"].dump();
    const auto [view_x, view_y] = OnScreen((header[0].get<double>() + header[2].get<double>()) / 2.0,
                                           (header[1].get<double>() + header[3].get<double>()) / 2.0);
    ASSERT_TRUE(testsupport::ClickAt(view_x, view_y));
    EXPECT_TRUE(WaitFor([&] { return Status()["timeline_ui"]["view_menu"]["wipe_line"].is_array(); }, 10s))
        << Status()["timeline_ui"]["view_menu"].dump();
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    EXPECT_TRUE(WaitFor([&] { return Status()["timeline_ui"]["view_menu"]["wipe_line"].is_null(); }, 10s));
    EXPECT_GE(timeline_ui["fit"].value("tracks", 0), 1) << timeline_ui["fit"].dump();
    EXPECT_TRUE(timeline_ui["waveform"]["a"].is_null()) << "a clip without sound draws no waveform";
    const double left = strip["strip"][0], right = strip["strip"][2];
    const auto [out_x, out_y] = HandleCentreOf(strip["out_handle"]["rect"]);
    ASSERT_TRUE(Point("out_point") == 47 || Point("out_point") == -1) << "the whole clip";

    ASSERT_TRUE(MoveTo(out_x, out_y));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    const double middle = (left + right) / 2.0;
    for (int step = 1; step <= 4; ++step) ASSERT_TRUE(MoveTo(out_x + (middle - out_x) * step / 4.0, out_y));
    EXPECT_TRUE(WaitFor([&] { return Strip().value("dragging", "") == "out"; }, 10s)) << Strip().dump();
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    // round(0.5 x 48) - 1: the out point ends at the pointer.
    EXPECT_TRUE(WaitFor([&] { return std::abs(Point("out_point") - 23) <= 1; }, 10s)) << Point("out_point") << "\n"
                                                                                      << player_->Log();
    EXPECT_EQ(Point("in_point"), 0) << "the in point stays";

    // "Type In Point (Frame Number)" (Shift+I) opens the in point's field.
    ASSERT_TRUE(MoveTo((left + right) / 2.0, out_y + 40.0));
    ASSERT_TRUE(testsupport::PressChord(*player_, "shift+i"));
    ASSERT_TRUE(WaitFor([&] { return Strip().value("typing", "") == "in"; }, 10s)) << Strip().dump();
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    for (const char* key : {"plus", "5"}) {
        ASSERT_TRUE(testsupport::TypeKeys(key));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    }
    ASSERT_TRUE(testsupport::TypeKeys("Return"));
    EXPECT_TRUE(WaitFor([&] { return Point("in_point") == 5 && Strip().value("typing", "") == "none"; }, 10s))
        << Point("in_point") << " " << Strip().dump();
    EXPECT_TRUE(WaitFor([&] { return Strip()["legend"]["tabs"].value("range", "") != first_range; }, 10s))
        << "the legend's range tip follows the points: " << Strip().dump();
}

// A playlist row dragged with the pointer held, a few steps at a time, and
// released once the player saw it hover `over`.
void DragRowTo(testsupport::PlayerProcess& player, std::pair<int, int> from, std::pair<int, int> to,
               const std::function<bool()>& over) {
    const auto move = [&](int x, int y) {
        TimelineXdotool({"mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 2);
    };
    move(from.first, from.second);
    TimelineXdotool({"mousedown", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
    for (int step = 1; step <= 6; ++step)
        move(from.first + (to.first - from.first) * step / 6, from.second + (to.second - from.second) * step / 6);
    EXPECT_TRUE(WaitFor(over, 10s)) << "the dragged row never hovered the drop zone";
    TimelineXdotool({"mouseup", "1"});
    testsupport::WaitForDrawnFrames(player, 2);
}

// While comparing, the picture shows the A and B labels; a playlist row
// dropped on track B's timeline row goes on B, and one dropped on B's side
// of the wipe goes on B too.
TEST_F(CompareDropEndToEnd, RowsDroppedOnTrackBRowAndPictureGoOnB) {
    StartWithThreeClips();
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("third.mp4")}});
    // Comparing, the picture carries the A and B labels.
    AskOk(*player_, {{"cmd", "set-ab-label-mode"}, {"value", "always"}});
    json labels;
    EXPECT_TRUE(WaitFor(
        [&] {
            labels = Status()["viewport"]["ab_labels"];
            return labels.size() == 2u && labels[0].value("text", "") == "A" && labels[1].value("text", "") == "B";
        },
        20s))
        << labels.dump();
    const auto from_playlist = [&] { return Status().value("/track_b/from_playlist"_json_pointer, json::object()); };
    ASSERT_TRUE(WaitFor([&] { return from_playlist()["track_b_row"].is_array(); }, 20s)) << from_playlist().dump();
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const testsupport::Box panel{window->x, window->y + 200, 260, 400};
    std::optional<std::pair<int, int>> second;
    ASSERT_TRUE(WaitFor(
        [&] { return (second = testsupport::FindWordOnScreen(dir_.Path(), "second", panel)).has_value(); }, 30s));

    const json row_b = from_playlist()["track_b_row"];
    const auto [bx, by] = HandleCentreOf(row_b);
    const auto over_b = [&] { return from_playlist().value("over_b", false); };
    DragRowTo(*player_, *second, OnScreen(bx, by), over_b);
    ExpectOnB("second.mp4", "track_b_row");

    // B lies right of the centred wipe.
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    const json picture = Status()["viewport"]["picture_rect"];
    const double px = picture[0].get<double>() + picture[2].get<double>() * 0.8;
    const double py = picture[1].get<double>() + picture[3].get<double>() * 0.5;
    std::optional<std::pair<int, int>> third;
    ASSERT_TRUE(
        WaitFor([&] { return (third = testsupport::FindWordOnScreen(dir_.Path(), "third", panel)).has_value(); }, 30s));
    DragRowTo(*player_, *third, OnScreen(px, py), over_b);
    ExpectOnB("third.mp4", "picture_b");
}

// The wipe's line and handle are the viewer's items under the pointer: a
// press on the line is held by it and moves it; a row dropped on the handle
// goes nowhere. With B emptied, B's side is the empty-B hint, where a
// dropped row still goes on B.
TEST_F(CompareDropEndToEnd, WipeItemsTakeThePointerAndTheEmptyBHintTakesTheDrop) {
    StartWithThreeClips();
    AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("third.mp4")}});
    AskOk(*player_, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    const auto hit = [&] { return Status().value("/viewport/hit"_json_pointer, json::object()); };
    const auto kinds = [&] {
        std::vector<std::string> out;
        for (const json& item : hit().value("items", json::array())) out.push_back(item.value("kind", ""));
        return out;
    };
    const std::vector<std::string> wipe{"wipe_line", "wipe_handle"};
    ASSERT_TRUE(WaitFor([&] { return kinds() == wipe; }, 20s)) << hit().dump();

    const json line = Status()["wipe"]["line"];
    const double lx = line[0].get<double>() + (line[2].get<double>() - line[0].get<double>()) * 0.25;
    const double ly = line[1].get<double>() + (line[3].get<double>() - line[1].get<double>()) * 0.25;
    ASSERT_TRUE(MoveTo(lx + 8.0, ly));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    EXPECT_TRUE(
        WaitFor([&] { return hit().value("press_held", false) && hit().value("press_kind", "") == "wipe_line"; }, 10s))
        << hit().dump();
    const json picture = Status()["viewport"]["picture_rect"];
    const double left = picture[0].get<double>(), width = picture[2].get<double>();
    for (int step = 1; step <= 4; ++step) ASSERT_TRUE(MoveTo(lx + 8.0 + width * 0.05 * step, ly));
    EXPECT_TRUE(WaitFor([&] { return Status()["wipe"].value("swipe", 0.0) > 0.6; }, 10s)) << Status()["wipe"].dump();
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor(
        [&] { return !hit().value("press_held", true) && hit().value("pointer_kind", "") == "wipe_line"; }, 10s))
        << hit().dump();

    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const testsupport::Box panel{window->x, window->y + 200, 260, 400};
    std::optional<std::pair<int, int>> second;
    ASSERT_TRUE(WaitFor(
        [&] { return (second = testsupport::FindWordOnScreen(dir_.Path(), "second", panel)).has_value(); }, 30s));
    const auto from_playlist = [&] { return Status().value("/track_b/from_playlist"_json_pointer, json::object()); };
    const json handle = Status()["wipe"]["handle"];
    const auto [hx, hy] = OnScreen(handle[0].get<double>(), handle[1].get<double>());
    bool hovered_b = false;
    DragRowTo(*player_, *second, {hx, hy}, [&] {
        hovered_b = hovered_b || from_playlist().value("over_b", false);
        return testsupport::WaitForDrawnFrames(*player_, 3);
    });
    EXPECT_FALSE(hovered_b) << "the handle took the drop zone's place";
    EXPECT_EQ(Status()["track_b"].value("path", ""), Media("third.mp4"));

    AskOk(*player_, {{"cmd", "clear-track-b"}});
    // Emptying B ends the compare; turned on again, B's side stands empty.
    ASSERT_TRUE(WaitFor([&] { return !Status()["playback"].value("ab_mode", true); }, 10s));
    AskOk(*player_, {{"cmd", "toggle-ab"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return kinds() == std::vector<std::string>{"empty_b_hint", "wipe_line", "wipe_handle"};
        },
        20s))
        << hit().dump();
    EXPECT_EQ(hit()["items"][0].value("cursor", ""), "hand");
    const double px = left + width * 0.9;
    const double py = picture[1].get<double>() + picture[3].get<double>() * 0.5;
    DragRowTo(*player_, *second, OnScreen(px, py), [&] { return from_playlist().value("over_b", false); });
    ExpectOnB("second.mp4", "picture_b");
}

// The viewer toolbar's compare menu puts another shot of the playlist on B;
// with rows picked, "Compare the Selection" puts the first on B and the
// next-version step then moves B along the picked shots.
TEST_F(CompareDropEndToEnd, TheCompareMenuPutsAShotOnBAndTheSelectionStepsB) {
    StartWithThreeClips();
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    const auto essential = [&] { return Status()["ui_level_ui"].value("essential", json::object()); };
    // The first toolbar reported stands inside the viewer reported with it,
    // where the screen shows it.
    json status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = Status();
            return status.value("/ui_level_ui/essential/toolbar"_json_pointer, json()).is_object();
        },
        30s))
        << status.dump();
    json viewer;
    for (const json& window : status["paint_over"]["display_order"])
        if (window.value("name", "") == "Viewport") viewer = window["rect"];
    const json bar = status["ui_level_ui"]["essential"]["toolbar"]["bar"];
    ASSERT_TRUE(viewer.is_array() && bar.is_array()) << status["paint_over"].dump();
    EXPECT_GE(bar[0].get<double>(), viewer[0].get<double>()) << bar.dump() << " viewer " << viewer.dump();
    EXPECT_LE(bar[2].get<double>(), viewer[2].get<double>()) << bar.dump() << " viewer " << viewer.dump();
    EXPECT_GT(bar[1].get<double>(), viewer[1].get<double>()) << bar.dump() << " viewer " << viewer.dump();
    ASSERT_TRUE(WaitFor([&] { return essential()["shots"].value("shown", 0) == 3; }, 30s)) << essential().dump();
    const auto click = [&](const json& rect, bool ctrl) {
        const auto [x, y] = HandleCentreOf(rect);
        ASSERT_TRUE(MoveTo(x, y));
        if (ctrl) ASSERT_TRUE(TimelineXdotool({"keydown", "ctrl"}));
        ASSERT_TRUE(TimelineXdotool({"click", "1"}));
        if (ctrl) ASSERT_TRUE(TimelineXdotool({"keyup", "ctrl"}));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    };
    const json menu_button = SettledEssentialRect("/toolbar/compare_menu");
    ASSERT_TRUE(menu_button.is_array()) << essential().dump();
    click(menu_button, false);
    ASSERT_TRUE(WaitFor([&] { return essential()["toolbar"]["menus_open"].value("compare", false); }, 10s))
        << menu_button.dump() << essential()["toolbar"].dump() << Status()["redraw"]["pointer_input"].dump();
    const auto [mx, my] = OnScreen(menu_button[0].get<double>(), menu_button[3].get<double>());
    std::optional<std::pair<int, int>> shots;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (shots = testsupport::FindWordOnScreen(dir_.Path(), "Playlist", {mx - 200, my, 420, 400}))
                .has_value();
        },
        20s));
    TimelineXdotool({"mousemove", std::to_string(shots->first), std::to_string(shots->second)});
    std::optional<std::pair<int, int>> third;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (third = testsupport::FindWordOnScreen(dir_.Path(), "third", {shots->first + 20, my, 500, 400}))
                .has_value();
        },
        20s));
    TimelineXdotool({"mousemove", std::to_string(shots->first + 40), std::to_string(third->second)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    TimelineXdotool({"mousemove", std::to_string(third->first), std::to_string(third->second)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    TimelineXdotool({"click", "1"});
    ExpectOnB("third.mp4", "menu");

    // Rows two and three picked beside the shot on A.
    const json cards = SettledEssentialRect("/shots/cards");
    ASSERT_EQ(cards.size(), 3u) << cards.dump();
    click(cards[1], true);
    click(cards[2], true);
    const json menu_button_now = SettledEssentialRect("/toolbar/compare_menu");
    ASSERT_TRUE(menu_button_now.is_array()) << essential().dump();
    click(menu_button_now, false);
    std::optional<std::pair<int, int>> selection;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (selection = testsupport::FindWordOnScreen(dir_.Path(), "Selection", {mx - 200, my, 420, 400}))
                .has_value();
        },
        20s));
    TimelineXdotool({"mousemove", std::to_string(selection->first), std::to_string(selection->second)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    TimelineXdotool({"click", "1"});
    ExpectOnB("second.mp4", "selection");
    for (const char* expected : {"third.mp4", "second.mp4"}) {
        const json step = AskOk(*player_, {{"cmd", "cycle-b"}, {"direction", "next"}});
        EXPECT_EQ(step.value("path", ""), Media(expected)) << step.dump();
    }
    EXPECT_EQ(Status()["track_b"]["from_playlist"].value("how", ""), "selection_next");
}

// A picture larger than the viewer, zoomed to 100 %, is shown at its original
// size and says so on a badge; the badge is a button that forces the clip to
// full quality, after which no badge is needed.
TEST_F(ScaleBadgeEndToEnd, ZoomedToFullSizeTheBadgeSaysOriginalAndItsClickForcesFullQuality) {
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=1920x1080:r=24:d=1",
                                 "-c:v", "libx264", "-pix_fmt", "yuv420p", Media("large.mp4")}),
        0);
    Start(true, {"large.mp4"});
    const auto badge = [&] { return Status().value("/viewport/scale_badge"_json_pointer, json::object()); };
    EXPECT_FALSE(badge().value("visible", true)) << "fitted and decoded whole, the picture needs no badge";
    AskOk(*player_, {{"cmd", "zoom"}, {"value", 1.0}});
    ASSERT_TRUE(WaitFor([&] { return badge().value("text", "") == "Original"; }, 20s)) << badge().dump();
    EXPECT_EQ(badge().value("reason", ""), "zoom");
    EXPECT_NE(badge().value("tooltip", "").find("Zoom out under 100 % to go back to 1/2."), std::string::npos);
    const json items = Status()["viewport"]["hit"]["items"];
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().value("kind", ""), "reduced_badge");
    EXPECT_EQ(items.back().value("cursor", ""), "hand");
    const auto [x, y] = HandleCentreOf(badge()["rect"]);
    ASSERT_TRUE(MoveTo(x, y));
    ASSERT_TRUE(TimelineXdotool({"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !badge().value("visible", true); }, 10s)) << badge().dump() << "\n"
                                                                               << player_->Log();
    EXPECT_TRUE(WaitFor([&] { return player_->Log().find("[Memory] full quality forced") != std::string::npos; }, 10s));
    EXPECT_FALSE(Status()["playback"].value("playing", false)) << "the click on the badge is not the picture's";
}

// The timeline folded, its top edge dragged and grown full screen: a suite
// of its own beside the timeline suite, so each stays under a minute.
class TimelineEdgesEndToEnd : public TimelineEndToEnd {};

// The chevron folds the timeline to its scrub bar and playback row, and
// brings the full timeline back.
TEST_F(TimelineEdgesEndToEnd, TimelineFoldsToOneLineAndBack) {
    Start(true);
    const auto one_line = [&] { return Status().value("/timeline_ui/one_line"_json_pointer, json::object()); };
    ASSERT_TRUE(WaitFor([&] { return one_line()["toggle"].is_array(); }, 20s)) << one_line().dump();
    EXPECT_FALSE(one_line().value("drawn", true));
    // The toggle is clicked where it stands once the layout holds: a fold,
    // a view or a level switch moves it a frame or more after the change.
    const auto click_where = [&](const std::function<json()>& rect_now) {
        json rect;
        ASSERT_TRUE(WaitFor(
            [&] {
                const json before = rect_now();
                if (!testsupport::WaitForDrawnFrames(*player_, 2)) return false;
                rect = rect_now();
                return rect.is_array() && rect == before;
            },
            10s))
            << one_line().dump();
        const auto [x, y] = HandleCentreOf(rect);
        ASSERT_TRUE(MoveTo(x, y));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 1));  // hovered before the press
        ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 1));
        ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    };
    const auto click_toggle = [&] { click_where([&] { return one_line()["toggle"]; }); };
    click_toggle();
    ASSERT_TRUE(WaitFor([&] { return one_line().value("drawn", false); }, 10s)) << one_line().dump();
    // Folded, the paint button turns drawing on with the drawing tool used
    // last (the brush the first time) and off again back to the tool held
    // before it.
    const auto tool = [&] { return Status().value("/paint_bar/tool"_json_pointer, std::string("?")); };
    const auto expect_tool = [&](const std::string& wanted, const char* after) {
        std::string seen;
        EXPECT_TRUE(WaitFor([&] { return (seen = tool()) == wanted; }, 10s)) << after << " left " << seen;
    };
    const auto press_paint = [&](const std::string& wanted) {
        click_where([&] { return Status().value("/timeline_ui/toolbar/items/paint_bar"_json_pointer, json()); });
        expect_tool(wanted, "the paint button");
    };
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "laser"}});
    expect_tool("Laser", "set-tool");
    press_paint("Draw");
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "arrow"}});
    expect_tool("Arrow", "set-tool");
    press_paint("Laser");
    press_paint("Arrow");
    press_paint("Laser");
    AskOk(*player_, {{"cmd", "set-tool"}, {"tool", "none"}});
    EXPECT_TRUE(one_line()["levels"].value("complete", false));
    EXPECT_TRUE(WaitFor([&] { return Strip().is_null(); }, 10s)) << "the full timeline's strip is still drawn";
    // The scrub row: the clip's first and last numbers at its ends; a press
    // three quarters along puts the playhead there, with its number on it.
    ASSERT_TRUE(WaitFor([&] { return one_line()["numbers"]["first"].is_object(); }, 10s)) << one_line().dump();
    const json numbers = one_line()["numbers"];
    const int first = std::stoi(numbers["first"].value("text", "0"));
    EXPECT_EQ(std::stoi(numbers["last"].value("text", "0")) - first, 47) << numbers.dump();
    const json scrub = one_line()["scrub"];
    const double bar_left = numbers["first"]["box"][2].get<double>(),
                 bar_right = numbers["last"]["box"][0].get<double>();
    ASSERT_TRUE(
        MoveTo(bar_left + (bar_right - bar_left) * 0.75, (scrub[1].get<double>() + scrub[3].get<double>()) / 2.0));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor([&] { return std::abs(Point("currentFrame") - 35) <= 2; }, 10s)) << Point("currentFrame");
    EXPECT_TRUE(WaitFor(
        [&] {
            return one_line()["numbers"]["current"].value("text", "") == std::to_string(first + Point("currentFrame"));
        },
        10s))
        << one_line()["numbers"].dump();
    // With Shift held the drag scrubs at a quarter of the speed from where it
    // took hold: pressed a quarter along, the playhead stays where it was,
    // and sixteen frames' travel moves it four.
    const double row_y = (scrub[1].get<double>() + scrub[3].get<double>()) / 2.0;
    const double per_frame = (bar_right - bar_left) / 48.0;
    const int held = Point("currentFrame");
    const double from_x = bar_left + (bar_right - bar_left) * 0.25;
    ASSERT_TRUE(MoveTo(from_x, row_y));
    ASSERT_TRUE(TimelineXdotool({"keydown", "shift"}));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    EXPECT_EQ(Point("currentFrame"), held) << "Shift anchors at the playhead, not under the pointer";
    for (int step = 1; step <= 4; ++step) ASSERT_TRUE(MoveTo(from_x + per_frame * 4.0 * step, row_y));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    ASSERT_TRUE(TimelineXdotool({"keyup", "shift"}));
    EXPECT_TRUE(WaitFor([&] { return std::abs(Point("currentFrame") - (held + 4)) <= 1; }, 10s))
        << Point("currentFrame") << " from " << held;
    // The row's right-click menu sets the in point at the frame under the
    // pointer and resets the range.
    const auto menu_entry = [&](double x, const char* label) {
        json entry;
        for (int attempt = 0; attempt < 3 && !entry.is_array(); ++attempt) {
            if (!MoveTo(x, row_y) || !TimelineXdotool({"click", "3"})) return false;
            WaitFor(
                [&] {
                    const json menu = one_line()["menu"];
                    return menu.is_object() && (entry = menu["entries"].value(label, json())).is_array();
                },
                5s);
        }
        if (!entry.is_array()) return false;
        const auto [ex, ey] = HandleCentreOf(entry);
        return MoveTo(ex, ey) && TimelineXdotool({"click", "1"});
    };
    ASSERT_TRUE(menu_entry(bar_left + (bar_right - bar_left) * 0.5, "Set In Point")) << one_line().dump();
    EXPECT_TRUE(WaitFor([&] { return std::abs(Point("in_point") - 24) <= 1; }, 10s)) << Point("in_point");
    ASSERT_TRUE(menu_entry(bar_left + (bar_right - bar_left) * 0.1, "Reset In/Out Points")) << one_line().dump();
    EXPECT_TRUE(
        WaitFor([&] { return Point("in_point") == 0 && (Point("out_point") == 47 || Point("out_point") == -1); }, 10s))
        << Point("in_point") << " " << Point("out_point");
    // Folded in the edit view, the scrub row holds the whole edit band with
    // its texts, and the window grows by the band's room.
    const auto top_edge_y = [&] {
        const json rect = Status().value("/timeline_ui/top_edge/rect"_json_pointer, json());
        return rect.is_array() ? rect[1].get<double>() : -1.0;
    };
    const double folded_top = top_edge_y();
    ASSERT_GT(folded_top, 0.0);
    AskOk(*player_, {{"cmd", "view"}, {"layout", "edit"}});
    json band;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (band = AskOk(*player_, {{"cmd", "edit"}})["band"]).is_object();
        },
        10s))
        << band.dump();
    EXPECT_FALSE(band.value("compact", true)) << band.dump();
    EXPECT_FALSE(band.value("line", "").empty()) << band.dump();
    EXPECT_TRUE(one_line()["scrub"] == json::array({0, 0, 0, 0})) << one_line().dump();
    EXPECT_TRUE(WaitFor([&] { return top_edge_y() > 0.0 && top_edge_y() <= folded_top - 30.0; }, 10s))
        << folded_top << " " << top_edge_y();
    AskOk(*player_, {{"cmd", "view"}, {"layout", "picture"}});
    click_toggle();
    EXPECT_TRUE(WaitFor([&] { return !one_line().value("drawn", true) && Strip().is_object(); }, 10s))
        << one_line().dump();

    // Each level keeps its own form: folded at Complete, the Essential level
    // opens full and its split grows back; at Complete again the one line
    // returns and the split shrinks to it.
    const auto split = [&] { return Status().value("/density_ui/timeline_content_px"_json_pointer, 0.0); };
    const auto panel_h = [&] { return one_line().value("panel_h", 0.0); };
    // A height is read once it holds over two drawn frames: the split follows
    // a fold or a level switch a frame or more after the form changes.
    const auto settled = [&](const auto& height, double& value) {
        return WaitFor(
            [&] {
                const double before = height();
                if (!testsupport::WaitForDrawnFrames(*player_, 2)) return false;
                value = height();
                return value > 0.0 && std::abs(value - before) < 0.5;
            },
            20s);
    };
    double full_split = 0.0;
    ASSERT_TRUE(settled(split, full_split)) << split();
    click_toggle();
    ASSERT_TRUE(WaitFor(
        [&] { return one_line().value("drawn", false) && panel_h() < one_line().value("full_min_px", 0.0) - 0.5; },
        10s))
        << one_line().dump();
    double folded_split = 0.0;
    ASSERT_TRUE(settled(panel_h, folded_split)) << one_line().dump();
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    EXPECT_TRUE(
        WaitFor([&] { return !one_line()["levels"].value("essential", true) && panel_h() > folded_split + 50.0; }, 20s))
        << one_line().dump() << " folded at " << folded_split;
    EXPECT_TRUE(one_line()["levels"].value("complete", false)) << one_line().dump();
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    EXPECT_TRUE(
        WaitFor([&] { return one_line().value("drawn", false) && std::abs(panel_h() - folded_split) <= 1.0; }, 20s))
        << one_line().dump() << " folded at " << folded_split;
    click_toggle();
    EXPECT_TRUE(WaitFor([&] { return !one_line().value("drawn", true) && std::abs(split() - full_split) <= 1.0; }, 10s))
        << one_line().dump() << " split " << split() << " was " << full_split;
}

// A brush line on frame 10 puts a paint-over mark on the range strip at
// that frame's place.
TEST_F(TimelineEndToEnd, ADrawnFrameIsMarkedOnTheRangeStrip) {
    Start(true);
    EXPECT_TRUE(Strip()["paint_over_marks"].empty()) << Strip().dump();
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 10}});
    ASSERT_TRUE(WaitFor([&] { return Point("currentFrame") == 10; }, 10s));
    testsupport::DrawSeatLine(*player_, 0.5);
    json strip;
    ASSERT_TRUE(WaitFor([&] { return (strip = Strip())["paint_over_marks"].size() == 1; }, 10s)) << strip.dump();
    const double left = strip["strip"][0].get<double>(), width = strip["strip"][2].get<double>() - left;
    EXPECT_NEAR(strip["paint_over_marks"][0].get<double>(), left + width * 10.0 / 48.0, 0.5) << strip.dump();
}

// The eye in track A's header hides the track's picture row and shows it again.
TEST_F(TimelineEndToEnd, TheHeadersEyeHidesAndShowsTheTrack) {
    Start(true);
    const auto track_a = [&] { return Status().value("/timeline_ui/tracks/a"_json_pointer, json::object()); };
    ASSERT_TRUE(WaitFor([&] { return track_a()["eye"].is_array(); }, 20s)) << track_a().dump();
    EXPECT_TRUE(track_a().value("video_visible", false));
    for (const bool shown : {false, true}) {
        ASSERT_TRUE(WaitFor(
            [&] {
                const auto [x, y] = HandleCentreOf(track_a()["eye"]);
                if (!MoveTo(x, y) || !testsupport::WaitForDrawnFrames(*player_, 1)) return false;
                TimelineXdotool({"mousedown", "1"});
                testsupport::WaitForDrawnFrames(*player_, 1);
                TimelineXdotool({"mouseup", "1"});
                return testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput, [&] {
                    return track_a().value("video_visible", !shown) == shown;
                });
            },
            60s))
            << track_a().dump();
    }
}

// A clip with a 1,200 Hz tone: the header's equalizer turns the audio row into
// the spectrum with its eighth band (1,200 Hz) the tallest, and the speaker
// turns the track's sound off and back on.
TEST_F(TrackSoundEndToEnd, TheEqualizerShowsTheTonesBandAndTheSpeakerMutesTheTrack) {
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v",      "error",     "-y",
                                       "-f",     "lavfi",   "-i",        "color=c=0xB0B0B0:s=320x180:r=24:d=2",
                                       "-f",     "lavfi",   "-i",        "sine=frequency=1200:duration=2",
                                       "-c:v",   "libx264", "-pix_fmt",  "yuv420p",
                                       "-c:a",   "aac",     "-shortest", Media("tone.mp4")}),
              0);
    Start(true, {"tone.mp4"});
    const auto track_a = [&] { return Status().value("/timeline_ui/tracks/a"_json_pointer, json::object()); };
    ASSERT_TRUE(WaitFor(
        [&] {
            const json a = track_a();
            return a["audio_row"].is_object() && (a["equalizer"].is_array() || a["more_button"].is_array());
        },
        30s))
        << track_a().dump();
    // A tall row shows the sound buttons; a short one folds them into its
    // "..." menu, as "Solo" and "Equalizer". A click a loaded machine lost is
    // made again.
    const auto click = [&](const char* item, const std::function<bool()>& done) {
        const auto press = [&](const json& rect) {
            const auto [x, y] = HandleCentreOf(rect);
            return MoveTo(x, y) && TimelineXdotool({"click", "1"});
        };
        const std::string button = std::string(item) == "Solo" ? "hear" : "equalizer";
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (track_a()[button].is_array()) {
                press(track_a()[button]);
            } else {
                press(track_a()["more_button"]);
                if (!WaitFor([&] { return track_a()["item"][item].is_array(); }, 5s)) continue;
                press(track_a()["item"][item]);
            }
            if (WaitFor(done, 5s)) return true;
        }
        return false;
    };
    EXPECT_TRUE(click("Equalizer", [&] { return track_a().value("equalizer_shown", false); })) << track_a().dump();
    // Loud bands reach the row's top, so the tone's band ties its neighbours there.
    const auto tone_stands_out = [&] {
        const json bars = track_a().value("/spectrum/bars"_json_pointer, json::array());
        if (bars.size() != 32u) return false;
        for (const json& bar : bars)
            if (bar.get<double>() > bars[7].get<double>()) return false;
        return bars[7].get<double>() > 2.0 * bars[20].get<double>();
    };
    EXPECT_TRUE(WaitFor(tone_stands_out, 20s)) << track_a().dump();
    EXPECT_TRUE(click("Solo", [&] { return !track_a().value("audio_on", true); })) << track_a().dump();
    EXPECT_FALSE(Status()["audio"].value("sound_on", true));
    EXPECT_TRUE(click("Solo", [&] { return track_a().value("audio_on", false); })) << track_a().dump();
    EXPECT_TRUE(click("Equalizer", [&] { return !track_a().value("equalizer_shown", true); })) << track_a().dump();
    EXPECT_TRUE(WaitFor([&] { return track_a()["spectrum"].is_null(); }, 10s)) << track_a().dump();

    // The toolbar's mute button opens its volume menu on a right click; the
    // menu's "Mute" box silences the player and a second click brings it back.
    const auto mute = [&] { return Status().value("/timeline_ui/toolbar/items/mute"_json_pointer, json()); };
    ASSERT_TRUE(WaitFor([&] { return mute().is_array(); }, 10s)) << Status()["timeline_ui"]["toolbar"].dump();
    const auto muted = [&] { return Status()["audio"].value("muted", false); };
    ASSERT_FALSE(muted());
    const auto [mx, my] = HandleCentreOf(mute());
    const auto box = [&] { return Status().value("/timeline_ui/toolbar/volume_menu_mute"_json_pointer, json()); };
    for (int attempt = 0; attempt < 3 && !box().is_array(); ++attempt) {
        ASSERT_TRUE(MoveTo(mx, my));
        ASSERT_TRUE(TimelineXdotool({"click", "3"}));
        WaitFor([&] { return box().is_array(); }, 5s);
    }
    ASSERT_TRUE(box().is_array()) << "no volume menu";
    for (const bool on : {true, false}) {
        const auto [bx, by] = HandleCentreOf(box());
        ASSERT_TRUE(MoveTo(bx, by));
        ASSERT_TRUE(TimelineXdotool({"click", "1"}));
        EXPECT_TRUE(WaitFor([&] { return muted() == on; }, 10s)) << Status()["audio"].dump();
    }
    ASSERT_TRUE(TimelineXdotool({"key", "Escape"}));
}

// The transport's frame-rate field takes the mouse wheel as a custom rate,
// and the switch to the clip at start says how long the viewport stayed hidden.
TEST_F(TimelineEndToEnd, FrameRateFieldTakesTheWheelAndTheSwitchIsTimed) {
    Start(true);
    const auto fps_rect = [&] { return Status().value("/timeline_ui/toolbar/items/fps"_json_pointer, json()); };
    ASSERT_TRUE(WaitFor([&] { return fps_rect().is_array(); }, 20s)) << Status()["timeline_ui"].dump();
    EXPECT_DOUBLE_EQ(Status()["playback"].value("fps", 0.0), 24.0);
    const auto [x, y] = HandleCentreOf(fps_rect());
    ASSERT_TRUE(MoveTo(x, y));
    ASSERT_TRUE(TimelineXdotool({"click", "4"}));  // one notch up
    EXPECT_TRUE(WaitFor([&] { return std::abs(Status()["playback"].value("fps", 0.0) - 24.5) < 1e-3; }, 10s))
        << Status()["playback"].dump();
    ASSERT_TRUE(TimelineXdotool({"click", "5"}));
    ASSERT_TRUE(TimelineXdotool({"click", "5"}));
    EXPECT_TRUE(WaitFor([&] { return std::abs(Status()["playback"].value("fps", 0.0) - 23.5) < 1e-3; }, 10s))
        << Status()["playback"].dump();
    EXPECT_TRUE(
        WaitFor([&] { return player_->Log().find("[Switch] viewport shown after ") != std::string::npos; }, 10s))
        << player_->Log();
    EXPECT_EQ(player_->Log().find("[Pacing] slow turn"), std::string::npos);
}

// Two versions of one shot in the playlist: track A's version chooser lists
// both, and picking the other one plays its row.
TEST_F(TimelineEndToEnd, TrackVersionChooserSwitchesTrackAToTheOtherVersion) {
    for (const char* name : {"sq1_sh2_comp_v001.mp4", "sq1_sh2_comp_v002.mp4"})
        std::filesystem::copy_file(Media("grey.mp4"), Media(name));
    Start(true, {"sq1_sh2_comp_v001.mp4", "sq1_sh2_comp_v002.mp4"});
    // A tall row shows its Version chooser; a short one folds it into its "More" menu.
    const auto header = [&] { return Status().value("/timeline_ui/tracks/a"_json_pointer, json::object()); };
    json opener;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json now = header();
            opener = now["version"].is_array() ? now["version"] : now["more_button"];
            return opener.is_array();
        },
        20s))
        << Status()["timeline_ui"].dump();
    const bool folded = !header()["version"].is_array();
    EXPECT_EQ(Status()["playback"].value("currentPlaylistIdx", -1), 0);
    const auto [mx, my] = HandleCentreOf(opener);
    ASSERT_TRUE(MoveTo(mx, my));
    ASSERT_TRUE(TimelineXdotool({"click", "1"}));
    // The entries come back in "status" as they are drawn: in the "More" menu
    // the pointer goes to "Version", then to the other version's entry in its list.
    const auto items = [&] { return Status().value("/timeline_ui/tracks/a/item"_json_pointer, json::object()); };
    json drawn;
    if (folded) ASSERT_TRUE(WaitFor([&] { return (drawn = items()).contains("Version"); }, 20s)) << drawn.dump();
    std::string other;
    const auto listed = [&] {
        const json now = items();
        for (const auto& [label, rect] : now.items())
            if (label.rfind("Version/", 0) == 0 && label.find("v002") != std::string::npos && rect.is_array()) {
                other = label;
                drawn = rect;
            }
        return !other.empty();
    };
    // The pointer rests on "Version", the menu's first item next to where it
    // opened, until its list shows; a busy player may need it to move again.
    if (!folded) WaitFor(listed, 20s);
    for (int dy = -4; folded && dy <= 16 && !listed(); dy += 4) {
        ASSERT_TRUE(MoveTo(mx + 40.0, my + dy));
        WaitFor(listed, 3s);
    }
    ASSERT_FALSE(other.empty()) << "the Version menu shows no v002: " << items().dump();
    // A list's first frame lays it out before it is placed: the entry is
    // clicked where it stays over two drawn frames.
    json placed;
    EXPECT_TRUE(WaitFor(
        [&] {
            placed = drawn;
            return testsupport::WaitForDrawnFrames(*player_, 2) && listed() && drawn == placed;
        },
        10s))
        << placed.dump() << " then " << drawn.dump();
    const auto [ox, oy] = HandleCentreOf(drawn);
    ASSERT_TRUE(MoveTo(ox, oy));
    ASSERT_TRUE(TimelineXdotool({"click", "1"}));
    EXPECT_TRUE(WaitFor([&] { return Status()["playback"].value("currentPlaylistIdx", -1) == 1; }, 20s))
        << Status()["playback"].dump();
    EXPECT_NE(player_->Log().find("[Timeline] track A version v002"), std::string::npos) << player_->Log();
}

// The timeline's top edge is the split with the viewer: dragged up, the
// timeline grows by the pointer's travel and keeps that height in the next
// run; it never takes the whole window.
TEST_F(TimelineEdgesEndToEnd, TopEdgeDragsTheSplitWithTheViewer) {
    Start(true);
    const auto edge = [&] { return Status().value("/timeline_ui/top_edge"_json_pointer, json::object()); };
    ASSERT_TRUE(WaitFor([&] { return edge()["rect"].is_array(); }, 20s)) << edge().dump();
    const double top = edge()["rect"][1].get<double>();
    const auto [x, y] = HandleCentreOf(edge()["rect"]);
    ASSERT_TRUE(MoveTo(x, y));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));  // the press lands on the edge before it moves
    for (int step = 1; step <= 5; ++step) ASSERT_TRUE(MoveTo(x, y - 20.0 * step));
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor(
        [&] {
            const json rect = edge()["rect"];
            return rect.is_array() && std::abs(rect[1].get<double>() - (top - 100.0)) <= 2.0;
        },
        10s))
        << edge().dump();
    Stop();
    Start(true);
    EXPECT_TRUE(WaitFor(
        [&] {
            const json rect = edge()["rect"];
            return rect.is_array() && std::abs(rect[1].get<double>() - (top - 100.0)) <= 2.0;
        },
        20s))
        << "the dragged height is not kept: " << edge().dump();
    // Far up, the viewer keeps a quarter of the window.
    ASSERT_TRUE(MoveTo(x, top - 100.0 + 3.0));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));  // the press lands on the edge before it moves
    for (int step = 1; step <= 6; ++step) ASSERT_TRUE(MoveTo(x, std::max(top - 100.0 - 100.0 * step, 5.0)));
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(WaitFor(
        [&] {
            const json rect = edge()["rect"];
            return rect.is_array() && rect[1].get<double>() >= window->h * 0.2;
        },
        10s))
        << edge().dump();
    // Far down, past the least height its track rows show at, the timeline
    // folds to its one line; a drag back up past a small margin unfolds it at
    // that least height.
    const double high_top = edge()["rect"][1].get<double>();
    const auto [hx, hy] = HandleCentreOf(edge()["rect"]);
    ASSERT_TRUE(MoveTo(hx, hy));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    for (int step = 1; step <= 8; ++step) ASSERT_TRUE(MoveTo(hx, std::min(hy + 100.0 * step, window->h - 5.0)));
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    const auto least = [&] { return Status().value("/timeline_ui/one_line/thumbs_min_px"_json_pointer, 0.0); };
    const auto shown = [&] { return Status().value("/density_ui/timeline_content_px"_json_pointer, 0.0); };
    const auto folded = [&] { return Status().value("/timeline_ui/one_line/drawn"_json_pointer, false); };
    EXPECT_TRUE(WaitFor(
        [&] {
            return edge()["rect"].is_array() && edge()["rect"][1].get<double>() > high_top + 100.0 && least() > 100.0 &&
                   folded() && shown() < least();
        },
        10s))
        << edge().dump() << " least " << least() << " shown " << shown();
    const auto [fx, fy] = HandleCentreOf(edge()["rect"]);
    ASSERT_TRUE(MoveTo(fx, fy));
    ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
    ASSERT_TRUE(MoveTo(fx, fy - 40.0));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));  // the split moves while the button is down
    ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
    EXPECT_TRUE(WaitFor([&] { return !folded() && std::abs(shown() - least()) <= 1.0; }, 10s))
        << " least " << least() << " shown " << shown();
}

// With DOVRANE_KEEP_SCREENS set, the screen as <folder>/<name>.png.
void KeepTimelineScreen(const std::filesystem::path& folder, const std::string& name) {
    const char* keep = std::getenv("DOVRANE_KEEP_SCREENS");
    testsupport::Rgb8Picture screen;
    if (keep != nullptr && testsupport::GrabScreen(folder, screen))
        testsupport::RunProgram(
            {"oiiotool", (folder / "screen.ppm").string(), "-o", std::string(keep) + "/" + name + ".png"});
}

int MeanGreen(const testsupport::Rgb8Picture& screen, int x0, int y0, int x1, int y1) {
    long sum = 0, count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, screen.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, screen.width); ++x, ++count)
            sum += screen.pixels[static_cast<size_t>((y * screen.width + x) * 3 + 1)];
    return count > 0 ? static_cast<int>(sum / count) : -1;
}

// "set-guides" darkens the bands outside the 2.39 frame; the reopened session
// brings the same guides back.
TEST_F(TimelineEndToEnd, GuidesDarkenTheBandsAndComeBackWithTheSession) {
    Start(true);
    AskOk(*player_, {{"cmd", "set-guides"}, {"mask", "2.39"}, {"safe_areas", true}});
    json answer;
    ASSERT_TRUE(WaitFor(
        [&] {
            answer = AskOk(*player_, {{"cmd", "get-guides"}});
            return answer.contains("rects") && answer["rects"]["bands"].size() == 2u;
        },
        20s))
        << answer.dump();
    const json band = answer["rects"]["bands"][0];
    const json frame = answer["rects"]["frame"];
    const auto [x, y] = OnScreen(band["x"].get<double>(), band["y"].get<double>());
    const int w = band["w"], h = band["h"];
    const auto [fx, fy] = OnScreen(frame["x"].get<double>(), frame["y"].get<double>());
    const int fw = frame["w"], fh = frame["h"];
    testsupport::Rgb8Picture screen;
    int banded = -1, inside = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
            banded = MeanGreen(screen, x + 4, y + 2, x + w - 4, y + h - 2);
            inside = MeanGreen(screen, fx + fw / 3, fy + fh / 3, fx + 2 * fw / 3, fy + 2 * fh / 3);
            return inside > 150 && banded < inside / 2;
        },
        20s))
        << "band " << banded << " inside " << inside;
    Stop();

    Start(false);
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    std::optional<std::pair<int, int>> reopen;
    ASSERT_TRUE(WaitFor(
        [&] { return (reopen = testsupport::FindWordOnScreen(dir_.Path(), "Reopen", *window)).has_value(); }, 30s))
        << player_->Log();
    ASSERT_TRUE(testsupport::ClickAt(reopen->first, reopen->second));
    json guides;
    EXPECT_TRUE(WaitFor(
        [&] {
            guides = AskOk(*player_, {{"cmd", "get-guides"}})["guides"];
            return guides.value("mask", "") == "2.39";
        },
        30s))
        << guides.dump();
    EXPECT_TRUE(guides.value("safe_areas", false));
}

// In full screen the bottom timeline's top edge keeps the height it is
// dragged to, and dragged down under the thumbnails' floor it folds to one
// line.
TEST_F(TimelineEdgesEndToEnd, TheFullScreenTimelinesEdgeGrowsItAndFoldsIt) {
    Start(true);
    const auto edge = [&] {
        return Status().value("/timeline_ui/one_line/fullscreen_edge"_json_pointer, json::object());
    };
    const auto reveal = [&] { return Status()["viewport"].value("timeline_reveal", 0.0); };
    // Pinned, the timeline stays in while the pointer leaves its edge.
    ASSERT_TRUE(WaitFor([&] { return reveal() == 1.0; }, 20s));
    // The key is pressed again only when 10 s passed without its effect.
    const auto pinned = [&] { return player_->Log().find("[Panels] timeline pinned") != std::string::npos; };
    ASSERT_TRUE(WaitFor([&] { return testsupport::TypeKeys("t") && WaitFor(pinned, 10s); }, 30s)) << player_->Log();
    AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", true}});
    json grip;
    const auto settled_grip = [&] {
        return WaitFor(
            [&] {
                const json before = edge()["rect"];
                if (!testsupport::WaitForDrawnFrames(*player_, 2)) return false;
                grip = edge()["rect"];
                return Status()["viewport"].value("fullscreen", false) && reveal() == 1.0 && grip.is_array() &&
                       grip == before;
            },
            20s);
    };
    ASSERT_TRUE(settled_grip()) << edge().dump() << " reveal " << reveal();
    const double top = grip[1].get<double>();
    // From the middle of the grip where it stands now.
    const auto drag = [&](double to_y) {
        const double x = (grip[0].get<double>() + grip[2].get<double>()) / 2.0;
        const double y = (grip[1].get<double>() + grip[3].get<double>()) / 2.0;
        ASSERT_TRUE(MoveTo(x, y));
        ASSERT_TRUE(TimelineXdotool({"mousedown", "1"}));
        ASSERT_TRUE(WaitFor([&] { return edge().value("dragging", false); }, 10s)) << edge().dump();
        for (int step = 1; step <= 4; ++step) ASSERT_TRUE(MoveTo(x, y + (to_y - y) * step / 4.0));
        ASSERT_TRUE(TimelineXdotool({"mouseup", "1"}));
        ASSERT_TRUE(WaitFor([&] { return !edge().value("dragging", true); }, 10s)) << edge().dump();
    };
    drag((grip[1].get<double>() + grip[3].get<double>()) / 2.0 - 80.0);
    EXPECT_GT(edge().value("stored", 0.0), 0.0) << edge().dump();
    ASSERT_TRUE(settled_grip()) << edge().dump();
    EXPECT_NEAR(grip[1].get<double>(), top - 80.0, 3.0) << edge().dump();
    KeepTimelineScreen(dir_.Path(), "full_screen_timeline_taller");
    EXPECT_FALSE(Status()["timeline_ui"]["one_line"].value("drawn", true));
    const auto window = Status()["window"]["size"];
    drag(window[1].get<double>() - 4.0);
    EXPECT_TRUE(WaitFor([&] { return Status()["timeline_ui"]["one_line"].value("drawn", false); }, 10s))
        << Status()["timeline_ui"]["one_line"].dump();
    KeepTimelineScreen(dir_.Path(), "full_screen_one_line");
    AskOk(*player_, {{"cmd", "set-fullscreen"}, {"value", false}});
}

// The Essential level's View menu holds the guides: its "16:9" sets the mask,
// and choosing it again turns the mask off.
TEST_F(TimelineEndToEnd, TheEssentialViewMenusGuidesSetTheMaskAndTakeItOff) {
    Start(true);
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    const auto toolbar = [&] { return Status().value("/ui_level_ui/essential/toolbar"_json_pointer, json::object()); };
    const auto guide_item = [&](const char* name) {
        return Status().value(json::json_pointer("/viewport/guides_menu/" + std::string(name)), json());
    };
    const auto move_onto = [&](const json& item) {
        return MoveTo(item["x"].get<double>() + item["w"].get<double>() / 2.0,
                      item["y"].get<double>() + item["h"].get<double>() / 2.0) &&
               testsupport::WaitForDrawnFrames(*player_, 2);
    };
    for (const char* expected : {"16:9", "none"}) {
        const bool guides_on = std::string(expected) == "none";
        const json view = SettledEssentialRect("/toolbar/view");
        ASSERT_TRUE(view.is_array()) << toolbar().dump();
        const auto [x, y] = HandleCentreOf(view);
        ASSERT_TRUE(MoveTo(x, y));
        ASSERT_TRUE(TimelineXdotool({"click", "1"}));
        ASSERT_TRUE(WaitFor([&] { return guide_item("Guides").is_object(); }, 10s))
            << toolbar().dump() << Status()["redraw"]["pointer_input"].dump();
        ASSERT_TRUE(move_onto(guide_item("Guides")));
        ASSERT_TRUE(WaitFor([&] { return guide_item("16:9").is_object(); }, 10s)) << Status()["viewport"].dump();
        ASSERT_TRUE(move_onto(guide_item("16:9")));
        KeepTimelineScreen(dir_.Path(), std::string("guides_menu_") + (guides_on ? "on" : "off"));
        ASSERT_TRUE(TimelineXdotool({"click", "1"}));
        json guides;
        EXPECT_TRUE(WaitFor(
            [&] {
                guides = AskOk(*player_, {{"cmd", "get-guides"}})["guides"];
                return guides.value("mask", "") == expected;
            },
            10s))
            << guides.dump();
        ASSERT_TRUE(WaitFor([&] { return guide_item("Guides").is_null(); }, 10s)) << "the menu closes";
    }
}

}  // namespace

// Comparing two clips with sound, at 1280 x 720 and at 1920 x 1080 (when the
// screen holds it): the viewer's and the timeline's windows are where they
// were before any clip was opened, with one clip, with compare on and off,
// so the picture stays put too; with compare on both headers keep their
// controls row, the legend stays, and both rows keep their sound row, whole,
// inside the timeline's window, B's with its waveform.
TEST_F(TrackSoundEndToEnd, CompareLeavesTheSplitAndBothSoundRowsFitInsideTheTimeline) {
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v",      "error",     "-y",
                                       "-f",     "lavfi",   "-i",        "color=c=0xB0B0B0:s=320x180:r=24:d=2",
                                       "-f",     "lavfi",   "-i",        "sine=frequency=1200:duration=2",
                                       "-c:v",   "libx264", "-pix_fmt",  "yuv420p",
                                       "-c:a",   "aac",     "-shortest", Media("tone.mp4")}),
              0);
    std::filesystem::copy_file(Media("tone.mp4"), Media("tone_b.mp4"));
    Start(false);
    // The viewer's and the timeline's windows as drawn, with the timeline's top edge.
    const auto windows = [&] {
        const json status = Status();
        json found = {{"timeline_top", status.value("/timeline_ui/top_edge/rect/1"_json_pointer, json())}};
        for (const json& window : status["paint_over"]["display_order"]) {
            const std::string name = window.value("name", "");
            if (name == "Viewport") found["viewer"] = window["rect"];
            if (name.rfind("Timeline###", 0) == 0) found["timeline"] = window["rect"];
        }
        return found;
    };
    const auto places = [&] {
        json found = windows();
        found["picture"] = Status()["viewport"]["picture_rect"];
        return found;
    };
    const auto track = [&](const char* name) {
        return Status().value(json::json_pointer(std::string("/timeline_ui/tracks/") + name), json::object());
    };
    const auto row = [&](const char* name) { return track(name).value("audio_row", json()); };
    const auto no_clip = [&] {
        const json status = Status();
        return status["playback"].value("currentPlaylistIdx", 0) < 0 && status["timeline_ui"]["tracks"].empty();
    };
    const auto show_b = [&] { return Status().value("/timeline_ui/fit/show_b"_json_pointer, false); };
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        // The suites' own display is 1280x720; DOVRANE_SCREEN_SIZE=1920x1080 makes room for the larger size.
        const json sized = player_->Ask({{"cmd", "set-window-size"}, {"width", width}, {"height", height}}, 20s)
                               .value_or(json::object());
        if (sized.value("status", "") != "ok") {
            std::printf("%dx%d left out: the screen's work area is %s\n", width, height,
                        sized.value("work_area", json()).dump().c_str());
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return Status()["window"]["size"] == json::array({width, height}); }, 20s));
        ASSERT_TRUE(WaitFor(no_clip, 20s)) << Status()["timeline_ui"]["tracks"].dump();
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
        const json before_clip = windows();
        ASSERT_TRUE(before_clip["viewer"].is_array() && before_clip["timeline"].is_array()) << before_clip.dump();

        AskOk(*player_, {{"cmd", "open"}, {"path", Media("tone.mp4")}});
        ASSERT_TRUE(WaitFor([&] { return row("a").is_object() && !show_b(); }, 30s))
            << Status()["timeline_ui"]["tracks"].dump();
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
        const json one_track = places();
        ASSERT_TRUE(one_track["timeline_top"].is_number()) << one_track.dump();
        EXPECT_EQ(windows(), before_clip) << "the first clip";

        AskOk(*player_, {{"cmd", "set-track-b"}, {"path", Media("tone_b.mp4")}});
        ASSERT_TRUE(WaitFor([&] { return row("a").is_object() && row("b").is_object(); }, 30s))
            << Status()["timeline_ui"]["tracks"].dump();
        json waveform;
        EXPECT_TRUE(WaitFor(
            [&] {
                waveform = Status()["timeline_ui"]["waveform"]["b"];
                return waveform.is_object() && waveform.value("peak", 0.0) > 0.05;  // the tone peaks at 1/8
            },
            20s))
            << waveform.dump();
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
        EXPECT_EQ(places(), one_track) << "compare on";
        for (const char* name : {"a", "b"})
            EXPECT_TRUE(track(name).value("row2", false))
                << name << " shows its version, layers and sound controls " << track(name).dump();
        const json legend = Status().value("/timeline_ui/ruler/legend"_json_pointer, json());
        ASSERT_TRUE(legend.is_object()) << "the legend is drawn with both tracks";
        const json range_key = legend["parts"][0];
        ASSERT_TRUE(range_key.is_array()) << legend.dump();
        const json a = row("a")["rect"], b = row("b")["rect"];
        EXPECT_GT(b[1].get<double>(), a[3].get<double>()) << "B's rows come below A's";
        EXPECT_LE(b[3].get<double>(), range_key[1].get<double>()) << "the legend lies below B's sound row " << b.dump();
        EXPECT_LE(range_key[3].get<double>(), height - 4.0) << range_key.dump();
        EXPECT_GE(b[3].get<double>() - b[1].get<double>(), a[3].get<double>() - a[1].get<double>())
            << "B's sound row is as tall as A's";
        const json box = track("b").value("box", json());
        ASSERT_TRUE(box.is_array());
        EXPECT_LE(box[3].get<double>(), height - 4.0) << box.dump();

        AskOk(*player_, {{"cmd", "set-ab-mode"}, {"value", false}});
        ASSERT_TRUE(WaitFor([&] { return !show_b(); }, 20s));
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 2));
        EXPECT_EQ(places(), one_track) << "compare off";
        AskOk(*player_, {{"cmd", "playlist-clear"}});
    }
}
