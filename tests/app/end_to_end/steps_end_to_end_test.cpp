// The Steps view on the running player, as a reviewer and a pipeline script
// drive it: the playlist on screen becomes the first step, steps come from a
// playlist file (its relative paths counted from the file's folder) and
// from media paths, the same shot of another step shows on track B alone and
// wiped against the playlist on screen, a click on the bar changes step, a
// row sent to a step is undone, and hostile files never stall the player.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/short_clip_fixture.h"
#include "tests/app/end_to_end/steps_player_fixture.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

constexpr std::array<int, 3> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

class StepsEndToEnd : public testsupport::StepsPlayerEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("unused.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        for (const auto& [name, colour] : {std::pair{"sh010_layout_v1.mp4", "red"},
                                           {"sh020_layout_v1.mp4", "red"},
                                           {"sh010_anim_v1.mp4", "lime"},
                                           {"sh010_light_v1.mp4", "blue"}}) {
            MakeColourClip(name, colour);
            if (HasFatalFailure()) return;
        }
        // The step file sits beside its media and names them relatively.
        std::ofstream(Media("anim.json")) << R"({"playlist": [{"path": "sh010_anim_v1.mp4"}]})";
        StartPlayer({"sh010_layout_v1.mp4", "sh020_layout_v1.mp4"});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitFor(
            [&] {
                const json now = Status();
                return now.value("/playback/currentPlaylistIdx"_json_pointer, -1) == 0 &&
                       now.value("/track_b/last_switch"_json_pointer, "") == "cleared";
            },
            30s))
            << player_->Log();
    }

    json Steps(json request) {
        request["cmd"] = "steps";
        return Ask(request);
    }

    // Opens the Steps view and adds the file step and a step of paths.
    void OpenWithThreeSteps() {
        AskOk(*player_, {{"cmd", "view"}, {"layout", "steps"}});
        ASSERT_TRUE(WaitFor([&] { return Steps({{"action", "status"}}).value("active", false); }, 20s));
        EXPECT_EQ(Steps({{"action", "status"}})["steps"][0].value("source", ""), "current");
        AskOk(*player_, {{"cmd", "steps"}, {"action", "add"}, {"step", {{"playlist", Media("anim.json")}}}});
        // The file is read off the main thread; it joins the stack when read.
        ASSERT_TRUE(WaitFor([&] { return Steps({{"action", "status"}})["steps"].size() == 2; }, 20s));
        AskOk(*player_, {{"cmd", "steps"},
                         {"action", "add"},
                         {"step", {{"name", "light"}, {"rows", {Media("sh010_light_v1.mp4")}}}}});
        json state;
        ASSERT_TRUE(WaitFor(
            [&] {
                state = Steps({{"action", "status"}});
                return state["steps"].size() == 3 && state.value("loading", -1) == 0;
            },
            20s))
            << state.dump();
        EXPECT_EQ(state["steps"][1].value("name", ""), "Anim");
        EXPECT_EQ(state["steps"][1].value("rows", 0), 1);
        EXPECT_EQ(state.value("clock", -1), 0);
    }

    // Waits until track B holds `path` and the compare shows it.
    bool TrackBHolds(const std::string& path, json& state) {
        return WaitFor(
            [&] {
                state = Steps({{"action", "status"}});
                return state["b"].value("on_track_b", "") == path && state["b"].value("ready", false) &&
                       state["b"].value("compare_on", false) && testsupport::WaitForDrawnFrames(*player_, 3);
            },
            30s);
    }

    // The share of the picture's left and right halves near a colour.
    std::pair<double, double> Halves(const std::array<int, 3>& colour) {
        const json rect = Status()["viewport"]["picture_rect"];
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
        const int x = corner.x + rect[0].get<int>(), y = corner.y + rect[1].get<int>();
        const int w = rect[2].get<int>(), h = rect[3].get<int>();
        testsupport::Rgb8Picture screen;
        EXPECT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
        const int half = std::max(1, (w / 2 - 8) * (h - 16));
        const int left = testsupport::CountPixelsNearIn(screen, x + 4, y + 8, x + w / 2 - 4, y + h - 8, colour, 60);
        const int right =
            testsupport::CountPixelsNearIn(screen, x + w / 2 + 4, y + 8, x + w - 4, y + h - 8, colour, 60);
        return {static_cast<double>(left) / half, static_cast<double>(right) / half};
    }

    // Waits until the picture's left and right halves show these colours
    // (decoding may trail track B's switch on a loaded machine).
    bool HalvesShow(const std::array<int, 3>& left, const std::array<int, 3>& right) {
        return WaitFor([&] { return Halves(left).first > 0.8 && Halves(right).second > 0.8; }, 30s);
    }
};

