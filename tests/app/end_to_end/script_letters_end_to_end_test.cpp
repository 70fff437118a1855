// Names in Cyrillic, Greek and Japanese as a reviewer sees them in the media
// panel: each shows as letters, the Japanese ones from an installed face the
// interface did not load at start. The window fills the test display
// (DOVRANE_SCREEN_SIZE=1920x1080 for the larger look).
#include <gtest/gtest.h>

#include <cstdlib>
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

}  // namespace

TEST(ScriptLettersEndToEnd, CyrillicGreekAndJapaneseNamesShowAsLettersAtBothSizes) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display";
    if (testsupport::ShellOutput("fc-list ':charset=65e5' file").empty())
        SKIP_MISSING() << "needs a face that holds Japanese (fonts-noto-cjk)";
    testsupport::TempDir dir;
    const std::vector<std::string> recipe =
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut});
    json rows = json::array();
    for (const std::string& name : kNames) {
        ASSERT_TRUE(testsupport::CopySharedSample("default_window_clip.mp4", recipe, dir / name));
        rows.push_back({{"path", (dir / name).string()}, {"is_video", true}});
    }
    testsupport::WriteWholeFile(dir / "scripts.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());

    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir / "scripts.qjl").string()}});
    const std::string size = DisplaySize();
    ASSERT_FALSE(size.empty());
    AskOk(player, {{"cmd", "set-window-size"},
                   {"width", std::stoi(size)},
                   {"height", std::stoi(size.substr(size.find('x') + 1))}});
    json status;
    // Every name drawn, and the frames after the new characters came in draw no box.
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 2);
            status = AskOk(player, {{"cmd", "status"}});
            return RowsShown(status) == 3 && status["glyph_boxes"].empty();
        },
        60s))
        << status["glyph_boxes"].dump() << " " << status["review_notes_ui"].dump();
    testsupport::KeepScreenGrab(dir.Path(), "script_letters_" + size);
    const std::string log = player.Log();
    EXPECT_NE(log.find("characters added from"), std::string::npos) << log;
    EXPECT_EQ(log.find("missing glyph U+"), std::string::npos) << log;
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}
