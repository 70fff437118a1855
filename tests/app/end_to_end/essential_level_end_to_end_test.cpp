// A new reviewer at the Essential level: three shots in "Shots to review", a
// note typed in the inspector beside the shot's paint-overs, each shot
// decided from the status row and "Next Shot →" up to "Finish Review", the
// in point dragged on the transport and a tool taken from the viewer's
// toolbar; "status" reports each panel as the screen shows it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/essential_inspector_scroll.h"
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
using testsupport::HoldsWithinFrames;
using testsupport::kFramesToShowAnInput;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class EssentialLevelEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=2", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        for (const char* name : {"sh010_v001.mp4", "sh020_v001.mp4", "sh030_v001.mp4", "sh010_v002.mp4"})
            ASSERT_TRUE(testsupport::CopySharedSample("review_notes_clip.mp4", recipe, dir_ / name));
    }

    // The player at the Essential level with sh010's first version as its one shot.
    std::unique_ptr<PlayerProcess> OneShotAtEssential() {
        const json document = {{"current_idx", 0},
                               {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}}}}};
        testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
        auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
        AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
        return player;
    }

    static json Essential(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}})["ui_level_ui"].value("essential", json::object());
    }

    static bool Point(const json& rect, int& x, int& y) {
        const auto window = testsupport::WindowBox();
        if (!window || !rect.is_array() || rect.size() != 4) return false;
        x = window->x + static_cast<int>(std::lround((rect[0].get<double>() + rect[2].get<double>()) / 2));
        y = window->y + static_cast<int>(std::lround((rect[1].get<double>() + rect[3].get<double>()) / 2));
        return true;
    }

    static bool Click(PlayerProcess& player, const json& rect) {
        int x = 0, y = 0;
        if (!Point(rect, x, y)) return false;
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 2);
        return testsupport::RunProgram({"xdotool", "click", "1"}) == 0;
    }

    static int CurrentRow(PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}})["playback"].value("currentPlaylistIdx", -1);
    }

    std::string Media(const char* name) const { return (dir_ / name).string(); }
    std::filesystem::path Autosave() const { return dir_ / "profile" / "DovraneReview" / "autosave.qjl"; }

    testsupport::TempDir dir_;
};

// The inspector's and toolbar's other parts, in a suite of their own so
// that each suite stays short.
class EssentialInspectorEndToEnd : public EssentialLevelEndToEnd {};