TEST_F(StepsEndToEnd, SameShotOfEveryStepAloneAndWipedAndTheBarChangesStep) {
    OpenWithThreeSteps();
    json state;
    // The file step's line 1 on track B alone: the picture turns green.
    AskOk(*player_, {{"cmd", "steps"}, {"action", "set-current"}, {"step", 1}});
    ASSERT_TRUE(TrackBHolds(Media("sh010_anim_v1.mp4"), state)) << state.dump() << player_->Log();
    EXPECT_EQ(state["b"].value("mode", -1), 1);
    // The switch is filed for track B with the time its first frame took.
    json switched;
    EXPECT_TRUE(WaitFor(
        [&] {
            switched = Status()["track_b"]["last_version_step"];
            return switched.is_object() && switched["ms"].is_number();
        },
        20s))
        << switched.dump();
    EXPECT_EQ(switched.value("direction", ""), "step") << switched.dump();
    EXPECT_GE(switched.value("ms", -1.0), 0.0);
    EXPECT_TRUE(HalvesShow(kGreen, kGreen));

    // Wiped: the playlist on screen on the left, the step on the right.
    AskOk(*player_, {{"cmd", "steps"}, {"action", "look"}, {"value", "wipe"}});
    ASSERT_TRUE(WaitFor([&] { return Status().value("/playback/ab_view"_json_pointer, "") == "wipe"; }, 20s));
    EXPECT_TRUE(HalvesShow(kRed, kGreen));

    // Playing keeps both tracks at one frame; a click on the bar's third
    // button brings the light step to the wipe.
    AskOk(*player_, {{"cmd", "play"}});
    state = Steps({{"action", "status"}});
    ASSERT_TRUE(state["bar"].is_object()) << state.dump();
    testsupport::HoverAndClickInWindow(
        *player_,
        static_cast<int>((state["bar"]["buttons"][2][0].get<double>() + state["bar"]["buttons"][2][2].get<double>()) /
                         2),
        static_cast<int>((state["bar"]["buttons"][2][1].get<double>() + state["bar"]["buttons"][2][3].get<double>()) /
                         2));
    ASSERT_TRUE(TrackBHolds(Media("sh010_light_v1.mp4"), state)) << state.dump();
    EXPECT_EQ(state.value("current", -1), 2);
    EXPECT_TRUE(HalvesShow(kRed, kBlue));
    AskOk(*player_, {{"cmd", "pause"}});

    // The second line exists only on screen: nothing is asked of track B.
    AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 1}});
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            return state.value("line", -1) == 1 && state["b"].value("missing", false) &&
                   !state["b"].value("compare_on", true);
        },
        20s))
        << state.dump();

    // Back to the picture: track B was empty at opening and is empty again.
    AskOk(*player_, {{"cmd", "view"}, {"layout", "picture"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            return !state.value("active", true) && state["b"].value("on_track_b", "?").empty() &&
                   !Status().value("/playback/ab_mode"_json_pointer, true);
        },
        20s))
        << state.dump();
}

