// Live review sessions between two real players on one display, in a
// network of the test's own (the session port is fixed at 9000): one hosts
// for this computer, the other joins with the link and follows the pilot's
// play, pause, seek and framing, looks around and comes back, and takes
// control when handed it; leaving frees the port.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

constexpr unsigned short kSessionPort = 9000;

// A player in its own half of the display, so the pointer can reach each one.
struct SeatWindow {
    int x = 0;
};

std::unique_ptr<PlayerProcess> StartSeat(const testsupport::TempDir& dir, const std::string& name, SeatWindow window,
                                         const std::filesystem::path& clip, uint16_t& port,
                                         const std::vector<std::string>& environment = {}) {
    const std::filesystem::path home = dir / name;
    std::filesystem::create_directories(home / "profile" / "DovraneReview");
    const json settings{{"window", {{"x", window.x}, {"y", 0}, {"w", 640}, {"h", 700}, {"max_x", 0}, {"max_y", 0},
                                    {"maximized", false}}}};
    testsupport::WriteWholeFile(home / "profile" / "DovraneReview" / "session_config.json", settings.dump());
    port = testsupport::PickFreeLoopbackPort();
    auto player = std::make_unique<PlayerProcess>(home, std::vector<std::string>{"--ipc-port", std::to_string(port),
                                                                                clip.string()},
                                                 environment);
    EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
    return player;
}

json Status(PlayerProcess& player) {
    const std::optional<json> answer = player.Ask({{"cmd", "session-status"}}, 20s);
    return answer ? *answer : json::object();
}

int Frame(PlayerProcess& player) { return Status(player)["playhead"].value("frame", -1); }

bool FileHolds(const std::filesystem::path& path, const std::string& text) {
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return content == text;
}

// Scrolls the mouse wheel over the middle of a seat's picture.
void WheelOverPicture(PlayerProcess& player, SeatWindow window, int notches) {
    const json status = AskOk(player, {{"cmd", "status"}});
    const json rect = status["viewport"]["picture_rect"];
    const int x = window.x + static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
    const int y = static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    for (int k = 0; k < notches; ++k) ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "4"}), 0);
}

// The drawings of the frame on a seat's screen, as its status reports them.
json SeatStrokes(PlayerProcess& player) {
    const json status = AskOk(player, {{"cmd", "status"}});
    return status.contains("annotations") ? status["annotations"]["a"]["strokes"] : json::array();
}

// A brush line across a seat's picture at height `v` (a picture fraction),
// drawn with the scripted pointer; each step waits for the seat to see it.
void DrawSeatLine(PlayerProcess& player, double v) {
    json rect;
    ASSERT_TRUE(WaitFor([&] {
        rect = AskOk(player, {{"cmd", "status"}})["viewport"]["picture_rect"];
        return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
    }, 60s));
    auto pointer = [&](double u, bool down) {
        return json{{"cmd", "debug-mouse"},
                    {"x", rect[0].get<double>() + u * rect[2].get<double>()},
                    {"y", rect[1].get<double>() + v * rect[3].get<double>()},
                    {"down", down}};
    };
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "brush"}});
    const std::size_t before = SeatStrokes(player).size();
    AskOk(player, pointer(0.2, false));
    AskOk(player, pointer(0.2, true));
    ASSERT_TRUE(WaitFor([&] { return SeatStrokes(player).size() == before + 1; }, 20s)) << player.Log();
    for (double u : {0.4, 0.6, 0.8}) {
        const json last = SeatStrokes(player).back()["last"];
        AskOk(player, pointer(u, true));
        ASSERT_TRUE(WaitFor([&] { return SeatStrokes(player).back()["last"] != last; }, 20s));
    }
    AskOk(player, {{"cmd", "debug-mouse"}, {"release", true}});
    AskOk(player, {{"cmd", "set-tool"}, {"tool", "none"}});
}

