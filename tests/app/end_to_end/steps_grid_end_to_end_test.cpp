// The Steps grid on the running player: a reviewer opens the Steps view on
// the playlist on screen, adds a step from a playlist file (whose length the
// player has to find) and a numbered picture sequence, presses Grid and sees
// every step's shot at once, each in its own colour, in lockstep while
// playing; a click on a pane picks that step; the stack display comes back.
#include <gtest/gtest.h>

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

constexpr std::array<int, 3> kGridRed{255, 0, 0}, kGridGreen{0, 255, 0}, kGridBlue{0, 0, 255};

class StepsGridEndToEnd : public testsupport::StepsPlayerEndToEnd {
protected:
    void SetUp() override {
        SetUpWithClip("unused.mp4");
        if (HasFatalFailure() || IsSkipped()) return;
        MakeColourClip("sh010_layout_v1.mp4", "red");
        MakeColourClip("sh010_anim_v1.mp4", "lime");
        // The light step is a picture sequence numbered from 1001, like the movies.
        std::filesystem::create_directories(Media("light"));
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=blue:s=160x90:r=24:d=2", "-start_number", "1001",
                                           Media("light/sh010_light.%04d.png")}),
                  0);
        std::ofstream(Media("anim.json")) << R"({"playlist": [{"path": "sh010_anim_v1.mp4"}]})";
        StartPlayer({"sh010_layout_v1.mp4"});
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitFor([&] { return Status().value("/playback/currentPlaylistIdx"_json_pointer, -1) == 0; }, 30s))
            << player_->Log();
        // The clip may start playing on its own; the panes are checked at its first frame.
        AskOk(*player_, {{"cmd", "pause"}});
        AskOk(*player_, {{"cmd", "seek"}, {"frame", 0}});
    }

    json Steps() { return Ask({{"cmd", "steps"}, {"action", "status"}}); }

    void OpenWithThreeSteps() {
        AskOk(*player_, {{"cmd", "view"}, {"layout", "steps"}});
        ASSERT_TRUE(WaitFor([&] { return Steps().value("active", false); }, 20s));
        AskOk(*player_, {{"cmd", "steps"}, {"action", "add"}, {"step", {{"playlist", Media("anim.json")}}}});
        ASSERT_TRUE(WaitFor([&] { return Steps()["steps"].size() == 2; }, 20s));
        AskOk(*player_, {{"cmd", "steps"},
                         {"action", "add"},
                         {"step", {{"name", "light"}, {"rows", {Media("light/sh010_light.1001.png")}}}}});
        ASSERT_TRUE(WaitFor([&] { return Steps()["steps"].size() == 3; }, 20s));
    }

    // Every pane shows the frame it wants, and all want the same one.
    bool PanesExactAt(int frame, json& state) {
        return WaitFor(
            [&] {
                state = Steps();
                const json& panes = state["panes"];
                if (!panes.is_array() || panes.size() != 3) return false;
                for (const json& pane : panes)
                    if (pane.value("state", "") != "exact" || pane.value("wanted", -2) != frame) return false;
                return true;
            },
            30s);
    }

    // The share of the middle of a pane's box near a colour.
    double PaneShare(const json& box, const std::array<int, 3>& colour) {
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
        const double x0 = corner.x + box[0].get<double>(), y0 = corner.y + box[1].get<double>();
        const double x1 = corner.x + box[2].get<double>(), y1 = corner.y + box[3].get<double>();
        const int ax = static_cast<int>(x0 + (x1 - x0) * 0.35), bx = static_cast<int>(x0 + (x1 - x0) * 0.65);
        const int ay = static_cast<int>(y0 + (y1 - y0) * 0.35), by = static_cast<int>(y0 + (y1 - y0) * 0.65);
        testsupport::Rgb8Picture screen;
        EXPECT_TRUE(testsupport::GrabScreen(dir_.Path(), screen));
        const int area = std::max(1, (bx - ax) * (by - ay));
        return static_cast<double>(testsupport::CountPixelsNearIn(screen, ax, ay, bx, by, colour, 60)) / area;
    }
};