TEST_F(StepsEndToEnd, ASentRowIsUndoneAndHostileFilesAreRefusedAtOnce) {
    OpenWithThreeSteps();
    json state = Steps({{"action", "send"}, {"lines", {1}}, {"step", 1}});
    ASSERT_EQ(state.value("status", ""), "ok") << state.dump();
    EXPECT_EQ(state["steps"][1].value("rows", 0), 2);
    EXPECT_EQ(state["send"].value("toast", ""), "1 row sent to Anim");
    EXPECT_TRUE(state["send"].value("undo_armed", false));
    state = Steps({{"action", "undo"}});
    EXPECT_EQ(state["steps"][1].value("rows", 0), 1);
    EXPECT_FALSE(state["send"].value("undo_armed", true));
    EXPECT_EQ(state["send"].value("toast", ""), "Send undone");
    EXPECT_EQ(Steps({{"action", "send"}, {"lines", {0}}, {"step", 0}}).value("reason", ""),
              "\"Layout\" is the playlist on screen");

    // Refused requests answer their reason and change nothing.
    const std::pair<json, std::string> refused[] = {
        {{{"action", "Status"}},
         "unknown action \"Status\" (status, build, add, find-by-name, set-current, look, rename, remove, move, clear, "
         "display, send, undo)"},
        {{{"action", 7}}, "action must be a string"},
        {{{"action", "set-current"}}, "give \"step\""},
        {{{"action", "set-current"}, {"step", 1.5}}, "step must be an integer"},
        {{{"action", "remove"}, {"step", 7}}, "step 7 is not in 0..5"},
        {{{"action", "remove"}, {"step", 4}}, "no step 4"},
        {{{"action", "move"}, {"step", 1}, {"by", 0}}, "by must be -1 or 1"},
        {{{"action", "look"}, {"value", "Wipe"}}, "value must be \"stack\", \"wipe\" or \"difference\""},
        {{{"action", "display"}}, "value must be \"stack\" or \"layout\""},
        {{{"action", "rename"}, {"step", 1}, {"name", std::string(65, 'a')}}, "name is longer than 64 bytes"},
        {{{"action", "build"}, {"steps", json::array()}}, "steps must be an array of 1 to 6 steps"},
        {{{"action", "build"}, {"steps", {{{"current", true}}, {{"current", true}}}}},
         "the playlist on screen can be one step only"},
        {{{"action", "add"}}, "give \"step\""},
    };
    for (const auto& [request, reason] : refused) {
        json asked = request;
        const json answer = Steps(asked);
        EXPECT_EQ(answer.value("status", ""), "error") << request.dump();
        EXPECT_EQ(answer.value("reason", ""), reason) << request.dump();
    }
    // "steps-of" reads the row on screen, or the one named, within the playlist.
    const json of_current = Ask({{"cmd", "steps-of"}});
    EXPECT_EQ(of_current.value("status", ""), "ok") << of_current.dump();
    // Asked again with nothing changed, the shot's groups are the ones kept.
    EXPECT_EQ(Ask({{"cmd", "steps-of"}}).value("builds", 0), of_current.value("builds", -1));
    EXPECT_GE(of_current.value("builds", 0), 1);
    EXPECT_EQ(of_current.value("row", -1), Status().value("/playback/currentPlaylistIdx"_json_pointer, -2));
    const json of_far = Ask({{"cmd", "steps-of"}, {"row", 5000}});
    EXPECT_EQ(of_far.value("reason", "").rfind("row 5000 is not in the playlist (", 0), 0u) << of_far.dump();
    EXPECT_EQ(Steps({{"action", "status"}})["steps"].size(), 3u);

    // A FIFO in place of a playlist, and a playlist naming an address and a FIFO.
    ASSERT_EQ(::mkfifo(Media("steps.fifo").c_str(), 0600), 0);
    AskOk(*player_, {{"cmd", "steps"}, {"action", "remove"}, {"step", 2}});
    AskOk(*player_, {{"cmd", "steps"}, {"action", "add"}, {"step", {{"playlist", Media("steps.fifo")}}}});
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            return state.value("loading", -1) == 0 && !state.value("refusal", "").empty();
        },
        10s))
        << state.dump();
    EXPECT_EQ(state.value("refusal", ""), "cannot read " + Media("steps.fifo") + ": not a regular file");
    std::ofstream(Media("hostile.json")) << R"({"playlist": [{"path": "https://example.com/a.mp4"},
        {"path": "steps.fifo"}, {"path": "sh010_light_v1.mp4"}]})";
    AskOk(*player_, {{"cmd", "steps"}, {"action", "add"}, {"step", {{"playlist", Media("hostile.json")}}}});
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            return state.value("loading", -1) == 0 && state["steps"].size() == 3;
        },
        10s))
        << state.dump();
    EXPECT_EQ(state.value("refusal", ""), "line 1: https://example.com/a.mp4 is an address, not a media file");
    EXPECT_EQ(state["steps"][2].value("rows", 0), 3);
}

