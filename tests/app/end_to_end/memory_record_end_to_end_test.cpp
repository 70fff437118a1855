// The memory record in the running player: posed as a 4 GiB machine, the
// accounts pass fills "status" "memory" (the users' posts add up, the process
// figures come from /proc), and "Precache Whole Playlist" switches from the
// command and from its shortcut, showing in "preload_window".
#include <gtest/gtest.h>

#include <chrono>

#include "tests/app/end_to_end/player_process.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

constexpr uint64_t kFourGiB = 4ull << 30;

TEST(MemoryRecordEndToEnd, StatusCarriesTheMemoryRecordAndThePrecacheMode) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port)}, {"QJ_SIMULATED_RAM_GB=4"});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();

    json memory;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            memory = testsupport::AskOk(player, {{"cmd", "status"}})["memory"];
            return memory.value("process_private_bytes", 0ull) > 0;
        },
        30s))
        << memory.dump();
    EXPECT_EQ(memory["total_ram_bytes"], kFourGiB);
    EXPECT_EQ(memory["ram_simulated"], true);
    uint64_t sum = 0;
    for (const auto& [key, value] : memory["posts"].items()) sum += value.get<uint64_t>();
    EXPECT_EQ(memory["counted_total_bytes"], sum);
    EXPECT_GT(memory["posts"]["other"].get<uint64_t>(), 0u);
    EXPECT_TRUE(memory["pressure"].contains("psi_valid"));
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}})["preload_window"]["precache_whole_playlist"], false);

    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "precache-playlist"}, {"value", true}})["value"], true);
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "precache-playlist"}, {"value", true}})["value"], true);
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}})["preload_window"]["precache_whole_playlist"], true);
    ASSERT_TRUE(testsupport::PressChord(player, "ctrl+shift+p"));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            return testsupport::AskOk(player, {{"cmd", "status"}})["preload_window"]["precache_whole_playlist"] ==
                   false;
        },
        20s));
    EXPECT_TRUE(testsupport::WaitFor(
        [&] { return player.Log().find("[Memory] precache whole playlist off") != std::string::npos; }, 20s));

    // Without a clip on screen full quality stays off and nothing is logged.
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "full-quality"}, {"value", true}})["value"], false);
    EXPECT_EQ(player.Log().find("[Memory] full quality"), std::string::npos);

    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

TEST(MemoryRecordEndToEnd, FullQualityIsForcedAndReleasedForTheClipOnScreen) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::CopyShortTestClip(dir / "Shot.mp4"));
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir.Path(), {"--ipc-port", std::to_string(port), (dir / "Shot.mp4").string()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    // "value" true is wanted-state: asking again while the clip arrives changes nothing twice.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return testsupport::AskOk(player, {{"cmd", "full-quality"}, {"value", true}})["value"] == true;
        },
        30s))
        << player.Log();
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}})["memory"]["smart"]["forced_full_clips"], 1);
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "full-quality"}})["value"], false);
    EXPECT_EQ(testsupport::AskOk(player, {{"cmd", "status"}})["memory"]["smart"]["forced_full_clips"], 0);
    // The log reaches the file a little later than the answer.
    EXPECT_TRUE(testsupport::WaitFor(
        [&] {
            const std::string log = player.Log();
            return log.find("[Memory] full quality forced for ") != std::string::npos &&
                   log.find("[Memory] full quality released for ") != std::string::npos;
        },
        20s))
        << player.Log();
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(60s), 0) << player.Log();
}

}  // namespace
