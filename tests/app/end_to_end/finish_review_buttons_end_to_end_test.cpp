// Finish Review's dialog at 1280x720 and 1920x1080 in each theme, read off
// the screen: its first question and its export offer keep their buttons in
// one row of one height ending at the dialog's right edge, the last of them
// the only one in the accent's face, and a close button in the title bar.
// Before, the question's buttons stood at the left without a close button
// and the offer stacked "PDF", "CSV" and "HTML" as three primaries of their
// own widths with "Not Now" beside the last.
#include <gtest/gtest.h>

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

// The stage's buttons from left to right, read against the screen in each theme.
void ExpectOneRowEndingAtTheRight(testsupport::ScreenSizeLook& look, const std::vector<std::string>& left_to_right) {
    const std::optional<testsupport::Box> window = testsupport::WindowBox();
    ASSERT_TRUE(window.has_value());
    for (const char* theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme);
        testsupport::AskOk(look.player, {{"cmd", "set-theme"}, {"value", theme}});
        json state;
        ASSERT_TRUE(testsupport::WaitFor(
            [&] {
                testsupport::WaitForDrawnFrames(look.player, 3);
                state = FinishState(look.player);
                return state["dialog"].is_array() && state["buttons"].size() == left_to_right.size();
            },
            30s))
            << state.dump();
        const json dialog = state["dialog"];
        testsupport::KeepScreenGrab(
            look.work, "finish_review_" + state.value("stage", std::string()) + "_" + theme + "_" + look.size);
        testsupport::Rgb8Picture screen;
        ASSERT_TRUE(testsupport::GrabScreen(look.work, screen));
        const json first = state["buttons"][left_to_right.front()];
        const json last = state["buttons"][left_to_right.back()];
        const int height = static_cast<int>(std::lround(first[3].get<double>() - first[1].get<double>()));
        double left = first[0].get<double>() - 1.0;
        std::vector<Rgb> faces;
        for (const std::string& label : left_to_right) {
            const json rect = state["buttons"][label];
            ASSERT_TRUE(rect.is_array()) << label << " " << state.dump();
            EXPECT_GT(rect[0].get<double>(), left) << label << " stands right of the one before";
            EXPECT_EQ(rect[1], first[1]) << label << " shares the row's top";
            EXPECT_EQ(rect[3], first[3]) << label << " shares the row's height";
            left = rect[2].get<double>();
            faces.push_back(FaceOf(screen, *window, rect));
        }
        const double margin = dialog[2].get<double>() - last[2].get<double>();
        EXPECT_LT(margin, 0.04 * (dialog[2].get<double>() - dialog[0].get<double>()))
            << "the row ends " << margin << " px short of the dialog's right edge";
        for (size_t k = 0; k + 1 < faces.size(); ++k) {
            EXPECT_GT(Distance(faces[k], faces.back()), 60) << left_to_right[k] << " looks like the primary";
            EXPECT_LT(Distance(faces[k], faces.front()), 24) << left_to_right[k] << " differs from the plain buttons";
        }
        EXPECT_GT(CloseMarksInTitleBar(screen, *window, dialog, height), 6) << "no close button in the title bar";
    }
}

TEST(FinishReviewButtonsEndToEnd, TheQuestionAndTheExportOfferKeepOneRowAtTheRightInEachThemeAtBothSizes) {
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
            ASSERT_NO_FATAL_FAILURE(ExpectOneRowEndingAtTheRight(look, {"Go Back", "Finish Anyway"}));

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
            ASSERT_NO_FATAL_FAILURE(ExpectOneRowEndingAtTheRight(look, {"Not Now", "CSV", "HTML", "PDF"}));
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
