// Names too long for one line, at 1280x720 and 1920x1080: the playlist's rows
// and the Review Notes cards break them where the two lines come out about
// equal, whatever words the department has ("sq010_sh010_lgt" over
// "key_v001" read as another shot's lighting). The rows are read from the
// screen: each line's ink, measured in the title's box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"

namespace two_line_names_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;
using Rgb = std::array<int, 3>;

// Shots of one sequence whose departments are one word or two.
constexpr const char* kNames[] = {"sq010_sh010_lgt_key_v001", "sq010_sh010_lgt_key_v002", "sq010_sh010_fx_smoke_v001",
                                  "sq010_sh020_comp_v001",    "sq010_sh020_plate_v001",   "sq010_sh020_lgt_key_v001"};
// The narrower line against the wider one, at the least.
constexpr double kLeastBalance = 0.7;

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

// The playlist of kNames, each a link (or a copy) of the sample.
void LoadTheNames(testsupport::ScreenSizeLook& look) {
    AskOk(look.player, {{"cmd", "playlist-clear"}});
    const fs::path folder = look.work / ("names_" + look.size);
    fs::create_directories(folder);
    for (const char* name : kNames) {
        const fs::path file = folder / (std::string(name) + ".mp4");
        std::error_code linked;
        fs::create_hard_link(look.clip, file, linked);
        if (linked) fs::copy_file(look.clip, file, fs::copy_options::overwrite_existing);
        AskOk(look.player, {{"cmd", "playlist-add"}, {"path", file.string()}});
    }
    ASSERT_TRUE(WaitFor([&] { return Status(look.player)["playlist"].size() == std::size(kNames); }, 30s))
        << Status(look.player)["playlist"].dump();
}

// The ink of one line of text: the columns where a pixel stands out from
// the box's commonest colour; 0 when none does.
int InkWidth(const testsupport::Rgb8Picture& screen, int x0, int y0, int x1, int y1) {
    std::map<Rgb, int> counts;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++counts[testsupport::ScreenPixelAt(screen, x, y)];
    if (counts.empty()) return 0;
    const Rgb ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    int left = x1, right = x0 - 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = testsupport::ScreenPixelAt(screen, x, y);
            if (std::abs(c[0] - ground[0]) + std::abs(c[1] - ground[1]) + std::abs(c[2] - ground[2]) < 120) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    return right >= left ? right - left + 1 : 0;
}

// Each two-line title of the rows in view, its lines' ink widths by name.
void MeasureRowsInView(PlayerProcess& player, const testsupport::Box& window, const fs::path& work,
                       std::map<std::string, std::pair<int, int>>& widths, std::map<std::string, std::string>& shown) {
    const json view = Status(player)["playlist_ui"]["views"][0];
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(work, screen));
    const double list_top = view["search"][3].get<double>(), list_bottom = view["footer"]["box"][1].get<double>();
    for (const json& row : view["rows"]) {
        const json& title = row["title"];
        const std::string drawn = row.value("title_shown", "");
        // The playing row's badge stands beside its first line.
        if (!title.is_array() || row.value("playing", false) || drawn.find('\n') == std::string::npos) continue;
        if (title[1].get<double>() < list_top || title[3].get<double>() > list_bottom) continue;
        const int x0 = window.x + static_cast<int>(title[0].get<double>()) - 1;
        const int x1 = window.x + static_cast<int>(std::ceil(title[2].get<double>())) + 1;
        const int top = window.y + static_cast<int>(title[1].get<double>());
        const int bottom = window.y + static_cast<int>(std::ceil(title[3].get<double>()));
        const int middle = (top + bottom) / 2;
        const std::string name = row["lines"][0].get<std::string>();
        widths[name] = {InkWidth(screen, x0, top, x1, middle), InkWidth(screen, x0, middle, x1, bottom)};
        shown[name] = drawn;
    }
}

void ClickMiddleOf(const testsupport::Box& window, const json& rect) {
    if (!rect.is_array() || rect.size() != 4) return;
    const int x = window.x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
    const int y = window.y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
    testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

// Characters, not bytes: "·" counts once.
double CharacterBalance(const std::string& first, const std::string& second) {
    const auto characters = [](const std::string& text) {
        return static_cast<double>(std::count_if(
            text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    const double a = characters(first), b = characters(second);
    return std::max(a, b) > 0.0 ? std::min(a, b) / std::max(a, b) : 1.0;
}

TEST(TwoLineNamesEndToEnd, RowsAndNotesCardsBreakANameIntoTwoAboutEqualLines) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "two_line_names.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            ASSERT_NO_FATAL_FAILURE(LoadTheNames(look));
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window->x + window->w - 2),
                                               std::to_string(window->y + window->h - 2)}),
                      0);
            ASSERT_TRUE(WaitFor(
                [&] {
                    const json rows = Status(look.player)["playlist_ui"]["views"][0]["rows"];
                    return rows.size() == 6 && !rows[1].value("title_shown", "").empty();
                },
                30s));
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 2));
            std::map<std::string, std::pair<int, int>> widths;
            std::map<std::string, std::string> shown;
            ASSERT_NO_FATAL_FAILURE(MeasureRowsInView(look.player, *window, look.work, widths, shown));
            testsupport::KeepScreenGrab(look.work, "two_line_rows_" + look.size);
            // The rows below, scrolled into view.
            const json list = Status(look.player)["playlist_ui"]["views"][0]["drop"];
            const int list_x = window->x + static_cast<int>(list[0].get<double>()) + 40;
            const int list_y =
                window->y +
                static_cast<int>(Status(look.player)["playlist_ui"]["views"][0]["search"][3].get<double>()) + 60;
            ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(list_x), std::to_string(list_y),
                                               "click", "5", "click", "5", "click", "5", "click", "5"}),
                      0);
            ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(window->x + window->w - 2),
                                               std::to_string(window->y + window->h - 2)}),
                      0);
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
            ASSERT_NO_FATAL_FAILURE(MeasureRowsInView(look.player, *window, look.work, widths, shown));
            if (look.width == 1280) EXPECT_GE(widths.size(), 3u) << "too few names took two lines to judge";
            for (const auto& [name, lines] : widths) {
                SCOPED_TRACE(name);
                ASSERT_GT(lines.first, 0) << shown[name];
                ASSERT_GT(lines.second, 0) << shown[name];
                const double balance = static_cast<double>(std::min(lines.first, lines.second)) /
                                       static_cast<double>(std::max(lines.first, lines.second));
                EXPECT_GE(balance, kLeastBalance)
                    << "\"" << shown[name] << "\" has lines of " << lines.first << " and " << lines.second << " px";
            }

            // The Review Notes cards, by the lines they drew.
            json cards;
            ASSERT_TRUE(WaitFor(
                [&] {
                    const json notes = Status(look.player)["review_notes_ui"];
                    cards = notes.value("cards", json());
                    if (notes.value("shown", false) && cards.is_array() && cards.size() == 6) return true;
                    ClickMiddleOf(*window, notes.value("tab", json()));
                    return false;
                },
                30s));
            testsupport::KeepScreenGrab(look.work, "two_line_cards_" + look.size);
            for (const json& card : cards) {
                const std::string drawn = card.value("title_shown", "");
                const size_t end = drawn.find('\n');
                if (end == std::string::npos) continue;
                EXPECT_GE(CharacterBalance(drawn.substr(0, end), drawn.substr(end + 1)), kLeastBalance) << drawn;
            }
        });
}

}  // namespace two_line_names_end_to_end