// With a step of image sequences on track B, the next line's frames are
// read into the RAM cache under track B's key before the playhead gets there.
TEST_F(StepsEndToEnd, TheNextLinesSequenceIsInTheCacheBeforeTrackBShowsIt) {
    for (const auto& [name, colour] : {std::pair{"comp_sh010", "lime"}, {"comp_sh020", "blue"}}) {
        std::filesystem::create_directories(Media(name));
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           std::string("color=c=") + colour + ":s=160x90:r=24:d=0.5", "-start_number",
                                           "1001", Media(name) + "/" + name + ".%04d.png"}),
                  0);
    }
    const std::string line0 = Media("comp_sh010") + "/comp_sh010.1001.png";
    const std::string line1 = Media("comp_sh020") + "/comp_sh020.1001.png";
    AskOk(*player_, {{"cmd", "view"}, {"layout", "steps"}});
    ASSERT_TRUE(WaitFor([&] { return Steps({{"action", "status"}}).value("active", false); }, 20s));
    AskOk(*player_, {{"cmd", "steps"}, {"action", "add"}, {"step", {{"name", "comp"}, {"rows", {line0, line1}}}}});
    json state;
    ASSERT_TRUE(WaitFor([&] { return Steps({{"action", "status"}})["steps"].size() == 2; }, 20s));
    AskOk(*player_, {{"cmd", "steps"}, {"action", "set-current"}, {"step", 1}});
    ASSERT_TRUE(TrackBHolds(line0, state)) << state.dump() << player_->Log();

    // All twelve frames of the next line are asked, and land in the cache.
    const std::string next_key = "seq_b_" + line1;
    json groups;
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            if (state["b_next"].value("path", "") != line1 || state["b_next"].value("asked", 0) != 12) return false;
            groups = Ask({{"cmd", "ram-info"}})["breakdown"];
            for (const json& group : groups)
                if (group.value("clip_id", "") == next_key && group.value("frames", 0) == 12) return true;
            return false;
        },
        30s))
        << state.dump() << groups.dump();

    // On the next line track B shows it, and the last line has nothing after it.
    AskOk(*player_, {{"cmd", "playlist-play"}, {"index", 1}});
    ASSERT_TRUE(TrackBHolds(line1, state)) << state.dump();
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            return state["b_next"].value("path", "?").empty() && state["b_next"].value("asked", -1) == 0;
        },
        20s))
        << state.dump();
    EXPECT_TRUE(HalvesShow(kBlue, kBlue));
}

// In the Essential level the shot's context line and the drawing toolbar top
// the viewer: the steps bar keeps below them.
TEST_F(StepsEndToEnd, InTheEssentialLevelTheBarKeepsBelowTheContextLineAndToolbar) {
    AskOk(*player_, {{"cmd", "set-ui-level"}, {"value", "essential"}});
    AskOk(*player_, {{"cmd", "view"}, {"layout", "steps"}});
    AskOk(
        *player_,
        {{"cmd", "steps"}, {"action", "add"}, {"step", {{"name", "light"}, {"rows", {Media("sh010_light_v1.mp4")}}}}});
    // The toolbar may come a few frames after the bar: the bar settles below both.
    json essential, state;
    ASSERT_TRUE(WaitFor(
        [&] {
            essential = Status()["ui_level_ui"]["essential"];
            state = Steps({{"action", "status"}});
            const json& line = essential["context_line"];
            const json& toolbar = essential["toolbar"];
            if (!line.is_object() || !line["line"].is_array() || !state["bar"].is_object()) return false;
            const double top = state["bar"]["buttons"][0][1].get<double>();
            return top >= line["line"][3].get<double>() &&
                   (!toolbar.is_object() || !toolbar["bar"].is_array() || top >= toolbar["bar"][3].get<double>());
        },
        30s))
        << essential.dump() << state.dump();
}

