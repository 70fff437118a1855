// Words a reviewer reads the same wherever they stand, read off the screen:
// a Review Notes card's pill names its decision as the rows' pills and the
// decision buttons do ("Pending", never a badge's "PENDING"), at 1280x720 and
// 1920x1080 in each theme; and File > Quit shows the chord that quits the
// player, which then quits it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

// Named: the suites are compiled together, and other files' helpers share these names.
namespace decision_words {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

json Status(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}}); }

// The cards of the Review Notes tab, the tab opened by a click when it is not.
json ShownCards(PlayerProcess& player) {
    json cards;
    const bool shown = WaitFor(
        [&] {
            const json notes = Status(player)["review_notes_ui"];
            cards = notes.value("cards", json());
            if (notes.value("shown", false) && cards.is_array() && cards.size() == 4 && cards[0]["pill"].is_array())
                return true;
            const json tab = notes.value("tab", json());
            if (tab.is_array())
                testsupport::HoverAndClickInWindow(player,
                                                   static_cast<int>((tab[0].get<double>() + tab[2].get<double>()) / 2),
                                                   static_cast<int>((tab[1].get<double>() + tab[3].get<double>()) / 2));
            return false;
        },
        30s);
    return shown ? cards : json();
}

// What tesseract reads on each card's pill that lies wholly in the window.
std::vector<std::string> PillWords(testsupport::ScreenSizeLook& look, const json& cards) {
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    std::vector<std::string> words;
    for (const json& card : cards) {
        const json& pill = card["pill"];
        if (!pill.is_array() || pill[1].get<double>() < 0 || pill[3].get<double>() > window->h) continue;
        const testsupport::Box box{window->x + static_cast<int>(pill[0].get<double>()),
                                   window->y + static_cast<int>(pill[1].get<double>()),
                                   static_cast<int>(pill[2].get<double>() - pill[0].get<double>()),
                                   static_cast<int>(pill[3].get<double>() - pill[1].get<double>())};
        words.push_back(testsupport::ReadScreenText(look.work, box));
    }
    return words;
}

TEST(DecisionWordsEndToEnd, NotesCardPillsNameTheDecisionAsThePillsOfTheRowsDo) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "decision_words.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool", "tesseract"},
        [](testsupport::ScreenSizeLook& look) {
            ASSERT_NO_FATAL_FAILURE(testsupport::LoadSampleCopiesNamed(
                look,
                {"sq010_sh010_comp_v001", "sq010_sh010_plate_v001", "sq010_sh020_comp_v001", "sq010_sh020_lgt_v002"}));
            ASSERT_TRUE(ShownCards(look.player).is_array());
            // Wide enough for the pill with its words beside each card's name.
            ASSERT_TRUE(testsupport::DragTheMediaColumnTo(look.player, look.width / 2))
                << Status(look.player)["density_ui"]["dock"].dump();
            for (const char* theme : {"dark", "light", "neon"}) {
                SCOPED_TRACE(std::string(theme) + " " + look.size);
                AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
                ASSERT_TRUE(testsupport::WaitForDrawnFrames(look.player, 3));
                const json cards = ShownCards(look.player);
                ASSERT_TRUE(cards.is_array());
                testsupport::KeepScreenGrab(look.work, std::string("notes_pills_") + theme + "_" + look.size);
                const std::vector<std::string> words = PillWords(look, cards);
                ASSERT_FALSE(words.empty()) << "no card's pill in view: " << cards.dump();
                for (const std::string& read : words) {
                    EXPECT_EQ(read.find("PENDING"), std::string::npos) << "a badge's capitals on a card: " << read;
                    EXPECT_NE(read.find("Pending"), std::string::npos) << "the pill reads \"" << read << "\"";
                }
            }
        });
}

TEST(DecisionWordsEndToEnd, FileQuitShowsTheChordThatQuits) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    if (testsupport::RunProgram({"sh", "-c", "command -v tesseract >/dev/null && command -v xdotool >/dev/null"}) != 0)
        SKIP_MISSING() << "needs tesseract and xdotool";
    testsupport::TempDir dir;
    std::unique_ptr<PlayerProcess> started = testsupport::StartPlayerWithSettings(dir.Path(), json::object());
    PlayerProcess& player = *started;
    testsupport::FillTheScreen(player);
    json file;
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 1);
            return (file = Status(player).value("/menu_bar/items/File/rect"_json_pointer, json())).is_array();
        },
        30s));
    std::string menu;
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::HoverAndClickInWindow(player,
                                               static_cast<int>((file[0].get<double>() + file[2].get<double>()) / 2),
                                               static_cast<int>((file[1].get<double>() + file[3].get<double>()) / 2));
            testsupport::WaitForDrawnFrames(player, 3);
            menu = testsupport::ReadScreenText(
                dir.Path(), testsupport::WindowPart(static_cast<int>(file[0].get<double>()) + 560, 720));
            return menu.find("Quit") != std::string::npos;
        },
        30s))
        << menu;
    testsupport::KeepScreenGrab(dir.Path(), "file_menu_quit");
    // Tesseract reads the small "l" as "i" at times: the key is what tells.
    EXPECT_NE(menu.find("+Q"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("F4"), std::string::npos) << "the window manager's close: " << menu;
    ASSERT_TRUE(testsupport::TapKey(player, "Escape"));
    testsupport::PressChord(player, "ctrl+q");  // its frames after the chord may never come: the player quits
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

}  // namespace decision_words
