// Each clip keeps its own grade in the running player: a grade chosen by key
// and the channel view chosen over the automation channel survive switching
// to another clip and back, each clip shows its own grade, the channel view
// stays with the viewer, and Save writes the grade the clip was left with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace clip_grade_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr int kLinearSrgbInput = 5;  // "Input Space: Linear sRGB / Rec.709", F5

bool MakeFlatPicture(const std::filesystem::path& path, const char* colour) {
    return testsupport::RunProgram({"oiiotool", "--pattern", std::string("constant:color=") + colour, "160x120", "3",
                                    "-d", "uint8", "-o", path.string()}) == 0;
}

json ReadJsonFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return json::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), nullptr,
                       false);
}

TEST(ClipGradeEndToEnd, GradesByKeyAndAutomationSurviveClipSwitchesAndAreSaved) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"xdotool", "version"}) != 0) GTEST_SKIP() << "needs xdotool";
    testsupport::TempDir dir;
    ASSERT_TRUE(MakeFlatPicture(dir / "warm.png", "0.8,0.4,0.2"));
    ASSERT_TRUE(MakeFlatPicture(dir / "cool.png", "0.2,0.4,0.8"));
    const json graded = {{"exposure", 0.5}};
    testsupport::WriteWholeFile(dir / "two.qjl",
                                json{{"current_idx", 0},
                                     {"playlist",
                                      {{{"path", (dir / "warm.png").string()},
                                        {"has_saved_settings", true},
                                        {"grading", graded}},
                                       {{"path", (dir / "cool.png").string()}}}}}
                                    .dump());

    std::filesystem::create_directories(dir / "profile" / "DovraneReview");
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir / "two.qjl").string()}});

    json colour;
    const auto shows = [&](double exposure, const std::function<bool(const json&)>& also) {
        return WaitFor([&] {
            colour = player.Ask({{"cmd", "status"}}, 20s).value_or(json()).value("color", json::object());
            return colour.value("exposure", -1.0) == exposure && also(colour);
        }, 30s);
    };
    ASSERT_TRUE(shows(0.5, [](const json&) { return true; })) << colour.dump() << "\n" << player.Log();

    // A key picks the input space of the clip on screen; the automation channel its channel view.
    ASSERT_TRUE(testsupport::TypeKeys("F5"));
    EXPECT_TRUE(shows(0.5, [](const json& c) {
        return c.value("input_space", -1) == kLinearSrgbInput && c.value("input_space_manual", false);
    })) << colour.dump();
    testsupport::AskOk(player, {{"cmd", "set-channel"}, {"value", "R"}});

    // The other clip shows its own grade, under the same channel view.
    testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", 1}});
    EXPECT_TRUE(shows(0.0, [](const json& c) { return c.value("channel", "") == "R"; })) << colour.dump();
    EXPECT_FALSE(colour.value("input_space_manual", true)) << colour.dump();

    // Back on the first clip, the key's choice and the grade are still there.
    testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", 0}});
    EXPECT_TRUE(shows(0.5, [](const json& c) {
        return c.value("input_space", -1) == kLinearSrgbInput && c.value("channel", "") == "R";
    })) << colour.dump() << "\n" << player.Log();

    // "Save Playlist" writes the first clip's grade as it was left.
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+s"));
    json saved;
    EXPECT_TRUE(WaitFor([&] {
        saved = ReadJsonFile(dir / "two.qjl");
        if (!saved.is_object() || !saved.contains("playlist") || saved["playlist"].empty()) return false;
        const json grade = saved["playlist"][0].value("grading", json::object());
        return grade.value("input_space", -1) == kLinearSrgbInput && grade.value("exposure", 0.0) == 0.5;
    }, 30s)) << saved.dump() << "\n" << player.Log();

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace clip_grade_end_to_end
