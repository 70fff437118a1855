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
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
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
    // Measured once the rows hold still: a wheel's scroll runs over several
    // frames, and rows placed by one frame's status would not match a later
    // frame's pixels.
    const json settled = testsupport::SettledRect(player, [](json& status) {
        json titles = json::array();
        for (const json& row : status["playlist_ui"]["views"][0]["rows"]) titles.push_back(row.value("title", json()));
        return titles;
    });
    ASSERT_FALSE(settled.is_null()) << "the list never held still";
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
            ASSERT_NO_FATAL_FAILURE(testsupport::LoadSampleCopiesNamed(look, {std::begin(kNames), std::end(kNames)}));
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

// The layout's dock node `id` (1 the media column's split, 2 its leaf); empty when none.
json DockNode(const json& status, int id) {
    for (const json& node : status["density_ui"]["dock"]["nodes"])
        if (node.value("id", 0) == id) return node;
    return json::object();
}

// A day's dailies: four shots of one sequence in three departments, two versions each.
std::vector<std::string> Dailies() {
    std::vector<std::string> names;
    for (const char* shot : {"sh010", "sh020", "sh030", "sh040"})
        for (const char* department : {"comp", "plate", "lgt"})
            for (const char* version : {"v001", "v002"})
                names.push_back(std::string("sq010_") + shot + "_" + department + "_" + version);
    return names;
}

// Whether `drawn` keeps the shot and the version of `name` ("sq010_sh020_lgt_v002").
void ExpectShotAndVersion(const std::string& name, const std::string& drawn) {
    EXPECT_NE(drawn.find(name.substr(6, 5)), std::string::npos) << "shot gone from \"" << drawn << "\"";
    EXPECT_NE(drawn.find(name.substr(name.size() - 4)), std::string::npos) << "version gone from \"" << drawn << "\"";
}

// Names drawn for different shots, departments or versions read differently.
void ExpectTellsApart(const std::map<std::string, std::string>& drawn_by_name) {
    std::map<std::string, std::string> name_by_drawn;
    for (const auto& [name, drawn] : drawn_by_name) {
        const auto [at, added] = name_by_drawn.emplace(drawn, name);
        EXPECT_TRUE(added) << name << " and " << at->second << " both read \"" << drawn << "\"";
    }
}

// The blank pixel rows between the two lines of a name drawn in `box`: a
// "_" ending the first line stood on the second line's letters.
int BlankRowsBetweenLines(const testsupport::Rgb8Picture& screen, int x0, int top, int x1, int bottom) {
    std::map<Rgb, int> counts;
    for (int y = top; y < bottom; ++y)
        for (int x = x0; x < x1; ++x) ++counts[testsupport::ScreenPixelAt(screen, x, y)];
    const Rgb ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    std::vector<int> ink_rows;
    for (int y = top; y < bottom; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) {
            const Rgb c = testsupport::ScreenPixelAt(screen, x, y);
            ink = std::abs(c[0] - ground[0]) + std::abs(c[1] - ground[1]) + std::abs(c[2] - ground[2]) >= 120;
        }
        ink_rows.push_back(ink ? 1 : 0);
    }
    // The longest run of blank rows with ink above and below it.
    int best = 0, run = 0;
    bool seen_ink = false;
    for (int ink : ink_rows) {
        if (ink) {
            if (seen_ink) best = std::max(best, run);
            seen_ink = true;
            run = 0;
        } else {
            ++run;
        }
    }
    return best;
}

// The rows in view, read from the screen: each keeps its shot and version,
// draws what it says it drew, and a name on two lines keeps a blank row
// between them; no two read alike.
void ExpectRowsInViewApart(testsupport::ScreenSizeLook& look, const testsupport::Box& window, const std::string& shot) {
    const json view = Status(look.player)["playlist_ui"]["views"][0];
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
    testsupport::KeepScreenGrab(look.work, "narrowest_rows_" + shot);
    const double list_top = view["search"][3].get<double>(), list_bottom = view["footer"]["box"][1].get<double>();
    std::map<std::string, std::string> drawn_rows;
    for (const json& row : view["rows"]) {
        const json& title = row["title"];
        if (!title.is_array() || title[1].get<double>() < list_top || title[3].get<double>() > list_bottom) continue;
        const std::string name = row["lines"][0].get<std::string>(), drawn = row.value("title_shown", "");
        SCOPED_TRACE(name);
        ExpectShotAndVersion(name, drawn);
        drawn_rows[name] = drawn;
        const int x0 = window.x + static_cast<int>(title[0].get<double>()) - 1;
        const int x1 = window.x + static_cast<int>(std::ceil(title[2].get<double>())) + 1;
        const int top = window.y + static_cast<int>(title[1].get<double>());
        const int bottom = window.y + static_cast<int>(std::ceil(title[3].get<double>()));
        const int ink = InkWidth(screen, x0, top, x1, bottom);
        EXPECT_GE(ink, 0.8 * (title[2].get<double>() - title[0].get<double>())) << drawn;
        EXPECT_LE(ink, x1 - x0) << drawn;
        if (drawn.find('\n') != std::string::npos)
            EXPECT_GE(BlankRowsBetweenLines(screen, x0, top, x1, bottom), 1) << drawn;
    }
    EXPECT_GE(drawn_rows.size(), 2u) << view["rows"].dump();
    ExpectTellsApart(drawn_rows);
}

