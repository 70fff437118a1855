// Finish Review's dialog at 1280x720 and 1920x1080 in each theme, read off
// the screen: its first question keeps its primary first with "Go Back"
// beside it, and its export offer stacks "PDF", "CSV" and "HTML" as primaries
// of one width in one column with "Not Now" beside the last; both stand at
// the dialog's right edge, with a close button in the title bar. Before, each
// stage kept one row with the way out first and the primary last.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>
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

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Rgb = std::array<int, 3>;

json FinishState(testsupport::PlayerProcess& player) {
    return testsupport::AskOk(player, {{"cmd", "status"}})["ui_level_ui"].value("finish_review", json::object());
}

int Distance(const Rgb& a, const Rgb& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A button's face: the commonest colour along a line just inside its left
// edge, clear of its label and of its rounded corners.
Rgb FaceOf(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& rect) {
    const int x = window.x + static_cast<int>(rect[0].get<double>()) + 3;
    const int top = window.y + static_cast<int>(rect[1].get<double>()) + 4;
    const int bottom = window.y + static_cast<int>(rect[3].get<double>()) - 4;
    Rgb face = testsupport::ScreenPixelAt(screen, x, (top + bottom) / 2);
    int best = 0;
    for (int y = top; y < bottom; ++y) {
        const Rgb here = testsupport::ScreenPixelAt(screen, x, y);
        int alike = 0;
        for (int other = top; other < bottom; ++other)
            alike += Distance(here, testsupport::ScreenPixelAt(screen, x, other)) < 12 ? 1 : 0;
        if (alike > best) std::tie(face, best) = std::tie(here, alike);
    }
    return face;
}

// The marks of a close button in the title bar's right end: pixels far from
// the bar's own colour, which its left end shows above the title's letters.
int CloseMarksInTitleBar(const testsupport::Rgb8Picture& screen, const testsupport::Box& window, const json& dialog,
                         int bar_height) {
    const int x1 = window.x + static_cast<int>(dialog[2].get<double>()) - 2;
    const int y0 = window.y + static_cast<int>(dialog[1].get<double>()) + 2;
    const Rgb bar =
        testsupport::ScreenPixelAt(screen, window.x + static_cast<int>(dialog[0].get<double>()) + 3, y0 + 1);
    int marks = 0;
    for (int y = y0; y < y0 + bar_height - 4; ++y)
        for (int x = x1 - bar_height; x < x1; ++x)
            marks += Distance(testsupport::ScreenPixelAt(screen, x, y), bar) > 120;
    return marks;
}

using ButtonLines = std::vector<std::vector<std::string>>;

// The stage's buttons on their lines, top to bottom and each left to right,
// read against the screen in each theme: the primaries in the accent's face,
// the others in the plain one.
void ExpectLinesAtTheRight(testsupport::ScreenSizeLook& look, const ButtonLines& lines,
                           const std::vector<std::string>& primaries) {
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    size_t count = 0;
    for (const auto& line : lines) count += line.size();
    for (const char* theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme);
        testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
        json state = FinishState(look.player);
        ASSERT_TRUE(state["dialog"].is_array()) << state.dump();
        // The pointer rests in the dialog's empty bottom-left corner, so no
        // button shows its hovered face.
        testsupport::PointerToInWindow(look.player, static_cast<int>(state["dialog"][0].get<double>()) + 4,
                                       static_cast<int>(state["dialog"][3].get<double>()) - 4);
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(look.player, 3);
                state = FinishState(look.player);
                return state["dialog"].is_array() && state["buttons"].size() == count;
            },
            30s))
            << state.dump();
        const json dialog = state["dialog"];
        testsupport::KeepScreenGrab(
            look.work, "finish_review_" + state.value("stage", std::string()) + "_" + theme + "_" + look.size);
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
        const json corner = state["buttons"][lines.front().front()];
        ASSERT_TRUE(corner.is_array()) << state.dump();
        const int height = static_cast<int>(std::lround(corner[3].get<double>() - corner[1].get<double>()));
        double above = corner[1].get<double>() - 1.0, right = 0.0;
        std::vector<Rgb> primary_faces, plain_faces;
        for (const auto& line : lines) {
            const json first = state["buttons"][line.front()];
            ASSERT_TRUE(first.is_array()) << line.front() << " " << state.dump();
            EXPECT_GT(first[1].get<double>(), above) << line.front() << " starts a line below the one before";
            EXPECT_EQ(first[0], corner[0]) << line.front() << " starts where the first line starts";
            double left = first[0].get<double>() - 1.0;
            for (const std::string& label : line) {
                const json rect = state["buttons"][label];
                ASSERT_TRUE(rect.is_array()) << label << " " << state.dump();
                EXPECT_GT(rect[0].get<double>(), left) << label << " stands right of the one before";
                EXPECT_EQ(rect[1], first[1]) << label << " shares its line's top";
                EXPECT_EQ(rect[3], first[3]) << label << " shares its line's height";
                left = right = rect[2].get<double>();
                const bool primary = std::find(primaries.begin(), primaries.end(), label) != primaries.end();
                (primary ? primary_faces : plain_faces).push_back(FaceOf(screen, *window, rect));
            }
            above = first[3].get<double>();
        }
        const double margin = dialog[2].get<double>() - right;
        EXPECT_LT(margin, 0.04 * (dialog[2].get<double>() - dialog[0].get<double>()))
            << "the buttons end " << margin << " px short of the dialog's right edge";
        for (const Rgb& face : primary_faces) {
            EXPECT_LT(Distance(face, primary_faces.front()), 24) << "the primaries differ from one another";
            for (const Rgb& plain : plain_faces) EXPECT_GT(Distance(face, plain), 60) << "a plain button looks primary";
        }
        EXPECT_GT(CloseMarksInTitleBar(screen, *window, dialog, height), 6) << "no close button in the title bar";
    }
}

