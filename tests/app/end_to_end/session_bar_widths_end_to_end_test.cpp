// The session bar in a window narrowed through set-window-size, down to the
// least width the window allows: its left group (name, avatars, people count,
// hands) always ends before its right block (the sync pill and the buttons)
// begins, and the right block stays inside the window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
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
