// A web guest of a live online review sees the host's viewer: the running
// player hosts the review through the loopback fake relay, its dovrane-stream
// joins the fake media room over a virtual cable, and the room's own guest
// decodes the picture the player shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace online_review_guest_view_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

// Follows one flat orange still from the player's viewer through the media room to a guest's
// snapshot, and compares a single pixel's colour. The fixture starts the keyring, the relay and
// two Python rooms, then gives the rooms' ports to the relay, whose replies lead the player to
// them. The test walks the review through signed_out, code_sent, signed_in and live, waiting for
// each phase before the next command. Once the stream is on, it speaks to the media room directly
// to admit the guest, watch the frame count and take the snapshot.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A missing answer becomes a null json, on which a lookup by key gives null, so the phase waits
// below simply ask again.
json Ask(testsupport::PlayerProcess& player, const json& command) {
    const auto answer = player.Ask(command, 20s);
    return answer ? *answer : json();
}

json Report(testsupport::PlayerProcess& player) { return Ask(player, {{"cmd", "status"}})["online_review"]; }

// One command to the media room's /control path, its answer as JSON.
json AskRoom(const std::filesystem::path& folder, int port, const json& command) {
    const std::filesystem::path script = folder / "ask_room.py", answer = folder / "room_answer.json";
    // The script is written on the first call and reused after that. The unnamed stream closes at
    // the end of the statement, so the file is complete before Python reads it.
    if (!std::filesystem::exists(script))
        std::ofstream(script)
            << "import asyncio, sys, websockets\n"
               "async def main():\n"
               "    async with websockets.connect('ws://127.0.0.1:' + sys.argv[1] + '/control') as ws:\n"
               "        await ws.send(sys.argv[2])\n"
               "        open(sys.argv[3], 'w').write(await asyncio.wait_for(ws.recv(), 10))\n"
               "asyncio.run(main())\n";
    // Dropping the previous answer first means that whatever is parsed below comes from this run.
    std::filesystem::remove(answer);
    // Failures, such as no reply within the script's 10 seconds, end as an empty object and not as
    // null: callers use value() with a default, which throws on anything but an object.
    if (testsupport::RunProgram(
            {"/usr/bin/python3", script.string(), std::to_string(port), command.dump(), answer.string()}) != 0)
        return json::object();
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and so also ends as {}.
    const json reply = json::parse(ReadAll(answer), nullptr, false);
    return reply.is_object() ? reply : json::object();
}

// The colour of a PPM picture's pixel at (x, y).
std::vector<int> PixelOf(const std::filesystem::path& ppm, double fx, double fy) {
    // fx and fy are fractions of the width and height, from 0 up to but not including 1, so the
    // caller need not know the picture's size in pixels.
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    // One whitespace byte separates the header from the binary data; left unread, it would shift
    // each colour by one byte.
    in.get();
    // A file that cannot be opened leaves magic empty and ends here too; the caller notices by the
    // size of the result.
    if (magic != "P6" || width < 1 || height < 1) return {};
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // The row is cut to a whole number before it is multiplied by the width, or its fraction would
    // move the column. At 320x180 with both fractions 0.5 this is (90 * 320 + 160) * 3 = 86880.
    const size_t at = (static_cast<size_t>(fy * height) * width + static_cast<size_t>(fx * width)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

class OnlineReviewGuestView : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        // Both helpers return an empty string on success and the reason otherwise. The cable is
        // tried only inside the private network, and either refusal skips the test instead of
        // failing it.
        std::string refusal = testsupport::EnterPrivateNetwork();
        if (refusal.empty()) refusal = testsupport::MakeVirtualCable();
        if (!refusal.empty()) SKIP_MISSING() << refusal;
        // Made inside the private network, so the player reaches them.
        keyring_ = std::make_unique<testsupport::PrivateKeyring>(dir_ / "keyring");
        ASSERT_TRUE(keyring_->Running());
        relay_ = std::make_unique<testsupport::FakeRelayAccounts>();
        const std::filesystem::path review_port = dir_.Path() / "review.port";
        review_room_ = testsupport::SpawnWith(
            {"/usr/bin/python3", testsupport::kFakeReviewRoomScript, "--port-file", review_port.string(), "--log",
             (dir_.Path() / "review.log").string(), "--session", "SESS-abc123", "--host-token", "host-secret"},
            {}, (dir_.Path() / "review.out").string());
        const std::string port = testsupport::WaitForFile(review_port);
        ASSERT_FALSE(port.empty()) << ReadAll(dir_.Path() / "review.out");
        relay_->SetSessionAddress("ws://127.0.0.1:" + port + "/SESS-abc123?t=jwt.host");
        const std::filesystem::path media_port = dir_.Path() / "media.port";
        media_room_ = testsupport::SpawnWith({"/usr/bin/python3", testsupport::kFakeMediaRoomScript, "--port-file",
                                              media_port.string(), "--token", "lk", "--room", "review-room"},
                                             {}, (dir_.Path() / "media.log").string());
        const std::string media = testsupport::WaitForFile(media_port);
        ASSERT_FALSE(media.empty()) << ReadAll(dir_.Path() / "media.log");
        media_port_ = std::stoi(media);
        relay_->SetStreamTokenReply(R"({"status":"ok","room":"review-room","server_url":"ws://127.0.0.1:)" + media +
                                    R"(","livekit_token":"lk","identity":"host-stream","role":"publisher",)"
                                    R"("expires_in":600})");
    }
    void TearDown() override {
        // gtest calls TearDown even after SetUp was cut short by a skip or a failed ASSERT; a room
        // that was not started still has -1 and is passed over.
        if (media_room_ > 0) testsupport::EndGroup(media_room_);
        if (review_room_ > 0) testsupport::EndGroup(review_room_);
    }

    testsupport::TempDir dir_;
    // Pointers, because plain members would be built before SetUp enters the private network.
    std::unique_ptr<testsupport::PrivateKeyring> keyring_;
    std::unique_ptr<testsupport::FakeRelayAccounts> relay_;
    pid_t review_room_ = -1, media_room_ = -1;
    int media_port_ = 0;
};

