// Row cards arriving while the player is paused, in a playlist longer than
// the list shows: the cards of rows out of view reach their rows between
// frames (the loop takes them in its wait without drawing for them), and the
// list scrolled down to the last rows draws them. Rows of several shots whose
// names are too long for the panel take two lines and keep, when cut, the
// word where each parts from the others, and their versions. A linear picture's card reads its
// pixels as linear light before the row was ever shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
namespace fs = std::filesystem;

constexpr int kRows = 40;
constexpr const char* kPublished = "[Thumbs] card published for ";

// The paths whose cards the main loop has placed, from the verbose log.
std::set<std::string> PublishedCards(const std::string& log) {
    std::set<std::string> paths;
    for (size_t at = log.find(kPublished); at != std::string::npos; at = log.find(kPublished, at + 1)) {
        const size_t start = at + std::char_traits<char>::length(kPublished);
        paths.insert(log.substr(start, log.find('\n', start) - start));
    }
    return paths;
}

json PlaylistView(testsupport::PlayerProcess& player) {
    const json views = testsupport::AskOk(player, {{"cmd", "status"}})["playlist_ui"]["views"];
    return views.empty() ? json::object() : views[0];
}

// A one-second clip every row of these cases links to.
std::string RowCardsClip() {
    return testsupport::SharedSample(
        "row_cards_clip.mp4", testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=320x180:r=24:d=1", "-c:v",
                                                         "mpeg4", "-q:v", "10", testsupport::kSampleOut}));
}

// The player's arguments: the automation port, then `rows` rows, each a link
// (or, where links cannot be made, a copy) of the clip.
std::vector<std::string> ClipRowArguments(const fs::path& dir, const std::string& clip, int rows, uint16_t port) {
    std::vector<std::string> arguments = {"--ipc-port", std::to_string(port)};
    for (int row = 0; row < rows; ++row) {
        const fs::path link = dir / ("shot" + std::to_string(100 + row) + ".mp4");
        std::error_code linked;
        fs::create_hard_link(clip, link, linked);
        if (linked) fs::copy_file(clip, link);
        arguments.push_back(link.string());
    }
    return arguments;
}

TEST(RowCardsEndToEnd, CardsOfRowsOutOfViewLandWhilePausedAndShowWhenScrolledTo) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string clip = RowCardsClip();
    ASSERT_FALSE(clip.empty());
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    std::vector<std::string> arguments = ClipRowArguments(dir.Path(), clip, kRows, port);
    testsupport::PlayerProcess player(dir.Path(), arguments, {"DOVRANEPLAYER_VERBOSE=1"});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "pause"}});

    json view;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (view = PlaylistView(player))["rows"].size() == kRows; }, 60s))
        << view.dump();
    const json& last_row = view["rows"][kRows - 1];
    const json& list_box = view["rows"][0]["box"];
    ASSERT_GT(last_row["box"][1].get<double>(), 720.0) << "the last rows start out of view: " << view.dump();

    std::set<std::string> published;
    ASSERT_TRUE(testsupport::WaitFor([&] { return (published = PublishedCards(player.Log())).size() == kRows; }, 120s))
        << published.size() << " cards\n"
        << player.Log();

    // Wheel steps over the list until its last row is drawn.
    const double x = (list_box[0].get<double>() + list_box[2].get<double>()) / 2.0;
    const double y = list_box[1].get<double>() + 10.0;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            testsupport::AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"wheel", -20}});
            view = PlaylistView(player);
            const json& box = view["rows"][kRows - 1]["box"];
            return box[3].get<double>() < 720.0;
        },
        30s))
        << view.dump();
    testsupport::AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    EXPECT_EQ(PublishedCards(player.Log()).size(), static_cast<size_t>(kRows)) << "no card is asked again";
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A card shows its clip's middle frame until the pointer scrubs it; the
// current row's card follows the playhead instead.
TEST(RowCardsEndToEnd, TheCurrentRowsCardFollowsThePlayhead) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string clip = RowCardsClip();
    ASSERT_FALSE(clip.empty());
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), ClipRowArguments(dir.Path(), clip, 2, port));
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "pause"}});
    testsupport::PointerToWindowShare(player, 0.55, 0.9);  // off the list: no card is scrubbed
    const auto card_frames = [&](int current, int other, json& view) {
        view = PlaylistView(player);
        const json rows = view.value("rows", json::array());
        return rows.size() == 2 && rows[0].value("thumb_frame", -1) == current &&
               rows[1].value("thumb_frame", -1) == other;
    };
    json view;
    EXPECT_TRUE(testsupport::WaitFor([&] { return card_frames(0, 12, view); }, 60s)) << view.dump();
    testsupport::AskOk(player, {{"cmd", "seek"}, {"frame", 18}});
    EXPECT_TRUE(testsupport::WaitFor([&] { return card_frames(18, 12, view); }, 30s)) << view.dump();
}

