// Names in Cyrillic, Greek and Japanese as a reviewer sees them in the media
// panel: each shows as letters, the Japanese ones from an installed face the
// interface did not load at start, and a name mixing scripts reads as one
// size in every theme. The window fills the test display
// (DOVRANE_SCREEN_SIZE=1920x1080 for the larger look).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

const std::vector<std::string> kNames = {"Съёмка_010_v001.mp4", "Καλημέρα_020_v002.mp4",
                                         "日本語のショット_030_v003.mp4"};

int RowsShown(const json& status) {
    int shown = 0;
    for (const json& row : status["review_notes_ui"].value("playlist_rows", json::array()))
        shown += row.value("in_view", false) ? 1 : 0;
    return shown;
}

// The test display's size, "1280x720" (xdpyinfo's dimensions).
std::string DisplaySize() {
    const std::string info = testsupport::ShellOutput("xdpyinfo | grep dimensions");
    const std::size_t at = info.find_first_of("0123456789");
    return at == std::string::npos ? "" : info.substr(at, info.find(' ', at) - at);
}

// Starts the player on a playlist of the named clips (each made from
// `recipe`) and fills the display with its window.
uint16_t StartOnClips(testsupport::TempDir& dir, const std::vector<std::string>& names, const std::string& sample,
                      const std::vector<std::string>& recipe, std::optional<PlayerProcess>& player) {
    json rows = json::array();
    for (const std::string& name : names) {
        if (!testsupport::CopySharedSample(sample, recipe, dir / name)) return 0;
        rows.push_back({{"path", (dir / name).string()}, {"is_video", true}});
    }
    testsupport::WriteWholeFile(dir / "scripts.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    player.emplace(dir.Path(), std::vector<std::string>{"--ipc-port", std::to_string(port)});
    if (!player->Connect(port, 60s)) return 0;
    AskOk(*player, {{"cmd", "load-playlist"}, {"path", (dir / "scripts.qjl").string()}});
    const std::string size = DisplaySize();
    AskOk(*player, {{"cmd", "set-window-size"},
                    {"width", std::stoi(size)},
                    {"height", std::stoi(size.substr(size.find('x') + 1))}});
    return port;
}

// Waits until every row is drawn and the frames since draw no box.
bool EveryRowDrawnWithoutBoxes(PlayerProcess& player, std::size_t rows, json& status) {
    return WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 2);
            status = AskOk(player, {{"cmd", "status"}});
            return RowsShown(status) == static_cast<int>(rows) && status["glyph_boxes"].empty();
        },
        60s);
}

struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    int Height() const { return bottom - top + 1; }
};

// The letters of a row's name line, left to right, each the box of a run of
// inked columns: the name is the top line right of the thumbnail (the columns
// of the row's left half inked over a third of its height, when the thumbnail
// stands apart from the row), inside the row's rounded border, and ink is what stands
// apart from the row's background, sampled inside its top right corner.
std::vector<InkBox> NameLetters(const testsupport::Rgb8Picture& screen, const testsupport::Box& row) {
    const int x0 = row.x + 12, y0 = row.y + 3, x1 = row.x + row.w - 12, y1 = row.y + row.h - 4;
    const std::array<int, 3> ground = testsupport::ScreenPixelAt(screen, x1, y0 + 2);
    const auto ink = [&](int x, int y) {
        const std::array<int, 3> c = testsupport::ScreenPixelAt(screen, x, y);
        return std::abs(c[0] - ground[0]) + std::abs(c[1] - ground[1]) + std::abs(c[2] - ground[2]) > 100;
    };
    int name_left = x0;
    for (int x = x0; x < row.x + row.w / 2; ++x) {
        int inked = 0;
        for (int y = y0; y < y1; ++y) inked += ink(x, y) ? 1 : 0;
        if (inked * 3 > y1 - y0) name_left = x + 1;
    }
    int top = -1, bottom = -1;
    for (int y = y0; y < y1 && (top < 0 || bottom < 0); ++y) {
        bool any = false;
        for (int x = name_left; x < x1 && !any; ++x) any = ink(x, y);
        if (any && top < 0) top = y;
        if (!any && top >= 0) bottom = y - 1;
    }
    std::vector<InkBox> letters;
    if (top < 0 || bottom < 0) return letters;
    for (int x = name_left; x < x1; ++x) {
        int first = -1, last = -1;
        for (int y = top; y <= bottom; ++y)
            if (ink(x, y)) first = first < 0 ? y : first, last = y;
        if (first < 0) continue;
        if (letters.empty() || letters.back().right != x - 1) letters.push_back({x, first, x, last});
        InkBox& letter = letters.back();
        letter.right = x;
        letter.top = std::min(letter.top, first);
        letter.bottom = std::max(letter.bottom, last);
    }
    return letters;
}

}  // namespace