// Pixels that differ between two screenshots of the same size; -1 when they cannot be compared.
int ChangedPixels(const std::filesystem::path& dir, const std::filesystem::path& a, const std::filesystem::path& b) {
    testsupport::Rgb8Picture pictures[2];
    for (int k = 0; k < 2; ++k) {
        const std::filesystem::path ppm = dir / ("compare" + std::to_string(k) + ".ppm");
        if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", (k == 0 ? a : b).string(), ppm.string()}) != 0 ||
            !testsupport::ReadPpm(ppm, pictures[k]))
            return -1;
    }
    if (pictures[0].pixels.size() != pictures[1].pixels.size()) return -1;
    int changed = 0;
    for (std::size_t i = 0; i + 2 < pictures[0].pixels.size(); i += 3)
        if (std::abs(pictures[0].pixels[i] - pictures[1].pixels[i]) + std::abs(pictures[0].pixels[i + 1] - pictures[1].pixels[i + 1]) +
                std::abs(pictures[0].pixels[i + 2] - pictures[1].pixels[i + 2]) > 60)
            ++changed;
    return changed;
}

class SessionEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        const std::string refusal = testsupport::EnterPrivateNetwork();
        if (!refusal.empty()) GTEST_SKIP() << "sessions use the fixed port 9000 and need a private network: " << refusal;
        clip_ = dir_ / "clip.mp4";
        ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=320x240:rate=24:duration=10", "-pix_fmt", "yuv420p",
                                           clip_.string()}),
                  0);
    }

    testsupport::TempDir dir_;
    std::filesystem::path clip_;
};