// The department of a day's name ("sq010_sh020_lgt_v002": "lgt").
std::string DepartmentOf(const std::string& name) { return name.substr(12, name.size() - 17); }

// The display box of a window-local rectangle [x0, y0, x1, y1].
testsupport::Box DisplayBoxOf(const testsupport::Box& window, const json& rect) {
    const int x0 = static_cast<int>(rect[0].get<double>()), y0 = static_cast<int>(rect[1].get<double>());
    return {window.x + x0, window.y + y0, static_cast<int>(std::ceil(rect[2].get<double>())) - x0,
            static_cast<int>(std::ceil(rect[3].get<double>())) - y0};
}

// The same for the Review Notes cards (their titles; the cards out of view
// report no title box), the department read from the screen too, where the
// pill beside a narrow card's title cut "comp" to "com…".
void ExpectCardsApart(testsupport::ScreenSizeLook& look, const testsupport::Box& window,
                      const std::vector<std::string>& dailies, const std::string& shot) {
    const json cards = Status(look.player)["review_notes_ui"]["cards"];
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
    testsupport::KeepScreenGrab(look.work, "narrowest_cards_" + shot);
    ASSERT_EQ(cards.size(), dailies.size());
    std::map<std::string, std::string> drawn_cards;
    int judged = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        const std::string drawn = cards[i].value("title_shown", "");
        SCOPED_TRACE(dailies[i]);
        ExpectShotAndVersion(dailies[i], drawn);
        drawn_cards[dailies[i]] = drawn;
        EXPECT_NE(drawn.find(DepartmentOf(dailies[i])), std::string::npos)
            << "department gone from \"" << drawn << "\"";
        const json& title = cards[i]["title_rect"];
        if (title.is_array()) {
            const std::string read = testsupport::ReadScreenText(look.work, DisplayBoxOf(window, title));
            EXPECT_TRUE(testsupport::ReadsPart(read, DepartmentOf(dailies[i])))
                << "\"" << drawn << "\" reads \"" << read << "\"";
        }
        if (!title.is_array() || drawn.find('\n') == std::string::npos) continue;
        EXPECT_GE(BlankRowsBetweenLines(screen, window.x + static_cast<int>(title[0].get<double>()),
                                        window.y + static_cast<int>(title[1].get<double>()),
                                        window.x + static_cast<int>(std::ceil(title[2].get<double>())),
                                        window.y + static_cast<int>(std::ceil(title[3].get<double>()))),
                  1)
            << drawn;
        ++judged;
    }
    EXPECT_GE(judged, 1) << cards.dump();
    ExpectTellsApart(drawn_cards);
}

// The Review Notes tab's own controls, the decision bar's buttons and the
// tracker's, stand inside the column, where "3 ✓", "Choose a tracker" and
// "Tracker settings…" ran past its right edge.
void ExpectNotesControlsInColumn(PlayerProcess& player) {
    const json status = Status(player);
    const json column = DockNode(status, 2).value("rect", json());
    ASSERT_TRUE(column.is_array()) << status["density_ui"]["dock"].dump();
    const json& notes = status["review_notes_ui"];
    std::vector<std::pair<std::string, json>> controls;
    for (const char* key : {"tracker_list", "connect", "publish", "settings", "finish_review", "filter"})
        controls.emplace_back(key, notes.value(key, json()));
    for (const json& button : notes["summary_bar"].value("columns", json::array()))
        controls.emplace_back("decision button", button);
    int judged = 0;
    for (const auto& [name, rect] : controls) {
        if (!rect.is_array()) continue;
        EXPECT_LE(rect[2].get<double>(), column[2].get<double>())
            << name << " " << rect.dump() << " past " << column.dump();
        ++judged;
    }
    EXPECT_GE(judged, 6) << notes.dump();
}

