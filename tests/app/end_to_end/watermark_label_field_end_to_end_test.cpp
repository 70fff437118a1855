// Preferences > Watermark at 1280x720 and 1920x1080 in each theme: a custom
// label or a preset name too long for its field ends with "…" at a whole
// number, and nothing of it is drawn in the field's right padding (the
// fields used to clip the text mid-letter at their edge); the logo's path
// keeps its file name and gives up its folders first.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Long runs of figures, so that a cut at any letter would likely halve one.
const std::string kLabel =
    "CLIENT 20261231 0123456789 9876543210 5550123 777888999 31415926535 27182818284 16180339887 SHOT 0420 v0031";

// The text shown is a start of `whole` cut with "…" at a whole number.
void ExpectCutAtAWholeNumber(const std::string& shown, const std::string& whole) {
    const std::string mark = "\xE2\x80\xA6";
    ASSERT_GT(shown.size(), mark.size());
    ASSERT_EQ(shown.substr(shown.size() - mark.size()), mark) << shown;
    const std::string kept = shown.substr(0, shown.size() - mark.size());
    ASSERT_EQ(whole.rfind(kept, 0), 0u) << kept;
    const bool halves_a_number = !kept.empty() && std::isdigit(static_cast<unsigned char>(kept.back())) &&
                                 std::isdigit(static_cast<unsigned char>(whole[kept.size()]));
    EXPECT_FALSE(halves_a_number) << shown;
}

bool AnyInkInColumns(const testsupport::Rgb8Picture& screen, int left, int right, int top, int bottom) {
    const std::array<int, 3> fill = testsupport::ScreenPixelAt(screen, right, top);
    for (int x = left; x <= right; ++x)
        for (int y = top; y <= bottom; ++y) {
            const std::array<int, 3> at = testsupport::ScreenPixelAt(screen, x, y);
            if (std::abs(at[0] - fill[0]) + std::abs(at[1] - fill[1]) + std::abs(at[2] - fill[2]) > 40) return true;
        }
    return false;
}

// Types `words` into the open Preferences window's search field, in place of
// what it held.
void SearchPreferences(testsupport::PlayerProcess& player, const std::string& words) {
    json prefs;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            prefs = testsupport::AskOk(player, {{"cmd", "status"}})["windows"]["preferences"];
            return prefs.contains("search");
        },
        20s));
    ASSERT_TRUE(testsupport::HoverAndClickRect(player, prefs["search"]));
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "key", "ctrl+a"});
    testsupport::WaitForDrawnFrames(player, 2);
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", words});
}

// The rectangle of the Preferences window's search match `label` once two
// reads a drawn frame apart agree: the search's list is laid out again as its
// last letters arrive, and a click read off an earlier frame lands beside the
// field. Null when it never holds still.
json SettledMatch(testsupport::PlayerProcess& player, const std::string& label) {
    return testsupport::SettledRect(player, [&label](json& status) {
        const json& prefs = status["windows"]["preferences"];
        if (!prefs.is_object()) return json();
        for (const json& m : prefs.value("matched", json::array()))
            if (m.value("label", "") == label) return m.value("rect", json());
        return json();
    });
}

// No letter of a field's text drawn into the field's right padding, read off
// the screen (`window` is the player's window on it).
void ExpectNoInkInTheRightPadding(testsupport::ScreenSizeLook& look, const testsupport::Box& window,
                                  const json& field) {
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
    const int right = window.x + static_cast<int>(field["x1"].get<double>()) - 2;
    const int top = window.y + static_cast<int>(field["y0"].get<double>()) + 5;
    const int bottom = window.y + static_cast<int>(field["y1"].get<double>()) - 5;
    EXPECT_FALSE(AnyInkInColumns(screen, right - 4, right, top, bottom))
        << "letters drawn into the field's right padding: " << field.dump();
}

TEST(WatermarkLabelFieldEndToEnd, ALongCustomLabelEndsWithAnEllipsisAtAWholeNumberInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "watermark_label.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"},
        [](testsupport::ScreenSizeLook& look) {
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"Edit", "Preferences..."}));
            json prefs;
            SearchPreferences(look.player, "custom label");
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                json field;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        testsupport::WaitForDrawnFrames(look.player, 2);
                        prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
                        for (const json& m : prefs.value("matched", json::array()))
                            if (m["label"] == "Custom Label") field = m["rect"];
                        return prefs["section"] == "watermark" && field.is_object() &&
                               !prefs.value("watermark_label_shown", "").empty();
                    },
                    20s))
                    << prefs.dump();
                testsupport::KeepScreenGrab(look.work, std::string("watermark_label_") + theme + "_" + look.size);
                ExpectNoInkInTheRightPadding(look, *window, field);

                ExpectCutAtAWholeNumber(prefs["watermark_label_shown"], kLabel);
            }
        },
        [](const std::filesystem::path& profile) {
            std::ofstream(profile / "session_config.json")
                << json{{"show_watermark", true}, {"watermark_source", 1}, {"watermark_custom_text", kLabel}}.dump();
        });
}