TEST_F(EssentialLevelEndToEnd, AReviewerDecidesThreeShotsWithNotesPaintOversAndTheTransport) {
    const json drawing = {{"points", {{{"x", 0.2}, {"y", 0.2}}, {{"x", 0.6}, {"y", 0.5}}}},
                          {"color", {1.0, 0.0, 0.0, 1.0}},
                          {"size", 8.0}};
    const json document = {
        {"current_idx", 0},
        {"playlist",
         {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"annotations", {{"3", {{"strokes", {drawing}}}}}}},
          {{"path", Media("sh020_v001.mp4")}, {"is_video", true}},
          {{"path", Media("sh030_v001.mp4")}, {"is_video", true}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});

    json shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = Essential(*player);
            return shown["shots"].is_object() && shown["shots"].value("shown", 0) == 3 &&
                   shown["inspector"].is_object() && shown["transport"].is_object() &&
                   shown["status_row"].is_object() && shown["toolbar"].is_object();
        },
        60s))
        << shown.dump() << player->Log();
    EXPECT_EQ(shown["shots"]["cards"].size(), 3u);
    EXPECT_EQ(shown["status_row"]["lit"], "pending");
    EXPECT_EQ(shown["status_row"]["next_label"], "Next Shot");
    // The frame counter keeps clear of the window's corner buttons (the fold chevron first).
    json toggle;
    ASSERT_TRUE(WaitFor(
        [&] {
            toggle = AskOk(*player, {{"cmd", "status"}})["timeline_ui"]["one_line"]["toggle"];
            return toggle.is_array() && Essential(*player)["transport"]["counter"].is_array();
        },
        20s))
        << toggle.dump();
    EXPECT_LT(Essential(*player)["transport"]["counter"][2].get<double>(), toggle[0].get<double>())
        << Essential(*player)["transport"]["counter"].dump() << " " << toggle.dump();
    // First and last frame have glyphs of their own, told apart from the shot buttons beside them.
    {
        const json buttons = Essential(*player)["transport"]["buttons"];
        const auto box = testsupport::WindowBox();
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(box && testsupport::GrabScreen(dir_.Path(), screen));
        // The button's ink: the pixels that stand out from its top-left corner's colour.
        const auto ink_of = [&](const json& rect) {
            std::vector<bool> ink;
            const int x0 = box->x + static_cast<int>(rect[0].get<double>()),
                      y0 = box->y + static_cast<int>(rect[1].get<double>());
            const int side = static_cast<int>(rect[3].get<double>() - rect[1].get<double>());
            const auto at = [&](int x, int y) {
                return &screen.pixels[(static_cast<size_t>(y) * screen.width + x) * 3];
            };
            const unsigned char* ground = at(x0 + 1, y0 + 1);
            for (int y = y0; y < y0 + side && y < screen.height; ++y)
                for (int x = x0; x < x0 + side && x < screen.width; ++x) {
                    const unsigned char* p = at(x, y);
                    ink.push_back(std::abs(p[0] - ground[0]) + std::abs(p[1] - ground[1]) + std::abs(p[2] - ground[2]) >
                                  90);
                }
            return ink;
        };
        const auto differing = [&](const char* a, const char* b) {
            const std::vector<bool> one = ink_of(buttons[a]), two = ink_of(buttons[b]);
            int count = 0;
            for (size_t i = 0; i < std::min(one.size(), two.size()); ++i) count += one[i] != two[i];
            return count;
        };
        EXPECT_GT(differing("first", "prev_shot"), 12) << buttons.dump();
        EXPECT_GT(differing("last", "next_shot"), 12) << buttons.dump();
    }

    // The transport's loop toggle steps the loop mode on.
    const auto loop_mode = [&] { return AskOk(*player, {{"cmd", "set-playlist-playback"}}).value("loop_mode", -1); };
    const int mode_before = loop_mode();
    ASSERT_TRUE(Click(*player, Essential(*player)["transport"]["buttons"]["loop"]));
    EXPECT_TRUE(WaitFor([&] { return loop_mode() == (mode_before + 1) % 4; }, 20s)) << mode_before;
    // The looping switch followed the click: toggling it answers the opposite of "the new mode loops".
    const bool loops = (mode_before + 1) % 4 != 0;
    EXPECT_EQ(AskOk(*player, {{"cmd", "toggle-loop"}}).value("value", loops), !loops);
    EXPECT_EQ(AskOk(*player, {{"cmd", "toggle-loop"}}).value("value", !loops), loops);
    EXPECT_EQ(loop_mode(), (mode_before + 1) % 4) << "the switch alone changed";

    // The colour card: unfolded, its R segment shows the red channel.
    const json before = AskOk(*player, {{"cmd", "status"}})["color"]["channel"];
    // With a paint-over listed the fold may stand below the scroll area's edge at 1280x720: scrolled to.
    ASSERT_TRUE(Click(*player, testsupport::ScrolledIntoEssentialInspector(
                                   *player, [](const json& inspector) { return inspector["color_head"]; })));
    ASSERT_TRUE(WaitFor([&] { return (shown = Essential(*player))["inspector"]["channels"][1].is_array(); }, 20s))
        << shown["inspector"].dump();
    // Below the notes the card may open under the scroll area's edge: scrolled to, as a reviewer does.
    const auto channel = [](int i) { return [i](const json& inspector) { return inspector["channels"][i]; }; };
    ASSERT_TRUE(Click(*player, testsupport::ScrolledIntoEssentialInspector(*player, channel(1))));
    EXPECT_TRUE(WaitFor(
        [&] {
            return AskOk(*player, {{"cmd", "status"}})["color"]["channel"] != before;
        },
        20s))
        << before.dump();
    ASSERT_TRUE(Click(*player, testsupport::ScrolledIntoEssentialInspector(*player, channel(0))));
    ASSERT_TRUE(Click(*player, testsupport::ScrolledIntoEssentialInspector(
                                   *player, [](const json& inspector) { return inspector["color_head"]; })));
    ASSERT_TRUE(WaitFor([&] { return (shown = Essential(*player))["inspector"]["channels"][1].is_null(); }, 20s));

    // The paint-over of the first shot, and its cross: one undo step brings it back.
    // The folded card shortens the list, which scrolls back over the next
    // frames: the entry is pointed at once it holds still.
    const json entry = testsupport::SettledRect(*player, [](json& status) {
        const json overs = status["ui_level_ui"]["essential"]["inspector"]["paint_overs"];
        return overs.is_array() && overs.size() == 1 ? overs[0] : json();
    });
    int x = 0, y = 0;
    ASSERT_TRUE(Point(entry, x, y)) << Essential(*player)["inspector"].dump();
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
    ASSERT_TRUE(WaitFor(
        [&] { return (shown = Essential(*player))["inspector"].value("paint_over_crosses_shown", 0) == 1; }, 20s))
        << shown.dump();
    ASSERT_TRUE(Click(*player, shown["inspector"]["paint_over_crosses"][0]));
    ASSERT_TRUE(WaitFor([&] { return (shown = Essential(*player))["inspector"]["paint_overs"].empty(); }, 20s))
        << shown.dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            return AskOk(*player, {{"cmd", "status"}})["playback"].value("currentFrame", -1) == 3;
        },
        20s))
        << "the cleared frame is shown";
    ASSERT_TRUE(Click(*player, shown["transport"]["marks_band"]));  // the focus back on the player, off any field
    testsupport::PressChord(*player, "ctrl+z");
    EXPECT_TRUE(WaitFor([&] { return (shown = Essential(*player))["inspector"]["paint_overs"].size() == 1; }, 20s))
        << "one undo step brings the frame's drawings back " << shown.dump();

    // A note typed in the inspector reaches the row.
    ASSERT_TRUE(Click(*player, shown["inspector"]["notes"]));
    testsupport::RunProgram({"xdotool", "type", "--delay", "30", "Grain too strong"});
    EXPECT_TRUE(WaitFor(
        [&] {
            const json saved = json::parse(testsupport::ReadWholeFile(Autosave()), nullptr, false);
            return saved.is_object() && saved["playlist"][0].value("notes", "") == "Grain too strong";
        },
        30s))
        << player->Log();
    // Escape leaves the box and keeps the note.
    ASSERT_TRUE(testsupport::TypeKeys("Escape"));
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player, 3));
    AskOk(*player, {{"cmd", "save-playlist"}, {"path", (dir_ / "left.qjl").string()}});
    EXPECT_EQ(json::parse(testsupport::ReadWholeFile(dir_ / "left.qjl"))["playlist"][0].value("notes", ""),
              "Grain too strong");

    // The viewer toolbar's Brush.
    ASSERT_TRUE(Click(*player, shown["toolbar"]["tools"][1]));
    EXPECT_TRUE(WaitFor([&] { return AskOk(*player, {{"cmd", "status"}})["paint_over"].value("tool", -9) == 0; }, 20s));
    ASSERT_TRUE(Click(*player, shown["toolbar"]["tools"][0]));

    // The toolbar folds to its grip and fold button, and the choice is saved.
    ASSERT_TRUE(Click(*player, shown["toolbar"]["fold"]));
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = Essential(*player);
            return shown["toolbar"].value("folded", false) && shown["toolbar"]["tools"][0].is_null();
        },
        20s))
        << shown["toolbar"].dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json saved = json::parse(
                testsupport::ReadWholeFile(dir_ / "profile" / "DovraneReview" / "session_config.json"), nullptr, false);
            return saved.is_object() && saved["essential_toolbar"].value("folded", false);
        },
        20s));
    ASSERT_TRUE(Click(*player, shown["toolbar"]["fold"]));
    ASSERT_TRUE(WaitFor([&] { return !(shown = Essential(*player))["toolbar"].value("folded", true); }, 20s));

    // The in point dragged along the strip.
    const json in_grab = shown["transport"]["in_grab"];
    ASSERT_TRUE(Point(in_grab, x, y));
    const int target =
        x +
        static_cast<int>((shown["transport"]["out_x"].get<double>() - shown["transport"]["in_x"].get<double>()) / 2);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x - 2), std::to_string(y)});
    testsupport::WaitForDrawnFrames(*player, 2);
    testsupport::RunProgram({"xdotool", "mousedown", "1"});
    testsupport::WaitForDrawnFrames(*player, 2);
    for (int step = 1; step <= 8; ++step) {
        testsupport::RunProgram(
            {"xdotool", "mousemove", std::to_string(x + (target - x) * step / 8), std::to_string(y)});
        testsupport::WaitForDrawnFrames(*player, 1);
    }
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    int in_point = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            in_point = AskOk(*player, {{"cmd", "status"}})["playback"].value("in_point", 0);
            return in_point > 10;
        },
        20s))
        << "the in point stayed at " << in_point;
    EXPECT_TRUE(WaitFor(
        [&] { return Essential(*player)["transport"]["in_x"].get<double>() > in_grab[2].get<double>() + 10; }, 20s));

    // Each shot decided, "Next Shot →" between them, then "Finish Review".
    for (int row = 0; row < 3; ++row) {
        ASSERT_TRUE(WaitFor([&] { return CurrentRow(*player) == row; }, 30s)) << row;
        shown = Essential(*player);
        ASSERT_TRUE(Click(*player, shown["status_row"]["segments"][2]["rect"]));
        ASSERT_TRUE(WaitFor([&] { return (shown = Essential(*player))["status_row"]["lit"] == "approved"; }, 20s))
            << shown.dump();
        if (row < 2) {
            EXPECT_EQ(shown["status_row"]["next_label"], "Next Shot");
            ASSERT_TRUE(Click(*player, shown["status_row"]["next_shot"]));
        }
    }
    EXPECT_EQ(shown["status_row"]["next_label"], "Finish Review");
    EXPECT_EQ(shown["status_row"]["segments"][2]["count"], 3);

    // A card of the list puts its shot on screen.
    ASSERT_TRUE(Click(*player, shown["shots"]["cards"][0]));
    EXPECT_TRUE(WaitFor([&] { return CurrentRow(*player) == 0; }, 20s));

    // The pipeline files two versions of sh010: the context line's version menu puts v002 on screen.
    AskOk(*player, {{"cmd", "build-matrix"},
                    {"sequence", "SQ"},
                    {"shots",
                     {{{"name", "sh010"},
                       {"departments",
                        {{"comp",
                          {{{"version", "v001"}, {"path", Media("sh010_v001.mp4")}},
                           {{"version", "v002"}, {"path", Media("sh010_v002.mp4")}}}}}}}}}});
    // The version becomes a menu once the board's groups are read again; a click before that opens nothing.
    bool opened = false;
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        ASSERT_TRUE(WaitFor([&] { return (shown = Essential(*player))["context_line"]["version"].is_array(); }, 20s));
        // The upper half: the technical check's overlay may begin under the line's middle.
        json upper = shown["context_line"]["version"];
        upper[3] = upper[1].get<double>() + 6.0;
        Click(*player, upper);
        opened = HoldsWithinFrames(*player, kFramesToShowAnInput, [&] {
            return (shown = Essential(*player))["context_line"]["version_items"].size() == 2;
        });
    }
    ASSERT_TRUE(opened) << shown.dump();
    ASSERT_TRUE(Click(*player, shown["context_line"]["version_items"][1]));
    EXPECT_TRUE(WaitFor(
        [&] {
            const json status = AskOk(*player, {{"cmd", "status"}});
            return status["playback"].value("currentPlaylistIdx", -1) == 3;
        },
        30s))
        << "v002 is added to the playlist and shown";

    // The new version decided too, "Finish Review" starts the review's end.
    shown = Essential(*player);
    ASSERT_TRUE(Click(*player, shown["status_row"]["segments"][2]["rect"]));
    ASSERT_TRUE(
        WaitFor([&] { return (shown = Essential(*player))["status_row"]["next_label"] == "Finish Review"; }, 20s))
        << shown.dump();
    ASSERT_TRUE(Click(*player, shown["status_row"]["next_shot"]));
    json finish;
    EXPECT_TRUE(WaitFor(
        [&] {
            finish = AskOk(*player, {{"cmd", "status"}})["ui_level_ui"].value("finish_review", json::object());
            return finish.value("stage", "idle") != "idle";
        },
        20s))
        << finish.dump();

    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// In Complete, the inspector's Metadata tab groups an EXR's attributes; a
