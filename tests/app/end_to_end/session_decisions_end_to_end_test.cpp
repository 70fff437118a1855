// A decision the host of a review session makes reaches the seat that
// follows: the guest's row takes the status and who decided it, and the
// guest's own review folder says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace session_decisions_end_to_end_test {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// A seat in its own half of the display: keys go to the window under the pointer.
std::unique_ptr<PlayerProcess> StartSeat(const testsupport::TempDir& dir, const std::string& name, int x,
                                         const std::filesystem::path& clip) {
    const std::filesystem::path home = dir / name;
    std::filesystem::create_directories(home / "profile" / "DovraneReview");
    const json settings{
        {"window", {{"x", x}, {"y", 0}, {"w", 640}, {"h", 700}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}}}};
    std::ofstream(home / "profile" / "DovraneReview" / "session_config.json") << settings.dump();
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    auto player = std::make_unique<PlayerProcess>(
        home, std::vector<std::string>{"--ipc-port", std::to_string(port), clip.string()});
    EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
    return player;
}

json Participants(PlayerProcess& player) {
    const std::optional<json> answer = player.Ask({{"cmd", "session-status"}}, 20s);
    return answer ? answer->value("participants", json::array()) : json::array();
}

// The first shot of a review folder the player writes now.
json FirstShotOfReview(PlayerProcess& player, const std::filesystem::path& folder) {
    AskOk(player, {{"cmd", "export-notes"}, {"output_dir", folder.string()}});
    if (!WaitFor([&] { return std::filesystem::exists(folder / "export.html"); }, 60s)) return nullptr;
    std::ifstream file(folder / "export.json");
    const json record = json::parse(file, nullptr, false);
    return record.is_object() && !record["shots"].empty() ? record["shots"][0] : json(nullptr);
}

TEST(SessionDecisionsEndToEnd, TheHostsDecisionReachesTheGuest) {
    if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
    const std::string refusal = testsupport::EnterPrivateNetwork();
    if (!refusal.empty()) SKIP_MISSING() << "sessions use the fixed port 9000 and need a private network: " << refusal;
    testsupport::TempDir dir;
    const auto clip = dir / "clip.mp4";
    ASSERT_EQ(
        testsupport::RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=320x240:rate=24:duration=2", "-pix_fmt", "yuv420p", clip.string()}),
        0);
    // The window made last has the keyboard: the host's.
    auto guest = StartSeat(dir, "guest", 640, clip);
    auto host = StartSeat(dir, "host", 0, clip);
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    AskOk(*guest, {{"cmd", "session-join"},
                   {"address", created.value("link", "")},
                   {"password", created.value("password", "")},
                   {"user_name", "Guest"}});
    ASSERT_TRUE(WaitFor([&] { return Participants(*host).size() == 2 && Participants(*guest).size() == 2; }, 30s))
        << host->Log() << guest->Log();

    // "Mark Approved" on the host.
    AskOk(*host, {{"cmd", "status"}});
    ASSERT_TRUE(testsupport::TypeKeys("3"));
    json shot;
    int attempt = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = FirstShotOfReview(*guest, dir / ("guest_review_" + std::to_string(attempt++)));
            return shot.value("status", "") == "Approved";
        },
        60s))
        << shot.dump() << host->Log() << guest->Log();
    // The line may trail the status answer: standard output is flushed by the main loop.
    EXPECT_TRUE(WaitFor(
        [&] {
            return guest->Log().find("[Session] the host decided clip.mp4: approved by Pilot") != std::string::npos;
        },
        10s))
        << guest->Log();
    EXPECT_NE(shot.dump().find("Pilot"), std::string::npos)
        << "the guest knows who decided: " << shot.dump() << guest->Log();
    // The guest only follows: it decides nothing, so nothing of its waits or was lost.
    for (PlayerProcess* seat : {host.get(), guest.get()}) {
        const json status = AskOk(*seat, {{"cmd", "session-status"}});
        EXPECT_EQ(status["guest_decides"], false) << status.dump();
        EXPECT_EQ(status["decisions_waiting"], 0) << status.dump();
        EXPECT_EQ(status["decisions_not_delivered"], 0) << status.dump();
    }
}

}  // namespace session_decisions_end_to_end_test
