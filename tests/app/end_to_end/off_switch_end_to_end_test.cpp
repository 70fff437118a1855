// An off switch read off the screen at 1280x720 and 1920x1080 in each theme:
// the Export window's "Burn-in" card and the Preferences row "Enable
// Watermark Overlay". Its edge stands 3:1 against the card it sits on and
// its knob 3:1 against its track, and both windows draw it alike. Before,
// the Export card's off track was the card's own colour in the light theme
// (a lone white dot) and Preferences drew its switch another way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Rgb = std::array<int, 3>;

double Luminance(const Rgb& rgb) {
    double sum = 0.0;
    constexpr std::array<double, 3> kWeights{0.2126, 0.7152, 0.0722};
    for (size_t c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        sum += kWeights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Alike(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 6;
}

// The switch at the right end of a row, read along the row's middle line
// from `start` leftwards over what the card's fill shows there.
struct SwitchRead {
    int right = -1;     // its right edge
    double edge = 0.0;  // the edge's contrast on the card
    Rgb edge_colour{};
    double knob = 0.0;  // the knob's contrast on the track
    Rgb knob_colour{};
    int knob_x = -1;      // the knob's most contrasting column
    int knob_height = 0;  // how tall the knob stands in that column
};

SwitchRead ReadSwitch(const testsupport::Rgb8Picture& screen, int start, int y, int stop) {
    SwitchRead read;
    const Rgb card = testsupport::ScreenPixelAt(screen, start, y);
    for (int x = start; x > stop && read.right < 0; --x)
        if (!Alike(testsupport::ScreenPixelAt(screen, x, y), card)) read.right = x;
    if (read.right < 0) return read;
    for (int x = read.right; x > read.right - 3; --x) {
        const Rgb here = testsupport::ScreenPixelAt(screen, x, y);
        if (Contrast(here, card) <= read.edge) continue;
        read.edge = Contrast(here, card);
        read.edge_colour = here;
    }
    // The track just inside the edge; the knob is what stands out of it,
    // within the switch's reach (it is never wider than 64 px).
    const Rgb track = testsupport::ScreenPixelAt(screen, read.right - 4, y);
    for (int x = read.right - 4; x > std::max(read.right - 64, stop); --x) {
        const Rgb here = testsupport::ScreenPixelAt(screen, x, y);
        if (Contrast(here, track) > read.knob + 0.05) {
            read.knob = Contrast(here, track);
            read.knob_colour = here;
            read.knob_x = x;
        }
    }
    if (read.knob_x < 0) return read;
    int top = y, bottom = y;
    while (top > y - 40 && !Alike(testsupport::ScreenPixelAt(screen, read.knob_x, top - 1), track)) --top;
    while (bottom < y + 40 && !Alike(testsupport::ScreenPixelAt(screen, read.knob_x, bottom + 1), track)) ++bottom;
    read.knob_height = bottom - top + 1;
    return read;
}

json ExportUi(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}})["export_ui"];
}

// The Export window open with burn-in off; the Burn-in card's rectangle.
json BurnInCardOff(testsupport::ScreenSizeLook& look) {
    json ui;
    if (!testsupport::ChooseMenuBarEntry(look.player, "File", "Frames")) return nullptr;
    if (!testsupport::WaitFor(
            [&] { return (ui = ExportUi(look.player)).value("open", false) && ui["toggles"]["Burn-in"].is_array(); },
            20s))
        return nullptr;
    if (ui.value("summary", "").find("burn-in on") != std::string::npos) {
        testsupport::HoverAndClickCorners(look.player, ui["toggles"]["Burn-in"]);
        if (!testsupport::WaitFor(
                [&] {
                    return (ui = ExportUi(look.player)).value("summary", "").find("burn-in on") == std::string::npos;
                },
                20s))
            return nullptr;
    }
    testsupport::WaitForDrawnFrames(look.player, 3);
    return ExportUi(look.player)["toggles"]["Burn-in"];
}