TEST(FinishReviewButtonsEndToEnd, TheQuestionAndTheExportOfferPutTheirPrimariesFirstInEachThemeAtBothSizes) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::AtEachScreenSize(
        "finish_review_buttons.mp4", "testsrc=s=320x180:r=24:d=1", {"xdotool"}, [](testsupport::ScreenSizeLook& look) {
            // A playlist with a file of its own: the finish saves there, no file dialog asked.
            const std::filesystem::path playlist = look.work / ("finish_" + look.size + ".qjl");
            testsupport::WriteWholeFile(
                playlist, json{{"current_idx", 0}, {"playlist", {{{"path", look.clip}, {"is_video", true}}}}}.dump());
            testsupport::AskOk(look.player, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
            ASSERT_TRUE(testsupport::ChooseMenuBarPath(look.player, {"File", "Finish Review..."}));
            json state;
            ASSERT_TRUE(
                testsupport::WaitFor([&] { return (state = FinishState(look.player))["stage"] == "confirm"; }, 30s))
                << state.dump();
            ASSERT_NO_FATAL_FAILURE(ExpectLinesAtTheRight(look, {{"Finish Anyway", "Go Back"}}, {"Finish Anyway"}));

            ASSERT_TRUE(
                testsupport::HoverAndClickCorners(look.player, FinishState(look.player)["buttons"]["Finish Anyway"]));
            ASSERT_TRUE(testsupport::WaitFor(
                [&] {
                    state = FinishState(look.player);
                    return state["stage"] == "export_offer" && state["buttons"].contains("PDF");
                },
                30s))
                << state.dump();
            EXPECT_EQ(state["text"], "Review saved. Export the review notes?");
            ASSERT_NO_FATAL_FAILURE(
                ExpectLinesAtTheRight(look, {{"PDF"}, {"CSV"}, {"HTML", "Not Now"}}, {"PDF", "CSV", "HTML"}));
            state = FinishState(look.player);
            const auto width = [&](const char* label) {
                return state["buttons"][label][2].get<double>() - state["buttons"][label][0].get<double>();
            };
            EXPECT_EQ(width("PDF"), width("CSV"));
            EXPECT_EQ(width("HTML"), width("CSV"));
            ASSERT_TRUE(testsupport::HoverAndClickCorners(look.player, state["buttons"]["Not Now"]));
            EXPECT_TRUE(testsupport::WaitFor([&] { return FinishState(look.player)["stage"] == "idle"; }, 30s));
        });
}

}  // namespace
