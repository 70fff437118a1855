// Colour presets in the running player: a script saves the grade on screen
// as a preset, grades away from it and applies the preset again; the screen
// shows the colour OpenColorIO gives that grade, and the preset's file is
// in the profile's presets folder.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/suite_player.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

// The sRGB screen code of grey code `code` after an exposure of `stops`
// in linear light, by OpenColorIO's CPU processor.
constexpr const char* kPresetExposureCode = R"py(
import sys, PyOpenColorIO as ocio
code, stops, out = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
decode = ocio.ExponentWithLinearTransform(gamma=[2.4] * 3 + [1.0], offset=[0.055] * 3 + [0.0])
gain = 2.0 ** stops
scale = ocio.MatrixTransform([gain, 0, 0, 0, 0, gain, 0, 0, 0, 0, gain, 0, 0, 0, 0, 1])
encode = ocio.ExponentWithLinearTransform(gamma=[2.4] * 3 + [1.0], offset=[0.055] * 3 + [0.0],
                                          direction=ocio.TRANSFORM_DIR_INVERSE)
cfg = ocio.Config.CreateRaw()
lin = cfg.getProcessor(ocio.GroupTransform([decode, scale])).getDefaultCPUProcessor().applyRGB([code / 255.0] * 3)
enc = cfg.getProcessor(encode).getDefaultCPUProcessor().applyRGB([min(max(v, 0.0), 1.0) for v in lin])
open(out, "w").write(" ".join(str(round(v * 255.0)) for v in enc))
)py";

class ColourPresetsEndToEnd : public testsupport::SuitePlayerTest<ColourPresetsEndToEnd> {
protected:
    static json PresetPanel() { return Status()["color_panel"]; }

    static std::string Refusal(const json& ask) {
        const std::optional<json> answer = player_->Ask(ask, 20s);
        return answer ? answer->value("reason", "") : "no answer";
    }

    static bool ScreenShows(const std::array<int, 3>& rgb) {
        const json picture = Status()["viewport"]["picture_rect"];
        if (!picture.is_array()) return false;
        const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player_);
        const int x0 = corner.x + static_cast<int>(picture[0].get<double>() + picture[2].get<double>() * 0.4);
        const int y0 = corner.y + static_cast<int>(picture[1].get<double>() + picture[3].get<double>() * 0.4);
        testsupport::Rgb8Picture screen;
        return testsupport::GrabScreen(Dir(), screen) &&
               testsupport::CountPixelsNearIn(screen, x0, y0, x0 + 20, y0 + 20, rgb, 3) > 300;
    }
};

TEST_F(ColourPresetsEndToEnd, ASavedPresetBringsItsGradeBackOnScreen) {
    const std::filesystem::path still = Dir() / "grey.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "320x240"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));

    EXPECT_EQ(Refusal({{"cmd", "color-panel"}, {"preset_save", ""}}), "'preset_save' must be a preset's name");
    EXPECT_EQ(Refusal({{"cmd", "color-panel"}, {"preset_apply", 3}}), "'preset_apply' must be a preset's name");
    EXPECT_EQ(Refusal({{"cmd", "color-panel"}, {"preset_apply", "Nope"}}), "no preset named 'Nope'");
    EXPECT_EQ(PresetPanel()["presets"], json::array());

    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 1.0}});
    const json saved = AskOk(*player_, {{"cmd", "color-panel"}, {"preset_save", " Bright:look "}});
    EXPECT_EQ(saved.value("notice", ""), "Preset saved: Bright:look");
    EXPECT_EQ(saved["presets"], json::array({"Bright:look"}));
    const std::filesystem::path file = std::filesystem::path(saved.value("presets_folder", "")) / "Bright_look.json";
    json written;
    std::ifstream(file) >> written;
    EXPECT_EQ(written.value("format", ""), "dovrane-color-preset");
    EXPECT_EQ(written.value("name", ""), "Bright:look");
    EXPECT_FALSE(written["grade"].contains("input_space"));  // a look, without the spaces

    const std::filesystem::path expected_file = Dir() / "preset_expected.txt";
    ASSERT_EQ(
        testsupport::RunProgram({"/usr/bin/python3", "-c", kPresetExposureCode, "128", "1", expected_file.string()}), 0)
        << "python3-pyopencolorio is needed";
    std::array<int, 3> bright{};
    std::ifstream(expected_file) >> bright[0] >> bright[1] >> bright[2];
    EXPECT_GT(bright[0], 160);
    ASSERT_TRUE(WaitFor([&] { return ScreenShows(bright); }, 20s)) << bright[0];

    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 0.0}});
    ASSERT_TRUE(WaitFor([] { return ScreenShows({128, 128, 128}); }, 20s));
    const json applied = AskOk(*player_, {{"cmd", "color-panel"}, {"preset_apply", "Bright:look"}});
    EXPECT_EQ(applied.value("notice", ""), "Preset applied: Bright:look");
    EXPECT_FLOAT_EQ(applied.value("exposure", 0.0f), 1.0f);
    EXPECT_TRUE(WaitFor([&] { return ScreenShows(bright); }, 20s));
}

