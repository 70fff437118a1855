// The menu entries the earlier sweep tables leave out, each clicked where its
// menu drew it with a clip on screen and its effect read back, and for a
// drawn effect the screen's pixels too: Color's grade copy, paste and preset,
// the CDL, the edit track, the Color Space body's combos (each opened and an
// entry picked by clicks) and the OCIO view, look and input space (against a
// small config the suite writes); View's guides, Edit view and the other
// themes; Window's open copies; the viewer's playlist, versions and the
// Laser Pointer body (its colour, size and hum, and the dot it draws).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/command_sweep.h"
#include "tests/support/run_program.h"

namespace {

using nlohmann::json;
using testsupport::SweepRow;

class MenuBarGradeSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarGradeSweepEndToEnd> {};
class MenuBarViewRestSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarViewRestSweepEndToEnd> {};
class WindowCopiesSweepEndToEnd : public testsupport::SweepPlayerTest<WindowCopiesSweepEndToEnd> {};
class ViewerMenuRestSweepEndToEnd : public testsupport::SweepPlayerTest<ViewerMenuRestSweepEndToEnd> {
protected:
    // The mean colour around the pointer while the laser is in hand over the
    // picture (where its two halves meet, so the dot's size shows too).
    // The dot as seen: the mean around it, which its size moves, and the
    // mean of its middle 3 by 3 pixels, which only its colour moves.
    struct LaserDot {
        std::array<double, 3> around{}, middle{};
    };

    static LaserDot LaserDotSeen() {
        CloseOpenMenus();
        // The pointer rests where the press left it: the dot is drawn there
        // once the tool is in hand. A chord not seen within a few frames was
        // lost on its way (a slow frame under load) and is pressed again.
        const auto in_hand = [] { return Status().value("/paint_over/tool"_json_pointer, json()) == 4; };
        for (int attempt = 0; attempt < 3 && !in_hand(); ++attempt) {
            if (!Press("shift+u")) return {};
            testsupport::HoldsWithinFrames(*player_, testsupport::kFramesToShowAnInput, in_hand);
        }
        EXPECT_TRUE(in_hand()) << "Shift+U never put the laser in hand";
        testsupport::WaitForDrawnFrames(*player_, 3);
        const LaserDot seen{ColourAt(0.5, 0.6), ColourAt(0.5, 0.6, 1)};
        Press("Escape");
        return seen;
    }

    static std::string Shown(const std::array<double, 3>& colour) {
        return std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[2]);
    }
};

// Two views of one display, the second at half the light, and a look that
// warms the picture: enough for the view and look entries to show.
constexpr const char* kSweepOcioConfig = R"(ocio_profile_version: 2
name: sweep
roles:
  default: ACEScg
  scene_linear: ACEScg
file_rules:
  - !<Rule> {name: Default, colorspace: ACEScg}
displays:
  Studio:
    - !<View> {name: Plain, colorspace: ACEScg}
    - !<View> {name: Dim, colorspace: dim}
looks:
  - !<Look> {name: warm, process_space: ACEScg, transform: !<CDLTransform> {slope: [1.4, 1, 0.5]}}
colorspaces:
  - !<ColorSpace> {name: ACEScg}
  - !<ColorSpace>
    name: dim
    from_scene_reference: !<MatrixTransform> {matrix: [0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1]}
)";

class MenuBarOcioSweepEndToEnd : public testsupport::SweepPlayerTest<MenuBarOcioSweepEndToEnd> {
public:
    static json SuiteSettings(const std::filesystem::path& home) {
        json settings = SweepPlayerTest::SuiteSettings(home);
        std::ofstream(home / "sweep.ocio") << kSweepOcioConfig;
        settings["ocio_config"] = {{"source", "file"}, {"path", (home / "sweep.ocio").string()}};
        return settings;
    }
};

// A second clip beside the first, for the entries that need track B or a second row.
std::string SecondClip(const std::filesystem::path& dir) {
    const std::filesystem::path clip = dir / "second.mp4";
    if (!std::filesystem::exists(clip))
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x30A050:s=320x240:r=24",
                                 "-frames:v", "24", "-pix_fmt", "yuv444p", clip.string()});
    return clip.string();
}

