// A studio's OpenColorIO configuration in the running player: named in the
// settings or dropped on the window, every clip is shown through its default
// display and view; a view and look picked in the Color menu survive a
// restart; the viewer and "screenshot" agree with OpenColorIO's own CPU
// processor; track B's input space is picked in the colour panel; a configuration that cannot be used leaves a plain
// notice over the viewer and the built-in colours.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/colour_panel_scroll.h"
#include "tests/app/end_to_end/export_readback.h"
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
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// A stand-in studio configuration: ACES 1.x built-in transforms, a view through
// a 1024-entry 1D LUT, a look through a 3D LUT, aliases and file rules.
constexpr const char* kStudioConfig = R"(ocio_profile_version: 2
name: studio-test
search_path: luts
roles:
  default: raw
  scene_linear: ACEScg
  aces_interchange: ACES2065-1
file_rules:
  - !<Rule> {name: plates, pattern: "*", extension: png, colorspace: srgb_tx}
  - !<Rule> {name: Default, colorspace: raw}
displays:
  Studio:
    - !<View> {name: Film, colorspace: film_out}
    - !<View> {name: Video, colorspace: aces_video}
looks:
  - !<Look> {name: warm, process_space: ACEScg, transform: !<FileTransform> {src: warm.spi3d, interpolation: linear}}
colorspaces:
  - !<ColorSpace> {name: ACES2065-1, aliases: [aces]}
  - !<ColorSpace>
    name: ACEScg
    aliases: [lin_ap1]
    to_scene_reference: !<BuiltinTransform> {style: ACEScg_to_ACES2065-1}
  - !<ColorSpace>
    name: sRGB Texture
    aliases: [srgb_tx]
    to_scene_reference: !<GroupTransform>
      children:
        - !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055}
        - !<MatrixTransform> {matrix: [0.439701, 0.382978, 0.177335, 0, 0.0897923, 0.813423, 0.0967616, 0, 0.017544, 0.111544, 0.870704, 0, 0, 0, 0, 1]}
  - !<ColorSpace>
    name: film_out
    from_scene_reference: !<GroupTransform>
      children:
        - !<BuiltinTransform> {style: ACEScg_to_ACES2065-1, direction: inverse}
        - !<FileTransform> {src: film.spi1d, interpolation: linear}
  - !<ColorSpace>
    name: aces_video
    from_scene_reference: !<GroupTransform>
      children:
        - !<BuiltinTransform> {style: "ACES-OUTPUT - ACES2065-1_to_CIE-XYZ-D65 - SDR-VIDEO_1.0"}
        - !<BuiltinTransform> {style: "DISPLAY - CIE-XYZ-D65_to_REC.1886-REC.709"}
  - !<ColorSpace> {name: raw, isdata: true}
)";

// OpenColorIO's CPU processor for the plate's stored value: the input space
// given, else the one the file rules give, the display and view, and the look
// in the look's own process space. Writes "r g b" bytes to the output file.
constexpr const char* kOracle = R"(import sys, PyOpenColorIO as O
config_path, display, view, look, r, g, b, out = sys.argv[1:9]
config = O.Config.CreateFromFile(config_path)
space = sys.argv[9] if len(sys.argv) > 9 else config.getColorSpaceFromFilepath('plate.png')
space = space[0] if isinstance(space, tuple) else space
pipeline = O.LegacyViewingPipeline()
pipeline.setDisplayViewTransform(O.DisplayViewTransform(src=space, display=display, view=view))
if look:
    pipeline.setLooksOverride(look)
    pipeline.setLooksOverrideEnabled(True)
cpu = pipeline.getProcessor(config).getDefaultCPUProcessor()
rgb = cpu.applyRGB([int(r) / 255.0, int(g) / 255.0, int(b) / 255.0])
open(out, 'w').write(' '.join(str(max(0, min(255, round(v * 255)))) for v in rgb))
)";

const std::array<int, 3> kPlate = {128, 64, 13};

class OcioColourEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        std::filesystem::create_directories(dir_ / "studio" / "luts");
        testsupport::WriteWholeFile(Config(), kStudioConfig);
        WriteLuts();
        ASSERT_TRUE(testsupport::CopySharedSample("ocio_plate.png",
                                                  {"oiiotool", "--pattern", "constant:color=0.502,0.251,0.051",
                                                   "320x240", "3", "-d", "uint8", "-o", testsupport::kSampleOut},
                                                  Plate()));
    }

    std::string Config() const { return (dir_ / "studio" / "studio.ocio").string(); }
    std::string Plate() const { return (dir_ / "plate.png").string(); }

    void WriteLuts() {
        std::ofstream film(dir_ / "studio" / "luts" / "film.spi1d");
        film << "Version 1\nFrom 0.0 1.0\nLength 1024\nComponents 1\n{\n";
        for (int i = 0; i < 1024; ++i) film << "  " << std::pow(i / 1023.0, 1.0 / 2.2) * 0.9 + 0.05 << "\n";
        film << "}\n";
        std::ofstream warm(dir_ / "studio" / "luts" / "warm.spi3d");
        warm << "SPILUT 1.0\n3 3\n2 2 2\n";
        for (int r = 0; r < 2; ++r)
            for (int g = 0; g < 2; ++g)
                for (int b = 0; b < 2; ++b)
                    warm << r << " " << g << " " << b << " " << std::min(1.0, r + 0.08) << " " << g * 0.95 << " "
                         << b * 0.8 << "\n";
    }

    std::array<int, 3> Oracle(const std::string& view, const std::string& look,
                              const std::array<int, 3>& plate = kPlate, const std::string& space = "") {
        const std::filesystem::path out = dir_ / "oracle.txt";
        std::vector<std::string> command = {"/usr/bin/python3",
                                            "-c",
                                            kOracle,
                                            Config(),
                                            "Studio",
                                            view,
                                            look,
                                            std::to_string(plate[0]),
                                            std::to_string(plate[1]),
                                            std::to_string(plate[2]),
                                            out.string()};
        if (!space.empty()) command.push_back(space);
        const int status = testsupport::RunProgram(command);
        std::array<int, 3> rgb = {-1, -1, -1};
        std::ifstream in(out);
        if (status == 0) in >> rgb[0] >> rgb[1] >> rgb[2];
        return rgb;
    }

    // The cases place the pointer at window pixels, so each player's window fills the screen.
    std::unique_ptr<PlayerProcess> StartWith(const json& settings) {
        auto player = testsupport::StartPlayerWithSettings(dir_.Path(), settings);
        if (player) testsupport::FillTheScreen(*player);
        return player;
    }

    json SavedSettings() const {
        std::ifstream in(dir_ / "profile" / "DovraneReview" / "session_config.json");
        return json::parse(in, nullptr, false);
    }

    json Ocio(PlayerProcess& player) {
        return testsupport::AskOk(player, {{"cmd", "status"}}).value("ocio", json::object());
    }

    // True once most of the picture's area on screen shows `colour` (within 2).
    bool ScreenShows(const std::array<int, 3>& colour) {
        return WaitFor(
            [&] {
                testsupport::Rgb8Picture screen;
                return testsupport::GrabScreen(dir_.Path(), screen) &&
                       testsupport::CountPixelsNear(screen, colour, 2) >= kEnough;
            },
            30s);
    }

    // The "screenshot" PNG's first pixel.
    std::array<int, 3> Screenshot(PlayerProcess& player) {
        const std::filesystem::path shot = dir_ / "shot.png";
        testsupport::AskOk(player, {{"cmd", "screenshot"}, {"output", shot.string()}});
        return testsupport::OiiotoolFirstPixel(shot, {}, dir_.Path());
    }

    bool LogHas(PlayerProcess& player, const std::string& text) {
        return WaitFor([&] { return player.Log().find(text) != std::string::npos; }, 30s);
    }

    void Quit(PlayerProcess& player) {
        player.Ask({{"cmd", "quit"}}, 20s);
        EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
    }

    // A press held over drawn frames, so a busy frame cannot miss it.
    static void Press(PlayerProcess& player, int x, int y) {
        testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
        testsupport::WaitForDrawnFrames(player, 2);
        testsupport::RunProgram({"xdotool", "mousedown", "1"});
        testsupport::WaitForDrawnFrames(player, 2);
        testsupport::RunProgram({"xdotool", "mouseup", "1"});
        testsupport::WaitForDrawnFrames(player, 2);
    }
    // Opens the Color menu and walks the pointer through its submenus to the
    // item, resting for drawn frames so each submenu opens; again (after
    // Escape) when the player did not log `logged`, as a loaded machine may
    // miss a submenu.
    bool PickFromColorMenu(PlayerProcess& player, const std::vector<std::string>& path, const std::string& logged) {
        std::vector<std::string> from_color{"Color"};
        from_color.insert(from_color.end(), path.begin(), path.end());
        for (int attempt = 0; attempt < 3; ++attempt) {
            testsupport::ChooseMenuBarPath(player, from_color);
            if (WaitFor([&] { return player.Log().find(logged) != std::string::npos; }, 10s)) return true;
            testsupport::RunProgram({"xdotool", "key", "Escape"});
        }
        return false;
    }

    json ColourPanelState(PlayerProcess& player) {
        return testsupport::AskOk(player, {{"cmd", "status"}})["color_panel"];
    }

    // Shows the Color & Image tab (F1) and wheels its stack until the Input
    // Space row is in sight.
    void BringInputSpaceRowIntoSight(PlayerProcess& player) {
        const auto panel = [&] { return ColourPanelState(player); };
        for (int attempt = 0; attempt < 3 && !panel().value("inspector_shown", false); ++attempt) {
            testsupport::RunProgram({"xdotool", "key", "F1"});
            WaitFor([&] { return panel().value("inspector_shown", false); }, 10s);
        }
        // The wheel brings the row into sight with room under it for the combo it opens.
        json now;
        ASSERT_TRUE(testsupport::ScrollColourPanelTo(
            player, [](const json& p) { return p["stages"]["input_space"]["row"]; }, now, 60))
            << now.dump();
    }

    static void ExpectNear(const std::array<int, 3>& got, const std::array<int, 3>& want, const char* what) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 2) << what << " channel " << c;
    }

    static constexpr int kEnough = 5000;
    testsupport::TempDir dir_;
};

TEST_F(OcioColourEndToEnd, StudioConfigShowsClipsThroughItsViewAndKeepsTheMenuChoiceAcrossARestart) {
    const std::array<int, 3> film = Oracle("Film", "");
    const std::array<int, 3> video_warm = Oracle("Video", "warm");
    ASSERT_GE(film[0], 0) << "PyOpenColorIO did not answer";
    ASSERT_NE(film, video_warm);
    {
        const auto player = StartWith({{"ocio_config", {{"source", "file"}, {"path", Config()}}}});
        testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
        // The default display and view, from the input space the file rules give.
        EXPECT_TRUE(ScreenShows(film)) << film[0] << "," << film[1] << "," << film[2] << "\n" << player->Log();
        const json ocio = Ocio(*player);
        EXPECT_EQ(ocio.value("view", ""), "Film");
        EXPECT_EQ(ocio.value("input_space_a", ""), "sRGB Texture");
        EXPECT_TRUE(ocio.value("drawing", false));
        ExpectNear(Screenshot(*player), film, "screenshot through Film");
        // A start-up load that goes well is only logged.
        EXPECT_EQ(player->Log().find("[Notice] OCIO config loaded"), std::string::npos);

        // Color > OCIO Display / View > Studio > Video, then Color > OCIO Look > warm.
        ASSERT_TRUE(
            PickFromColorMenu(*player, {"OCIO Display / View", "Studio", "Video"}, "[OCIO] view: Studio / Video"))
            << player->Log();
        ASSERT_TRUE(PickFromColorMenu(*player, {"OCIO Look", "warm"}, "[OCIO] view: Studio / Video + warm"))
            << player->Log();
        EXPECT_TRUE(ScreenShows(video_warm)) << player->Log();
        Quit(*player);
    }
    const json saved = SavedSettings();
    EXPECT_EQ(saved["ocio_view"], json({{"display", "Studio"}, {"view", "Video"}, {"look", "warm"}})) << saved.dump();

    const auto player = StartWith(saved);
    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    EXPECT_TRUE(ScreenShows(video_warm)) << player->Log();
    ExpectNear(Screenshot(*player), video_warm, "screenshot through Video + warm");
    Quit(*player);
}