// The panel dragged as narrow as it goes (180 px), in the three themes:
// every row in view and every Review Notes card still names its shot,
// department and version, so no two of them read alike; rows draw what they
// say they drew, a name's two lines keep a blank row between them, and the
// Review Notes tab's controls stay inside the column.
TEST(TwoLineNamesEndToEnd, InTheNarrowestPanelRowsAndCardsTellEveryShotDepartmentAndVersion) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "two_line_names.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            const std::vector<std::string> dailies = Dailies();
            ASSERT_NO_FATAL_FAILURE(testsupport::LoadSampleCopiesNamed(look, dailies));
            AskOk(look.player, {{"cmd", "playlist-play"}, {"index", 1}});
            AskOk(look.player, {{"cmd", "pause"}});
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            ASSERT_TRUE(testsupport::DragTheMediaColumnTo(look.player, 60)) << DockNode(Status(look.player), 1).dump();
            testsupport::PointerToInWindow(look.player, look.width - 2, look.height - 2);
            json rows;
            ASSERT_TRUE(WaitFor(
                [&] {
                    const json status = Status(look.player);
                    rows = status["playlist_ui"]["views"][0]["rows"];
                    const json column = DockNode(status, 2).value("rect", json());
                    return column.is_array() && column[2].get<double>() - column[0].get<double>() <= 200.0 &&
                           rows.size() == dailies.size() && rows[1].value("playing", false) &&
                           !rows[1].value("title_shown", "").empty();
                },
                30s))
                << rows.dump() << DockNode(Status(look.player), 2).dump();
            // The footer's RAM figure, on a row of its own here, stops (cut with "…") at the column's edge.
            const json footer = Status(look.player)["playlist_ui"]["views"][0]["footer"];
            ASSERT_TRUE(footer.is_object() && footer["box"].is_array() && footer["ram_fit"].is_array())
                << footer.dump();
            EXPECT_LE(footer["ram_fit"][2].get<double>(), footer["box"][2].get<double>() + 0.5) << footer.dump();
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
                ASSERT_NO_FATAL_FAILURE(ExpectRowsInViewApart(look, *window, look.size + "_" + theme));
            }
            json notes;
            ASSERT_TRUE(WaitFor(
                [&] {
                    notes = Status(look.player)["review_notes_ui"];
                    const json cards = notes.value("cards", json());
                    if (notes.value("shown", false) && cards.is_array() && cards.size() == dailies.size()) return true;
                    ClickMiddleOf(*window, notes.value("tab", json()));
                    return false;
                },
                30s))
                << notes.dump();
            testsupport::PointerToInWindow(look.player, look.width - 2, look.height - 2);
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
                ASSERT_NO_FATAL_FAILURE(ExpectCardsApart(look, *window, dailies, look.size + "_" + theme));
                ASSERT_NO_FATAL_FAILURE(ExpectNotesControlsInColumn(look.player));
            }
        });
}

// The Essential shots list's record as last drawn.
json EssentialShots(PlayerProcess& player) {
    return Status(player).value("/ui_level_ui/essential/shots"_json_pointer, json());
}

