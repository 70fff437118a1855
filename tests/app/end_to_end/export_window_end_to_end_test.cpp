// The Export window in the running player: opened from the File menu, set up
// with the mouse and keys, queued, followed in the Exports window, and its
// movie read back with its burn-ins and watermark; a refusal is shown, never
// queued.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/end_to_end/export_readback.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;


// Where tesseract reads `word` in the display's region of `width` by
// `height` pixels at the top-left corner, in display pixels.
std::optional<std::pair<int, int>> FindWordOnScreen(const std::filesystem::path& dir, const std::string& word, int width,
                                                    int height) {
    testsupport::Rgb8Picture screen;
    if (!testsupport::GrabScreen(dir, screen)) return std::nullopt;
    const std::filesystem::path big = dir / "screen_x2.png";
    const std::string crop = "crop=" + std::to_string(width) + ":" + std::to_string(height) + ":0:0,scale=iw*2:ih*2";
    if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", (dir / "screen.ppm").string(), "-vf", crop,
                                 big.string()}) != 0)
        return std::nullopt;
    std::istringstream tsv(testsupport::ShellOutput("OMP_THREAD_LIMIT=1 tesseract '" + big.string() + "' - tsv 2>/dev/null"));
    std::string line;
    while (std::getline(tsv, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        if (fields.size() < 12 || fields[11].find(word) == std::string::npos) continue;
        const int left = std::stoi(fields[6]), top = std::stoi(fields[7]), width = std::stoi(fields[8]),
                  height = std::stoi(fields[9]);
        return std::make_pair((left + width / 2) / 2, (top + height / 2) / 2);
    }
    return std::nullopt;
}

class ExportWindowEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                           "color=c=0x505050:s=640x360:r=24:d=0.5", "-pix_fmt", "yuv420p",
                                           (dir_ / "grey.mp4").string()}),
                  0);
    }

    json Ui(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["export_ui"]; }

    // Clicks the middle of a control the Export window reported.
    bool Click(PlayerProcess& player, const char* window, const std::string& control) {
        json rect;
        if (!WaitFor([&] { return (rect = Ui(player)[window][control]).is_array(); }, 20s)) return false;
        const auto box = testsupport::WindowBox();
        if (!box) return false;
        const int x = box->x + static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = box->y + static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        return testsupport::ClickAt(x, y);
    }

    bool Type(const std::string& text) { return testsupport::RunProgram({"xdotool", "type", "--delay", "20", text}) == 0; }

    json WindowAfterClick(PlayerProcess& player, const std::string& control, const std::function<bool(const json&)>& until) {
        json window;
        EXPECT_TRUE(Click(player, "export_window", control)) << control;
        WaitFor([&] { return until(window = Ui(player)["export_window"]); }, 20s);
        return window;
    }

    testsupport::TempDir dir_;
};