TEST_F(StepsGridEndToEnd, EveryStepShowsItsShotAtOnceInLockstepAndAPaneClickPicksItsStep) {
    const json speakers_at_start = Status()["audio"]["speakers_lit"];
    OpenWithThreeSteps();
    json state;
    // The bar has its third button, and its place holds over a few frames.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json before = Steps()["bar"];
            testsupport::WaitForDrawnFrames(*player_, 3);
            state = Steps();
            return state["bar"].is_object() && state["bar"]["buttons"].size() == 3 && state["bar"] == before;
        },
        20s))
        << state.dump();
    const json grid = state["bar"]["grid"];
    testsupport::HoverAndClickInWindow(*player_, static_cast<int>((grid[0].get<double>() + grid[2].get<double>()) / 2),
                                       static_cast<int>((grid[1].get<double>() + grid[3].get<double>()) / 2));
    ASSERT_TRUE(WaitFor([&] { return Steps().value("display", "") == "layout"; }, 20s)) << Steps().dump();

    // The file step's length was found by the probe; every pane shows frame 0.
    ASSERT_TRUE(PanesExactAt(0, state)) << state.dump() << player_->Log();
    EXPECT_GT(state["grade_table"].value("tables", 0), 0) << state.dump();
    EXPECT_GT(state["grade_table"].value("table_pictures", 0), 0u) << state.dump();
    // The tables and pane pictures count in the memory accounts.
    const uint64_t table_bytes = state["grade_table"].value("bytes", uint64_t{0});
    EXPECT_TRUE(WaitFor(
        [&] { return Status().value("/memory/posts/contact_sheet"_json_pointer, uint64_t{0}) > table_bytes; }, 20s))
        << Status()["memory"].dump();
    const json panes = state["panes"];
    // Three panes: two columns, two rows; the fourth place stays empty.
    EXPECT_LT(panes[0]["box"][0].get<double>(), panes[1]["box"][0].get<double>());
    EXPECT_EQ(panes[0]["box"][1].get<double>(), panes[1]["box"][1].get<double>());
    EXPECT_GT(panes[2]["box"][1].get<double>(), panes[0]["box"][3].get<double>());
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*player_, 3));
    EXPECT_GT(PaneShare(panes[0]["box"], kGridRed), 0.9);
    EXPECT_GT(PaneShare(panes[1]["box"], kGridGreen), 0.9);
    EXPECT_GT(PaneShare(panes[2]["box"], kGridBlue), 0.9);

    // Playing keeps the panes together; paused again, all show the playhead's frame.
    AskOk(*player_, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return Status().value("/playback/currentFrame"_json_pointer, 0) >= 12; }, 30s))
        << Status().dump();
    AskOk(*player_, {{"cmd", "pause"}});
    int frame = -1;
    ASSERT_TRUE(WaitFor(
        [&] {
            const int before = Status().value("/playback/currentFrame"_json_pointer, -1);
            testsupport::WaitForDrawnFrames(*player_, 2);
            frame = Status().value("/playback/currentFrame"_json_pointer, -2);
            return frame == before;
        },
        10s));
    ASSERT_TRUE(PanesExactAt(frame, state)) << state.dump() << "frame " << frame;

    // A click on the blue pane makes the light step current; the grid stays.
    const json blue = state["panes"][2]["box"];
    testsupport::HoverAndClickInWindow(*player_, static_cast<int>((blue[0].get<double>() + blue[2].get<double>()) / 2),
                                       static_cast<int>((blue[1].get<double>() + blue[3].get<double>()) / 2));
    ASSERT_TRUE(WaitFor([&] { return Steps().value("current", -1) == 2; }, 20s)) << Steps().dump();
    EXPECT_EQ(Steps().value("display", ""), "layout");

    // The stack display again: the panes go, the light step shows alone.
    AskOk(*player_, {{"cmd", "steps"}, {"action", "display"}, {"value", "stack"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps();
            return state["panes"].empty() && state["b"].value("ready", false) &&
                   state["b"].value("on_track_b", "") == Media("light/sh010_light.1001.png");
        },
        30s))
        << state.dump();
    // The step shown alone is the one heard.
    ASSERT_TRUE(WaitFor(
        [&] {
            return Status()["audio"]["speakers_lit"] == json::array({false, true});
        },
        20s))
        << Status()["audio"].dump();

    // Leaving the view lets the grid's tables go and gives the sound back.
    AskOk(*player_, {{"cmd", "view"}, {"layout", "picture"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            state = Steps();
            return !state.value("active", true) && state["grade_table"].value("tables", -1) == 0;
        },
        20s))
        << state.dump();
    ASSERT_TRUE(WaitFor([&] { return Status()["audio"]["speakers_lit"] == speakers_at_start; }, 20s))
        << Status()["audio"].dump();
    EXPECT_TRUE(WaitFor([&] { return Status().value("/memory/posts/contact_sheet"_json_pointer, 1) == 0; }, 20s));
}

}  // namespace

namespace {

// The playlist as one edit, read by a script: its shots, its length and
// where the frame on screen falls; the command takes no field.
TEST_F(StepsGridEndToEnd, TheEditCommandReadsThePlaylistAsOneEdit) {
    AskOk(*player_, {{"cmd", "seek"}, {"frame", 10}});
    json edit;
    ASSERT_TRUE(WaitFor(
        [&] {
            edit = Ask({{"cmd", "edit"}});
            return edit.value("frame", -1) == 10;
        },
        20s))
        << edit.dump();
    EXPECT_EQ(edit.value("status", ""), "ok");
    EXPECT_EQ(edit.value("shots", 0u), 1u);
    EXPECT_EQ(edit.value("total", 0), 48);
    EXPECT_EQ(edit.value("fps", 0.0), 24.0);
    EXPECT_EQ(edit.value("total_timecode", ""), "00:00:02:00");
    EXPECT_EQ(edit.value("timecode", ""), "00:00:00:10");
    EXPECT_EQ(edit.value("shot", -1), 0);
    ASSERT_EQ(edit["shot_list"].size(), 1u);
    EXPECT_EQ(edit["shot_list"][0],
              json({{"row", 0}, {"first", 0}, {"length", 48}, {"start", 0}, {"edit_length", 48}, {"fps", 24.0}}));
    EXPECT_EQ(Status()["edit"].value("frame", -1), 10);
    // In the edit view the band's counter names the row before its frame,
    // its version once: the file's name holds it.
    AskOk(*player_, {{"cmd", "view"}, {"layout", "edit"}});
    ASSERT_TRUE(WaitFor([&] { return (edit = Ask({{"cmd", "edit"}}))["band"].is_object(); }, 20s)) << edit.dump();
    EXPECT_GE(edit.value("segment_builds", 0), 1);
    EXPECT_EQ(edit["band"].value("line", ""), "sh010_layout_v1 · frame 1011 / edit 00:00:00:10");
    const json refused = Ask({{"cmd", "edit"}, {"x", 1}});
    EXPECT_EQ(refused.value("status", ""), "error");
    EXPECT_EQ(refused.value("reason", ""), "edit reads only: it takes no field");
    EXPECT_FALSE(refused.contains("shot_list"));
}

}  // namespace
