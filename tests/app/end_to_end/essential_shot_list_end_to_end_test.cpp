// The Essential level's "Shots to review" keeps the shot on screen in sight:
// with 25 rows, putting the last one on screen scrolls the list down to its
// card, and going back to the first scrolls it up again. At 1280x720 and at
// 1920x1080.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/app/end_to_end/each_screen_size.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Builds a playlist of 25 links to one short grey clip, plays its last and then its first row, and
// checks from the rectangles in the player's status that the list follows. ShotList asks for the
// current layout, CardInSight measures one card against the list, and the test polls the two
// together because scrolling takes time. AtEachScreenSize runs the whole sequence once for each
// screen size, with files kept in a folder named after that size.
json ShotList(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}}).value("/ui_level_ui/essential/shots"_json_pointer, json());
}

// Whether row `row`'s card lies wholly inside the list's rectangle.
bool CardInSight(const json& shots, int row) {
    // A null status or a row past the last card counts as out of sight, so a caller's poll just
    // tries again.
    if (!shots.is_object() || !shots["list"].is_array() || !shots["cards"].is_array() ||
        row >= static_cast<int>(shots["cards"].size()))
        return false;
    const json& list = shots["list"];
    const json& card = shots["cards"][static_cast<std::size_t>(row)];
    // Only top and bottom are compared, with half a pixel of slack for rounding: in a list from
    // 100 to 500, a card from 420 to 500.4 is in sight and one ending at 501 is not.
    return card.is_array() && card[1].get<double>() >= list[1].get<double>() - 0.5 &&
           card[3].get<double>() <= list[3].get<double>() + 0.5;
}

TEST(EssentialShotListEndToEnd, TheListScrollsToTheShotOnScreen) {
    testsupport::AtEachScreenSize(
        "shot_list_grey.mp4", "color=c=0x505050:s=160x90:r=24:d=1", {}, [](testsupport::ScreenSizeLook& look) {
            testsupport::PlayerProcess& player = look.player;
            const std::filesystem::path folder = look.work / look.size / "rows";
            std::filesystem::create_directories(folder);
            constexpr int kRows = 25;
            json rows = json::array();
            for (int i = 1; i <= kRows; ++i) {
                // Padded to three digits, 010 for the first row and 250 for the last, so name
                // order equals row order.
                const std::string number = (i < 10 ? "0" : "") + std::to_string(i * 10);
                const std::filesystem::path path = folder / ("sq010_sh" + number + "_comp_v001.mp4");
                std::error_code linked;
                // The error_code form reports a failed link, as between two file systems, without
                // throwing, and the copy then takes over.
                std::filesystem::create_hard_link(look.clip, path, linked);
                if (linked) std::filesystem::copy_file(look.clip, path);
                rows.push_back({{"path", path.string()}, {"is_video", true}});
            }
            const std::filesystem::path day = folder / "day.qjl";
            testsupport::WriteWholeFile(day, json{{"current_idx", 0}, {"playlist", rows}}.dump());
            testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", day.string()}});
            testsupport::AskOk(player, {{"cmd", "set-ui-level"}, {"value", "essential"}});
            json shots;
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    shots = ShotList(player);
                    return shots.is_object() && shots.value("shown", 0) == kRows && CardInSight(shots, 0);
                },
                30s))
                << shots.dump();
            // Were the last card visible already, the loop below would pass without any scrolling.
            ASSERT_FALSE(CardInSight(shots, kRows - 1)) << "the list is too tall to show what it must scroll to";

            // The last row goes first: the first card is in sight at the start, so its turn proves
            // something only after the list has moved down.
            for (const int row : {kRows - 1, 0}) {
                testsupport::AskOk(player, {{"cmd", "playlist-play"}, {"index", row}});
                EXPECT_TRUE(testsupport::WaitFor([&] { return CardInSight(shots = ShotList(player), row); }, 20s))
                    << "row " << row + 1 << " of " << kRows << " on screen, its card out of sight: " << shots.dump();
                testsupport::KeepScreenGrab(look.work, "shot_list_row" + std::to_string(row + 1) + "_" + look.size);
            }
        });
}

}  // namespace