// A reviewer sends a row from the playlist's row menu, then takes it back
// with the Undo shortcut: the step is as before and no drawing was undone.
TEST_F(StepsEndToEnd, SendToStepFromTheRowMenuIsUndoneByTheShortcut) {
    OpenWithThreeSteps();
    json rows, state;
    ASSERT_TRUE(WaitFor(
        [&] {
            rows = Status()["review_notes_ui"]["playlist_rows"];
            return rows.is_array() && rows.size() == 2 && rows[1]["rect"].is_array();
        },
        20s))
        << rows.dump();
    // A box of the status (the window's terms) as a point of the display.
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
    const auto centre = [&corner](const json& box) {
        return std::pair<int, int>{corner.x + static_cast<int>((box[0].get<double>() + box[2].get<double>()) / 2),
                                   corner.y + static_cast<int>((box[1].get<double>() + box[3].get<double>()) / 2)};
    };
    // A hand opens the row's menu, rests on "Send to step" and picks the step.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::RunProgram({"xdotool", "key", "Escape"});
            const auto [x, y] = centre(rows[1]["rect"]);
            testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
            testsupport::WaitForDrawnFrames(*player_, 2);
            testsupport::RunProgram({"xdotool", "click", "3"});
            if (!WaitFor([&] { return Steps({{"action", "status"}})["send"].value("menu_drawn", false); }, 5s))
                return false;
            testsupport::WaitForDrawnFrames(*player_, 2);
            const auto [mx, my] = centre(Steps({{"action", "status"}})["send"]["menu_box"]);
            testsupport::RunProgram({"xdotool", "mousemove", std::to_string(mx), std::to_string(my)});
            // The submenu has its place once two readings a few frames apart agree.
            json items;
            if (!WaitFor(
                    [&] {
                        const json before = Steps({{"action", "status"}})["send"]["items"];
                        testsupport::WaitForDrawnFrames(*player_, 3);
                        items = Steps({{"action", "status"}})["send"]["items"];
                        return items.size() == 3 && items == before;
                    },
                    5s))
                return false;
            EXPECT_EQ(items[0].value("words", ""), "Anim");
            EXPECT_EQ(items[2].value("words", ""), "New step");
            state["send"]["items"] = items;
            // Along the submenu's row first, so the pointer never crosses the row menu.
            const auto [ix, iy] = centre(state["send"]["items"][0]["box"]);
            testsupport::RunProgram({"xdotool", "mousemove", std::to_string(ix), std::to_string(my)});
            testsupport::WaitForDrawnFrames(*player_, 2);
            testsupport::HoverAndClick(*player_, ix, iy);
            return WaitFor(
                [&] {
                    return (state = Steps({{"action", "status"}}))["steps"][1].value("rows", 0) == 2;
                },
                5s);
        },
        60s))
        << state.dump();
    EXPECT_EQ(state["send"].value("toast", ""), "1 row sent to Anim");
    ASSERT_TRUE(testsupport::PressChord(*player_, "ctrl+z"));
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            return state["steps"][1].value("rows", 0) == 1 && state["send"].value("toast", "") == "Send undone";
        },
        10s))
        << state.dump() << player_->Log();
}

// A new user opens the view from the View menu on the playlist on screen,
// then adds the shot's other departments, filed on the board, by name.
TEST_F(StepsEndToEnd, TheViewMenuOpensTheViewAndStepsAreFoundByName) {
    json state;
    ASSERT_TRUE(WaitFor(
        [&] {
            if (!testsupport::ChooseMenuBarEntry(*player_, "View", "Steps")) return false;
            return WaitFor([&] { return (state = Steps({{"action", "status"}})).value("active", false); }, 5s);
        },
        60s))
        << state.dump() << player_->Log();
    ASSERT_EQ(state["steps"].size(), 1u) << state.dump();
    EXPECT_EQ(state["steps"][0].value("source", ""), "current");

    const auto version = [&](const char* name) { return json::array({{{"version", "v1"}, {"path", Media(name)}}}); };
    AskOk(*player_, {{"cmd", "build-matrix"},
                     {"sequence", "sq"},
                     {"shots",
                      {{{"name", "sh010"},
                        {"departments",
                         {{"layout", version("sh010_layout_v1.mp4")},
                          {"anim", version("sh010_anim_v1.mp4")},
                          {"light", version("sh010_light_v1.mp4")}}}}}}});
    AskOk(*player_, {{"cmd", "steps"}, {"action", "find-by-name"}});
    // The board's versions join the playlist as rows, so its own step holds four.
    int anim = -1, lighting = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps({{"action", "status"}});
            for (std::size_t i = 0; i < state["steps"].size(); ++i) {
                const json& step = state["steps"][i];
                if (step.value("source", "") != "found by name") continue;
                if (step.value("name", "") == "Anim") anim = static_cast<int>(i);
                if (step.value("name", "") == "Lighting") lighting = static_cast<int>(i);
            }
            return anim >= 0 && lighting >= 0;
        },
        20s))
        << state.dump() << player_->Log();
    EXPECT_EQ(state["steps"][state.value("clock", 0)].value("source", ""), "current") << state.dump();
    // The shot's first line in each found step is that department's file.
    AskOk(*player_, {{"cmd", "steps"}, {"action", "set-current"}, {"step", anim}});
    EXPECT_TRUE(TrackBHolds(Media("sh010_anim_v1.mp4"), state)) << state.dump();
    AskOk(*player_, {{"cmd", "steps"}, {"action", "set-current"}, {"step", lighting}});
    EXPECT_TRUE(TrackBHolds(Media("sh010_light_v1.mp4"), state)) << state.dump();
}

}  // namespace