// As long as a preset name may be, in figures that a cut could halve.
const std::string kPresetName = "SHOW 20261231 CLIENT MASTER 0123456789 9876543210 5550123 77788";
const std::string kLogoFile = "studio_logo_v0031.png";
const std::string kLogoPath =
    "/mnt/projects/show_2026/episode_0420/sequence_0100/shot_0420_0100/comp/editorial/deliverables/watermarks/"
    "client_review_20261231/approved_by_supervision/final_versions_for_delivery/logos/" +
    kLogoFile;

TEST(WatermarkLabelFieldEndToEnd, ALongPresetNameAndLogoPathAreCutByTheFittingRuleInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "watermark_preset_name.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"},
        [](testsupport::ScreenSizeLook& look) {
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"Edit", "Preferences..."}));
            json prefs, field;
            const auto read = [&] {
                testsupport::WaitForDrawnFrames(look.player, 2);
                prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
                for (const json& m : prefs.value("matched", json::array()))
                    if (m["label"] == "Preset Name") field = m["rect"];
                return prefs.value("section", "") == "watermark" && field.is_object();
            };
            SearchPreferences(look.player, "preset name");
            ASSERT_TRUE(testsupport::WaitFor(read, 20s)) << prefs.dump();
            // The name typed into the field, which then lets go of the keys.
            ASSERT_TRUE(testsupport::HoverAndClickRect(look.player, SettledMatch(look.player, "Preset Name")))
                << prefs.dump();
            testsupport::RunProgram({"xdotool", "type", "--delay", "20", kPresetName});
            testsupport::RunProgram({"xdotool", "key", "Return"});
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            // The pointer off the field, whose tooltip would stand over it.
            const json box = prefs["window"];
            testsupport::RunProgram({"xdotool", "mousemove",
                                     std::to_string(window->x + static_cast<int>(box["x0"].get<double>()) + 8),
                                     std::to_string(window->y + static_cast<int>(box["y0"].get<double>()) + 8)});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        return read() && prefs.value("watermark_preset_name_shown", "") != kPresetName &&
                               !prefs.value("watermark_preset_name_shown", "").empty();
                    },
                    20s))
                    << prefs.dump();
                testsupport::KeepScreenGrab(look.work, std::string("watermark_preset_name_") + theme + "_" + look.size);
                ExpectNoInkInTheRightPadding(look, *window, field);
                ExpectCutAtAWholeNumber(prefs["watermark_preset_name_shown"], kPresetName);
            }
            // Saved, the name stands in the presets box, which cuts it by the same rule.
            json save;
            SearchPreferences(look.player, "save as new");
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    read();
                    for (const json& m : prefs.value("matched", json::array()))
                        if (m["label"] == "Save as New Preset") save = m["rect"];
                    return save.is_object();
                },
                20s))
                << prefs.dump();
            ASSERT_TRUE(testsupport::HoverAndClickRect(look.player, SettledMatch(look.player, "Save as New Preset")))
                << prefs.dump();
            ASSERT_TRUE(testsupport::WaitFor(
                [&] { return read() && prefs.value("watermark_presets_shown", "").rfind("SHOW", 0) == 0; }, 20s))
                << prefs.dump();
            testsupport::KeepScreenGrab(look.work, "watermark_presets_" + look.size);
            ExpectCutAtAWholeNumber(prefs["watermark_presets_shown"], kPresetName);
            // The logo's path line, under its label found by the search.
            SearchPreferences(look.player, "image path");
            json line;
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        read();
                        for (const json& m : prefs.value("matched", json::array()))
                            if (m["label"] == "Watermark Image Path") line = m["rect"];
                        return line.is_object() && !prefs.value("watermark_image_path_shown", "").empty();
                    },
                    20s))
                    << prefs.dump();
                testsupport::KeepScreenGrab(look.work, std::string("watermark_image_path_") + theme + "_" + look.size);
                const std::string path = prefs["watermark_image_path_shown"];
                const std::string mark = "\xE2\x80\xA6";
                ASSERT_EQ(path.rfind(mark + "/", 0), 0u) << path;
                const std::string kept = path.substr(mark.size());
                EXPECT_EQ(kLogoPath.substr(kLogoPath.size() - kept.size()), kept) << path;
                EXPECT_EQ(kept.substr(kept.size() - kLogoFile.size() - 1), "/" + kLogoFile) << path;
            }
        },
        [](const std::filesystem::path& profile) {
            std::ofstream(profile / "session_config.json")
                << json{{"show_watermark", true}, {"watermark_type", 1}, {"watermark_image_path", kLogoPath}}.dump();
        });
}

}  // namespace