// pinned key comes first and stays pinned after a restart.
// Folded to one line at the Essential level, the timeline's row carries the
// decision buttons: the lit one is the shot's decision, a click decides.
TEST_F(EssentialLevelEndToEnd, TheOneLineTimelineDecidesTheShotOnScreen) {
    auto player = OneShotAtEssential();
    json timeline;
    const auto read = [&] { return timeline = AskOk(*player, {{"cmd", "status"}})["timeline_ui"]; };
    // One click on the fold, then the player's frames for it to show: a click
    // on every poll would flip it back when a loaded machine answers late.
    const auto folded = [&] { return read()["one_line"].value("drawn", false); };
    bool one_line = folded();
    for (int attempt = 0; attempt < 4 && !one_line; ++attempt) {
        Click(*player, timeline["one_line"]["toggle"]);
        one_line = HoldsWithinFrames(*player, kFramesToShowAnInput, folded);
    }
    ASSERT_TRUE(one_line) << timeline["one_line"].dump();
    ASSERT_TRUE(
        WaitFor([&] { return read()["toolbar"].is_object() && read()["toolbar"]["status_boxes"][2].is_array(); }, 20s))
        << timeline["toolbar"].dump();
    EXPECT_EQ(timeline["toolbar"]["status_lit"], 1) << "a new shot is pending";
    // With DOVRANE_KEEP_SCREENS naming a folder, the folded row is kept there to be looked at.
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS")) {
        testsupport::WaitForDrawnFrames(*player, 3);
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                                 std::getenv("DISPLAY"), "-frames:v", "1",
                                 (std::filesystem::path(keep) / "essential_one_line.png").string()});
    }
    // The lit button follows the row's decision, read back from the playlist.
    const auto lit = [&] { return read().value("/toolbar/status_lit"_json_pointer, -1); };
    EXPECT_TRUE(WaitFor(
        [&] {
            if (lit() == 2) return true;
            Click(*player, timeline.value("/toolbar/status_boxes/2"_json_pointer, json()));
            return false;
        },
        30s))
        << timeline["toolbar"].dump();
    EXPECT_TRUE(WaitFor(
        [&] {
            const json saved = AskOk(*player, {{"cmd", "save-playlist"}, {"path", (dir_ / "decided.qjl").string()}});
            const json document = json::parse(testsupport::ReadWholeFile(dir_ / "decided.qjl"), nullptr, false);
            return document.is_object() && document["playlist"][0].value("status", -1) == 1;
        },
        20s))
        << testsupport::ReadWholeFile(dir_ / "decided.qjl");
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The transport's cache bar ticks the frames of the shot held in RAM: once a
// play has decoded them, "status" counts the ticks and the bar's band on
// screen holds green where it was dark.
TEST_F(EssentialLevelEndToEnd, TheCacheBarTicksTheFramesHeldInRam) {
    auto player = OneShotAtEssential();
    AskOk(*player, {{"cmd", "play"}});
    json transport;
    ASSERT_TRUE(WaitFor(
        [&] {
            transport = Essential(*player)["transport"];
            return transport.is_object() && transport.value("cache_ticks", 0) > 0 && transport["cache"].is_array();
        },
        60s))
        << transport.dump();
    AskOk(*player, {{"cmd", "pause"}});
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const json band = transport["cache"];
    int green = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::Rgb8Picture screen;
            if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
            green = 0;
            const int x0 = window->x + static_cast<int>(band[0].get<double>());
            const int x1 = window->x + static_cast<int>(band[2].get<double>());
            const int y0 = window->y + static_cast<int>(band[1].get<double>());
            const int y1 = window->y + static_cast<int>(std::ceil(band[3].get<double>()));
            for (int y = std::max(y0, 0); y < std::min(y1, screen.height); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, screen.width); ++x) {
                    const auto [r, g, b] = testsupport::ScreenPixelAt(screen, x, y);
                    if (g >= std::max(r, b) + 15) ++green;  // the theme's green; the empty band is grey-blue
                }
            return green > 0;
        },
        20s))
        << band.dump();
    testsupport::KeepScreenGrab(dir_.Path(), "essential_cache_bar");  // with DOVRANE_KEEP_SCREENS naming a folder
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The transport's right end tells where the playhead is as a timecode, beside
// the frame counter, and the clip's frame rate once the panel has room for it
// (at 1280 pixels, with the shot list beside it, it has not): "status" gives
// the timecode's text and where both are drawn, and the screen reads them there.
TEST_F(EssentialLevelEndToEnd, TheTransportShowsThePlayheadsTimecodeAndTheClipsRate) {
    auto player = OneShotAtEssential();
    AskOk(*player, {{"cmd", "pause"}});
    AskOk(*player, {{"cmd", "seek"}, {"frame", 30}});
    json transport;
    const auto transport_shows = [&](const char* place) {
        const json status = AskOk(*player, {{"cmd", "status"}});
        const json shown = status.value("/ui_level_ui/essential"_json_pointer, json());
        transport = shown.is_object() ? shown.value("transport", json()) : json();
        return status.value("/playback/currentFrame"_json_pointer, -1) == 30 && transport.is_object() &&
               transport.value("number_text", "") != "" && transport[place].is_array();
    };
    ASSERT_TRUE(WaitFor([&] { return transport_shows("timecode"); }, 30s)) << transport.dump();
    if (!transport["fps"].is_array()) {
        // F3 puts the shot list away, which gives the transport the screen's width; the
        // pointer rests over the picture, whatever the window's size.
        ASSERT_TRUE(testsupport::PointerToWindowShare(*player, 0.5, 0.28));
        ASSERT_TRUE(testsupport::TapKey(*player, "F3"));
        ASSERT_TRUE(WaitFor([&] { return transport_shows("fps"); }, 30s)) << transport.dump();
    }
    // The 24 fps clip: the frame's display number as hours, minutes, seconds and frames.
    const int number = std::stoi(transport.value("number_text", "0"));
    char expected[32];
    std::snprintf(expected, sizeof(expected), "00:00:%02d:%02d", number / 24, number % 24);
    EXPECT_EQ(transport.value("timecode_text", ""), expected);

    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    const auto read = [&](const json& rect) {
        const int pad = 6;
        const testsupport::Box box{window->x + static_cast<int>(rect[0].get<double>()) - pad,
                                   window->y + static_cast<int>(rect[1].get<double>()) - pad,
                                   static_cast<int>(rect[2].get<double>() - rect[0].get<double>()) + 2 * pad,
                                   static_cast<int>(rect[3].get<double>() - rect[1].get<double>()) + 2 * pad};
        return testsupport::ReadScreenText(dir_.Path(), box);
    };
    std::string timecode, rate;
    EXPECT_TRUE(
        WaitFor([&] { return (timecode = read(transport["timecode"])).find(expected + 6) != std::string::npos; }, 20s))
        << "read at the timecode: '" << timecode << "'";
    EXPECT_TRUE(WaitFor([&] { return (rate = read(transport["fps"])).find("24.00") != std::string::npos; }, 20s))
        << "read at the frame rate: '" << rate << "'";
    testsupport::KeepScreenGrab(dir_.Path(), "essential_transport_timecode");
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The transport's tall strip shows the shot's pictures inside an outline in
// the colour of the shot's decision, and "status" names that colour; a
// decision taken on the status row recolours it.
TEST_F(EssentialLevelEndToEnd, TheTallStripIsOutlinedInTheColourOfTheShotsDecision) {
    const json document = {{"current_idx", 0},
                           {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"status", 1}}}}};
    testsupport::WriteWholeFile(dir_ / "review.qjl", document.dump());
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "review.qjl").string()}});
    json shown;
    const auto outline = [&] {
        shown = Essential(*player);
        return shown.value("/status_row/strip_outline"_json_pointer, json());
    };
    ASSERT_TRUE(WaitFor([&] { return outline() == "review_approved_bg"; }, 30s)) << shown.dump();
    EXPECT_TRUE(shown["transport"].value("strip_drawn", false)) << shown["transport"].dump();
    const json bar = shown["transport"]["bar"];
    ASSERT_TRUE(bar.is_array()) << shown["transport"].dump();
    EXPECT_GE(bar[3].get<double>() - bar[1].get<double>(), 24.0) << "the strip is tall: " << bar.dump();
    // With DOVRANE_KEEP_SCREENS naming a folder, the transport is kept there to be looked at.
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS")) {
        testsupport::WaitForDrawnFrames(*player, 3);
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-i",
                                 std::getenv("DISPLAY"), "-frames:v", "1",
                                 (std::filesystem::path(keep) / "essential_tall_strip.png").string()});
    }

    // The first segment is "Not Approved".
    ASSERT_TRUE(WaitFor(
        [&] {
            if (outline() == "review_not_approved_bg") return true;
            Click(*player, shown["status_row"]["segments"][0]["rect"]);
            return HoldsWithinFrames(*player, kFramesToShowAnInput,
                                     [&] { return outline() == "review_not_approved_bg"; });
        },
        30s))
        << shown["status_row"].dump();
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The inspector's scrolling body is a window of its own over the panel's:
// it starts below the pin and copy squares that end the panel's top row, so
// they stay seen and clickable.
TEST_F(EssentialInspectorEndToEnd, TheInspectorsBodyLeavesThePanelsPinAndCopyUncovered) {
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "playlist-add"}, {"path", Media("sh010_v001.mp4")}});
    json scroll, panel;
    const auto drawn = [&] {
        const json status = AskOk(*player, {{"cmd", "status"}});
        scroll = status["ui_level_ui"].value("essential", json::object())["inspector"]["scroll"];
        panel = json();
        for (const json& p : status["density_ui"].value("panels", json::array()))
            if (p.value("window", "") == "Inspector & Tools") panel = p;
        return scroll.is_array() && panel.is_object() && panel["pin"].is_array() && panel["copy"].is_array();
    };
    ASSERT_TRUE(WaitFor(drawn, 60s)) << scroll.dump() << " " << panel.dump() << player->Log();
    for (const char* square : {"pin", "copy"})
        EXPECT_GE(scroll[1].get<double>(), panel[square][3].get<double>())
            << square << " " << panel.dump() << " body " << scroll.dump();
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