TEST(RowCardsEndToEnd, LongNamesKeepTheShotThatTellsThemApartAndTheirVersions) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string clip = RowCardsClip();
    ASSERT_FALSE(clip.empty());
    const std::vector<std::string> names = {"sq010_sh010_comp_precomp_v001", "sq010_sh010_comp_precomp_v002",
                                            "sq010_sh020_lighting_key_v003"};
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    std::vector<std::string> arguments = {"--ipc-port", std::to_string(port)};
    for (const std::string& name : names) {
        const fs::path link = dir / (name + ".mp4");
        std::error_code linked;
        fs::create_hard_link(clip, link, linked);
        if (linked) fs::copy_file(clip, link);
        arguments.push_back(link.string());
    }
    testsupport::PlayerProcess player(dir.Path(), arguments);
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "pause"}});

    json rows;
    const auto all_drawn = [&] {
        rows = PlaylistView(player)["rows"];
        if (rows.size() != names.size()) return false;
        for (const json& row : rows)
            if (row.value("title_shown", "").empty()) return false;
        return true;
    };
    ASSERT_TRUE(testsupport::WaitFor(all_drawn, 60s)) << rows.dump();
    const auto ends_with = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // Too long for one line of the default panel, each name takes two, cut
    // (when at all) to the word where it parts from the others.
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string shown = rows[i].value("title_shown", "");
        const std::size_t line_break = shown.find('\n');
        EXPECT_NE(line_break, std::string::npos) << shown;
        if (line_break != std::string::npos) shown.erase(line_break, 1);
        EXPECT_TRUE(ends_with(shown, names[i].substr(names[i].size() - 4))) << shown;
        EXPECT_NE(shown.find(names[i].substr(6, 5)), std::string::npos) << shown;
    }
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

// A mid grey as linear light in an EXR and as display values in a PNG: the
// row never shown yet has no decoded picture to guess its colour space from,
// and its card must still show the same grey as the PNG's.
TEST(RowCardsEndToEnd, ALinearPicturesCardShowsItsGreyBeforeTheRowIsShown) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const fs::path exr = dir / "grey.exr", png = dir / "grey.png";
    ASSERT_EQ(testsupport::RunProgram({"oiiotool", "--pattern", "constant:color=0.18,0.18,0.18", "320x180", "3", "-d",
                                       "half", "-o", exr.string()}),
              0);
    ASSERT_EQ(testsupport::RunProgram(
                  {"oiiotool", exr.string(), "--colorconvert", "linear", "sRGB", "-d", "uint8", "-o", png.string()}),
              0);
    const std::array<int, 3> grey = testsupport::OiiotoolFirstPixel(png, {}, dir.Path());
    ASSERT_GT(grey[0], 100) << "0.18 as display values is about 118";
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {png.string(), exr.string(), "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    testsupport::AskOk(player, {{"cmd", "pause"}});

    // The grey pixels inside each drawn row's rectangle, PNG's row first.
    std::vector<int> counts;
    const auto both_cards_grey = [&] {
        counts.clear();
        const json rows = testsupport::AskOk(player, {{"cmd", "status"}})
                              .value("/review_notes_ui/playlist_rows"_json_pointer, json::array());
        const auto window = testsupport::WindowBox();
        testsupport::Rgb8Picture screen;
        if (rows.size() != 2 || !window || !testsupport::GrabScreen(dir.Path(), screen)) return false;
        for (const json& row : rows) {
            const json& r = row["rect"];
            counts.push_back(testsupport::CountPixelsNearIn(screen, window->x + r[0].get<int>(),
                                                            window->y + r[1].get<int>(), window->x + r[2].get<int>(),
                                                            window->y + r[3].get<int>(), grey, 12));
        }
        return counts[0] >= 1000 && counts[1] >= 1000;
    };
    EXPECT_TRUE(testsupport::WaitFor(both_cards_grey, 30s)) << ::testing::PrintToString(counts);
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}}).value("/playback/currentPlaylistIdx"_json_pointer, -1), 0)
        << "the EXR's row was never shown";
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