TEST_F(SessionEndToEnd, AFollowerKeepsToThePilotLooksAroundAndTakesControl) {
    uint16_t host_port = 0, guest_port = 0;
    const SeatWindow host_window{0}, guest_window{640};
    auto host = StartSeat(dir_, "host", host_window, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", guest_window, clip_, guest_port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*guest, {{"cmd", "pause"}});

    // A new user hosts for this computer; the password is made for them.
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    ASSERT_TRUE(created.value("password_set", false));
    const std::string password = created.value("password", "");
    ASSERT_EQ(password.size(), 14u) << created.dump();
    EXPECT_EQ(created["listen"]["reach"], "this_computer");
    const std::string link = created.value("link", "");
    ASSERT_EQ(link.rfind("ws://127.0.0.1:9000/SESS-", 0), 0u) << link;
    EXPECT_FALSE(testsupport::LoopbackPortFree(kSessionPort));

    const json joined = AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", password},
                                       {"user_name", "Guest"}});
    EXPECT_EQ(joined["session_id"], created["session_id"]);
    EXPECT_FALSE(joined.value("is_host", true));
    ASSERT_TRUE(WaitFor([&] { return Status(*host)["participants"].size() == 2; }, 30s)) << host->Log();
    ASSERT_TRUE(WaitFor([&] { return Status(*guest)["participants"].size() == 2; }, 30s)) << guest->Log();
    EXPECT_TRUE(Status(*host).value("is_driver", false));
    EXPECT_FALSE(Status(*guest).value("is_driver", true));

    // Pause and seek: the follower shows the very frame.
    AskOk(*host, {{"cmd", "seek"}, {"frame", 100}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*guest) == 100; }, 30s)) << Status(*guest).dump();

    // Play, then pause: the follower plays along and stops within two frames.
    AskOk(*host, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return Status(*guest)["playhead"].value("playing", false); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return Frame(*host) > 130; }, 30s));
    AskOk(*host, {{"cmd", "pause"}});
    ASSERT_TRUE(WaitFor([&] { return !Status(*guest)["playhead"].value("playing", true); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return std::abs(Frame(*guest) - Frame(*host)) <= 2; }, 30s))
        << "pilot " << Frame(*host) << ", follower " << Frame(*guest);

    // The pilot zooms in: the follower takes its framing.
    WheelOverPicture(*host, host_window, 3);
    ASSERT_TRUE(WaitFor([&] { return !Status(*host)["view"].value("fit", true); }, 30s));
    const double pilot_zoom = Status(*host)["view"].value("zoom", 0.0);
    ASSERT_TRUE(WaitFor([&] {
        const json view = Status(*guest)["view"];
        return !view.value("fit", true) && std::abs(view.value("zoom", 0.0) - pilot_zoom) < 1e-3;
    }, 30s)) << Status(*guest).dump();

    // The follower looks around on its own, then glides back to the pilot's framing.
    WheelOverPicture(*guest, guest_window, 2);
    ASSERT_TRUE(WaitFor([&] { return Status(*guest)["local_view"].value("local", false); }, 30s))
        << Status(*guest).dump();
    EXPECT_GT(Status(*guest)["view"].value("zoom", 0.0), pilot_zoom * 1.05);
    ASSERT_TRUE(WaitFor([&] {
        const json status = Status(*guest);
        return !status["local_view"].value("local", true) && std::abs(status["view"].value("zoom", 0.0) - pilot_zoom) < 1e-3;
    }, 30s)) << Status(*guest).dump();

    // Handed control, the guest drives and the host follows.
    const std::string guest_id = Status(*guest).value("sender_id", "");
    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", guest_id}});
    ASSERT_TRUE(WaitFor([&] { return Status(*guest).value("is_driver", false); }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return !Status(*host).value("is_driver", true); }, 30s));
    AskOk(*guest, {{"cmd", "seek"}, {"frame", 40}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*host) == 40; }, 30s)) << Status(*host).dump();

    // The host ends the session: the guest leaves with it and port 9000 is free again.
    AskOk(*host, {{"cmd", "session-leave"}});
    ASSERT_TRUE(WaitFor([&] { return !Status(*guest).value("in_session", true); }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return testsupport::LoopbackPortFree(kSessionPort); }, 30s));
    // The closed links are freed once their threads have ended (leaving twice is harmless).
    ASSERT_TRUE(WaitFor([&] {
        AskOk(*host, {{"cmd", "session-leave"}});
        const json retired = Status(*host)["retired"];
        return retired.value("clients", 1) == 0 && retired.value("servers", 1) == 0;
    }, 30s)) << Status(*host).dump();
    AskOk(*host, {{"cmd", "quit"}});
    AskOk(*guest, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, HostileSeatsAreClosedWhileBothPlayersStayResponsive) {
    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"password", "s3cret-pw"}});
    const std::string link = created.value("link", "");
    const std::string session_id = created.value("session_id", "");
    EXPECT_FALSE(created.contains("password"));  // the host chose it

    // A wrong password is refused, and the guest is told why rather than shown a silent session.
    AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", "wrong"}});
    ASSERT_TRUE(WaitFor([&] { return Status(*guest).value("link_down_reason", "") == "auth"; }, 30s)) << guest->Log();
    EXPECT_NE(Status(*guest).value("error", "").find("password"), std::string::npos);
    AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", "s3cret-pw"}});
    ASSERT_TRUE(WaitFor([&] { return Status(*host)["participants"].size() == 2; }, 30s)) << host->Log();

    const std::string port = std::to_string(kSessionPort);
    testsupport::ScriptedPeer web_page({"origin", port, (dir_ / "origin").string()});
    testsupport::ScriptedPeer silent({"silent", port, (dir_ / "silent").string(), session_id, "s3cret-pw", "silent"});
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "origin", "403"); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "silent", "ready"); }, 30s));
    testsupport::ScriptedPeer flood({"flood-chat", port, (dir_ / "flood").string(), session_id, "s3cret-pw", "flood", "8"});

    // The seat that never reads is cut off; the players keep answering meanwhile.
    ASSERT_TRUE(WaitFor([&] {
        const json guard = Status(*host)["server_guard"]["refused"];
        return guard.value("backlog", 0) > 0;
    }, 60s)) << Status(*host).dump();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_TRUE(guest->Ask({{"cmd", "session-status"}}, 20s).has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s);
    EXPECT_TRUE(Status(*guest).value("connected", false));
    EXPECT_TRUE(Status(*host).value("connected", false));
    // The password never reaches a log.
    EXPECT_EQ(host->Log().find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(guest->Log().find("s3cret-pw"), std::string::npos);
    AskOk(*host, {{"cmd", "quit"}});
    AskOk(*guest, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, ASecureJoinChecksTheRoomsCertificate) {
    ASSERT_EQ(testsupport::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                       "/CN=relay", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                       (dir_ / "key.pem").string(), "-out", (dir_ / "cert.pem").string()}),
              0);
    const uint16_t room_port = testsupport::PickFreeLoopbackPort();
    testsupport::ScriptedPeer room({"tls-server", std::to_string(room_port), (dir_ / "joined").string(),
                                    (dir_ / "cert.pem").string(), (dir_ / "key.pem").string(), "any"});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir_ / "joined.ready"); }, 30s));
    const std::string address = "wss://127.0.0.1:" + std::to_string(room_port) + "/s/SESS-RELAYROOM";

    // Without the room's certificate among the trusted ones the link never opens.
    uint16_t port = 0;
    auto doubting = StartSeat(dir_, "doubting", SeatWindow{0}, clip_, port, {"SSL_CERT_FILE="});
    AskOk(*doubting, {{"cmd", "session-join"}, {"address", address}});
    ASSERT_TRUE(WaitFor([&] { return !Status(*doubting).value("link_down_reason", "").empty(); }, 30s));
    EXPECT_FALSE(Status(*doubting).value("connected", true));
    EXPECT_TRUE(WaitFor([&] { return doubting->Log().find("[TLS ERROR] Certificate verification failed") != std::string::npos; }, 30s))
        << doubting->Log();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "joined"));
    AskOk(*doubting, {{"cmd", "quit"}});

    auto trusting = StartSeat(dir_, "trusting", SeatWindow{640}, clip_, port, {"SSL_CERT_FILE=" + (dir_ / "cert.pem").string()});
    const json joined = AskOk(*trusting, {{"cmd", "session-join"}, {"address", address}});
    EXPECT_EQ(joined["session_id"], "SESS-RELAYROOM");
    ASSERT_TRUE(WaitFor([&] { return Status(*trusting).value("connected", false); }, 30s)) << trusting->Log();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "joined"));
    AskOk(*trusting, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, AFollowerShowsThePilotsGradeButSavesItsOwn) {
    const json graded{{"playlist", {{{"path", clip_.string()}, {"has_saved_settings", true},
                                      {"grading", {{"exposure", 1.5}}}}}}};
    testsupport::WriteWholeFile(dir_ / "graded.qjl", graded.dump());
    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    AskOk(*host, {{"cmd", "load-playlist"}, {"path", (dir_ / "graded.qjl").string()}});
    ASSERT_TRUE(WaitFor([&] { return std::abs(Status(*host)["look"].value("exposure", 0.0) - 1.5) < 1e-3; }, 30s));
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}});
    AskOk(*guest, {{"cmd", "session-join"}, {"address", created.value("link", "")},
                   {"password", created.value("password", "")}});

    ASSERT_TRUE(WaitFor([&] {
        const json look = Status(*guest)["look"];
        return look.value("pilot_shown", false) && std::abs(look.value("exposure", 0.0) - 1.5) < 1e-3;
    }, 30s)) << Status(*guest).dump();
    // Following off: the guest's own look is back at once.
    AskOk(*guest, {{"cmd", "session-set-sync"}, {"locked", false}});
    ASSERT_TRUE(WaitFor([&] { return std::abs(Status(*guest)["look"].value("exposure", 1.0)) < 1e-3; }, 30s));
    AskOk(*guest, {{"cmd", "session-set-sync"}, {"locked", true}});
    ASSERT_TRUE(WaitFor([&] { return Status(*guest)["look"].value("pilot_shown", false); }, 30s));

    // Closing while it shows the pilot's grade, the guest saves its own.
    AskOk(*guest, {{"cmd", "quit"}});
    const std::optional<int> status = guest->WaitForExit(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << "a player in a session ends cleanly";
    std::ifstream saved(dir_ / "guest" / "profile" / "DovraneReview" / "autosave.qjl");
    ASSERT_TRUE(saved.good());
    const json document = json::parse(saved, nullptr, false);
    ASSERT_TRUE(document.is_object() && document["playlist"].is_array() && !document["playlist"].empty()) << document.dump();
    const json row = document["playlist"][0];
    const double exposure = row.contains("grading") ? row["grading"].value("exposure", 0.0) : 0.0;
    EXPECT_LT(std::abs(exposure), 1e-3) << row.dump();
    AskOk(*host, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, ANetworkSessionIsReachedFromAnotherComputerAndALocalOneIsNot) {
    testsupport::NeighbourNetwork neighbour;
    if (!neighbour.Refusal().empty()) GTEST_SKIP() << neighbour.Refusal();
    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    // The guest's player, and the test's line to it, live on the other computer.
    neighbour.EnterThere();
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    neighbour.BackHere();

    const json local = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}});
    const std::string local_link = "ws://10.77.0.1:9000/" + local.value("session_id", "");
    AskOk(*guest, {{"cmd", "session-join"}, {"address", local_link}, {"password", local.value("password", "")}});
    ASSERT_TRUE(WaitFor([&] { return !Status(*guest).value("link_down_reason", "").empty(); }, 30s))
        << Status(*guest).dump();
    EXPECT_EQ(Status(*host)["participants"].size(), 1u);

    const json network = AskOk(*host, {{"cmd", "session-create"}, {"reach", "network"}});
    EXPECT_EQ(network["listen"]["reach"], "network");
    EXPECT_EQ(network["listen"]["addresses"], json::array({"::"}));
    ASSERT_FALSE(network["links"].empty());
    EXPECT_EQ(network["links"][0]["kind"], "lan");
    const std::string link = network["links"][0].value("link", "");
    EXPECT_EQ(link, "ws://10.77.0.1:9000/" + network.value("session_id", ""));
    AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", network.value("password", "")}});
    ASSERT_TRUE(WaitFor([&] { return Status(*host)["participants"].size() == 2; }, 30s)) << host->Log();
    ASSERT_TRUE(WaitFor([&] { return Status(*guest).value("live", false); }, 30s)) << guest->Log();
    AskOk(*host, {{"cmd", "quit"}});
    ASSERT_TRUE(WaitFor([&] { return !Status(*guest).value("in_session", true); }, 30s)) << guest->Log();
    AskOk(*guest, {{"cmd", "quit"}});
}

}  // namespace