// The preset dialogs as a person uses them: the Color menu's Grade & Presets
// entries, the "Save preset" dialog typed into, and the native file dialogs
// answered by a stand-in zenity that prints the path a case leaves for it.
class ColourPresetDialogsEndToEnd : public testsupport::SuitePlayerTest<ColourPresetDialogsEndToEnd> {
protected:
    static void SetUpTestSuite() {
        if (std::getenv("DISPLAY") == nullptr) return;
        dir_ = new testsupport::TempDir();
        std::filesystem::create_directories(Dir() / "bin");
        testsupport::WriteWholeFile(Dir() / "bin" / "zenity", "#!/bin/sh\n[ -s '" + Answer().string() +
                                                                  "' ] || exit 1\ncat '" + Answer().string() + "'\n");
        std::filesystem::permissions(Dir() / "bin" / "zenity", std::filesystem::perms::owner_all);
        const std::filesystem::path profile = Dir() / "profile" / "DovraneReview";
        std::filesystem::create_directories(profile);
        testsupport::WriteWholeFile(profile / "session_config.json", "{}");
        const uint16_t port = testsupport::PickFreeLoopbackPort();
        player_ = new testsupport::PlayerProcess(Dir(), {"--ipc-port", std::to_string(port)},
                                                 {"PATH=" + (Dir() / "bin").string() + ":" + std::getenv("PATH")});
        EXPECT_TRUE(player_->Connect(port, 60s)) << player_->Log();
    }

    // A grab of the screen kept where COLOUR_SCREEN_DIR names, for a person to look at.
    static void KeepScreen(const std::string& name) {
        const char* folder = std::getenv("COLOUR_SCREEN_DIR");
        if (folder == nullptr) return;
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"),
                                 "-frames:v", "1", (std::filesystem::path(folder) / name).string()});
    }
    // Window > Inspector & Tools, then the panel's menu button.
    static bool ShowPanelMenu() {
        if (!testsupport::ChooseMenuBarPath(*player_, {"Window", "Inspector & Tools"})) return false;
        return testsupport::HoverAndClickCorners(*player_, PanelRect("menu"));
    }

    // The colour panel's rectangle `name` once it holds still; null when it is not drawn.
    static json PanelRect(const std::string& name) {
        return testsupport::SettledRect(*player_, [&](json& status) {
            const json& rects = status["color_panel"]["rects"];
            return rects.is_object() && rects.contains(name) ? rects[name] : json();
        });
    }

    static std::filesystem::path Answer() { return Dir() / "zenity_answer"; }
    static void AnswerDialogsWith(const std::string& path) { testsupport::WriteWholeFile(Answer(), path + "\n"); }
    static std::string Notice() { return Status()["color_panel"].value("notice", ""); }

    // Color > Grade & Presets > `entry`, where the menu bar reports each. An
    // entry still greyed while the presets load takes no click, so the menu is
    // closed and walked again.
    static bool ChooseGradePresetsEntry(const std::string& entry) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (testsupport::ChooseMenuBarPath(*player_, {"Color", "Grade & Presets", entry})) {
                KeepScreen("grade_presets_menu.png");
                return true;
            }
            testsupport::RunProgram({"xdotool", "key", "Escape"});
            testsupport::WaitForDrawnFrames(*player_, 3);
        }
        return false;
    }
};

