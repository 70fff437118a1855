// The Essential inspector at 1280x720 and 1920x1080 in each theme: the
// "Review together" card stands whole between the scroll area and the
// footer, its button inside it, its sentence read on screen (it was left to
// a tooltip at 1280x720), and the scroll area's bottom edge cuts no block in
// two (the colour fold was cut there at 1280x720); and each row's
// decision pill shows its word in ink that stands out from its fill (the
// decision colours give Approved and Not Approved ink and fill alike), beside
// a version chip with its menu at 1280x720 too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"

namespace essential_inspector_fit_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

bool IsRect(const json& rect) { return rect.is_array() && rect.size() == 4; }

double At(const json& rect, int i) { return rect[i].get<double>(); }

json InspectorOf(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}})
        .value("/ui_level_ui/essential/inspector"_json_pointer, json());
}

TEST(EssentialInspectorFitEndToEnd, TheReviewTogetherCardStandsWholeAndNoBlockIsCutInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "essential_fit_bars.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            testsupport::AskOk(look.player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                json shown;
                // The card's height is measured in its first frame and the area laid out after.
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        shown = InspectorOf(look.player);
                        return shown.is_object() && IsRect(shown["session_card"]) && IsRect(shown["footer"]) &&
                               IsRect(shown["scroll"]) && testsupport::WaitForDrawnFrames(look.player, 2);
                    },
                    60s))
                    << shown.dump();
                shown = InspectorOf(look.player);
                const json card = shown["session_card"], scroll = shown["scroll"], footer = shown["footer"];
                const json button = shown["online_review"];
                EXPECT_LE(At(card, 3), At(footer, 1)) << shown.dump();
                // Whole: below the scroll area, or inside it above its bottom edge.
                EXPECT_TRUE(At(card, 1) >= At(scroll, 3) || At(card, 3) <= At(scroll, 3))
                    << "the card is cut by the scroll area's edge: " << shown.dump();
                ASSERT_TRUE(IsRect(button)) << shown.dump();
                EXPECT_GE(At(button, 1), At(card, 1));
                EXPECT_LE(At(button, 3), At(card, 3));
                const json head = shown["color_head"];
                if (IsRect(head))
                    EXPECT_FALSE(At(head, 1) < At(scroll, 3) && At(scroll, 3) < At(head, 3))
                        << "the colour fold is cut at the scroll area's bottom: " << shown.dump();
                const std::optional<testsupport::Box> window = testsupport::WindowBox();
                ASSERT_TRUE(window.has_value());
                const testsupport::Box words{
                    window->x + static_cast<int>(At(card, 0)), window->y + static_cast<int>(At(card, 1)),
                    static_cast<int>(At(card, 2) - At(card, 0)), static_cast<int>(At(button, 1) - At(card, 1))};
                const std::string read = testsupport::ReadScreenText(look.work, words);
                EXPECT_NE(read.find("Guests follow your picture"), std::string::npos)
                    << "the card above its button reads: " << read;
            }
        });
}

double Luma(const std::array<int, 3>& rgb) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

// The pixels inside a pill (clear of its rounded ends) whose brightness lies
// far from the pill's fill, its most common colour (the letters and icon):
// the screen column of each.
std::vector<int> MarkColumns(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& pill) {
    const double inset = (At(pill, 3) - At(pill, 1)) / 4.0;
    const int x0 = window.x + static_cast<int>(std::ceil(At(pill, 0) + inset));
    const int x1 = window.x + static_cast<int>(std::floor(At(pill, 2) - inset));
    const int y0 = window.y + static_cast<int>(std::ceil(At(pill, 1) + inset));
    const int y1 = window.y + static_cast<int>(std::floor(At(pill, 3) - inset));
    std::map<std::array<int, 3>, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++counts[testsupport::ScreenPixelAt(screen, x, y)];
    std::array<int, 3> fill{};
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) std::tie(fill, most) = std::tie(colour, count);
    std::vector<int> columns;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (std::fabs(Luma(testsupport::ScreenPixelAt(screen, x, y)) - Luma(fill)) >= 60.0) columns.push_back(x);
    return columns;
}

int MarksOnFill(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& pill) {
    return static_cast<int>(MarkColumns(screen, window, pill).size());
}

// How wide the marks spread, from the first marked column to the last.
double MarksSpan(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& pill) {
    const std::vector<int> columns = MarkColumns(screen, window, pill);
    if (columns.empty()) return 0.0;
    const auto [low, high] = std::minmax_element(columns.begin(), columns.end());
    return *high - *low + 1;
}

TEST(EssentialInspectorFitEndToEnd, EachDecisionPillShowsMarksThatStandOutFromItsFillInEachThemeAtBothSizes) {
    testsupport::AtEachScreenSize(
        "essential_fit_bars.mp4", "testsrc=s=320x180:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            // Two shots in two versions each: every card has a version chip with
            // its menu, the widest it gets, and "Not Approved" is the longest word.
            json rows = json::array();
            const std::pair<const char*, int> named_rows[] = {{"sq010_sh010_comp_v001.mp4", 0},
                                                              {"sq010_sh010_comp_v002.mp4", 1},
                                                              {"sq010_sh010_plate_v001.mp4", 2},
                                                              {"sq010_sh010_plate_v002.mp4", 0}};
            for (const auto& [name, decision] : named_rows) {
                const std::filesystem::path named = look.work / name;
                std::filesystem::copy_file(look.clip, named, std::filesystem::copy_options::overwrite_existing);
                rows.push_back({{"path", named.string()}, {"status", decision}});
            }
            testsupport::WriteWholeFile(look.work / "pills.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
            testsupport::AskOk(look.player, {{"cmd", "load-playlist"}, {"path", (look.work / "pills.qjl").string()}});
            testsupport::AskOk(look.player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                json pills;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        pills = testsupport::AskOk(look.player, {{"cmd", "status"}})
                                    .value("/ui_level_ui/essential/shots/pills"_json_pointer, json());
                        return pills.is_array() && pills.size() == 4 &&
                               std::all_of(pills.begin(), pills.end(), IsRect) &&
                               testsupport::WaitForDrawnFrames(look.player, 3);
                    },
                    60s))
                    << pills.dump();
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                testsupport::KeepScreenGrab(look.work, std::string("essential_pills_") + theme + "_" + look.size);
                for (size_t row = 0; row < pills.size(); ++row) {
                    EXPECT_GE(MarksOnFill(screen, *window, pills[row]), 12) << "row " << row << " pill " << pills[row];
                    // A word, not a bare icon in a disc as tall as it is wide.
                    const double height = At(pills[row], 3) - At(pills[row], 1);
                    EXPECT_GE(MarksSpan(screen, *window, pills[row]), 2.0 * height)
                        << "row " << row << " pill shows no word: " << pills[row];
                }
            }
        });
}

}  // namespace essential_inspector_fit_end_to_end