// The test is the pipeline tool: the shot it tracks offers its earlier notes
// under the inspector's fold; opening it asks for them, the answer's card
// shows and closing tells the tool.
TEST_F(EssentialInspectorEndToEnd, TheInspectorsFoldShowsTheEarlierNotesThePipelineHolds) {
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "playlist-add"},
                    {"path", Media("sh010_v001.mp4")},
                    {"x_tracking", {{"shot_id", "SH010"}, {"version_id", "v001"}}}});
    // The inspector's report is null until the Essential level has drawn it.
    const auto earlier = [&] {
        const json inspector = Essential(*player)["inspector"];
        return inspector.is_object() ? inspector.value("earlier", json(nullptr)) : json(nullptr);
    };
    const auto next_event = [&](const std::string& name) {
        json found;
        WaitFor(
            [&] {
                for (const testsupport::ReceivedLine& line : player->TakeEvents(200ms))
                    if (line.value.value("event", "") == name) found = line.value;
                return !found.is_null();
            },
            20s);
        return found;
    };
    json fold;
    ASSERT_TRUE(WaitFor([&] { return (fold = earlier()).is_object(); }, 30s)) << Essential(*player).dump();
    EXPECT_EQ(fold["title"], "Earlier notes");
    EXPECT_FALSE(fold.value("open", true));
    // The title names the shot and its version, so versions of one shot are told apart.
    const json title = Essential(*player)["inspector"].value("title", json(nullptr));
    const auto window = testsupport::WindowBox();
    ASSERT_TRUE(window && title.is_array() && title.size() == 4) << title.dump();
    const int left = static_cast<int>(title[0].get<double>()), top = static_cast<int>(title[1].get<double>());
    const testsupport::Box read{window->x + left - 4, window->y + top - 4,
                                static_cast<int>(title[2].get<double>()) - left + 8,
                                static_cast<int>(title[3].get<double>()) - top + 8};
    std::string title_text;
    EXPECT_TRUE(WaitFor(
        [&] {
            title_text = testsupport::ReadScreenText(dir_.Path(), read);
            // "sh010 · v001", not the file's name "sh010_v001".
            return title_text.find("sh010") != std::string::npos && title_text.find("v001") != std::string::npos &&
                   title_text.find("_v001") == std::string::npos;
        },
        20s))
        << title_text;
    // Under the notes and the session card the fold may stand below the scroll area's edge: scrolled to.
    const auto fold_head = [&] {
        return testsupport::ScrolledIntoEssentialInspector(
            *player, [](const json& inspector) { return inspector["earlier"]["head"]; });
    };
    ASSERT_TRUE(Click(*player, fold_head()));
    const json request = next_event("earlier-notes-request");
    ASSERT_TRUE(request.is_object()) << player->Log();
    EXPECT_EQ(request["x_tracking"].value("shot_id", ""), "SH010");
    const json note = {{"id", "n1"}, {"kind", "note"}, {"author", "Ann"}, {"text", "Grain matches now"}};
    AskOk(*player, {{"cmd", "earlier-notes"}, {"key", request.value("key", "")}, {"row", 0}, {"cards", {note}}});
    ASSERT_TRUE(WaitFor([&] { return (fold = earlier()).value("cards", 0) == 1; }, 20s)) << fold.dump();
    EXPECT_EQ(fold["title"], "Earlier notes (1)");
    ASSERT_TRUE(Click(*player, fold_head()));
    EXPECT_TRUE(next_event("earlier-notes-closed").is_object()) << player->Log();
    EXPECT_TRUE(WaitFor([&] { return !earlier().value("open", true); }, 20s));

    // Open again, then the inspector hidden: the tool hears that the notes closed.
    ASSERT_TRUE(Click(*player, fold_head()));
    ASSERT_TRUE(WaitFor([&] { return earlier().value("open", false); }, 20s));
    player->TakeEvents(200ms);
    ASSERT_TRUE(testsupport::ChooseWindowMenuEntry(*player, "Inspector"));
    EXPECT_TRUE(next_event("earlier-notes-closed").is_object()) << player->Log();
    EXPECT_TRUE(Essential(*player)["inspector"].is_null());
}