// Track B's clip has no row: the input space picked for it in the colour
// panel while the grade edits B is kept beside B's clip, logged, and B is
// shown through it, while A keeps the space its file rule gives.
TEST_F(OcioColourEndToEnd, TrackBsInputSpacePickedInThePanelShowsBThroughIt) {
    const std::array<int, 3> plate_b = {64, 128, 38};
    const std::string b_path = (dir_ / "plate_b.png").string();
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.251,0.502,0.149", "320x240", "3",
                                       "-d", "uint8", "-o", b_path}),
              0);
    const std::array<int, 3> b_as_texture = Oracle("Film", "", plate_b);
    const std::array<int, 3> b_as_acescg = Oracle("Film", "", plate_b, "ACEScg");
    ASSERT_GE(b_as_acescg[0], 0) << "PyOpenColorIO did not answer";
    ASSERT_NE(b_as_texture, b_as_acescg);

    const auto player = StartWith({{"ocio_config", {{"source", "file"}, {"path", Config()}}}});
    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    EXPECT_TRUE(ScreenShows(Oracle("Film", ""))) << player->Log();
    testsupport::AskOk(*player, {{"cmd", "set-track-b"}, {"path", b_path}});
    testsupport::AskOk(*player, {{"cmd", "set-ab-mode"}, {"value", true}});
    testsupport::AskOk(*player, {{"cmd", "set-ab-view"}, {"value", "b"}});
    ASSERT_TRUE(ScreenShows(b_as_texture)) << player->Log();
    ASSERT_EQ(Ocio(*player).value("input_space_b", ""), "sRGB Texture");
    testsupport::AskOk(*player, {{"cmd", "color-panel"}, {"target", "B"}});

    // The Color & Image tab (F1): the Input Space row opened, its combo, then ACEScg.
    const auto panel = [&] { return ColourPanelState(*player); };
    const auto centre = [](const json& rect) {
        return std::make_pair((rect[0].get<int>() + rect[2].get<int>()) / 2,
                              (rect[1].get<int>() + rect[3].get<int>()) / 2);
    };
    ASSERT_NO_FATAL_FAILURE(BringInputSpaceRowIntoSight(*player));
    bool picked = false;
    for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
        if (!panel()["rects"].contains("input_space")) {
            const auto [x, y] = centre(panel()["stages"]["input_space"]["row"]);
            testsupport::ClickAt(x, y);
            testsupport::WaitForDrawnFrames(*player, 3);
            WaitFor([&] { return panel()["rects"].contains("input_space"); }, 10s);
        }
        const json combo = panel()["rects"].value("input_space", json());
        if (!combo.is_array()) continue;
        const auto [x, y] = centre(combo);
        testsupport::ClickAt(x, y);
        testsupport::WaitForDrawnFrames(*player, 3);
        // The list's entry, where the panel drew it once the list holds still.
        const auto item = testsupport::CentreOnDisplay(*player, testsupport::SettledRect(*player, [&](json& status) {
            return status["color_panel"]["rects"].value("input_space_item:ACEScg", json());
        }));
        if (item) Press(*player, item->first, item->second);
        picked = LogHas(*player, "[OCIO] input space of track B: \"ACEScg\"");
        if (!picked) testsupport::RunProgram({"xdotool", "key", "Escape"});
    }
    ASSERT_TRUE(picked) << player->Log();
    EXPECT_TRUE(ScreenShows(b_as_acescg)) << b_as_acescg[0] << "," << b_as_acescg[1] << "," << b_as_acescg[2] << "\n"
                                          << player->Log();
    const json ocio = Ocio(*player);
    EXPECT_EQ(ocio.value("input_space_b", ""), "ACEScg");
    EXPECT_EQ(ocio.value("input_space_a", ""), "sRGB Texture") << "A keeps its own";
    EXPECT_EQ(player->Log().find("[OCIO] input space of track A"), std::string::npos);
    Quit(*player);
}

// A built-in input space picked by hand for track B (its key, with B the
// edited track) wins over the file rules that chose B's space, and A keeps its own.
TEST_F(OcioColourEndToEnd, ABuiltInSpacePickedForTrackBWinsOverTheFileRules) {
    const std::string b_path = (dir_ / "plate_b.png").string();
    std::filesystem::copy_file(Plate(), b_path);
    const std::filesystem::path profile = dir_ / "profile" / "DovraneReview";
    std::filesystem::create_directories(profile);
    // N toggles the edited track, H picks "Input Space: Linear ACEScg".
    testsupport::WriteWholeFile(profile / "keymap.json",
                                R"({"version": 5, "57": {"key": 559, "key2": 0}, "16": {"key": 553, "key2": 0}})");
    const auto player = StartWith({{"ocio_config", {{"source", "file"}, {"path", Config()}}}});
    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    testsupport::AskOk(*player, {{"cmd", "set-track-b"}, {"path", b_path}});
    testsupport::AskOk(*player, {{"cmd", "set-ab-mode"}, {"value", true}});
    ASSERT_TRUE(WaitFor([&] { return Ocio(*player).value("input_space_b", "") == "sRGB Texture"; }, 30s))
        << Ocio(*player).dump();

    ASSERT_TRUE(testsupport::TapKey(*player, "n"));
    ASSERT_TRUE(WaitFor(
        [&] {
            return testsupport::AskOk(*player, {{"cmd", "status"}}).value("/track_b/edit_target"_json_pointer, 0) == 1;
        },
        30s));
    ASSERT_TRUE(testsupport::TapKey(*player, "h"));
    EXPECT_TRUE(WaitFor([&] { return Ocio(*player).value("input_space_b", "") == "ACEScg"; }, 30s))
        << Ocio(*player).dump();
    EXPECT_EQ(Ocio(*player).value("input_space_a", ""), "sRGB Texture");
    Quit(*player);
}

