// The player's default window as a new user first sees it, with a playlist of
// several shots: the media panel shows at least three rows, no widget id is
// drawn anywhere, and no character of the interface's texts misses its glyph.
// Each theme is looked at once; the screen grabs stay in the test's folder
// (PNG) for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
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
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

class DefaultWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        const std::vector<std::string> recipe =
            testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=s=160x90:r=24:d=1", "-c:v", "libx264", "-pix_fmt",
                                       "yuv420p", testsupport::kSampleOut});
        json rows = json::array();
        for (const char* name : {"sh010_comp_v001.mp4", "sh020_comp_v002.mp4", "sh030_light_v004.mp4",
                                 "sh040_anim_v010.mp4", "sh050_fx_v003.mp4", "sh060_a_very_long_shot_name_v001.mp4"}) {
            ASSERT_TRUE(testsupport::CopySharedSample("default_window_clip.mp4", recipe, dir_ / name));
            rows.push_back({{"path", (dir_ / name).string()}, {"is_video", true}});
        }
        testsupport::WriteWholeFile(dir_ / "shots.qjl", json{{"current_idx", 0}, {"playlist", rows}}.dump());
    }

    testsupport::TempDir dir_;
};

// The rows the media panel drew whole inside its list's visible part.
int RowsShown(const json& status) {
    int shown = 0;
    for (const json& row : status["review_notes_ui"].value("playlist_rows", json::array()))
        shown += row.value("in_view", false) ? 1 : 0;
    return shown;
}

}  // namespace

