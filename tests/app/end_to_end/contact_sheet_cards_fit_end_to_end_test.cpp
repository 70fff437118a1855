// The contact sheet in place of the picture with a day's 25 shots, at
// 1280x720 and 1920x1080 in each theme: every card's pill, chip, grade
// button and name stay inside the card and off each other, the name keeps
// its shot, department and version whole, and on the screen nothing is
// drawn in the canvas between two cards (where a pill too wide for a narrow
// card once ran over into the next one). In the timeline panel's Contact
// Sheet tab the first row's names show above the panel's edge, and that row
// runs across the panel, with less than a column's width left on its right.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace contact_sheet_cards_fit {

using namespace std::chrono_literals;
using nlohmann::json;

struct Shot {
    std::string shot, department, version;
    std::string Name() const { return "sq010_" + shot + "_" + department + "_" + version; }
};

// sh010 to sh050, comp, plate and lgt, v001 and v002: the first 25.
std::vector<Shot> DaysShots() {
    std::vector<Shot> shots;
    for (const char* shot : {"sh010", "sh020", "sh030", "sh040", "sh050"})
        for (const char* department : {"comp", "plate", "lgt"})
            for (const char* version : {"v001", "v002"})
                if (shots.size() < 25) shots.push_back({shot, department, version});
    return shots;
}

bool IsRect(const json& r) { return r.is_array() && r.size() == 4; }
double At(const json& r, int i) { return r[static_cast<size_t>(i)].get<double>(); }

bool Inside(const json& inner, const json& outer) {
    return At(inner, 0) >= At(outer, 0) - 0.5 && At(inner, 1) >= At(outer, 1) - 0.5 &&
           At(inner, 2) <= At(outer, 2) + 0.5 && At(inner, 3) <= At(outer, 3) + 0.5;
}

bool Overlap(const json& a, const json& b) {
    return At(a, 0) < At(b, 2) && At(b, 0) < At(a, 2) && At(a, 1) < At(b, 3) && At(b, 1) < At(a, 3);
}

// The name's words as drawn: each line split at its separators and cut marks.
std::vector<std::string> ShownWords(const json& lines) {
    std::vector<std::string> words;
    for (const json& line : lines) {
        std::string text = line.get<std::string>(), word;
        for (const std::string mark : {"\xE2\x80\xA6", "\xC2\xB7"})
            for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, mark.size(), " ");
        for (const char c : text + " ") {
            if (c == '_' || c == ' ' || c == '.' || c == '-') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
    }
    return words;
}

bool Shows(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The cards drawn wholly inside the layout's rectangle.
std::vector<json> CardsInView(const json& sheet) {
    std::vector<json> cards;
    if (!sheet["layout"].is_object()) return cards;
    for (const json& card : sheet["cards"])
        if (IsRect(card["card"]) && Inside(card["card"], sheet["layout"]["rect"])) cards.push_back(card);
    return cards;
}

void ExpectPartsInsideTheirCard(const json& card, const Shot& shot) {
    SCOPED_TRACE(shot.Name() + " " + card.dump());
    std::vector<json> parts;
    for (const char* key : {"pill", "badge", "grade"})
        if (IsRect(card[key])) parts.push_back(card[key]);
    ASSERT_TRUE(card["name_rects"].is_array());
    for (const json& rect : card["name_rects"]) parts.push_back(rect);
    ASSERT_TRUE(IsRect(card["pill"]));
    ASSERT_FALSE(card["name_rects"].empty());
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(Inside(parts[i], card["card"])) << parts[i];
        for (size_t k = i + 1; k < parts.size(); ++k) EXPECT_FALSE(Overlap(parts[i], parts[k])) << parts[i] << parts[k];
    }
    const std::vector<std::string> words = ShownWords(card["name_lines"]);
    for (const std::string& word : {shot.shot, shot.department, shot.version}) EXPECT_TRUE(Shows(words, word)) << word;
}

bool Unlike(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24;
}

// Screen pixels between a card and the next one on its row that differ from
// the canvas at the top of their column: the canvas there is one colour down
// each column (a grid line is a column of its own colour).
int MarksBetween(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& left,
                 const json& right) {
    const int x0 = window.x + static_cast<int>(At(left, 2)) + 2, x1 = window.x + static_cast<int>(At(right, 0)) - 2;
    const int y0 = window.y + static_cast<int>(At(left, 1)), y1 = window.y + static_cast<int>(At(left, 3));
    int marks = 0;
    for (int x = x0; x < x1; ++x)
        for (int y = y0 + 1; y < y1; ++y)
            if (Unlike(testsupport::ScreenPixelAt(screen, x, y), testsupport::ScreenPixelAt(screen, x, y0))) ++marks;
    return marks;
}

// A click on the timeline panel's tab labelled `label`, as drawn.
bool ClickBottomTab(testsupport::PlayerProcess& player, const testsupport::Box& window, const std::string& label) {
    json rect;
    const bool drawn =
        testsupport::WaitFor([&] { return IsRect(rect = testsupport::BottomTabRect(player, label)); }, 20s);
    if (!drawn) return false;
    const int x = window.x + static_cast<int>((At(rect, 0) + At(rect, 2)) / 2);
    const int y = window.y + static_cast<int>((At(rect, 1) + At(rect, 3)) / 2);
    return testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}) == 0;
}