TEST_F(OcioColourEndToEnd, AScriptNamesTrackAsInputSpaceAndTheViewBuiltInOrFromTheConfig) {
    const auto player = StartWith({{"ocio_config", {{"source", "file"}, {"path", Config()}}}});
    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    ASSERT_TRUE(WaitFor([&] { return Ocio(*player).value("input_space_a", "") == "sRGB Texture"; }, 30s))
        << Ocio(*player).dump();
    const auto built_in = [&] {
        return testsupport::AskOk(*player, {{"cmd", "status"}})["color"].value("input_space", -1);
    };
    struct Case {
        const char* value;
        int built_in;         // -1: not looked at
        const char* listed;   // the configuration's space in the answer, or null
        const char* refusal;  // null: accepted
    } const cases[] = {
        {"raw", -1, "raw", nullptr},
        {"Rec709", 5, nullptr, nullptr},
        // A built-in word in other case reaches its space through the aliases
        // once no space of the configuration has that name.
        {"linear", 0, nullptr, nullptr},
        {"nonsense", -1, nullptr,
         "unknown color space: neither a built-in input space nor a color space of the OCIO config in use"},
    };
    for (const Case& c : cases) {
        const std::optional<json> answer = player->Ask({{"cmd", "set-colorspace"}, {"value", c.value}}, 20s);
        ASSERT_TRUE(answer.has_value()) << c.value;
        if (c.refusal) {
            EXPECT_EQ(answer->value("reason", ""), c.refusal) << c.value;
            continue;
        }
        EXPECT_EQ(answer->value("status", ""), "ok") << c.value << " -> " << answer->dump();
        if (c.built_in >= 0) EXPECT_EQ(built_in(), c.built_in) << c.value;
        if (c.listed) {
            EXPECT_EQ(answer->value("input_space_name", ""), c.listed) << answer->dump();
            EXPECT_TRUE(WaitFor([&] { return Ocio(*player).value("input_space_a", "") == c.listed; }, 20s))
                << Ocio(*player).dump();
        }
    }
    // Naming the view: each member a checked text, an empty look clearing the look.
    const std::pair<json, const char*> views[] = {
        {{{"display", 5}}, "display is not a string"},
        {{{"view", ""}}, "view is empty"},
        {{{"look", "warm\t"}}, "look has a control character"},
        {{{"display", "Studio"}, {"view", "Video"}, {"look", ""}}, nullptr},
    };
    for (const auto& [members, refusal] : views) {
        json request = members;
        request["cmd"] = "set-ocio-view";
        const std::optional<json> answer = player->Ask(request, 20s);
        ASSERT_TRUE(answer.has_value()) << members.dump();
        EXPECT_EQ(answer->value("status", ""), refusal ? "error" : "ok") << answer->dump();
        if (refusal) EXPECT_EQ(answer->value("reason", ""), refusal) << members.dump();
    }
    Quit(*player);
}

// A row that keeps a colour space this configuration lacks: the colour panel
// notes it under the input space and labels the Input stage with the
// built-in space shown meanwhile, and "status" names it; a space picked
// from the configuration then clears the note.
TEST_F(OcioColourEndToEnd, AKeptSpaceTheConfigLacksIsNotedInThePanelUntilOneIsPicked) {
    if (testsupport::RunProgram({"tesseract", "--version"}) != 0) SKIP_MISSING() << "needs tesseract";
    const std::filesystem::path list = dir_ / "kept.qjl";
    testsupport::WriteWholeFile(list, json{{"current_idx", 0},
                                           {"playlist",
                                            {{{"path", Plate()},
                                              {"has_saved_settings", true},
                                              {"grading", {{"input_space", 1}}},
                                              {"input_space_name", "Missing Space"}}}}}
                                          .dump());
    const auto player = StartWith({{"ocio_config", {{"source", "file"}, {"path", Config()}}}});
    // The window fills the display, whatever its size.
    const std::string dimensions = testsupport::ShellOutput("xdpyinfo | grep dimensions");
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(dimensions.c_str(), " dimensions: %dx%d", &width, &height), 2) << dimensions;
    testsupport::AskOk(*player, {{"cmd", "set-window-size"}, {"width", width}, {"height", height}});
    testsupport::AskOk(*player, {{"cmd", "load-playlist"}, {"path", list.string()}});
    const auto colour = [&] { return testsupport::AskOk(*player, {{"cmd", "status"}})["color"]; };
    ASSERT_TRUE(WaitFor([&] { return colour().value("input_space_name_unknown", "") == "Missing Space"; }, 30s))
        << colour().dump();
    json now = colour();
    EXPECT_EQ(now.value("input_space_name", ""), "sRGB Texture") << now.dump();
    EXPECT_EQ(now.value("input_space_name_from", ""), "file_rule");
    EXPECT_TRUE(now.value("input_space_name_shown", false)) << "the view draws it";

    testsupport::AskOk(*player, {{"cmd", "color-panel"}, {"target", "A"}});
    ASSERT_NO_FATAL_FAILURE(BringInputSpaceRowIntoSight(*player));
    const json row = ColourPanelState(*player)["stages"]["input_space"]["row"];
    const testsupport::Box row_box{row[0].get<int>(), row[1].get<int>(), row[2].get<int>() - row[0].get<int>(),
                                   row[3].get<int>() - row[1].get<int>()};
    std::string label;
    EXPECT_TRUE(WaitFor(
        [&] { return (label = testsupport::ReadScreenText(dir_.Path(), row_box)).find("(shown") != std::string::npos; },
        20s))
        << label;
    for (int attempt = 0; attempt < 3 && !ColourPanelState(*player)["rects"].contains("input_space"); ++attempt) {
        testsupport::ClickAt((row[0].get<int>() + row[2].get<int>()) / 2, (row[1].get<int>() + row[3].get<int>()) / 2);
        WaitFor([&] { return ColourPanelState(*player)["rects"].contains("input_space"); }, 10s);
    }
    const json combo = ColourPanelState(*player)["rects"].value("input_space", json());
    ASSERT_TRUE(combo.is_array()) << ColourPanelState(*player).dump();
    // The note is the wrapped line under the combo.
    const json stack = ColourPanelState(*player)["stack"];
    const testsupport::Box under{stack[0].get<int>(), combo[3].get<int>(), stack[2].get<int>() - stack[0].get<int>(),
                                 60};
    std::string note;
    EXPECT_TRUE(WaitFor(
        [&] {
            return (note = testsupport::ReadScreenText(dir_.Path(), under)).find("not in this") != std::string::npos;
        },
        20s))
        << note;
    testsupport::KeepScreenGrab(dir_.Path(), "colour_panel_kept_space_noted");

    testsupport::AskOk(*player, {{"cmd", "set-colorspace"}, {"value", "raw"}});
    ASSERT_TRUE(WaitFor([&] { return colour().value("input_space_name", "") == "raw"; }, 20s)) << colour().dump();
    now = colour();
    EXPECT_EQ(now.value("input_space_name_from", ""), "chosen");
    EXPECT_FALSE(now.contains("input_space_name_unknown")) << now.dump();
    EXPECT_TRUE(WaitFor(
        [&] { return testsupport::ReadScreenText(dir_.Path(), under).find("not in this") == std::string::npos; }, 20s));
    EXPECT_TRUE(WaitFor(
        [&] { return (label = testsupport::ReadScreenText(dir_.Path(), row_box)).find("ACEScg") != std::string::npos; },
        20s))
        << label;
    testsupport::KeepScreenGrab(dir_.Path(), "colour_panel_picked_space");
    Quit(*player);
}