// Color's grade entries: copy and paste (the pasted grade shows), a preset
// saved under a name, the ACES 2.0 note, the CDL applied and removed, and the
// edit track moved to B and to both.
TEST_F(MenuBarGradeSweepEndToEnd, EachEntryDoesWhatItSays) {
    const std::string second = SecondClip(Dir());
    const SweepRow rows[] = {
        {"Color › Grade & Presets › Copy Grade", "menu:Color>Grade & Presets>Copy Grade", "/color_panel/grade_copied",
         true},
        {"Color › Grade & Presets › Paste Grade",
         "menu:Color>Grade & Presets>Paste Grade",
         "/color/exposure",
         0.0,
         "",
         {{{"cmd", "set-exposure"}, {"value", 1.0}}},
         "",
         "",
         "0.25,0.6"},
        {"Color › ACES 2.0 (OCIO Built-in) (not in this build)", "menu:Color>ACES 2.0 (OCIO Built-in)",
         "none:this build's OpenColorIO has no built-in configs, so the entry is disabled and its tooltip says why",
         nullptr},
        {"Color › Apply CDL",
         "menu:Color>Apply CDL",
         "check:Color>Apply CDL",
         false,
         "menu:Color>Apply CDL",
         {{{"cmd", "set-cdl"}, {"slope", {1.6, 1.0, 0.4}}}},
         "",
         "",
         "0.25,0.6"},
        {"Color › Remove CDL", "menu:Color>Remove CDL", "/color/cdl", nullptr, "", {}, "", "", "0.25,0.6"},
        // The Color Space body's combos, each opened and its entry picked by clicks.
        {"Color › Color Space › Input Space › Linear ACEScg",
         "menupick:Color>Color Space>Input Space>Linear ACEScg",
         "/color/input_space",
         0,
         "menupick:Color>Color Space>Input Space>sRGB",
         {},
         "",
         "",
         "0.75,0.6"},
        {"Color › Color Space › Display Transform › DCI-P3 (Gamma 2.6)",
         "menupick:Color>Color Space>Display Transform>DCI-P3 (Gamma 2.6)",
         "/color/display_space",
         3,
         "menupick:Color>Color Space>Display Transform>sRGB",
         {},
         "",
         "",
         "0.75,0.6"},
        {"Color › Edit Track › Track B",
         "menu:Color>Edit Track>Track B",
         "/track_b/edit_target",
         1,
         "menu:Color>Edit Track>Track A",
         {{{"cmd", "set-track-b"}, {"path", second}}}},
        {"Color › Edit Track › Tracks A+B", "menu:Color>Edit Track>Tracks A+B", "/color_panel/target", nullptr,
         "menu:Color>Edit Track>Track A"},
        // Last: the dialog that asks for the preset's name stays over the menus.
        {"Color › Grade & Presets › Save as Preset...", "menu:Color>Grade & Presets>Save as Preset...",
         "/color_panel/save_preset_open", true},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The OCIO view and look, read back and seen on the picture.
TEST_F(MenuBarOcioSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Color › OCIO Display / View › Studio › Dim",
         "menu:Color>OCIO Display / View>Studio>Dim",
         "/ocio/view",
         "Dim",
         "menu:Color>OCIO Display / View>Studio>Plain",
         {},
         "",
         "",
         "0.25,0.6"},
        {"Color › OCIO Look › warm",
         "menu:Color>OCIO Look>warm",
         "/ocio/look",
         "warm",
         "menu:Color>OCIO Look>The View's Own Looks",
         {},
         "",
         "",
         "0.75,0.6"},
        // The config's input spaces in the Color Space body's combo: "dim"
        // read as the input doubles the light.
        {"Color › Color Space › Input Color Space › dim",
         "menupick:Color>Color Space>Input Color Space>dim",
         "/ocio/input_space_a",
         "dim",
         "menupick:Color>Color Space>Input Color Space>ACEScg",
         {},
         "",
         "",
         "0.75,0.6"},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// View's guides (each drawn over the picture), the Edit view and the themes
// the first table leaves out.
TEST_F(MenuBarViewRestSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"View › Guides › Center Cross",
         "menu:View>Guides>Center Cross",
         "ask:get-guides/guides/center_cross",
         true,
         "menu:View>Guides>Off",
         {},
         "",
         "",
         "0.5,0.5"},
        {"View › Guides › Safe Areas",
         "menu:View>Guides>Safe Areas (Title 90 % / Action 93 %)",
         "ask:get-guides/guides/safe_areas",
         true,
         "menu:View>Guides>Off",
         {},
         "",
         "",
         "0.05,0.6"},
        {"View › Guides › 2.39",
         "menu:View>Guides>2.39",
         "ask:get-guides/guides/mask",
         "2.39",
         "menu:View>Guides>Off",
         {},
         "",
         "",
         "0.5,0.92"},
        {"View › Guides › Off",
         "menu:View>Guides>Off",
         "ask:get-guides/guides/on",
         false,
         "",
         {{{"cmd", "set-guides"}, {"center_cross", true}}},
         "",
         "",
         "0.5,0.5"},
        {"View › Edit", "menu:View>Edit", "/view/layout", "edit", "menu:View>Edit"},
        {"View › Theme › Neon", "menu:View>Theme>Neon", "/view_control/label", "Neon", "menu:View>Theme>Dark"},
        {"View › Theme › System", "menu:View>Theme>System", "/view_control/label", "System", "menu:View>Theme>Dark"},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// Window › Open Copies: the first of two copies of the media panel brought
// in front of the second, then closed.
TEST_F(WindowCopiesSweepEndToEnd, EachEntryDoesWhatItSays) {
    const SweepRow rows[] = {
        {"Window › New Window › Media & Session", "menu:Window>New Window>Media & Session", "windows:/copies", nullptr},
        {"Window › New Window › Media & Session (a second copy)", "menu:Window>New Window>Media & Session",
         "windows:/copies", nullptr},
        {"Window › Open Copies › Media & Session (Copy 1) › Bring to Front",
         "menu:Window>Open Copies>Media & Session (Copy 1)>Bring to Front",
         "front:Media & Session (Copy 1)|Media & Session (Copy 2)", true},
        {"Window › Open Copies › Media & Session (Copy 1) › Close",
         "menu:Window>Open Copies>Media & Session (Copy 1)>Close", "windows:/copies/1", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The viewer's Playlist submenu shows the row picked, its Versions list the
// clip's own version.
TEST_F(ViewerMenuRestSweepEndToEnd, EachEntryDoesWhatItSays) {
    const std::string second = SecondClip(Dir());
    const SweepRow rows[] = {
        {"Viewer › Playlist › 1. halves",
         "viewport:Playlist>1. halves",
         "/playback/currentPlaylistIdx",
         0,
         "",
         {{{"cmd", "open"}, {"path", second}}},
         "",
         "",
         "0.25,0.6"},
        {"Viewer › Versions › Version 1", "viewport:Versions>Version 1",
         "none:the clip is its only version, so picking it keeps it on screen", nullptr},
    };
    for (const SweepRow& row : rows) RunRow(row);
}

// The Laser Pointer body: each control clicked, its setting read back, and
// the size and the colour seen in the dot the laser draws at the pointer.
TEST_F(ViewerMenuRestSweepEndToEnd, LaserPointerBodySetsWhatTheLaserDraws) {
    const LaserDot dot_as_started = LaserDotSeen();
    const SweepRow size = {"Viewer › Laser Pointer › Laser Size", "viewport:Laser Pointer>Laser Size", "/laser/size",
                           nullptr};
    RunRow(size);
    const LaserDot dot_resized = LaserDotSeen();
    EXPECT_TRUE(ColoursApart(dot_resized.around, dot_as_started.around))
        << "the dot " << Shown(dot_resized.around) << " keeps its size";
    // The picker's top left corner holds the palest tones of the hue.
    const SweepRow colour = {"Viewer › Laser Pointer › Laser Color",
                             "viewportpick:Laser Pointer>Laser Color>Laser Color Picker@0.05,0.05", "/laser/color",
                             nullptr};
    RunRow(colour);
    testsupport::KeepScreenGrab(Dir(), "laser-pointer-body");  // the picker still open over its menu
    const LaserDot dot_recoloured = LaserDotSeen();
    // Pale: far more green than the red it replaced. Read in the dot's
    // middle: around it the picture under the small dot outweighs its colour.
    EXPECT_GT(dot_recoloured.middle[1], dot_resized.middle[1] + 40.0)
        << "the dot " << Shown(dot_recoloured.middle) << " keeps its colour, was " << Shown(dot_resized.middle);
    const SweepRow hum = {"Viewer › Laser Pointer › Lightsaber hum",
                          "viewport:Laser Pointer>Lightsaber hum (follows the pointer)", "/laser/hum", true,
                          "viewport:Laser Pointer>Lightsaber hum (follows the pointer)"};
    RunRow(hum);
}

}  // namespace