// A guest's note and the note's own picture show under the notes box; the
// picture's cross takes it off the note.
TEST_F(EssentialInspectorEndToEnd, TheInspectorShowsGuestNotesAndTheNotesPictures) {
    const std::filesystem::path picture = dir_ / "ref.png";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--create", "48x32", "3", "--fill:color=1,0.5,0", "48x32", "-d",
                                       "uint8", "-o", picture.string()}),
              0);
    const json guest = {{"note_id", "guest-note-1"},
                        {"author_id", "ann"},
                        {"author_name", "Ann"},
                        {"rev", 1},
                        {"text", "Too dark in the corner"}};
    const json document = {
        {"current_idx", 0},
        {"playlist", {{{"path", Media("sh010_v001.mp4")}, {"is_video", true}, {"guest_notes", {guest}}}}}};
    testsupport::WriteWholeFile(dir_ / "guest.qjl", document.dump());
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir_ / "guest.qjl").string()}});
    AskOk(*player, {{"cmd", "note-attach"}, {"row", 0}, {"path", picture.string()}});
    json shown;
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = Essential(*player)["inspector"];
            return shown.is_object() && shown["guest_notes"].size() == 1 && shown["note_images"].size() == 1;
        },
        30s))
        << shown.dump() << player->Log();
    // The picture's thumbnail replaces its name, which moves its cross: clicked once it is there.
    json pictures;
    ASSERT_TRUE(WaitFor(
        [&] {
            pictures = AskOk(*player, {{"cmd", "status"}}).value("note_attachments", json::object());
            for (const json& row : pictures.value("rows", json::array()))
                for (const json& shown_picture : row.value("attachments", json::array()))
                    if (shown_picture.value("tile", "") == "ready") return true;
            return false;
        },
        30s))
        << pictures.dump();
    testsupport::WaitForDrawnFrames(*player, 2);
    const json cross = testsupport::ScrolledIntoEssentialInspector(
        *player, [](const json& inspector) { return inspector["note_image_crosses"][0]; });
    ASSERT_TRUE(Click(*player, cross));
    EXPECT_TRUE(WaitFor([&] { return Essential(*player)["inspector"]["note_images"].empty(); }, 20s))
        << cross.dump() << Essential(*player)["inspector"].dump() << player->Log();
    EXPECT_EQ(Essential(*player)["inspector"]["guest_notes"].size(), 1u);

    // The same picture dropped on the notes box goes back onto the note.
    const json notes =
        testsupport::ScrolledIntoEssentialInspector(*player, [](const json& inspector) { return inspector["notes"]; });
    // A drop names its place in the window's terms, not the display's.
    ASSERT_TRUE(notes.is_array()) << Essential(*player)["inspector"].dump();
    const double x = (notes[0].get<double>() + notes[2].get<double>()) / 2;
    const double y = (notes[1].get<double>() + notes[3].get<double>()) / 2;
    AskOk(*player, {{"cmd", "drop"}, {"paths", {picture.string()}}, {"x", x}, {"y", y}});
    EXPECT_TRUE(WaitFor([&] { return Essential(*player)["inspector"]["note_images"].size() == 1; }, 20s))
        << notes.dump() << AskOk(*player, {{"cmd", "status"}})["note_attachments"].dump() << player->Log();
}