TEST_F(OcioColourEndToEnd, UnusableConfigsLeaveANoticeAndTheBuiltInColours) {
    // Built-in configurations need a newer OpenColorIO: refused at start, still chosen.
    const auto player =
        StartWith({{"ocio_config", {{"source", "builtin"}, {"name", "ocio://cg-config-v1.0.0_aces-v1.3_ocio-v2.1"}}}});
    EXPECT_TRUE(
        LogHas(*player,
               "[Notice] OCIO config not loaded: cg-config-v1.0.0_aces-v1.3_ocio-v2.1 (OCIO built-in): "
               "OCIO has no such built-in config: built-in configs need OpenColorIO 2.2 or later (this build has 2.1)"))
        << player->Log();
    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    EXPECT_TRUE(ScreenShows(kPlate)) << player->Log();

    // The notice is a card over the viewer until its Dismiss button is clicked.
    json notices = testsupport::AskOk(*player, {{"cmd", "status"}})["viewer_notices"];
    ASSERT_EQ(notices["notices"], json::array({"media"})) << notices.dump();
    EXPECT_NE(notices["cards"][0]["text"].get<std::string>().find("OCIO has no such built-in config"),
              std::string::npos);
    const json dismiss = notices["cards"][0]["buttons"][0]["rect"];
    testsupport::HoverAndClickInWindow(*player, (dismiss[0].get<int>() + dismiss[2].get<int>()) / 2,
                                       (dismiss[1].get<int>() + dismiss[3].get<int>()) / 2);
    EXPECT_TRUE(WaitFor(
        [&] {
            return testsupport::AskOk(*player, {{"cmd", "status"}})["viewer_notices"]["notices"].empty();
        },
        20s))
        << "the notice stayed after Dismiss";

    const std::filesystem::path folder = dir_ / "bad";
    std::filesystem::create_directories(folder);
    testsupport::WriteWholeFile(folder / "broken.ocio",
                                "ocio_profile_version: 2\nroles: {default: nowhere}\ncolorspaces: [\n");
    testsupport::WriteWholeFile(folder / "archive.ocioz", "PK not really an archive");
    std::filesystem::create_symlink(Config(), folder / "linked.ocio");
    {
        std::ofstream big(folder / "big.ocio");
        big << "ocio_profile_version: 2\n#" << std::string(16 * 1024 * 1024, 'x') << "\n";
    }
    struct Case {
        const char* file;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"broken.ocio", "broken.ocio: it cannot be read"},
        {"archive.ocioz",
         "archive.ocioz: it cannot be read: .ocioz archives need OpenColorIO 2.2 or later (this build has 2.1)"},
        {"linked.ocio", "linked.ocio: it is not a file -- built-in colors"},
        {"big.ocio", "big.ocio: it is larger than 16 MiB, too large for a config -- built-in colors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::AskOk(*player, {{"cmd", "drop"}, {"paths", json::array({(folder / c.file).string()})}});
        EXPECT_TRUE(LogHas(*player, std::string("[Notice] OCIO config not loaded: ") + c.reason)) << player->Log();
        EXPECT_EQ(Ocio(*player).value("state", ""), "error");
        EXPECT_TRUE(ScreenShows(kPlate)) << player->Log();
    }
    // No notice names the folders of this machine.
    const std::string log = player->Log();
    for (std::size_t at = log.find("[Notice] OCIO"); at != std::string::npos; at = log.find("[Notice] OCIO", at + 1))
        EXPECT_EQ(log.substr(at, log.find('\n', at) - at).find(folder.string()), std::string::npos)
            << log.substr(at, 300);

    // A configuration whose view reads a FIFO: the view's build is given up
    // after its limit and the picture keeps the built-in colours.
    const std::filesystem::path stuck = dir_ / "stuck";
    std::filesystem::create_directories(stuck / "luts");
    std::filesystem::copy(dir_ / "studio" / "luts", stuck / "luts");
    std::filesystem::remove(stuck / "luts" / "film.spi1d");
    ASSERT_EQ(mkfifo((stuck / "luts" / "film.spi1d").c_str(), 0600), 0);
    std::filesystem::copy_file(Config(), stuck / "stuck.ocio");
    testsupport::AskOk(*player, {{"cmd", "drop"}, {"paths", json::array({(stuck / "stuck.ocio").string()})}});
    EXPECT_TRUE(LogHas(*player,
                       "[Notice] OCIO could not build the view for this clip: built-in colors "
                       "(the view took too long to build)"))
        << player->Log();
    EXPECT_TRUE(ScreenShows(kPlate)) << player->Log();
    // Thumbnails keep the built-in colours too: a twin of that view would
    // hang whoever grades with it, and the close that waits for them.
    EXPECT_FALSE(Ocio(*player).value("thumbnail_twins", true));
    const std::optional<json> dumped =
        player->Ask({{"cmd", "dump-thumbnails"}, {"track", "A"}, {"output", (dir_ / "stuck.png").string()}}, 20s);
    EXPECT_TRUE(dumped.has_value()) << player->Log();

    // A good drop loads; a broken one after it keeps the good one in use.
    testsupport::AskOk(*player, {{"cmd", "drop"}, {"paths", json::array({Config()})}});
    EXPECT_TRUE(
        LogHas(*player, "[Notice] OCIO config loaded: studio.ocio, 6 color spaces, 1 display, 2 views, 1 look"));
    EXPECT_TRUE(ScreenShows(Oracle("Film", ""))) << player->Log();
    EXPECT_TRUE(WaitFor([&] { return Ocio(*player).value("thumbnail_twins", false); }, 20s));
    testsupport::AskOk(*player, {{"cmd", "drop"}, {"paths", json::array({(folder / "broken.ocio").string()})}});
    EXPECT_TRUE(LogHas(*player, " -- still using studio.ocio")) << player->Log();
    EXPECT_EQ(Ocio(*player).value("config", ""), "studio.ocio");
    Quit(*player);
    EXPECT_EQ(SavedSettings()["ocio_config"], json({{"source", "file"}, {"path", Config()}}));
}