TEST_F(SessionEndToEnd, ThePilotsDrawingsReachTheGuestAndTheGuestsReachTheHostAsProposals) {
    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*guest, {{"cmd", "pause"}});
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    AskOk(*guest, {{"cmd", "session-join"}, {"address", created.value("link", "")},
                   {"password", created.value("password", "")}, {"user_name", "Guest"}});
    ASSERT_TRUE(WaitFor([&] { return Status(*guest)["participants"].size() == 2; }, 30s)) << guest->Log();
    AskOk(*host, {{"cmd", "seek"}, {"frame", 10}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*guest) == 10; }, 30s));

    // The pilot's finished line shows on the guest's frame, and in its screenshot.
    DrawSeatLine(*host, 0.3);
    const json pilot_line = SeatStrokes(*host).at(0);
    ASSERT_TRUE(WaitFor([&] {
        const json strokes = SeatStrokes(*guest);
        return strokes.size() == 1 && strokes[0]["points"] == pilot_line["points"];
    }, 30s)) << SeatStrokes(*guest).dump() << guest->Log();
    EXPECT_EQ(SeatStrokes(*guest)[0]["first"], pilot_line["first"]);
    const std::filesystem::path plain = dir_ / "plain.png", drawn = dir_ / "drawn.png";
    AskOk(*guest, {{"cmd", "screenshot"}, {"output", plain.string()}, {"frame", 10}});
    const json shot = AskOk(*guest, {{"cmd", "screenshot"}, {"output", drawn.string()}, {"frame", 10}, {"annotations", true}});
    EXPECT_EQ(shot.value("annotations", -1), 1);
    EXPECT_GT(ChangedPixels(dir_.Path(), plain, drawn), 300) << "the pilot's line is in the guest's screenshot";

    // The guest's line reaches the host as a proposal stamped with the guest's seat.
    DrawSeatLine(*guest, 0.7);
    const json guest_line = SeatStrokes(*guest).back();
    ASSERT_TRUE(WaitFor([&] {
        const json strokes = SeatStrokes(*host);
        return strokes.size() == 2 && strokes[1]["first"] == guest_line["first"];
    }, 30s)) << SeatStrokes(*host).dump() << host->Log();
    const std::filesystem::path autosave = dir_ / "host" / "profile" / "DovraneReview" / "autosave.qjl";
    json kept;
    EXPECT_TRUE(WaitFor([&] {
        std::ifstream saved(autosave);
        const json document = json::parse(saved, nullptr, false);
        if (!document.is_object() || !document["playlist"].is_array() || document["playlist"].empty()) return false;
        kept = document["playlist"][0]["annotations"]["10"]["strokes"];
        return kept.is_array() && kept.size() == 2;
    }, 30s)) << kept.dump();
    if (kept.is_array() && kept.size() == 2) {
        EXPECT_TRUE(kept[1].value("proposed", false)) << kept[1].dump();
        EXPECT_EQ(kept[1]["author"].value("name", ""), "Guest") << kept[1].dump();
        EXPECT_FALSE(kept[0].value("proposed", false));
    }
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}