// A picture with two layers: the toolbar shows its layer chooser between
// compare and Before / After; the colour card's colour space is set by hand
// from its list.
TEST_F(EssentialInspectorEndToEnd, TheToolbarShowsTheLayerChooserAndTheCardSetsTheColourSpace) {
    const std::filesystem::path plate = dir_ / "layers.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1,0.9,0.8,0.7", "64x48", "6",
                                       "--chnames", "R,G,B,diffuse.R,diffuse.G,diffuse.B", "-d", "half", "-o",
                                       plate.string()}),
              0);
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "open"}, {"path", plate.string()}});
    // The chooser widens the toolbar, which centres itself again: its place is read once it stands still.
    json toolbar, before;
    ASSERT_TRUE(WaitFor(
        [&] {
            before = toolbar;
            toolbar = Essential(*player)["toolbar"];
            return toolbar["layer"].is_array() && before.is_object() && toolbar["layer"] == before["layer"];
        },
        30s))
        << toolbar.dump() << player->Log();
    EXPECT_LT(toolbar["compare_menu"][2].get<double>(), toolbar["layer"][0].get<double>());
    EXPECT_LT(toolbar["layer"][2].get<double>(), toolbar["before_after"][0].get<double>());
    // The multi-layer notice stands below the toolbar, clear of the chooser.
    json notices;
    ASSERT_TRUE(WaitFor(
        [&] {
            notices = AskOk(*player, {{"cmd", "status"}})["viewer_notices"];
            return notices.value("shown", false) && notices["stack"].is_array();
        },
        20s))
        << notices.dump();
    EXPECT_GE(notices["stack"][1].get<double>(), Essential(*player)["toolbar"]["bar"][3].get<double>())
        << notices.dump();
    // The chooser lists both layers; picking the second shows it.
    ASSERT_TRUE(Click(*player, toolbar["layer"]));
    ASSERT_TRUE(WaitFor([&] { return (toolbar = Essential(*player)["toolbar"])["layer_items"].size() == 2; }, 20s))
        << toolbar.dump();
    ASSERT_TRUE(Click(*player, toolbar["layer_items"][1]));
    EXPECT_TRUE(WaitFor(
        [&] {
            return AskOk(*player, {{"cmd", "layer-info"}}).value("active_layer_idx", -1) == 1;
        },
        20s))
        << AskOk(*player, {{"cmd", "layer-info"}}).dump();
    ASSERT_TRUE(WaitFor([&] { return Essential(*player)["toolbar"]["layer_items"].empty(); }, 20s));

    json shown;
    ASSERT_TRUE(Click(*player, testsupport::ScrolledIntoEssentialInspector(
                                   *player, [](const json& inspector) { return inspector["color_head"]; })));
    const json field = testsupport::ScrolledIntoEssentialInspector(
        *player, [](const json& inspector) { return inspector["color_space"]; });
    ASSERT_TRUE(Click(*player, field));
    ASSERT_TRUE(WaitFor(
        [&] {
            const json earlier = shown["color_space_items"];
            shown = Essential(*player)["inspector"];
            return shown["color_space_items"].size() > 2 && shown["color_space_items"] == earlier;
        },
        20s))
        << shown.dump();
    ASSERT_TRUE(Click(*player, shown["color_space_items"][2]));  // the second built-in space
    EXPECT_TRUE(WaitFor(
        [&] {
            return AskOk(*player, {{"cmd", "status"}})["color"].value("input_space", -1) == 1;
        },
        20s))
        << AskOk(*player, {{"cmd", "status"}})["color"].dump();
}