// An AgX-style studio configuration as one is written: a log space made of
// an inset matrix and a log2 allocation, a base view through a 37-point cube
// with tetrahedral interpolation, a view that carries its own look, the same
// through a shared view transform onto a display colour space, a print view
// through the inverse of an 8192-entry 1D LUT, a data view, looks in the log
// space (a CDL, a trilinear cube found through a context variable, primary,
// tone and curve grades, a greyscale), file rules. Its cubes are baked by
// ociobakelut from a helper configuration.
constexpr const char* kAgxConfig = R"(ocio_profile_version: 2
name: agx-studio
search_path: luts
roles:
  default: sRGB
  scene_linear: Linear Rec.709
  aces_interchange: ACES2065-1
  color_timing: AgX Log
file_rules:
  - !<Rule> {name: linear, pattern: "*", extension: exr, colorspace: Linear Rec.709}
  - !<Rule> {name: Default, colorspace: sRGB}
environment:
  LOOKS: looks
view_transforms:
  - !<ViewTransform>
    name: AgX
    from_scene_reference: !<GroupTransform>
      children:
        - !<ColorSpaceTransform> {src: Linear Rec.709, dst: AgX Log}
        - !<FileTransform> {src: AgX_Base_sRGB.cube, interpolation: tetrahedral}
        - !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055, direction: forward}
display_colorspaces:
  - !<ColorSpace>
    name: sRGB - Display
    from_display_reference: !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055, direction: inverse}
shared_views:
  - !<View> {name: AgX VT, view_transform: AgX, display_colorspace: sRGB - Display}
displays:
  sRGB:
    - !<View> {name: AgX, colorspace: AgX Base sRGB}
    - !<View> {name: AgX Punchy, colorspace: AgX Base sRGB, looks: AgX - Punchy}
    - !<View> {name: Standard, colorspace: sRGB}
    - !<View> {name: Raw, colorspace: Raw}
    - !<View> {name: Print, colorspace: Film Print}
    - !<Views> [AgX VT]
  sRGB - Display:
    - !<View> {name: AgX, view_transform: AgX, display_colorspace: sRGB - Display, looks: AgX - Punchy}
looks:
  - !<Look>
    name: AgX - Punchy
    process_space: AgX Log
    transform: !<CDLTransform> {power: [1.35, 1.35, 1.35], sat: 1.4}
  - !<Look>
    name: AgX - Golden
    process_space: AgX Log
    transform: !<FileTransform> {src: $LOOKS/Golden.cube, interpolation: linear}
  - !<Look>
    name: AgX - Very High Contrast
    process_space: AgX Log
    transform: !<GradingPrimaryTransform> {style: log, contrast: {rgb: [1, 1, 1], master: 1.57}, saturation: 0.9, pivot: {contrast: -0.2}}
  - !<Look>
    name: AgX - Toned
    process_space: AgX Log
    transform: !<GroupTransform>
      children:
        - !<GradingToneTransform> {style: log, shadows: {rgb: [0.2, 0.2, 0.2], master: 0.35, start: 0.4, pivot: 0.1}}
        - !<GradingRGBCurveTransform>
          style: log
          red: {control_points: [-5.26017, -4, -3.75502, -3.5, -2.56702, -2.5, -0.04, 0, 2, 2.5]}
          master: {control_points: [-6, -6, 0, 0.3, 5, 4.5]}
        - !<CDLTransform> {power: [1.0912, 1.0912, 1.0912], sat: 1.4}
  - !<Look>
    name: Greyscale
    process_space: AgX Log
    transform: !<GroupTransform>
      children:
        - !<MatrixTransform> {matrix: [0.2126, 0.7152, 0.0722, 0, 0.2126, 0.7152, 0.0722, 0, 0.2126, 0.7152, 0.0722, 0, 0, 0, 0, 1]}
        - !<ExponentTransform> {value: [1.5, 1.5, 1.5, 1]}