// The Essential "Shots to review" in the narrowest panel, read from the
// screen in the three themes: each card in view names its shot and
// department, where its version chip left "sq…" beside it; the filters'
// labels stand whole inside their own buttons, and the list's count whole.
TEST(TwoLineNamesEndToEnd, InTheNarrowestPanelEssentialCardsTellEveryShotDepartmentAndVersion) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "two_line_names.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            const std::vector<std::string> dailies = Dailies();
            ASSERT_NO_FATAL_FAILURE(testsupport::LoadSampleCopiesNamed(look, dailies));
            AskOk(look.player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            AskOk(look.player, {{"cmd", "playlist-play"}, {"index", 0}});
            AskOk(look.player, {{"cmd", "pause"}});
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            ASSERT_TRUE(WaitFor([&] { return EssentialShots(look.player).value("shown", 0) == 24; }, 30s))
                << EssentialShots(look.player).dump();
            ASSERT_TRUE(testsupport::DragTheMediaColumnTo(look.player, 60)) << DockNode(Status(look.player), 1).dump();
            testsupport::PointerToInWindow(look.player, look.width - 2, look.height - 2);
            json shots;
            ASSERT_TRUE(WaitFor(
                [&] {
                    shots = EssentialShots(look.player);
                    const json list = shots.value("list", json());
                    return list.is_array() && list[2].get<double>() - list[0].get<double>() <= 200.0;
                },
                30s))
                << shots.dump();
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(theme);
                AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
                shots = EssentialShots(look.player);
                testsupport::KeepScreenGrab(look.work, "narrowest_essential_" + look.size + "_" + theme);
                const json& list = shots["list"];
                int read = 0;
                for (std::size_t i = 0; i < dailies.size(); ++i) {
                    const json& card = shots["cards"][i];
                    if (!card.is_array() || card[1].get<double>() < list[1].get<double>() ||
                        card[3].get<double>() > list[3].get<double>())
                        continue;
                    const std::string text = testsupport::ReadScreenText(look.work, DisplayBoxOf(*window, card));
                    const std::string& name = dailies[i];
                    for (const std::string& part : {name.substr(6, 5), DepartmentOf(name)})
                        EXPECT_TRUE(testsupport::ReadsPart(text, part)) << name << " reads \"" << text << "\"";
                    ++read;
                }
                EXPECT_GE(read, 2) << shots.dump();
                // The filters apart, and the one that ran out of its button read whole inside it.
                const json& all = shots["filters"][0];
                const json& review_rect = shots["filters"][1];
                EXPECT_TRUE(all[2].get<double>() <= review_rect[0].get<double>() ||
                            all[3].get<double>() <= review_rect[1].get<double>())
                    << shots["filters"].dump();
                const std::string review = testsupport::ReadScreenText(look.work, DisplayBoxOf(*window, review_rect));
                EXPECT_TRUE(testsupport::ReadsPart(review, "To review (24)")) << review;
                const json& head = shots["head"];
                const testsupport::Box count_line{
                    window->x + static_cast<int>(list[0].get<double>()),
                    window->y + static_cast<int>(head[1].get<double>()),
                    static_cast<int>(list[2].get<double>() - list[0].get<double>()),
                    static_cast<int>(shots["filters"][0][1].get<double>() - head[1].get<double>())};
                const std::string count = testsupport::ReadScreenText(look.work, count_line);
                EXPECT_TRUE(testsupport::ReadsPart(count, "1 / 24")) << count;
            }
        });
}

// Whether a one-pixel column holds ink: a pixel far from the column's top pixel (the bar's ground).
bool ColumnDiffers(const testsupport::Rgb8Picture& screen, int x, int top, int bottom) {
    const Rgb ground = testsupport::ScreenPixelAt(screen, x, top);
    for (int y = top; y < bottom; ++y) {
        const Rgb c = testsupport::ScreenPixelAt(screen, x, y);
        if (std::abs(c[0] - ground[0]) + std::abs(c[1] - ground[1]) + std::abs(c[2] - ground[2]) >= 120) return true;
    }
    return false;
}

// The panel's title in the narrowest panel, the pointer over the panel so
// that its menu button shows: the title stops, cut with "…", short of the
// button, where it ran on under the button and the pin ("Media & Se" on
// either side of the "…" button).
TEST(TwoLineNamesEndToEnd, InTheNarrowestPanelTheTitleStopsShortOfItsButtons) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "two_line_names.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            ASSERT_TRUE(testsupport::DragTheMediaColumnTo(look.player, 60)) << DockNode(Status(look.player), 1).dump();
            json chip;
            ASSERT_TRUE(WaitFor(
                [&] {
                    testsupport::PointerToInWindow(look.player, 40, look.height / 2);
                    chip = Status(look.player)["density_ui"].value("chip", json());
                    return chip.is_object() && chip.value("window", "") == "Media & Session";
                },
                30s))
                << Status(look.player)["density_ui"].dump();
            ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
            testsupport::Rgb8Picture screen;
            ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
            testsupport::KeepScreenGrab(look.work, "narrowest_title_" + look.size);
            const json& rect = chip["rect"];
            const int chip_left = window->x + static_cast<int>(rect[0].get<double>());
            const int top = window->y + static_cast<int>(rect[1].get<double>()) + 2;
            const int bottom = window->y + static_cast<int>(rect[3].get<double>()) - 2;
            // The ink left of the button, from the panel's left edge.
            int ink_right = -1;
            for (int x = window->x + 4; x < chip_left; ++x)
                if (ColumnDiffers(screen, x, top, bottom)) ink_right = x;
            EXPECT_LE(ink_right, chip_left - 3) << "the title runs on under the panel's menu button";
            const json title = Status(look.player)["density_ui"]["titles"].value("Media & Session", json());
            ASSERT_TRUE(title.is_object()) << Status(look.player)["density_ui"].dump();
            const std::string shown = title.value("shown", "");
            const std::size_t mark = shown.find("\xE2\x80\xA6");
            ASSERT_NE(mark, std::string::npos) << shown;
            EXPECT_GE(mark, 2u) << shown;
            EXPECT_EQ(std::string("Media & Session").rfind(shown.substr(0, mark), 0), 0u) << shown;
            // Its ink is on screen: the title the panel reports is drawn.
            EXPECT_GE(ink_right, window->x + static_cast<int>(title["rect"][2].get<double>()) - 3) << shown;
        });
}