// The viewer toolbar dragged far past the viewer's left edge stays whole
// inside the viewer, and its compare list opens under the compare button.
TEST_F(EssentialInspectorEndToEnd, TheToolbarDraggedPastTheViewersEdgeStaysInsideIt) {
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
    AskOk(*player, {{"cmd", "open"}, {"path", Media("sh010_v001.mp4")}});
    // The toolbar takes its place once the clip's picture sized the viewer:
    // the grip is pressed where it has stayed over a few drawn frames.
    json toolbar;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json earlier = toolbar["grip"];
            testsupport::WaitForDrawnFrames(*player, 3);
            toolbar = Essential(*player)["toolbar"];
            return toolbar["grip"].is_array() && toolbar["grip"] == earlier;
        },
        60s))
        << player->Log();
    json viewer;
    const json windows = AskOk(*player, {{"cmd", "windows"}});
    for (const json& view : windows["views"])
        if (view.value("view", "") == "viewport") viewer = view["rect"];
    ASSERT_TRUE(viewer.is_object()) << windows.dump();
    const double left = viewer["x"].get<double>(), right = left + viewer["w"].get<double>();

    int x = 0, y = 0;
    ASSERT_TRUE(Point(toolbar["grip"], x, y));
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
    testsupport::WaitForDrawnFrames(*player, 3);
    for (const int step : {40, 400, 1400}) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(std::max(x - step, 0)), std::to_string(y)});
        testsupport::WaitForDrawnFrames(*player, 3);
    }
    testsupport::RunProgram({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return (toolbar = Essential(*player)["toolbar"]).value("moved", false); }, 20s))
        << toolbar.dump();
    testsupport::WaitForDrawnFrames(*player, 3);
    toolbar = Essential(*player)["toolbar"];
    EXPECT_GE(toolbar["bar"][0].get<double>(), left + 5.0) << toolbar.dump() << " viewer " << viewer.dump();
    EXPECT_LE(toolbar["bar"][2].get<double>(), right - 5.0) << toolbar.dump();

    ASSERT_TRUE(Click(*player, toolbar["compare_menu"]));
    ASSERT_TRUE(
        WaitFor([&] { return (toolbar = Essential(*player)["toolbar"])["menus_open"].value("compare", false); }, 20s))
        << toolbar.dump();
}