TEST_F(ColourPresetDialogsEndToEnd, SaveExportAndImportThroughTheColorMenu) {
    const std::filesystem::path still = Dir() / "Shot10.png";
    ASSERT_TRUE(testsupport::CopyGreyTestPicture(still, "320x240"));
    AskOk(*player_, {{"cmd", "open"}, {"path", still.string()}});
    ASSERT_TRUE(WaitFor([] { return Status()["viewport"].value("frame_a", -1) >= 0; }, 30s));
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 0.5}});
    AskOk(*player_, {{"cmd", "color-panel"}, {"preset_save", "Shot10"}});

    // Save as Preset... suggests the next free name; typing another saves it.
    ASSERT_TRUE(ChooseGradePresetsEntry("Save as Preset...")) << player_->Log();
    const bool opened = WaitFor([] { return Status()["color_panel"].value("save_preset_open", false); }, 20s);
    KeepScreen("save_preset_dialog.png");
    ASSERT_TRUE(opened) << Status()["color_panel"].dump();
    // The field takes the focus a frame after the dialog opens; keys wait for it.
    testsupport::WaitForDrawnFrames(*player_, 3);
    ASSERT_TRUE(testsupport::PressChord(*player_, "ctrl+a"));
    testsupport::WaitForDrawnFrames(*player_, 2);
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Night"});
    testsupport::WaitForDrawnFrames(*player_, 3);
    testsupport::RunProgram({"xdotool", "key", "Return"});
    ASSERT_TRUE(WaitFor([] { return Notice() == "Preset saved: Night"; }, 20s)) << Notice();
    EXPECT_FALSE(Status()["color_panel"].value("save_preset_open", true));

    // A cancelled dialog changes nothing.
    std::filesystem::remove(Answer());
    ASSERT_TRUE(ChooseGradePresetsEntry("Export Presets...")) << player_->Log();
    testsupport::WaitForDrawnFrames(*player_, 10);
    EXPECT_EQ(Notice(), "Preset saved: Night");

    const std::filesystem::path bundle = Dir() / "all presets.json";
    AnswerDialogsWith(bundle.string());
    ASSERT_TRUE(ChooseGradePresetsEntry("Export Presets...")) << player_->Log();
    ASSERT_TRUE(WaitFor([] { return Notice() == "Presets exported: 2"; }, 20s)) << Notice();
    json written;
    std::ifstream(bundle) >> written;
    EXPECT_EQ(written.value("format", ""), "dovrane-color-presets");
    ASSERT_EQ(written["presets"].size(), 2u);
    EXPECT_EQ(written["presets"][0].value("name", ""), "Night");
    EXPECT_FLOAT_EQ(written["presets"][1]["grade"].value("exposure", 0.0f), 0.5f);

    // A file that is not JSON is refused with its reason. (Asked while the
    // preset list is short: a long one puts the submenu's last entries where
    // the screen reader misses them.)
    const std::filesystem::path other = Dir() / "other.json";
    std::ofstream(other) << "not json";
    AnswerDialogsWith(other.string());
    ASSERT_TRUE(ChooseGradePresetsEntry("Import Presets...")) << player_->Log();
    EXPECT_TRUE(WaitFor([] { return Notice() == "No preset imported: not JSON"; }, 20s)) << Notice();

    // An import of that file and one more preset keeps the names that are free.
    written["presets"][0]["name"] = "Dawn";
    std::ofstream(other) << written.dump();
    ASSERT_TRUE(ChooseGradePresetsEntry("Import Presets...")) << player_->Log();
    ASSERT_TRUE(WaitFor([] { return Notice() == "Presets imported: 2"; }, 20s)) << Notice();
    // The imported Shot10 does not replace the kept one.
    EXPECT_EQ(Status()["color_panel"]["presets"], json::array({"Dawn", "Night", "Shot10", "Shot10 2"}));
    // The colour panel's own menu applies a preset too.
    AskOk(*player_, {{"cmd", "set-exposure"}, {"value", 0.0}});
    ASSERT_TRUE(ShowPanelMenu()) << Status()["color_panel"].dump();
    // Presets, hovered, opens the list beside it; the pointer goes along its
    // line before it turns to the preset, so it crosses no other entry.
    const auto presets = testsupport::CentreOnDisplay(*player_, PanelRect("presets"));
    ASSERT_TRUE(presets) << Status()["color_panel"]["rects"].dump();
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(presets->first), std::to_string(presets->second)});
    testsupport::WaitForDrawnFrames(*player_, 4);
    KeepScreen("panel_presets_menu.png");
    // The list is Dawn, Night, Shot10, Shot10 2.
    const auto night = testsupport::CentreOnDisplay(*player_, PanelRect("preset_1"));
    ASSERT_TRUE(night) << Status()["color_panel"]["rects"].dump();
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(night->first), std::to_string(presets->second)});
    testsupport::WaitForDrawnFrames(*player_, 2);
    testsupport::HoverAndClick(*player_, night->first, night->second);
    ASSERT_TRUE(WaitFor([] { return Notice() == "Preset applied: Night"; }, 20s)) << Notice();
    EXPECT_FLOAT_EQ(Status()["color_panel"].value("exposure", 0.0f), 0.5f);
}

}  // namespace