TEST_F(DefaultWindowEndToEnd, ThreeRowsShowAndNoWidgetIdOrMissingGlyphInAnyTheme) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir_.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / "shots.qjl").string()}});
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());

    for (const char* theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme);
        AskOk(player, {{"cmd", "set-theme"}, {"value", theme}});
        json status;
        ASSERT_TRUE(WaitFor(
            [&] {
                status = AskOk(player, {{"cmd", "status"}});
                return RowsShown(status) >= 3;
            },
            30s))
            << "rows shown: " << RowsShown(status) << " of 6 in a window of " << window->w << "x" << window->h << "\n"
            << status["review_notes_ui"].dump();
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
        const std::string text = testsupport::ReadScreenText(dir_.Path(), *window);
        EXPECT_EQ(text.find("##"), std::string::npos) << text;
        const std::filesystem::path kept = dir_ / (std::string("window_") + theme + ".png");
        testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", (dir_ / "screen.ppm").string(), kept.string()});
    }
    // The Export window's segmented rows (Color, Size) show their words, never their ids.
    // File and its Frames entry are clicked where "status" puts them.
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(player, "File", "Frames"))
        << AskOk(player, {{"cmd", "status"}})["menu_bar"].dump();
    std::string export_text;
    ASSERT_TRUE(WaitFor(
        [&] {
            testsupport::WaitForDrawnFrames(player, 2);
            export_text = testsupport::ReadScreenText(dir_.Path(), *window);
            return export_text.find("Size") != std::string::npos;
        },
        20s))
        << export_text;
    EXPECT_EQ(export_text.find("##"), std::string::npos) << export_text;
    testsupport::RunProgram(
        {"ffmpeg", "-v", "error", "-y", "-i", (dir_ / "screen.ppm").string(), (dir_ / "window_export.png").string()});

    const std::string log = player.Log();
    EXPECT_EQ(log.find("missing glyph"), std::string::npos) << log;
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS"))
        for (const char* name : {"dark", "light", "neon", "export"})
            std::filesystem::copy_file(dir_ / (std::string("window_") + name + ".png"),
                                       std::filesystem::path(keep) / (std::string("window_") + name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
}

namespace {

// A rectangle [x0, y0, x1, y1] of a status answer as a screen box.
testsupport::Box BoxOfRect(const json& rect) {
    const int x0 = static_cast<int>(rect[0].get<double>()), y0 = static_cast<int>(rect[1].get<double>());
    return {x0, y0, static_cast<int>(rect[2].get<double>()) - x0, static_cast<int>(rect[3].get<double>()) - y0};
}

void KeepScreen(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path kept = folder / (name + ".png");
    testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", (folder / "screen.ppm").string(), kept.string()});
    if (const char* keep = std::getenv("DOVRANE_KEEP_SCREENS"))
        std::filesystem::copy_file(kept, std::filesystem::path(keep) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

// Compare on with nothing on track B: B's side of the viewer says so, in the
// wipe and in B alone. The Sessions menu opens under its button.
TEST_F(DefaultWindowEndToEnd, EmptyTrackBSaysSoAndTheSessionsMenuHangsUnderItsButton) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir_.Path(), {"--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    AskOk(player, {{"cmd", "load-playlist"}, {"path", (dir_ / "shots.qjl").string()}});
    AskOk(player, {{"cmd", "pause"}});
    // Status rectangles are in window pixels; the screen grabs and clicks in screen pixels.
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    AskOk(player, {{"cmd", "set-ab-mode"}, {"value", true}});
    for (const char* view : {"wipe", "b"}) {
        SCOPED_TRACE(view);
        AskOk(player, {{"cmd", "set-ab-view"}, {"value", view}});
        // The card moves while compare settles (the timeline gives B a row,
        // the view changes sides): each reading takes the card's place anew.
        // One reading can miss a line of the wrapped card; read again on later frames.
        json card;
        std::string text;
        EXPECT_TRUE(WaitFor(
            [&] {
                if (!testsupport::WaitForDrawnFrames(player, 3)) return false;
                card = AskOk(player, {{"cmd", "status"}})["viewer_notices"].value("track_b_empty", json());
                if (!card.is_object()) return false;
                const testsupport::Box box = BoxOfRect(card["box"]);
                text = testsupport::ReadScreenText(
                    dir_.Path(), {window->x + box.x - 8, window->y + box.y - 8, box.w + 16, box.h + 16});
                return text.find("Track B is empty") != std::string::npos;
            },
            30s))
            << text << "\n"
            << card.dump() << player.Log();
        ASSERT_TRUE(card.is_object());
        const testsupport::Box side = BoxOfRect(card["side"]), box = BoxOfRect(card["box"]);
        EXPECT_GE(box.x, side.x);
        EXPECT_LE(box.x + box.w, side.x + side.w);
        KeepScreen(dir_.Path(), std::string("track_b_empty_") + view);
    }
    AskOk(player, {{"cmd", "toggle-ab"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "status"}})["viewer_notices"].value("track_b_empty", json(0)).is_null();
        },
        30s));

    json bar;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (bar = AskOk(player, {{"cmd", "status"}})["session_bar_node"]).is_object() &&
                   bar["sessions_button"].is_array();
        },
        30s));
    const testsupport::Box button = BoxOfRect(bar["sessions_button"]);
    ASSERT_TRUE(testsupport::ClickAt(window->x + button.x + button.w / 2, window->y + button.y + button.h / 2));
    ASSERT_TRUE(WaitFor(
        [&] {
            return (bar = AskOk(player, {{"cmd", "status"}})["session_bar_node"])["menu"]["create"].is_array();
        },
        30s));
    // The menu's first line sits below the button, not over it.
    EXPECT_GT(bar["menu"]["create"][1].get<double>(), button.y + button.h);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
    const std::string menu_text = testsupport::ReadScreenText(dir_.Path(), *window);
    EXPECT_NE(menu_text.find("Create New Session"), std::string::npos) << menu_text;
    // The entries carry words alone, no bracketed glyphs before them.
    EXPECT_EQ(menu_text.find("[+]"), std::string::npos) << menu_text;
    EXPECT_EQ(menu_text.find("[\xE2\x86\x92]"), std::string::npos) << menu_text;
    KeepScreen(dir_.Path(), "sessions_menu");
    AskOk(player, {{"cmd", "quit"}});
    EXPECT_TRUE(player.WaitForExit(30s).has_value());
}