// A card's drawing thumbnail in the narrowest panel: it is made as narrow as
// the column, so its badge and its frame caption are cut by their own rules
// (with "…") instead of by the column's edge, which left "A sq010_sh010_plate_v0"
// and "frame 1001 · 00:00:41:1".
TEST(TwoLineNamesEndToEnd, InTheNarrowestPanelADrawingsThumbnailIsSeenWhole) {
    testsupport::AtEachScreenSize(
        "two_line_names.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            const fs::path folder = look.work / ("drawn_" + look.size);
            fs::create_directories(folder);
            json rows = json::array();
            for (const char* name : {"sq010_sh010_plate_v001", "sq010_sh010_comp_v001"}) {
                const fs::path file = folder / (std::string(name) + ".mp4");
                fs::copy_file(look.clip, file, fs::copy_options::overwrite_existing);
                const json line = {{"type", 0},
                                   {"color", {1.0, 1.0, 0.0, 1.0}},
                                   {"size", 4.0},
                                   {"points", json::array({{{"x", 0.2}, {"y", 0.3}}, {{"x", 0.7}, {"y", 0.6}}})}};
                rows.push_back({{"path", file.string()},
                                {"is_video", true},
                                {"annotations", {{"0", {{"strokes", json::array({line})}}}}}});
            }
            testsupport::WriteWholeFile(folder / "drawn.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
            AskOk(look.player, {{"cmd", "load-playlist"}, {"path", (folder / "drawn.qjl").string()}});
            AskOk(look.player, {{"cmd", "pause"}});
            const std::optional<testsupport::Box> window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            ASSERT_TRUE(testsupport::DragTheMediaColumnTo(look.player, 60)) << DockNode(Status(look.player), 1).dump();
            json notes, column;
            ASSERT_TRUE(WaitFor(
                [&] {
                    const json status = Status(look.player);
                    notes = status["review_notes_ui"];
                    column = DockNode(status, 2).value("rect", json());
                    const json cards = notes.value("cards", json());
                    if (!notes.value("shown", false)) {
                        ClickMiddleOf(*window, notes.value("tab", json()));
                        return false;
                    }
                    if (cards.is_array() && !cards.empty() && cards[0]["paints"].is_array() &&
                        !cards[0]["paints"].empty())
                        return column.is_array() && column[2].get<double>() - column[0].get<double>() <= 200.0;
                    // The card's thumbnails sit below the tracker controls: scrolled into view as a user would.
                    const json list = notes.value("list", json());
                    if (list.is_array() && list.size() == 4) {
                        testsupport::PointerToInWindow(
                            look.player, static_cast<int>((list[0].get<double>() + list[2].get<double>()) / 2),
                            static_cast<int>((list[1].get<double>() + list[3].get<double>()) / 2));
                        testsupport::RunProgram({"xdotool", "click", "5"});
                        testsupport::WaitForDrawnFrames(look.player, 2);
                    }
                    return false;
                },
                30s))
                << notes.dump();
            testsupport::PointerToInWindow(look.player, look.width - 2, look.height - 2);
            for (const char* theme : {"dark", "light", "neon"}) {
                AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
                testsupport::KeepScreenGrab(look.work, "narrowest_drawing_" + look.size + "_" + theme);
            }
            // The card's header spans the column the gallery scrolls in.
            const json card = Status(look.player)["review_notes_ui"]["cards"][0];
            const json thumb = card["paints"][0], inner = card["header"];
            ASSERT_TRUE(thumb.is_array() && thumb.size() == 4 && inner.is_array() && inner.size() == 4) << card.dump();
            EXPECT_LE(thumb[2].get<double>(), inner[2].get<double>() + 0.5)
                << "the thumbnail " << thumb.dump() << " runs past the card's column " << inner.dump();
            EXPECT_GT(thumb[2].get<double>() - thumb[0].get<double>(), 60.0) << thumb.dump();
        });
}

}  // namespace two_line_names_end_to_end