colorspaces:
  - !<ColorSpace> {name: Linear Rec.709}
  - !<ColorSpace> {name: Raw, isdata: true}
  - !<ColorSpace>
    name: Film Print
    to_scene_reference: !<FileTransform> {src: print.spi1d, interpolation: linear}
  - !<ColorSpace>
    name: ACEScg
    to_scene_reference: !<BuiltinTransform> {style: "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD"}
  - !<ColorSpace>
    name: ACES2065-1
    to_scene_reference: !<GroupTransform>
      children:
        - !<BuiltinTransform> {style: ACEScg_to_ACES2065-1, direction: inverse}
        - !<BuiltinTransform> {style: "UTILITY - ACES-AP1_to_LINEAR-REC709_BFD"}
  - !<ColorSpace>
    name: sRGB
    to_scene_reference: !<ExponentWithLinearTransform> {gamma: 2.4, offset: 0.055}
  - !<ColorSpace>
    name: AgX Log
    from_scene_reference: !<GroupTransform>
      children:
        - !<MatrixTransform> {matrix: [0.842479, 0.0784336, 0.0792237, 0, 0.0423282, 0.878469, 0.0791661, 0, 0.0423757, 0.0784336, 0.879143, 0, 0, 0, 0, 1]}
        - !<AllocationTransform> {allocation: lg2, vars: [-12.47393, 4.026069]}
  - !<ColorSpace>
    name: AgX Base sRGB
    from_scene_reference: !<GroupTransform>
      children:
        - !<ColorSpaceTransform> {src: Linear Rec.709, dst: AgX Log}
        - !<FileTransform> {src: AgX_Base_sRGB.cube, interpolation: tetrahedral}
)";

// The curves the cubes hold, as the configuration's author made them.
constexpr const char* kAgxBakeConfig = R"(ocio_profile_version: 2
roles: {default: agx_log}
colorspaces:
  - !<ColorSpace> {name: agx_log}
  - !<ColorSpace>
    name: agx_base
    from_scene_reference: !<GroupTransform>
      children:
        - !<CDLTransform> {slope: [1.25, 1.25, 1.25], offset: [-0.12, -0.12, -0.12], power: [1.7, 1.7, 1.7]}
        - !<MatrixTransform> {matrix: [1.1969, -0.098, -0.099, 0, -0.0529, 1.1519, -0.099, 0, -0.0529, -0.098, 1.151, 0, 0, 0, 0, 1]}
        - !<RangeTransform> {min_in_value: 0, max_in_value: 1, min_out_value: 0, max_out_value: 1}
  - !<ColorSpace>
    name: golden
    from_scene_reference: !<CDLTransform> {slope: [1.0, 0.9, 0.5], power: [0.8, 0.8, 0.8], sat: 0.8}
)";

// OpenColorIO's processor for each of the picture's four colours through a
// view, with a look picked over the view's own when one is given: twelve
// bytes on one line.
constexpr const char* kAgxOracle = R"(import sys, PyOpenColorIO as O
config_path, view, look, space = sys.argv[1:5]
config = O.Config.CreateFromFile(config_path)
pipeline = O.LegacyViewingPipeline()
pipeline.setDisplayViewTransform(O.DisplayViewTransform(src=space, display='sRGB', view=view))
if look:
    pipeline.setLooksOverride(look)
    pipeline.setLooksOverrideEnabled(True)
cpu = pipeline.getProcessor(config).getDefaultCPUProcessor()
out = []
for colour in sys.argv[5:]:
    out += [max(0, min(255, round(v * 255))) for v in cpu.applyRGB([float(x) for x in colour.split(',')])]
print(' '.join(str(v) for v in out))
)";

// The four quadrants of the test pictures: three saturated colours and black.
constexpr std::array<const char*, 4> kAgxQuadrants = {"0.9,0.12,0.08", "0.1,0.7,0.2", "0.25,0.3,0.95", "0,0,0"};

