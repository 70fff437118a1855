// A notice whose text ends in a raised hand shows the text without it and a
// drawn hand after it, in the running player. An empty clip whose name ends
// in " ✋" gives such a notice without a session.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

TEST(NoticeIconEndToEnd, ARaisedHandAtTheEndOfANoticeIsDrawnAsAnIcon) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const std::string clip = (dir.Path() / "Mira \xE2\x9C\x8B").string();
    std::ofstream(clip).close();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {clip, "--ipc-port", std::to_string(port)});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    json card = json::object();
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const json status = testsupport::AskOk(player, {{"cmd", "status"}});
            for (const json& c : status.value("/viewer_notices/cards"_json_pointer, json::array()))
                if (c.value("kind", "") == "media") card = c;
            return card.value("icon", "") == "hand";
        },
        30s))
        << card.dump();
    EXPECT_EQ(card.value("text", ""), "This file is empty, there is nothing to show: Mira");
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), std::optional<int>(0)) << player.Log();
}

}  // namespace