TEST_F(ExportWindowEndToEnd, AMovieIsSetUpQueuedAndFollowedToItsFile) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    PlayerProcess player(dir_.Path(), {(dir_ / "grey.mp4").string(), "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ASSERT_TRUE(WaitFor(
        [&] {
            const json rect = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
        },
        60s));

    // File, then its "Export Frames / Movie..." entry, found where they are drawn.
    std::optional<std::pair<int, int>> file_menu;
    ASSERT_TRUE(WaitFor([&] { return (file_menu = FindWordOnScreen(dir_.Path(), "File", 400, 30)).has_value(); }, 30s));
    const auto box = testsupport::WindowBox();
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(testsupport::ClickAt(file_menu->first, file_menu->second));
    std::optional<std::pair<int, int>> entry;
    ASSERT_TRUE(WaitFor([&] { return (entry = FindWordOnScreen(dir_.Path(), "Frames", 400, 500)).has_value(); }, 30s));
    ASSERT_TRUE(testsupport::ClickAt(entry->first, entry->second));
    json window;
    ASSERT_TRUE(WaitFor([&] { return (window = Ui(player)["export_window"]).is_object(); }, 20s)) << player.Log();
    EXPECT_EQ(window["scope_clip_label"], "Clip on screen");
    EXPECT_EQ(window["scope_playlist_label"], "Whole playlist \xC2\xB7 1 clip");
    EXPECT_EQ(window["blocker"], "Choose where the files go.");

    const std::string movie = (dir_ / "out" / "review.mov").string();
    std::filesystem::create_directories(dir_ / "out");
    ASSERT_TRUE(Click(player, "export_window", "output_field"));
    Ui(player);
    Ui(player);
    ASSERT_TRUE(Type(movie));
    ASSERT_TRUE(WaitFor([&] { return Ui(player)["export_window"]["output"] == movie; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return Ui(player)["export_window"]["blocker"] == ""; }, 20s))
        << Ui(player)["export_window"].dump();
    window = WindowAfterClick(player, "burn_in", [](const json& w) { return w.value("footer_summary", "").find("burn-in on") != std::string::npos; });
    window = WindowAfterClick(player, "watermark", [](const json& w) { return w["watermark_text"].is_array(); });

    // The default watermark prints the recipient, whom nobody named: refused, nothing queued.
    window = WindowAfterClick(player, "main_button", [](const json& w) { return w.value("status", "") != ""; });
    EXPECT_EQ(window["status"], "Cannot start: the watermark prints {recipient}: say who receives the export");
    EXPECT_EQ(window["status_is_error"], true);

    const std::string mark_text = "INTERNAL REVIEW COPY FOR THE STUDIO ONLY";
    ASSERT_TRUE(Click(player, "export_window", "watermark_text"));
    Ui(player);  // frames for the field to take the focus before the keys
    Ui(player);
    ASSERT_TRUE(testsupport::TypeKeys("ctrl+a"));
    Ui(player);
    ASSERT_TRUE(Type(mark_text));
    ASSERT_TRUE(WaitFor([&] { return Ui(player)["export_window"]["watermark_text_value"] == mark_text; }, 20s))
        << Ui(player)["export_window"]["watermark_text_value"];
    window = WindowAfterClick(player, "main_button", [](const json& w) { return w.value("status", "") == "Export queued"; });
    ASSERT_EQ(window["status"], "Export queued") << window.dump();

    json queue;
    ASSERT_TRUE(WaitFor(
        [&] {
            queue = Ui(player)["queue"];
            return queue.is_object() && !queue["rows"].empty() &&
                   (queue["rows"][0]["state"] == "Done" || queue["rows"][0]["state"] == "Failed");
        },
        120s))
        << Ui(player).dump() << player.Log();
    ASSERT_EQ(queue["rows"][0]["state"], "Done") << queue.dump();
    ASSERT_TRUE(std::filesystem::exists(movie));

    // The burn-ins' dark bottom band (their texts are read back by the burn-in tests).
    testsupport::Rgb8Picture band;
    const std::filesystem::path band_file = dir_ / "band.ppm";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", movie, "-frames:v", "1", "-vf",
                                       "crop=40:4:100:354", "-pix_fmt", "rgb24", "-c:v", "ppm", "-f", "image2",
                                       band_file.string()}),
              0);
    ASSERT_TRUE(testsupport::ReadPpm(band_file, band));
    EXPECT_LT(band.pixels[0], 60) << "the grey picture is darkened under the bottom slots";
    // The same export made headless without the watermark: only the mark differs.
    const std::string plain = (dir_ / "out" / "plain.mov").string();
    ASSERT_EQ(testsupport::RunPlayerHeadless({"--source", (dir_ / "grey.mp4").string(), "--output", plain, "--burn-in"},
                                             dir_ / "headless")
                  .status,
              0);
    const auto corner = [&](const std::string& file, testsupport::Rgb8Picture& picture) {
        const std::filesystem::path ppm = dir_ / "corner.ppm";
        return testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", file, "-frames:v", "1", "-vf",
                                        "crop=340:35:300:325", "-pix_fmt", "rgb24", "-c:v", "ppm", "-f", "image2",
                                        ppm.string()}) == 0 &&
               testsupport::ReadPpm(ppm, picture);
    };
    testsupport::Rgb8Picture marked, unmarked;
    ASSERT_TRUE(corner(movie, marked) && corner(plain, unmarked));
    ASSERT_EQ(marked.pixels.size(), unmarked.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < marked.pixels.size(); ++i) differing += std::abs(marked.pixels[i] - unmarked.pixels[i]) > 30;
    EXPECT_GT(differing, 100) << "the watermark's text at the bottom right";

    player.Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(0)) << player.Log();
}

}  // namespace