// Views of an AgX-style configuration on screen, grabbed from the display,
// match OpenColorIO's processor for the same input space (as the file rules
// give it), view and look, for an sRGB picture and a linear EXR with
// highlights and negatives: the base view, a view with its own look, a look
// picked over it, a shared view transform, and a data view.
TEST_F(OcioColourEndToEnd, AgxViewsOnScreenMatchOpenColorIOsProcessor) {
    const std::filesystem::path agx = dir_ / "agx";
    std::filesystem::create_directories(agx / "luts");
    testsupport::WriteWholeFile(agx / "agx.ocio", kAgxConfig);
    testsupport::WriteWholeFile(agx / "bake.ocio", kAgxBakeConfig);
    std::filesystem::create_directories(agx / "luts" / "looks");
    {
        std::ofstream print(agx / "luts" / "print.spi1d");
        print << "Version 1\nFrom 0.0 1.0\nLength 8192\nComponents 1\n{\n";
        for (int i = 0; i < 8192; ++i) print << "  " << 4.0 * std::pow(i / 8191.0, 2.6) << "\n";
        print << "}\n";
    }
    for (const auto& [space, cube, size] :
         {std::tuple{"agx_base", "AgX_Base_sRGB.cube", "37"}, std::tuple{"golden", "looks/Golden.cube", "17"}})
        ASSERT_EQ(testsupport::RunProgram({"ociobakelut", "--iconfig", (agx / "bake.ocio").string(), "--inputspace",
                                           "agx_log", "--outputspace", space, "--format", "resolve_cube", "--cubesize",
                                           size, (agx / "luts" / cube).string()}),
                  0);
    // The quadrants as an sRGB PNG, and times four less 0.05 as a linear
    // float EXR: beyond 1 where AgX rolls highlights off, black below 0.
    struct Plate {
        const char* name;
        const char* space;
        const char* type;
        double scale, offset;
    };
    const std::array<Plate, 2> plates = {Plate{"agx_plate.png", "sRGB", "uint8", 1.0, 0.0},
                                         Plate{"agx_plate.exr", "Linear Rec.709", "float", 4.0, -0.05}};
    for (const Plate& plate : plates) {
        std::vector<std::string> command = {"oiiotool"};
        for (const char* colour : kAgxQuadrants)
            command.insert(command.end(), {"--pattern", std::string("constant:color=") + colour, "160x120", "3"});
        command.insert(command.end(),
                       {"--mosaic", "2x2", "--mulc", std::to_string(plate.scale), "--addc",
                        std::to_string(plate.offset), "-d", plate.type, "-o", (dir_ / plate.name).string()});
        ASSERT_EQ(testsupport::RunProgram(command), 0);
    }

    const auto oracle = [&](const std::string& view, const std::string& look, const Plate& plate) {
        std::vector<std::string> command = {
            "/usr/bin/python3", "-c", kAgxOracle, (agx / "agx.ocio").string(), view, look, plate.space};
        for (const char* colour : kAgxQuadrants) {
            std::string values;
            std::istringstream parts(colour);
            for (std::string part; std::getline(parts, part, ',');) {
                double value = std::stod(part) * plate.scale + plate.offset;
                // An 8-bit file holds its nearest byte.
                if (std::string(plate.type) == "uint8") value = std::round(value * 255.0) / 255.0;
                values += (values.empty() ? "" : ",") + std::to_string(value);
            }
            command.push_back(values);
        }
        const testsupport::CapturedRun run = testsupport::RunCaptured(command, dir_.Path());
        std::vector<std::array<int, 3>> colours(4, {-1, -1, -1});
        std::istringstream out(run.out);
        for (auto& colour : colours) out >> colour[0] >> colour[1] >> colour[2];
        return colours;
    };

    const auto player = StartWith({{"ocio_config", {{"source", "file"}, {"path", (agx / "agx.ocio").string()}}}});
    for (const Plate& plate : plates) {
        testsupport::AskOk(*player, {{"cmd", "open"}, {"path", (dir_ / plate.name).string()}});
        for (const auto& [view, look] :
             {std::pair{"AgX", ""}, std::pair{"AgX Punchy", ""}, std::pair{"AgX", "AgX - Golden"},
              std::pair{"AgX Punchy", "AgX - Golden"}, std::pair{"AgX", "AgX - Very High Contrast"},
              std::pair{"AgX", "Greyscale"}, std::pair{"AgX VT", ""}, std::pair{"AgX VT", "AgX - Golden"},
              std::pair{"AgX", "AgX - Toned"}, std::pair{"Print", ""}, std::pair{"Print", "AgX - Golden"},
              std::pair{"Raw", ""}, std::pair{"Raw", "AgX - Golden"}}) {
            testsupport::AskOk(*player,
                               {{"cmd", "set-ocio-view"}, {"display", "sRGB"}, {"view", view}, {"look", look}});
            // A data view is the identity, whatever look is picked over it.
            const std::vector<std::array<int, 3>> want = oracle(view, std::string(view) == "Raw" ? "" : look, plate);
            ASSERT_GE(want[0][0], 0) << "PyOpenColorIO did not answer";
            // Each quadrant's colour fills a good part of the screen.
            std::vector<int> shown(4, 0);
            WaitFor(
                [&] {
                    testsupport::Rgb8Picture screen;
                    if (!testsupport::GrabScreen(dir_.Path(), screen)) return false;
                    for (std::size_t q = 0; q < 4; ++q) shown[q] = testsupport::CountPixelsNear(screen, want[q], 2);
                    return std::all_of(shown.begin(), shown.end(), [](int n) { return n >= 2000; });
                },
                30s);
            testsupport::KeepScreenGrab(dir_.Path(), std::string("agx_") + plate.name + "_" + view + "_" + look);
            for (std::size_t q = 0; q < 4; ++q)
                EXPECT_GE(shown[q], 2000) << plate.name << " through " << view << " + " << look << ", quadrant " << q
                                          << " wants " << want[q][0] << "," << want[q][1] << "," << want[q][2];
        }
    }
    Quit(*player);
}

// Each notice speaks of one thing and goes with it: a refused configuration's
// notice stays beside a damaged file's notice that came after it, the file's
// goes with the playlist's clear while the configuration's stays, and a
// configuration that loads replaces its refusal.
TEST_F(OcioColourEndToEnd, ANoticeStaysWithWhatItSpeaksOfAndGoesWithIt) {
    const auto player = StartWith(json::object());
    const std::filesystem::path broken = dir_ / "broken.ocio", damaged = dir_ / "damaged.png";
    testsupport::WriteWholeFile(broken, "ocio_profile_version: 2\nroles: {default: nowhere}\ncolorspaces: [\n");
    // A PNG as oiiotool writes it, cut to its first half as a broken copy leaves it.
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", "--pattern", "checker", "256x256", "3", "-d", "uint8", "-o", damaged.string()}),
              0);
    std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) / 2);
    const auto cards = [&] {
        std::vector<std::string> texts;
        const json status = testsupport::AskOk(*player, {{"cmd", "status"}});
        for (const json& card : status["viewer_notices"]["cards"]) texts.push_back(card.value("text", ""));
        return texts;
    };
    const auto shows = [&](const std::vector<std::string>& starts) {
        return WaitFor(
            [&] {
                const std::vector<std::string> now = cards();
                if (now.size() != starts.size()) return false;
                for (std::size_t i = 0; i < now.size(); ++i)
                    if (now[i].rfind(starts[i], 0) != 0) return false;
                return true;
            },
            20s);
    };
    const std::string refused = "OCIO config not loaded: broken.ocio: it cannot be read";
    const std::string unreadable = "This file is not a picture or a movie Dovrane Review can read: damaged.png";

    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    ASSERT_TRUE(ScreenShows(kPlate)) << player->Log();
    testsupport::AskOk(*player, {{"cmd", "drop"}, {"paths", json::array({broken.string()})}});
    ASSERT_TRUE(shows({refused})) << json(cards()).dump();
    player->Ask({{"cmd", "open"}, {"path", damaged.string()}}, 20s);
    EXPECT_TRUE(shows({refused, unreadable})) << "the refusal stays beside the file's notice " << json(cards()).dump();

    testsupport::AskOk(*player, {{"cmd", "playlist-clear"}});
    EXPECT_TRUE(shows({refused})) << "the file's notice goes with the playlist " << json(cards()).dump();
    testsupport::AskOk(*player, {{"cmd", "open"}, {"path", Plate()}});
    EXPECT_TRUE(ScreenShows(kPlate)) << player->Log();
    EXPECT_TRUE(shows({refused})) << "the configuration is still refused " << json(cards()).dump();

    testsupport::AskOk(*player, {{"cmd", "drop"}, {"paths", json::array({Config()})}});
    EXPECT_TRUE(shows({"OCIO config loaded: studio.ocio"})) << json(cards()).dump();
    Quit(*player);
}

}  // namespace