TEST(ScriptLettersEndToEnd, CyrillicGreekAndJapaneseNamesShowAsLettersAtBothSizes) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    if (testsupport::ShellOutput("fc-list ':charset=65e5' file").empty())
        SKIP_MISSING() << "needs a face that holds Japanese (fonts-noto-cjk)";
    testsupport::TempDir dir;
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut});
    std::optional<PlayerProcess> started;
    ASSERT_NE(StartOnClips(dir, kNames, "default_window_clip.mp4", recipe, started), 0)
        << (started ? started->Log() : "");
    PlayerProcess& player = *started;
    const std::string size = DisplaySize();
    json status;
    // Every name drawn, and the frames after the new characters came in draw no box.
    ASSERT_TRUE(EveryRowDrawnWithoutBoxes(player, kNames.size(), status))
        << status["glyph_boxes"].dump() << " " << status["review_notes_ui"].dump();
    testsupport::KeepScreenGrab(dir.Path(), "script_letters_" + size);
    const std::string log = player.Log();
    EXPECT_NE(log.find("characters added from"), std::string::npos) << log;
    EXPECT_EQ(log.find("missing glyph U+"), std::string::npos) << log;
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}

// "Ж日Ж日 v001": the ideographs stand over the Cyrillic capitals as 日 stands over
// the CJK face's own H (its capitals are sized to the interface face's), in
// each theme. The clip is black so that its thumbnail is one block.
TEST(ScriptLettersEndToEnd, ANameMixingScriptsReadsAsOneSizeInEveryTheme) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    if (testsupport::ShellOutput("fc-list ':charset=65e5' file").empty())
        SKIP_MISSING() << "needs a face that holds Japanese (fonts-noto-cjk)";
    testsupport::TempDir dir;
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "color=c=black:s=160x90:r=24:d=1", "-c:v", "libx264",
                                   "-pix_fmt", "yuv420p", testsupport::kSampleOut});
    std::optional<PlayerProcess> player;
    ASSERT_NE(
        StartOnClips(dir, {"\xD0\x96\xE6\x97\xA5\xD0\x96\xE6\x97\xA5 v001.mp4"}, "black_clip.mp4", recipe, player), 0)
        << (player ? player->Log() : "");
    const std::string size = DisplaySize();
    for (const std::string theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme + " at " + size);
        AskOk(*player, {{"cmd", "set-theme"}, {"value", theme}});
        json status;
        ASSERT_TRUE(EveryRowDrawnWithoutBoxes(*player, 1, status)) << status["glyph_boxes"].dump();
        const json& r = status["review_notes_ui"]["playlist_rows"][0]["rect"];
        const std::optional<testsupport::Box> window = testsupport::WindowBox();
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(window && testsupport::GrabScreen(dir.Path(), screen));
        const testsupport::Box row{window->x + r[0].get<int>(), window->y + r[1].get<int>(),
                                   r[2].get<int>() - r[0].get<int>(), r[3].get<int>() - r[1].get<int>()};
        testsupport::KeepScreenGrab(dir.Path(), "mixed_name_" + theme + "_" + size);
        const std::vector<InkBox> letters = NameLetters(screen, row);
        ASSERT_GE(letters.size(), 4u) << "the name's letters apart on screen in the row at " << row.x << "," << row.y
                                      << " " << row.w << "x" << row.h;
        const int capital = letters[0].Height();
        EXPECT_NEAR(letters[2].Height(), capital, 1);
        EXPECT_GE(capital, 8) << "a capital of the row's name";
        // 日 over H in Noto Sans CJK and Droid Sans Fallback: 1.15 and 1.20;
        // a pixel either way is the edges' antialiasing.
        for (const InkBox& ideograph : {letters[1], letters[3]}) {
            EXPECT_NEAR(ideograph.Height(), capital * 1.17, 1.5) << "an ideograph a size apart from the capitals";
            EXPECT_NEAR(ideograph.bottom, letters[0].bottom, 2) << "on one baseline";
        }
    }
    AskOk(*player, {{"cmd", "quit"}});
    EXPECT_TRUE(player->WaitForExit(30s).has_value());
}