TEST_F(EssentialLevelEndToEnd, TheMetadataTabGroupsAnExrsAttributesWithPinsKeptOverARestart) {
    const std::filesystem::path plate = dir_ / "plate.exr";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.5,0.2,0.1", "64x48", "3", "-d",
                                       "half", "--attrib", "camera:model", "ArriAlexa", "--attrib:type=float",
                                       "focalLength", "35", "--attrib:type=matrix", "worldToCamera",
                                       "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", "-o", plate.string()}),
              0);
    const auto metadata = [](PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("metadata", json::object());
    };
    const auto open_tab = [&](PlayerProcess& player) {
        json shown;
        EXPECT_TRUE(WaitFor(
            [&] {
                shown = metadata(player);
                if (!shown["views"].empty()) return true;
                if (shown["tab"].is_array()) Click(player, shown["tab"]);
                return false;
            },
            30s))
            << shown.dump() << player.Log();
        return shown;
    };
    const auto row_of = [](const json& view, const std::string& key) {
        for (const json& row : view["rows"])
            if (row.value("key", "") == key) return row;
        return json();
    };
    {
        // The Essential layout shows the inspector; Complete then gives it its tabs.
        auto player = testsupport::StartPlayerWithSettings(dir_.Path(), {{"ui_level", "essential"}});
        AskOk(*player, {{"cmd", "open"}, {"path", plate.string()}});
        AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
        json shown = open_tab(*player);
        ASSERT_TRUE(
            WaitFor([&] { return !row_of((shown = metadata(*player))["views"][0], "focalLength").is_null(); }, 30s))
            << shown.dump();
        const json view = shown["views"][0];
        EXPECT_EQ(row_of(view, "focalLength")["group"], "camera_render");
        EXPECT_EQ(row_of(view, "camera:model")["group"], "camera_render");
        EXPECT_EQ(row_of(view, "compression")["group"], "exr_file");
        EXPECT_EQ(row_of(view, "PixelAspectRatio")["group"], "image");
        // The camera matrix is folded behind its header; a click unfolds its four lines.
        const json matrix = row_of(view, "worldToCamera");
        ASSERT_TRUE(matrix["matrix_a"].is_array()) << shown.dump();
        const double folded = matrix["row"][3].get<double>() - matrix["row"][1].get<double>();
        const auto unfolded = [&] {
            const json row = row_of(metadata(*player)["views"][0], "worldToCamera");
            return row["row"].is_array() && row["row"][3].get<double>() - row["row"][1].get<double>() > 3.0 * folded;
        };
        // A click lost on a loaded machine is made again.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            ASSERT_TRUE(Click(*player, matrix["matrix_a"]));
            opened = HoldsWithinFrames(*player, kFramesToShowAnInput, unfolded);
        }
        EXPECT_TRUE(opened) << metadata(*player).dump();
        // Unfolded, the rows after it moved: the star is read again.
        ASSERT_TRUE(Click(*player, row_of(metadata(*player)["views"][0], "focalLength")["star"]));
        EXPECT_TRUE(WaitFor([&] { return metadata(*player)["pinned"] == json::array({"focalLength"}); }, 20s));
        AskOk(*player, {{"cmd", "quit"}});
        EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
    }
    // The kept settings, started again by way of the Essential layout that shows the inspector.
    json kept = json::parse(testsupport::ReadWholeFile(dir_ / "profile" / "DovraneReview" / "session_config.json"));
    ASSERT_EQ(kept["metadata_pinned_keys"], json::array({"focalLength"}));
    kept["ui_level"] = "essential";
    auto player = testsupport::StartPlayerWithSettings(dir_.Path(), kept);
    AskOk(*player, {{"cmd", "open"}, {"path", plate.string()}});
    EXPECT_EQ(metadata(*player)["pinned"], json::array({"focalLength"}));
    AskOk(*player, {{"cmd", "set-ui-level"}, {"value", "complete"}});
    json shown = open_tab(*player);
    ASSERT_TRUE(WaitFor(
        [&] {
            shown = metadata(*player);
            return !shown["views"].empty() && !shown["views"][0]["groups"].empty() &&
                   shown["views"][0]["groups"][0].value("group", "") == "pinned";
        },
        30s))
        << shown.dump();
    EXPECT_EQ(shown["views"][0]["groups"][0]["count"], 1);
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_EQ(player->WaitForExit(30s), std::optional<int>(0)) << player->Log();
}

}  // namespace