// Preferences on the row "Enable Watermark Overlay", found by the search and
// the search then emptied so no highlight lies over it; the row's rectangle.
json WatermarkOverlayRow(testsupport::ScreenSizeLook& look) {
    if (!testsupport::ChooseMenuBarPath(look.player, {"Edit", "Preferences..."})) return nullptr;
    json prefs, row;
    const auto read = [&] {
        return prefs = testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"];
    };
    if (!testsupport::WaitFor([&] { return read().contains("search"); }, 20s)) return nullptr;
    if (!testsupport::HoverAndClickRect(look.player, prefs["search"])) return nullptr;
    testsupport::WaitForDrawnFrames(look.player, 2);
    testsupport::RunProgram({"xdotool", "type", "--delay", "40", "Enable Watermark Overlay"});
    if (!testsupport::WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(look.player, 2);
                for (const json& m : read().value("matched", json::array()))
                    if (m["label"] == "Enable Watermark Overlay") row = m["rect"];
                return row.is_object();
            },
            20s)) {
        ADD_FAILURE() << "the search found no row: " << prefs.dump();
        return nullptr;
    }
    // The search keeps the page it found; a click back in the field and the
    // query wiped at once (all of it chosen, then deleted, each key in a drawn
    // frame of its own) leave the page as it is drawn for anyone who opens it.
    testsupport::HoverAndClickRect(look.player, prefs["search"]);
    testsupport::WaitForDrawnFrames(look.player, 2);
    testsupport::PressChord(look.player, "ctrl+a");
    testsupport::TapKey(look.player, "BackSpace");
    if (!testsupport::WaitFor([&] { return read().value("query", "x").empty(); }, 20s) ||
        prefs["section"] != "watermark") {
        ADD_FAILURE() << "the emptied search left another page: " << prefs["query"] << " " << prefs["section"];
        return nullptr;
    }
    testsupport::WaitForDrawnFrames(look.player, 3);
    return row;
}

void ExpectAReadableOffSwitch(const SwitchRead& read, const char* where) {
    EXPECT_GE(read.right, 0) << where << ": no switch found";
    EXPECT_GE(read.edge, 2.9) << where << ": the off track's edge is lost on the card";
    EXPECT_GE(read.knob, 2.9) << where << ": the off knob is lost on its track";
}

TEST(OffSwitchEndToEnd, AnOffSwitchReadsOnItsCardAndLooksAlikeInBothWindowsInEachThemeAtBothSizes) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "off_switch.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                const json card = BurnInCardOff(look);
                ASSERT_TRUE(card.is_array()) << ExportUi(look.player).dump();
                testsupport::KeepScreenGrab(look.work, std::string("off_switch_export_") + theme + "_" + look.size);
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                const int card_y = window->y + static_cast<int>((card[1].get<double>() + card[3].get<double>()) / 2);
                const SwitchRead in_export = ReadSwitch(screen, window->x + static_cast<int>(card[2].get<double>()) - 4,
                                                        card_y, window->x + static_cast<int>(card[0].get<double>()));
                ExpectAReadableOffSwitch(in_export, "Export");
                testsupport::RunProgram({"xdotool", "key", "Escape"});
                ASSERT_TRUE(testsupport::WaitFor([&] { return !ExportUi(look.player).value("open", true); }, 20s));

                const json row = WatermarkOverlayRow(look);
                ASSERT_TRUE(row.is_object());
                testsupport::KeepScreenGrab(look.work, std::string("off_switch_prefs_") + theme + "_" + look.size);
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                // The row's own rectangle ends at the switch's right edge: read from just past it.
                const SwitchRead in_prefs =
                    ReadSwitch(screen, window->x + static_cast<int>(row["x1"].get<double>()) + 3,
                               window->y + static_cast<int>((row["y0"].get<double>() + row["y1"].get<double>()) / 2),
                               window->x + static_cast<int>(row["x0"].get<double>()));
                ExpectAReadableOffSwitch(in_prefs, "Preferences");
                // Drawn alike: the same knob at the same place, in the same colours.
                EXPECT_NEAR(in_prefs.knob_height, in_export.knob_height, 1) << "the knobs differ in size";
                EXPECT_NEAR(in_prefs.right - in_prefs.knob_x, in_export.right - in_export.knob_x, 2)
                    << "the knobs stand apart in their tracks";
                EXPECT_TRUE(Alike(in_prefs.knob_colour, in_export.knob_colour) &&
                            Alike(in_prefs.edge_colour, in_export.edge_colour))
                    << "the two windows colour their switches apart";
                testsupport::HoverAndClickRect(
                    look.player,
                    testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"]["close"]);
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        return !testsupport::AskOk(look.player, {{"cmd", "status"}})["windows"]["preferences"].contains(
                            "search");
                    },
                    20s));
            }
        });
}

}  // namespace
