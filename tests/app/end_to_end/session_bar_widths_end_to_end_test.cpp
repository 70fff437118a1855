// The session bar in a window narrowed through set-window-size, down to the
// least width the window allows: its left group (name, avatars, people count,
// hands) always ends before its right block (the sync pill and the buttons)
// begins, and the right block stays inside the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/skip_kind.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::WaitFor;

json BarOf(testsupport::PlayerProcess& player) {
    return AskOk(player, {{"cmd", "status"}}).value("/session_ui/bar"_json_pointer, json());
}

// The right edge of a drawn [x1, y1, x2, y2]; -1 for one not drawn.
double RightOf(const json& rect) { return rect.is_array() ? rect[2].get<double>() : -1.0; }

TEST(SessionBarWidthsEndToEnd, TheLeftGroupNeverRunsUnderTheRightBlock) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    const std::string refusal = testsupport::EnterPrivateNetwork();
    if (!refusal.empty()) SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
    testsupport::TempDir dir;
    auto player = testsupport::StartPlayerWithSettings(dir.Path(), json::object());
    AskOk(*player, {{"cmd", "session-create"},
                    {"reach", "this_computer"},
                    {"name", "Comp dailies of sequence 010, shots 020 to 140"},
                    {"user_name", "Ana M\xC3\xBCller"}});
    ASSERT_TRUE(WaitFor([&] { return BarOf(*player).is_object(); }, 30s)) << player->Log();
    // The widest first: the bar is laid out anew at each width.
    for (const int width : {1280, 1000, 860, 760, 700, 640}) {
        SCOPED_TRACE(width);
        const json answer = AskOk(*player, {{"cmd", "set-window-size"}, {"width", width}, {"height", 720}});
        ASSERT_EQ(answer["framebuffer"][0], width) << answer.dump();
        const int after = BarOf(*player).value("frame", 0) + 2;
        json bar;
        ASSERT_TRUE(WaitFor([&] { return (bar = BarOf(*player)).value("frame", 0) >= after; }, 20s));
        // The right block begins with the sync pill.
        const double right_begin = bar["sync"]["rect"][0].get<double>();
        EXPECT_LE(bar.value("left_end", 0.0), right_begin) << bar.dump();
        for (const char* part : {"name_rect", "room_rect", "hands_rect"})
            EXPECT_LE(RightOf(bar[part]), right_begin) << part << " " << bar.dump();
        EXPECT_LE(RightOf(bar["avatars"]["rect"]), right_begin) << bar.dump();
        ASSERT_FALSE(bar["buttons"].empty());
        EXPECT_LE(RightOf(bar["buttons"].back()["rect"]), width) << "the right block leaves the window";
        EXPECT_GE(bar["avatars"]["shown"].get<int>() + bar["avatars"]["overflow"].get<int>(), 1)
            << "the room is counted, on a disc when not in full";
    }
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(60s), std::optional<int>(0)) << player->Log();
}

}  // namespace

namespace {

int BarLuma(const testsupport::Rgb8Picture& screen, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(screen.width) + static_cast<size_t>(x)) * 3;
    return (screen.pixels[at] * 3 + screen.pixels[at + 1] * 6 + screen.pixels[at + 2]) / 10;
}

// A session's name too long for a narrow bar is shortened with "…" by the
// interface's name rule, in each theme: nothing of a letter is left at the
// name block's edge, where a cut used to leave half a letter.
TEST(SessionBarWidthsEndToEnd, ANameTooLongForTheBarEndsInAnEllipsisWithNoHalfLetter) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    const std::string refusal = testsupport::EnterPrivateNetwork();
    if (!refusal.empty()) SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
    testsupport::TempDir dir;
    auto player = testsupport::StartPlayerWithSettings(dir.Path(), json::object());
    const std::string name = "Comp dailies of sequence 010, shots 020 to 140";
    AskOk(*player, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"name", name}, {"user_name", "Ana"}});
    ASSERT_TRUE(WaitFor([&] { return BarOf(*player).is_object(); }, 30s)) << player->Log();
    for (const char* theme : {"dark", "light", "neon"}) {
        SCOPED_TRACE(theme);
        AskOk(*player, {{"cmd", "set-theme"}, {"value", theme}});
        for (const int width : {860, 760, 700}) {
            SCOPED_TRACE(width);
            AskOk(*player, {{"cmd", "set-window-size"}, {"width", width}, {"height", 720}});
            const int after = BarOf(*player).value("frame", 0) + 2;
            json bar;
            ASSERT_TRUE(WaitFor([&] { return (bar = BarOf(*player)).value("frame", 0) >= after; }, 20s));
            const std::string shown = bar.value("name_shown", "");
            ASSERT_FALSE(shown.empty()) << bar.dump();
            // The name rule cuts where the words are alike and shows "…" there.
            if (shown != name) EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << shown;
            testsupport::Rgb8Picture screen;
            ASSERT_TRUE(testsupport::GrabScreen(dir.Path(), screen));
            testsupport::KeepScreenGrab(dir.Path(), std::string("session_bar_") + theme + "_" + std::to_string(width));
            const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*player);
            const json& r = bar["name_rect"];
            // The block's texts end 4 pixels inside the name's button; its title is the upper line.
            const int edge = corner.x + r[2].get<int>() - 5;
            const int top = corner.y + r[1].get<int>() + 2, bottom = corner.y + (r[1].get<int>() + r[3].get<int>()) / 2;
            const int ground = BarLuma(screen, edge + 3, top);
            int ink = 0;
            for (int y = top; y < bottom; ++y)
                if (std::abs(BarLuma(screen, edge, y) - ground) > 50) ++ink;
            EXPECT_EQ(ink, 0) << "a letter is cut at the name block's edge: " << shown;
        }
    }
    player->Ask({{"cmd", "quit"}}, 20s);
    EXPECT_EQ(player->WaitForExit(60s), std::optional<int>(0)) << player->Log();
}

}  // namespace