TEST_F(OnlineReviewGuestView, AWebGuestOfTheRoomSeesTheViewer) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir_.Path() / "player", {"--ipc-port", std::to_string(port)},
                                      {keyring_->BusVariable(), "DOVRANE_RELAY_URL=" + relay_->BaseUrl()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    const std::string still = (dir_.Path() / "orange.png").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=0xff8000:s=320x180:d=1", "-frames:v", "1", still}),
              0);
    testsupport::AskOk(player, {{"cmd", "open"}, {"path", still}});

    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "open"}, {"name", "Dailies"}})["status"], "ok");
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["phase"] == "signed_out"; }, 30s)) << Report(player);
    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "send-code"}, {"email", "ann@example.com"}})["status"],
              "ok");
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["phase"] == "code_sent"; }, 30s)) << Report(player);
    // A phase can show while its job is still running, so verify is repeated until it is accepted.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return Ask(player, {{"cmd", "online-review"}, {"action", "verify"}, {"code", "123456"}})["status"] == "ok";
        },
        20s));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["phase"] == "signed_in"; }, 30s)) << Report(player);
    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "start"}})["status"], "ok");
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["phase"] == "live"; }, 30s))
        << Report(player) << player.Log();

    // A small stream keeps the software encoder of a test machine in step.
    ASSERT_EQ(Ask(player, {{"cmd", "stream-enable"}, {"on", true}, {"width", 320}, {"height", 180}})["status"], "ok");
    // The companion joins the media room for the host; a web guest comes in.
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return AskRoom(dir_.Path(), media_port_, {{"cmd", "status"}}).value("joins", 0) >= 1;
        },
        40s))
        << player.Log() << ReadAll(dir_.Path() / "media.log");
    AskRoom(dir_.Path(), media_port_, {{"cmd", "guest_join"}, {"identity", "guest-1"}, {"metadata", ""}});
    // Kept outside the lambda so that the last reply serves the failure message and the checks on
    // name, rectangle and size below.
    json status;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            status = AskRoom(dir_.Path(), media_port_, {{"cmd", "status"}});
            return status.value("frames", 0) > 10;
        },
        40s))
        << status.dump() << "\n"
        << player.Log() << ReadAll(dir_.Path() / "media.log");
    EXPECT_EQ(status["publish"].value("name", ""), "viewport") << status.dump();

    // The guest's picture holds the orange shot where the viewer shows it.
    const std::filesystem::path picture = dir_.Path() / "guest.ppm";
    ASSERT_TRUE(
        AskRoom(dir_.Path(), media_port_, {{"cmd", "snapshot"}, {"path", picture.string()}}).value("ok", false));
    // The attribute is a string that itself holds JSON, hence the second parse. A missing one
    // reads as "[]" and fails the size check; a malformed one fails is_array.
    const json rect = json::parse(status["attributes"].value("picture_rect", "[]"), nullptr, false);
    ASSERT_TRUE(rect.is_array() && rect.size() == 4) << status.dump();
    // The default of 1 keeps the divisions below defined when a size is missing.
    const double width = status.value("width", 1), height = status.value("height", 1);
    // The rectangle is x, y, width, height in stream pixels; half its extent added to its corner
    // gives the centre, and the division makes that a fraction. With [40, 20, 240, 140] in
    // 320x180, cx is 160 / 320 = 0.5 and cy is 90 / 180 = 0.5.
    const double cx = (rect[0].get<double>() + rect[2].get<double>() / 2) / width;
    const double cy = (rect[1].get<double>() + rect[3].get<double>() / 2) / height;
    const std::vector<int> centre = PixelOf(picture, cx, cy);
    ASSERT_EQ(centre.size(), 3u);
    // The still is 255, 128, 0. Video coding does not keep colours exactly, so the limits are
    // wide: green may lie from 78 to 178, yet black, white or grey fails.
    EXPECT_GT(centre[0], 200) << "red of the centre";
    EXPECT_NEAR(centre[1], 128, 50) << "green of the centre";
    EXPECT_LT(centre[2], 70) << "blue of the centre";

    testsupport::AskOk(player, {{"cmd", "online-review"}, {"action", "end"}});
    // Ending the review keeps the account signed in; the phase is awaited so that quit comes after
    // the review is over.
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["phase"] == "signed_in"; }, 30s)) << Report(player);
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), 0);
}

}  // namespace online_review_guest_view_end_to_end