// The tab's first row of cards fills the canvas's width, each name's lines
// end above the canvas's foot, and the words stand out from the card on the
// screen.
void ExpectFirstRowFillsTheTabAndShowsItsNames(testsupport::PlayerProcess& player, const testsupport::Box& window,
                                               const std::filesystem::path& work) {
    ASSERT_TRUE(testsupport::AskOk(player, {{"cmd", "contact-sheet"}, {"layout_view", false}}).is_object());
    ASSERT_TRUE(ClickBottomTab(player, window, "Contact Sheet"));
    json sheet;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 2);
            sheet = testsupport::AskOk(player, {{"cmd", "status"}}).value("contact_sheet_ui", json());
            return sheet.is_object() && sheet["grid"].is_object() && !sheet["cards"].empty() &&
                   sheet["grid"].value("host", "") == "Contact Sheet 2D";
        },
        30s))
        << sheet.dump();
    testsupport::Rgb8Picture screen;
    ASSERT_TRUE(testsupport::GrabScreen(work, screen));
    const json region = sheet["grid"]["rect"];
    ASSERT_TRUE(IsRect(region)) << sheet["grid"];
    const double first_row = At(sheet["cards"][0]["card"], 1);
    double row_end = At(region, 0);
    for (const json& card : sheet["cards"]) {
        if (At(card["card"], 1) != first_row || At(card["card"], 2) > At(region, 2)) continue;
        row_end = std::max(row_end, At(card["cell"], 2));
        ASSERT_FALSE(card["name_rects"].empty()) << card;
        for (const json& line : card["name_rects"]) {
            EXPECT_LE(At(line, 3), At(region, 3)) << "name below the panel's edge " << card;
            const testsupport::Box box{
                window.x + static_cast<int>(At(line, 0)), window.y + static_cast<int>(At(line, 1)),
                static_cast<int>(At(line, 2) - At(line, 0)), static_cast<int>(At(line, 3) - At(line, 1))};
            EXPECT_GE(testsupport::WordsContrast(screen, box), 3.0) << card;
        }
    }
    const double column = sheet["grid"].value("col_w", 0.0) * sheet["grid"].value("zoom", 1.0);
    EXPECT_LT(At(region, 2) - row_end, column) << "an empty column right of the first row " << sheet["grid"];
}

TEST(ContactSheetCardsFitEndToEnd, EveryCardKeepsItsPartsAndItsNameInsideItAtBothSizesInEveryTheme) {
    const std::vector<Shot> shots = DaysShots();
    testsupport::AtEachScreenSize(
        "contact_sheet_cards_fit.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"},
        [&](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path media = look.work / (look.size + "_day");
            std::filesystem::create_directories(media);
            json rows = json::array();
            for (const Shot& shot : shots) {
                const std::filesystem::path path = media / (shot.Name() + ".mp4");
                std::filesystem::copy_file(look.clip, path, std::filesystem::copy_options::overwrite_existing);
                rows.push_back({{"path", path.string()}, {"is_video", true}});
            }
            testsupport::WriteWholeFile(media / "day.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
            testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", (media / "day.qjl").string()}});
            testsupport::AskOk(player, {{"cmd", "contact-sheet"}, {"layout_view", true}});
            const auto window = testsupport::WindowBox();
            ASSERT_TRUE(window.has_value());
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                testsupport::AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
                json sheet;
                ASSERT_TRUE(testsupport::WaitFor(
                    [&] {
                        testsupport::WaitForDrawnFrames(player, 2);
                        sheet = testsupport::AskOk(player, {{"cmd", "status"}}).value("contact_sheet_ui", json());
                        return sheet.is_object() && sheet["cards"].size() == shots.size() &&
                               CardsInView(sheet).size() >= 6;
                    },
                    60s))
                    << sheet.dump();
                testsupport::KeepScreenGrab(look.work, std::string("contact_sheet_cards_") + theme + "_" + look.size);
                testsupport::Rgb8Picture screen;
                ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
                const std::vector<json> cards = CardsInView(sheet);
                for (size_t i = 0; i < cards.size(); ++i) {
                    const int index = cards[i].value("index", -1);
                    ASSERT_TRUE(index >= 0 && index < static_cast<int>(shots.size())) << cards[i];
                    ExpectPartsInsideTheirCard(cards[i], shots[static_cast<size_t>(index)]);
                    const bool same_row =
                        i + 1 < cards.size() && At(cards[i + 1]["card"], 1) == At(cards[i]["card"], 1);
                    if (same_row) {
                        EXPECT_EQ(MarksBetween(screen, *window, cards[i]["card"], cards[i + 1]["card"]), 0)
                            << "between cards " << index << " and " << cards[i + 1].value("index", -1);
                    }
                }
            }
            ExpectFirstRowFillsTheTabAndShowsItsNames(player, *window, look.work);
            testsupport::KeepScreenGrab(look.work, "contact_sheet_tab_" + look.size);
        });
}

}  // namespace contact_sheet_cards_fit
