// Live review sessions between two real players on one display, in a
// network of the test's own (the session port is fixed at 9000): one hosts
// for this computer, the other joins with the link and follows the pilot's
// play, pause, seek and framing, looks around and comes back, and takes
// control when handed it; leaving frees the port.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "settings/role_memory.h"
#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/app/end_to_end/screen_pictures.h"
#include "tests/app/end_to_end/seat_drawing.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/support/machine_load.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::DrawSeatLine;
using testsupport::PlayerProcess;
using testsupport::SeatStrokes;
using testsupport::WaitFor;

constexpr unsigned short kSessionPort = 9000;

// A player in its own half of the display, so the pointer can reach each one.
struct SeatWindow {
    int x = 0;
};

// Starts a seat's player without waiting for it (ConnectSeat waits).
std::unique_ptr<PlayerProcess> LaunchSeat(const testsupport::TempDir& dir, const std::string& name, SeatWindow window,
                                          const std::filesystem::path& clip, uint16_t& port,
                                          const std::vector<std::string>& environment = {},
                                          const json& more_settings = json::object()) {
    const std::filesystem::path home = dir / name;
    std::filesystem::create_directories(home / "profile" / "DovraneReview");
    json settings{
        {"window",
         {{"x", window.x}, {"y", 0}, {"w", 640}, {"h", 700}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}}}};
    settings.update(more_settings);
    testsupport::WriteWholeFile(home / "profile" / "DovraneReview" / "session_config.json", settings.dump());
    port = testsupport::PickFreeLoopbackPort();
    // No clip: the seat starts with an empty playlist.
    std::vector<std::string> arguments{"--ipc-port", std::to_string(port)};
    if (!clip.empty()) arguments.push_back(clip.string());
    return std::make_unique<PlayerProcess>(home, arguments, environment);
}

void ConnectSeat(PlayerProcess& player, uint16_t port) { EXPECT_TRUE(player.Connect(port, 60s)) << player.Log(); }

std::unique_ptr<PlayerProcess> StartSeat(const testsupport::TempDir& dir, const std::string& name, SeatWindow window,
                                         const std::filesystem::path& clip, uint16_t& port,
                                         const std::vector<std::string>& environment = {},
                                         const json& more_settings = json::object()) {
    auto player = LaunchSeat(dir, name, window, clip, port, environment, more_settings);
    ConnectSeat(*player, port);
    return player;
}

json SeatStatus(PlayerProcess& player) {
    const std::optional<json> answer = player.Ask({{"cmd", "session-status"}}, 20s);
    return answer ? *answer : json::object();
}

int Frame(PlayerProcess& player) { return SeatStatus(player)["playhead"].value("frame", -1); }

// The host opens a session on this computer as "Pilot"; the guest joins it as "Guest".
void OpenSessionAndJoin(PlayerProcess& host, PlayerProcess& guest) {
    const json created = AskOk(host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    AskOk(guest, {{"cmd", "session-join"},
                  {"address", created.value("link", "")},
                  {"password", created.value("password", "")},
                  {"user_name", "Guest"}});
}

// A frame's drawings in a saved playlist: one red line across at height `y`.
json LineAcrossAt(double y) {
    const json line{{"points", {{{"x", 0.2}, {"y", y}}, {{"x", 0.8}, {"y", y}}}},
                    {"color", {1.0, 0.0, 0.0, 1.0}},
                    {"size", 4},
                    {"type", 0}};
    return {{"strokes", json::array({line})}};
}

// The frames with strokes on the rows of `clip` (every row when empty), as
// the player's own saved playlist holds them.
size_t SavedDrawnFrames(PlayerProcess& player, const std::filesystem::path& saved,
                        const std::filesystem::path& clip = {}) {
    AskOk(player, {{"cmd", "save-playlist"}, {"path", saved.string()}});
    const json document = json::parse(testsupport::ReadWholeFile(saved), nullptr, false);
    size_t drawn = 0;
    if (!document.is_object()) return 0;
    for (const json& row : document.value("playlist", json::array())) {
        if (!row.contains("annotations") || !row["annotations"].is_object()) continue;
        if (!clip.empty() && row.value("path", "") != clip.string()) continue;
        for (const auto& [frame, drawings] : row["annotations"].items())
            drawn += drawings.is_object() && drawings.contains("strokes") && !drawings["strokes"].empty();
    }
    return drawn;
}

bool FileHolds(const std::filesystem::path& path, const std::string& text) {
    std::ifstream file(path);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return content == text;
}

// A point of a seat's picture that nothing lies over, in window coordinates:
// the middle of the picture's part on screen across, and three quarters down
// the room that column has below the technical check's card (a child of the
// viewer that takes the pointer) and between the windows and notices drawn
// above the viewer. The card hangs from the viewer's top, grows with its
// findings, and goes down below a toast while one is up, over the middle of
// a small seat's viewer: low under it, the point stays clear while it moves.
// Empty when no picture is drawn or no room is left.
std::optional<std::pair<int, int>> PointClearOverPicture(json status) {
    const json rect = status["viewport"]["picture_rect"];
    json& order = status["paint_over"]["display_order"];
    const auto viewer =
        std::find_if(order.begin(), order.end(), [](const json& w) { return w.value("picture", false); });
    if (!rect.is_array() || rect.size() != 4 || !order.is_array() || viewer == order.end()) return std::nullopt;
    const json& box = (*viewer)["rect"];
    const double left = std::max(rect[0].get<double>(), box[0].get<double>());
    const double right = std::min(rect[0].get<double>() + rect[2].get<double>(), box[2].get<double>());
    const double x = (left + right) / 2;
    const auto across = [x](const json& r) {
        return r.is_array() && r.size() == 4 && r[0].get<double>() <= x && x <= r[2].get<double>();
    };
    constexpr double kMargin = 4.0;
    double top = std::max(rect[1].get<double>(), box[1].get<double>());
    double bottom = std::min(rect[1].get<double>() + rect[3].get<double>(), box[3].get<double>());
    if (const json& card = status["technical_check"]["card"]; across(card))
        top = std::max(top, card[3].get<double>() + kMargin);
    std::vector<json> over{status["viewer_notices"]["stack"]};
    for (auto window = std::next(viewer); window != order.end(); ++window) over.push_back((*window)["rect"]);
    std::vector<std::pair<double, double>> spans;
    for (const json& r : over)
        if (across(r)) spans.emplace_back(r[1].get<double>(), r[3].get<double>());
    std::sort(spans.begin(), spans.end());
    for (const auto& [from, to] : spans) {
        if (from >= bottom) break;
        if (from > top + kMargin) {
            bottom = from - kMargin;
            break;
        }
        top = std::max(top, to + kMargin);
    }
    if (right - left < 2 * kMargin || bottom - top < 2 * kMargin) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(x), static_cast<int>(top + 0.75 * (bottom - top))};
}

// Scrolls the mouse wheel over a seat's picture where nothing lies over it,
// a notch at a time: each is seen in the seat's zoom before the next, so the
// framing read afterwards is the one all the notches make, however slowly the
// seat draws. The point is found once the technical check's card (or its
// absence) holds still over two drawn frames.
void WheelOverPicture(PlayerProcess& player, SeatWindow window, int notches) {
    json card = "unread";
    WaitFor(
        [&] {
            const json before_frames = card;
            testsupport::WaitForDrawnFrames(player, 2);
            card = AskOk(player, {{"cmd", "status"}})["technical_check"]["card"];
            return card == before_frames;
        },
        30s);
    for (int k = 0; k < notches; ++k) {
        const json status = AskOk(player, {{"cmd", "status"}});
        const std::optional<std::pair<int, int>> at = PointClearOverPicture(status);
        ASSERT_TRUE(at.has_value()) << status["viewport"].dump() << status["paint_over"]["display_order"].dump();
        ASSERT_EQ(testsupport::RunProgram(
                      {"xdotool", "mousemove", std::to_string(window.x + at->first), std::to_string(at->second)}),
                  0);
        const json before = SeatStatus(player)["view"];
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", "4"}), 0);
        ASSERT_TRUE(WaitFor([&] { return SeatStatus(player)["view"] != before; }, 30s))
            << "notch " << k << " not taken";
    }
}

// Whether the pixel at column x, row y differs between two pictures of the same size.
bool PixelDiffers(const testsupport::Rgb8Picture& a, const testsupport::Rgb8Picture& b, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
    return std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
               std::abs(a.pixels[i + 2] - b.pixels[i + 2]) >
           60;
}

// The share of the columns under a line from `first` to `last` (picture
// fractions, not upright) in which a pixel within two rows of the line
// differs between two screenshots of the same size; -1 when they cannot be
// compared. A line of the default size is one or two pixels thick in a small
// picture, as it falls on the rows: it counts in full at any height, and a
// change away from its place counts for nothing.
double LineShownShare(const std::filesystem::path& dir, const std::filesystem::path& a, const std::filesystem::path& b,
                      const json& first, const json& last) {
    testsupport::Rgb8Picture pictures[2];
    for (int k = 0; k < 2; ++k) {
        const std::filesystem::path ppm = dir / ("compare" + std::to_string(k) + ".ppm");
        if (testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-i", (k == 0 ? a : b).string(), ppm.string()}) !=
                0 ||
            !testsupport::ReadPpm(ppm, pictures[k]))
            return -1.0;
    }
    const int w = pictures[0].width, h = pictures[0].height;
    if (pictures[1].width != w || pictures[1].height != h) return -1.0;
    const double x0 = first[0].get<double>() * w, y0 = first[1].get<double>() * h;
    const double x1 = last[0].get<double>() * w, y1 = last[1].get<double>() * h;
    const int from = static_cast<int>(std::ceil(std::min(x0, x1))), to = static_cast<int>(std::floor(std::max(x0, x1)));
    if (to - from < 2) return -1.0;
    int shown = 0;
    for (int x = std::max(from, 0); x < std::min(to, w); ++x) {
        const int row = static_cast<int>(std::floor(y0 + (x + 0.5 - x0) / (x1 - x0) * (y1 - y0)));
        for (int y = std::max(row - 2, 0); y <= std::min(row + 2, h - 1); ++y)
            if (PixelDiffers(pictures[0], pictures[1], x, y)) {
                ++shown;
                break;
            }
    }
    return static_cast<double>(shown) / (to - from);
}

class SessionEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    // A host and a guest side by side, both paused, the guest joined as
    // "Guest" to the host's session on this computer, opened as `host_name`.
    void StartPausedSession(std::unique_ptr<PlayerProcess>& host, std::unique_ptr<PlayerProcess>& guest,
                            const std::string& host_name, json& created) {
        uint16_t host_port = 0, guest_port = 0;
        host = LaunchSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
        guest = LaunchSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
        ConnectSeat(*host, host_port);
        ConnectSeat(*guest, guest_port);
        AskOk(*host, {{"cmd", "pause"}});
        AskOk(*guest, {{"cmd", "pause"}});
        created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", host_name}});
        AskOk(*guest, {{"cmd", "session-join"},
                       {"address", created.value("link", "")},
                       {"password", created.value("password", "")},
                       {"user_name", "Guest"}});
        ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["participants"].size() == 2; }, 30s))
            << "guest:\n"
            << guest->Log() << "\nhost:\n"
            << host->Log();
    }
};

// The drawing exchange and the online review's decisions, and the session
// started from the window with its voice: suites of their own beside the
// session suite, so each stays under a minute.
class SessionExchangeEndToEnd : public SessionEndToEnd {};
class SessionFromTheWindowEndToEnd : public SessionEndToEnd {};

TEST_F(SessionEndToEnd, AFollowerKeepsToThePilotLooksAroundAndTakesControl) {
    uint16_t host_port = 0, guest_port = 0;
    const SeatWindow host_window{0}, guest_window{640};
    // The two seats start side by side: each takes seconds to come up.
    auto host = LaunchSeat(dir_, "host", host_window, clip_, host_port);
    auto guest = LaunchSeat(dir_, "guest", guest_window, clip_, guest_port);
    ConnectSeat(*host, host_port);
    ConnectSeat(*guest, guest_port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*guest, {{"cmd", "pause"}});
    // Without a sound card (as under Xvfb here) the test tone says so rather than pretending to play.
    const std::optional<json> tone = host->Ask({{"cmd", "voice-test"}}, 20s);
    ASSERT_TRUE(tone.has_value());
    if (tone->value("status", "") != "ok")
        EXPECT_NE(tone->dump().find("the voice playback device is not running"), std::string::npos) << tone->dump();

    // A new user hosts for this computer; the password is made for them.
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    ASSERT_TRUE(created.value("password_set", false));
    const std::string password = created.value("password", "");
    ASSERT_EQ(password.size(), 14u) << created.dump();
    EXPECT_EQ(created["listen"]["reach"], "this_computer");
    const std::string link = created.value("link", "");
    ASSERT_EQ(link.rfind("wss://127.0.0.1:9000/SESS-", 0), 0u) << link;
    EXPECT_NE(link.find("?fp="), std::string::npos) << link;
    EXPECT_FALSE(testsupport::LoopbackPortFree(kSessionPort));

    const json joined =
        AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", password}, {"user_name", "Guest"}});
    EXPECT_EQ(joined["session_id"], created["session_id"]);
    EXPECT_FALSE(joined.value("is_host", true));
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 2; }, 30s)) << host->Log();
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["participants"].size() == 2; }, 30s)) << guest->Log();
    EXPECT_TRUE(SeatStatus(*host).value("is_driver", false));
    EXPECT_FALSE(SeatStatus(*guest).value("is_driver", true));

    // Pause and seek: the follower shows the very frame.
    AskOk(*host, {{"cmd", "seek"}, {"frame", 100}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*guest) == 100; }, 30s)) << SeatStatus(*guest).dump();

    // Play, then pause: the follower plays along and stops within two frames.
    AskOk(*host, {{"cmd", "play"}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["playhead"].value("playing", false); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return Frame(*host) > 130; }, 30s));
    AskOk(*host, {{"cmd", "pause"}});
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest)["playhead"].value("playing", true); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return std::abs(Frame(*guest) - Frame(*host)) <= 2; }, 30s))
        << "pilot " << Frame(*host) << ", follower " << Frame(*guest);

    // The pilot zooms in: the follower takes its framing.
    WheelOverPicture(*host, host_window, 3);
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*host)["view"].value("fit", true); }, 30s));
    const double pilot_zoom = SeatStatus(*host)["view"].value("zoom", 0.0);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json view = SeatStatus(*guest)["view"];
            return !view.value("fit", true) && std::abs(view.value("zoom", 0.0) - pilot_zoom) < 1e-3;
        },
        30s))
        << SeatStatus(*guest).dump();

    // The follower looks around on its own, then glides back to the pilot's framing.
    WheelOverPicture(*guest, guest_window, 2);
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["local_view"].value("local", false); }, 30s))
        << SeatStatus(*guest).dump();
    EXPECT_GT(SeatStatus(*guest)["view"].value("zoom", 0.0), pilot_zoom * 1.05);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json status = SeatStatus(*guest);
            return !status["local_view"].value("local", true) &&
                   std::abs(status["view"].value("zoom", 0.0) - pilot_zoom) < 1e-3;
        },
        30s))
        << SeatStatus(*guest).dump();

    // Handed control, the guest drives and the host follows.
    const std::string guest_id = SeatStatus(*guest).value("sender_id", "");
    const std::optional<json> from_guest =
        guest->Ask({{"cmd", "session-pass-baton"}, {"participant_id", SeatStatus(*host).value("sender_id", "")}}, 20s);
    ASSERT_TRUE(from_guest.has_value());
    EXPECT_EQ(from_guest->value("message", ""), "only the host can pass the baton") << from_guest->dump();
    const std::optional<json> nobody = host->Ask({{"cmd", "session-pass-baton"}, {"participant_id", "nobody"}}, 20s);
    ASSERT_TRUE(nobody.has_value());
    EXPECT_EQ(nobody->value("message", ""), "no participant with id nobody") << nobody->dump();
    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", guest_id}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("is_driver", false); }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*host).value("is_driver", true); }, 30s));
    AskOk(*guest, {{"cmd", "seek"}, {"frame", 40}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*host) == 40; }, 30s)) << SeatStatus(*host).dump();

    // The host ends the session: the guest leaves with it and port 9000 is free again.
    const auto left = host->AskLine({{"cmd", "session-leave"}}, 20s);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->text, R"({"status":"ok","cmd":"session-leave"})");
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest).value("in_session", true); }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return testsupport::LoopbackPortFree(kSessionPort); }, 30s));
    // The closed links are freed once their threads have ended (leaving twice is harmless).
    ASSERT_TRUE(WaitFor(
        [&] {
            AskOk(*host, {{"cmd", "session-leave"}});
            const json retired = SeatStatus(*host)["retired"];
            return retired.value("clients", 1) == 0 && retired.value("servers", 1) == 0;
        },
        30s))
        << SeatStatus(*host).dump();
    AskOk(*host, {{"cmd", "quit"}});
    AskOk(*guest, {{"cmd", "quit"}});
}

// Presentation mode starts a stopped clip only outside a review session: the
// host's playhead is the room's, so entering it there leaves playback alone.
TEST_F(SessionEndToEnd, PresentationInASessionLeavesPlaybackAlone) {
    uint16_t port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"user_name", "Pilot"}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host).value("in_session", false); }, 20s)) << host->Log();

    AskOk(*host, {{"cmd", "set-presentation"}, {"value", true}});
    const auto status = [&] { return host->Ask({{"cmd", "status"}}, 20s).value_or(json::object()); };
    ASSERT_TRUE(WaitFor([&] { return status()["viewport"].value("presentation", false); }, 20s)) << host->Log();
    // The press would come on the frame after the change.
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(*host, 5)) << host->Log();
    EXPECT_EQ(status()["playback"].value("state", ""), "paused") << status()["playback"].dump();
}

TEST_F(SessionEndToEnd, HostileSeatsAreClosedWhileBothPlayersStayResponsive) {
    uint16_t host_port = 0, guest_port = 0;
    auto host = LaunchSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = LaunchSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    ConnectSeat(*host, host_port);
    ConnectSeat(*guest, guest_port);
    const json created =
        AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}, {"password", "s3cret-pw"}});
    const std::string link = created.value("link", "");
    const std::string session_id = created.value("session_id", "");
    EXPECT_FALSE(created.contains("password"));  // the host chose it

    // Only the invitation the host gives now opens the door: an old plain link
    // is refused at once, one naming another certificate at the host's door.
    const auto pin_at = link.find("?fp=");
    ASSERT_NE(pin_at, std::string::npos) << link;
    const std::optional<json> old = guest->Ask(
        {{"cmd", "session-join"}, {"address", "ws://127.0.0.1:9000/" + session_id}, {"password", "s3cret-pw"}}, 20s);
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->value("status", ""), "error");
    EXPECT_NE(old->value("message", "").find("ask the host for a new invitation"), std::string::npos) << old->dump();
    std::string forged = link;
    forged[pin_at + 4] = forged[pin_at + 4] == '0' ? '1' : '0';
    AskOk(*guest, {{"cmd", "session-join"}, {"address", forged}, {"password", "s3cret-pw"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return SeatStatus(*guest).value("error", "").find("does not match this invitation") != std::string::npos;
        },
        30s))
        << SeatStatus(*guest).dump();
    EXPECT_EQ(SeatStatus(*host)["participants"].size(), 1u);

    // A wrong password is refused, and the guest is told why rather than shown a silent session.
    AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", "wrong"}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("link_down_reason", "") == "auth"; }, 30s))
        << guest->Log();
    // The link's close word shows at once; the sentence waits for the main loop's next turn.
    EXPECT_TRUE(
        WaitFor([&] { return SeatStatus(*guest).value("error", "").find("password") != std::string::npos; }, 30s))
        << SeatStatus(*guest).dump();
    AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", "s3cret-pw"}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 2; }, 30s)) << host->Log();

    // The scripted seats come in through the invitation, checking the host's certificate.
    const std::string port = link;
    testsupport::ScriptedPeer web_page({"origin", port, (dir_ / "origin").string()});
    testsupport::ScriptedPeer silent({"silent", port, (dir_ / "silent").string(), session_id, "s3cret-pw", "silent"});
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "origin", "403"); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "silent", "ready"); }, 30s));
    // The flood lasts as long as the host's pace needs to take the 16 MiB the
    // silent seat's backlog holds: a slow host reads it more slowly.
    const std::chrono::milliseconds flood_time = testsupport::LoadScaled(8s);
    testsupport::ScriptedPeer flood({"flood-chat", port, (dir_ / "flood").string(), session_id, "s3cret-pw", "flood",
                                     std::to_string(flood_time.count() / 1000.0)});

    // The seat that never reads is cut off; the players keep answering meanwhile.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json guard = SeatStatus(*host)["server_guard"]["refused"];
            return guard.value("backlog", 0) > 0;
        },
        60s))
        << SeatStatus(*host).dump();
    EXPECT_TRUE(guest->Ask({{"cmd", "session-status"}}, 20s).has_value());
    EXPECT_TRUE(host->Ask({{"cmd", "session-status"}}, 20s).has_value());
    EXPECT_TRUE(SeatStatus(*guest).value("connected", false));
    EXPECT_TRUE(SeatStatus(*host).value("connected", false));
    // The password never reaches a log.
    EXPECT_EQ(host->Log().find("s3cret-pw"), std::string::npos);
    EXPECT_EQ(guest->Log().find("s3cret-pw"), std::string::npos);
    AskOk(*host, {{"cmd", "quit"}});
    AskOk(*guest, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, ASecureJoinChecksTheRoomsCertificate) {
    ASSERT_EQ(testsupport::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                       "-subj", "/CN=relay", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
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
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*doubting).value("link_down_reason", "").empty(); }, 30s));
    EXPECT_FALSE(SeatStatus(*doubting).value("connected", true));
    // A refused join leaves the seat out of the session in every report.
    EXPECT_TRUE(WaitFor([&] { return !SeatStatus(*doubting).value("in_session", true); }, 30s));
    EXPECT_FALSE(SeatStatus(*doubting).value("is_host", true));
    EXPECT_FALSE(SeatStatus(*doubting).value("link_down_reason", "").empty());
    EXPECT_FALSE(SeatStatus(*doubting).value("error", "").empty());
    EXPECT_TRUE(WaitFor(
        [&] { return doubting->Log().find("[TLS ERROR] Certificate verification failed") != std::string::npos; }, 30s))
        << doubting->Log();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "joined"));
    AskOk(*doubting, {{"cmd", "quit"}});

    auto trusting =
        StartSeat(dir_, "trusting", SeatWindow{640}, clip_, port, {"SSL_CERT_FILE=" + (dir_ / "cert.pem").string()});
    const json joined = AskOk(*trusting, {{"cmd", "session-join"}, {"address", address}});
    EXPECT_EQ(joined["session_id"], "SESS-RELAYROOM");
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*trusting).value("connected", false); }, 30s)) << trusting->Log();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "joined"));
    AskOk(*trusting, {{"cmd", "quit"}});
}

// The exposure of the first row of a playlist file (0 without a grade).
double FirstRowExposure(const std::filesystem::path& file) {
    std::ifstream saved(file);
    const json document = json::parse(saved, nullptr, false);
    if (!document.is_object() || !document["playlist"].is_array() || document["playlist"].empty()) return -99.0;
    const json& row = document["playlist"][0];
    return row.contains("grading") ? row["grading"].value("exposure", 0.0) : 0.0;
}

// The exposure a seat's first row holds now, read from a playlist it saves.
double RowExposure(PlayerProcess& player, const std::filesystem::path& file) {
    AskOk(player, {{"cmd", "save-playlist"}, {"path", file.string()}});
    return FirstRowExposure(file);
}

// One small configuration both seats load: two views, no LUT files.
constexpr const char* kTwoViewConfig = R"(ocio_profile_version: 2
name: two-views
roles:
  default: raw
  scene_linear: ACEScg
  aces_interchange: ACES2065-1
displays:
  Screen:
    - !<View> {name: Video, colorspace: aces_video}
    - !<View> {name: Raw, colorspace: raw}
colorspaces:
  - !<ColorSpace> {name: ACES2065-1}
  - !<ColorSpace>
    name: ACEScg
    to_scene_reference: !<BuiltinTransform> {style: ACEScg_to_ACES2065-1}
  - !<ColorSpace>
    name: aces_video
    from_scene_reference: !<GroupTransform>
      children:
        - !<BuiltinTransform> {style: "ACES-OUTPUT - ACES2065-1_to_CIE-XYZ-D65 - SDR-VIDEO_1.0"}
        - !<BuiltinTransform> {style: "DISPLAY - CIE-XYZ-D65_to_REC.1886-REC.709"}
  - !<ColorSpace> {name: raw, isdata: true}
)";

// A following seat draws the pilot's CDL and shows the pilot's OpenColorIO
// view of the same configuration; following off, its own come back.
TEST_F(SessionEndToEnd, AFollowerTakesThePilotsCdlAndViewAndGivesThemBack) {
    const std::filesystem::path config = dir_ / "two_views.ocio";
    testsupport::WriteWholeFile(config, kTwoViewConfig);
    const json settings{{"ocio_config", {{"source", "file"}, {"path", config.string()}}}};
    uint16_t host_port = 0, guest_port = 0;
    auto host = LaunchSeat(dir_, "host", SeatWindow{0}, clip_, host_port, {}, settings);
    auto guest = LaunchSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port, {}, settings);
    ConnectSeat(*host, host_port);
    ConnectSeat(*guest, guest_port);
    const auto ocio = [](PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("ocio", json::object());
    };
    for (PlayerProcess* seat : {host.get(), guest.get()})
        ASSERT_TRUE(WaitFor([&] { return ocio(*seat).value("state", "") == "loaded"; }, 30s)) << seat->Log();
    ASSERT_EQ(ocio(*guest).value("view", ""), "Video");
    AskOk(*host, {{"cmd", "set-ocio-view"}, {"display", "Screen"}, {"view", "Raw"}});
    AskOk(*host, {{"cmd", "set-cdl"}, {"slope", {1.25, 1.0, 0.75}}, {"saturation", 0.5}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["look"]["cdl_a"].is_object(); }, 30s));
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}});
    AskOk(
        *guest,
        {{"cmd", "session-join"}, {"address", created.value("link", "")}, {"password", created.value("password", "")}});

    ASSERT_TRUE(WaitFor(
        [&] {
            const json look = SeatStatus(*guest)["look"];
            return look.value("pilot_shown", false) && look["cdl_a"].is_object();
        },
        30s))
        << SeatStatus(*guest).dump();
    const json cdl = SeatStatus(*guest)["look"]["cdl_a"];
    EXPECT_EQ(cdl["slope"], json::array({1.25, 1.0, 0.75}));
    EXPECT_EQ(cdl["saturation"], 0.5);
    EXPECT_TRUE(SeatStatus(*guest)["look"]["cdl_b"].is_null());
    // The guest's own row has no CDL: what it draws and what its panel says are the pilot's.
    const json guest_status = AskOk(*guest, {{"cmd", "status"}});
    EXPECT_TRUE(guest_status["color"].value("cdl_drawn", false)) << guest_status["color"].dump();
    EXPECT_TRUE(guest_status["color"]["cdl"].is_null());
    EXPECT_EQ(guest_status["color_panel"].value("cdl_note", ""), "CDL of the session's pilot");
    ASSERT_TRUE(WaitFor([&] { return ocio(*guest).value("view", "") == "Raw"; }, 30s)) << ocio(*guest).dump();
    EXPECT_TRUE(ocio(*guest).value("following_driver", false));
    EXPECT_FALSE(ocio(*host).value("following_driver", true)) << "the pilot follows nobody";

    // The pilot changes its view: the follower's follows.
    AskOk(*host, {{"cmd", "set-ocio-view"}, {"display", "Screen"}, {"view", "Video"}});
    ASSERT_TRUE(WaitFor([&] { return ocio(*guest).value("view", "") == "Video"; }, 30s)) << ocio(*guest).dump();
    AskOk(*host, {{"cmd", "set-ocio-view"}, {"display", "Screen"}, {"view", "Raw"}});
    ASSERT_TRUE(WaitFor([&] { return ocio(*guest).value("view", "") == "Raw"; }, 30s));

    // With a clip on B here too, the follower shows the pilot's compare. The
    // wipe's place, which the guest never set, proves the view came from the
    // pilot; each next view differs from the one shown before it.
    const auto ab_view = [](PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("/playback/ab_view"_json_pointer, std::string());
    };
    const auto wipe_at = [](PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}}).value("/track_b/wipe_position"_json_pointer, -1.0);
    };
    AskOk(*guest, {{"cmd", "set-track-b"}, {"path", clip_.string()}});
    ASSERT_GT(std::abs(wipe_at(*guest) - 0.3), 0.05) << "the guest's own wipe starts elsewhere";
    AskOk(*host, {{"cmd", "set-track-b"}, {"path", clip_.string()}});
    AskOk(*host, {{"cmd", "set-ab-mode"}, {"value", true}});
    AskOk(*host, {{"cmd", "set-ab-view"}, {"value", "wipe"}});
    AskOk(*host, {{"cmd", "set-wipe"}, {"position", 0.3}});
    EXPECT_TRUE(WaitFor([&] { return ab_view(*guest) == "wipe" && std::abs(wipe_at(*guest) - 0.3) < 1e-3; }, 30s))
        << ab_view(*guest) << " " << wipe_at(*guest);
    AskOk(*host, {{"cmd", "set-ab-view"}, {"value", "b"}});
    EXPECT_TRUE(WaitFor([&] { return ab_view(*guest) == "b"; }, 30s)) << ab_view(*guest);
    AskOk(*host, {{"cmd", "set-ab-view"}, {"value", "a"}});
    EXPECT_TRUE(WaitFor([&] { return ab_view(*guest) == "a"; }, 30s)) << ab_view(*guest);

    // Following off: the seat's own view and its row's (absent) CDL are back.
    AskOk(*guest, {{"cmd", "session-set-sync"}, {"locked", false}});
    ASSERT_TRUE(WaitFor([&] { return ocio(*guest).value("view", "") == "Video"; }, 30s)) << ocio(*guest).dump();
    EXPECT_FALSE(ocio(*guest).value("following_driver", true));
    EXPECT_TRUE(WaitFor([&] { return SeatStatus(*guest)["look"]["cdl_a"].is_null(); }, 30s))
        << SeatStatus(*guest).dump();
    EXPECT_EQ(AskOk(*guest, {{"cmd", "status"}})["color_panel"].value("cdl_note", "?"), "");
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// A follower that puts a clip on its own track B is answered "ok" and shows
// it: the pilot, which compares nothing, sets the follower's compare again
// only when its view next changes, never on the ticks between, nor when a
// newcomer's arrival sends the same view again, nor when its window's size
// gives its fitted picture another zoom.
TEST_F(SessionEndToEnd, AFollowersOwnTrackBShowsUntilThePilotsViewChanges) {
    std::unique_ptr<PlayerProcess> host, guest;
    json created;
    StartPausedSession(host, guest, "Pilot", created);
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["look"].value("pilot_shown", false); }, 30s))
        << SeatStatus(*guest).dump();
    json status;
    const auto b_on_screen = [&] {
        status = AskOk(*guest, {{"cmd", "status"}});
        return status["playback"].value("ab_mode", false) && status["playback"].value("ab_view", "a") != "a" &&
               status["track_b"].value("path", "") == clip_.string() && status["track_b"].value("shown_frame", -1) >= 0;
    };
    AskOk(*guest, {{"cmd", "set-track-b"}, {"path", clip_.string()}});
    ASSERT_TRUE(WaitFor(b_on_screen, 30s)) << status["playback"].dump() << "\n" << status["track_b"].dump();

    // A newcomer brings every seat the pilot's view again, unchanged: B stays on screen.
    const auto applied = [&] { return SeatStatus(*guest)["viewport_synced"].value("applied", uint64_t{0}); };
    const uint64_t applied_before = applied();
    const json newcomer_presence{
        {"type", "presence"}, {"session_id", created.value("session_id", "")}, {"sender_id", "late"},
        {"name", "Late"},     {"password", created.value("password", "")},     {"timestamp", 0}};
    testsupport::ScriptedPeer newcomer(
        {"seat", created.value("link", ""), (dir_ / "late").string(), newcomer_presence.dump()});
    ASSERT_TRUE(WaitFor([&] { return applied() > applied_before; }, 30s)) << SeatStatus(*host).dump();
    EXPECT_TRUE(b_on_screen()) << status["playback"].dump() << "\n" << status["track_b"].dump();

    // The pilot's playhead moves, its view does not: B stays on screen.
    AskOk(*host, {{"cmd", "seek"}, {"frame", 50}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*guest) == 50; }, 30s)) << SeatStatus(*guest).dump();
    EXPECT_TRUE(b_on_screen()) << status["playback"].dump() << "\n" << status["track_b"].dump();

    // The pilot's window changes size: its picture, still fitted, gets another fit
    // zoom, which this seat does not show (it fits its own): B stays on screen.
    const uint64_t applied_before_resize = applied();
    AskOk(*host, {{"cmd", "set-window-size"}, {"width", 960}, {"height", 500}});
    ASSERT_TRUE(WaitFor([&] { return applied() > applied_before_resize; }, 30s)) << SeatStatus(*guest).dump();
    EXPECT_TRUE(b_on_screen()) << status["playback"].dump() << "\n" << status["track_b"].dump();

    // The pilot's view changes: its compare, off, is the follower's too, and B stays loaded.
    AskOk(*host, {{"cmd", "flip"}});
    EXPECT_TRUE(WaitFor(
        [&] {
            status = AskOk(*guest, {{"cmd", "status"}});
            return status["viewport"].value("flip_h", false) && !status["playback"].value("ab_mode", true);
        },
        30s))
        << status["viewport"].value("flip_h", false) << " " << status["playback"].dump();
    EXPECT_EQ(status["track_b"].value("path", ""), clip_.string());
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, AFollowersRowTakesThePilotsGradeAndGetsItsOwnBack) {
    const json graded{
        {"playlist", {{{"path", clip_.string()}, {"has_saved_settings", true}, {"grading", {{"exposure", 1.5}}}}}}};
    testsupport::WriteWholeFile(dir_ / "graded.qjl", graded.dump());
    uint16_t host_port = 0, guest_port = 0;
    auto host = LaunchSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = LaunchSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    ConnectSeat(*host, host_port);
    ConnectSeat(*guest, guest_port);
    const std::filesystem::path guest_autosave = dir_ / "guest" / "profile" / "DovraneReview" / "autosave.qjl";
    const std::filesystem::path saved = dir_ / "guest_saved.qjl";
    AskOk(*host, {{"cmd", "load-playlist"}, {"path", (dir_ / "graded.qjl").string()}});
    ASSERT_TRUE(WaitFor([&] { return std::abs(SeatStatus(*host)["look"].value("exposure", 0.0) - 1.5) < 1e-3; }, 30s));
    // Asked again until the row holds it: a clip still loading takes its row's grade over the one set.
    ASSERT_TRUE(WaitFor(
        [&] {
            if (std::abs(RowExposure(*guest, saved) + 0.5) < 1e-3) return true;
            AskOk(*guest, {{"cmd", "set-exposure"}, {"value", -0.5}});
            return false;
        },
        30s))
        << guest->Log();
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}});
    AskOk(
        *guest,
        {{"cmd", "session-join"}, {"address", created.value("link", "")}, {"password", created.value("password", "")}});

    // Following, the guest's row carries the pilot's grade.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json look = SeatStatus(*guest)["look"];
            return look.value("pilot_shown", false) && std::abs(look.value("exposure", 0.0) - 1.5) < 1e-3;
        },
        30s))
        << SeatStatus(*guest).dump();
    ASSERT_TRUE(WaitFor([&] { return std::abs(RowExposure(*guest, saved) - 1.5) < 1e-3; }, 30s));
    // Following off: the row's own grade is back, on screen, in the row and
    // in the autosave. The answer's text is fixed, status first.
    const auto unlocked = guest->AskLine({{"cmd", "session-set-sync"}, {"locked", false}}, 20s);
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->text, R"({"status":"ok","cmd":"session-set-sync","locked":false})");
    ASSERT_TRUE(WaitFor([&] { return std::abs(SeatStatus(*guest)["look"].value("exposure", 1.0) + 0.5) < 1e-3; }, 30s));
    EXPECT_NEAR(RowExposure(*guest, saved), -0.5, 1e-3);
    EXPECT_TRUE(WaitFor([&] { return std::abs(FirstRowExposure(guest_autosave) + 0.5) < 1e-3; }, 30s))
        << FirstRowExposure(guest_autosave);
    const auto locked = guest->AskLine({{"cmd", "session-set-sync"}, {"locked", true}}, 20s);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->text, R"({"status":"ok","cmd":"session-set-sync","locked":true})");
    ASSERT_TRUE(WaitFor([&] { return std::abs(RowExposure(*guest, saved) - 1.5) < 1e-3; }, 30s));

    // Closing while it follows, the guest saves its own grade.
    AskOk(*guest, {{"cmd", "quit"}});
    const std::optional<int> status = guest->WaitForExit(60s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0) << "a player in a session ends cleanly";
    EXPECT_NEAR(FirstRowExposure(guest_autosave), -0.5, 1e-3);
    AskOk(*host, {{"cmd", "quit"}});
}

// A pilot's playlist longer than a follower takes: the first 10,000 entries
// are applied in order (a movie among them joins the follower's playlist), the
// rest is listed as not taken.
TEST_F(SessionEndToEnd, AFollowerTakesTheFirstTenThousandClipsOfAPilotsPlaylist) {
    const std::filesystem::path early = dir_ / "early.mp4", late = dir_ / "late.mp4";
    std::filesystem::copy_file(clip_, early);
    std::filesystem::copy_file(clip_, late);
    std::string paths = early.string();
    for (int k = 1; k < 10000; ++k) paths += "\n" + clip_.string();
    paths += "\n" + late.string();
    testsupport::WriteWholeFile(dir_ / "pilot_paths", paths);

    uint16_t host_port = 0, guest_port = 0;
    auto host = LaunchSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = LaunchSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    ConnectSeat(*host, host_port);
    ConnectSeat(*guest, guest_port);
    const json created = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}});
    const std::string password = created.value("password", "");
    AskOk(*guest, {{"cmd", "session-join"}, {"address", created.value("link", "")}, {"password", password}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["participants"].size() == 2; }, 30s)) << guest->Log();
    testsupport::ScriptedPeer pilot({"pilot-playlist", created.value("link", ""), (dir_ / "pilot").string(),
                                     created.value("session_id", ""), password, "pilot-seat",
                                     (dir_ / "pilot_paths").string()});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 3; }, 30s)) << host->Log();
    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", "pilot-seat"}});
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "pilot", "sent"); }, 30s));

    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["missing_clips"] == json::array({"late.mp4"}); }, 30s))
        << SeatStatus(*guest)["missing_clips"].dump().substr(0, 400) << "\n"
        << guest->Log();
    const std::filesystem::path autosave = dir_ / "guest" / "profile" / "DovraneReview" / "autosave.qjl";
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string text = testsupport::ReadWholeFile(autosave);
            return text.find(early.string()) != std::string::npos;
        },
        30s))
        << "the taken movie did not join the follower's playlist\n"
        << guest->Log();
    EXPECT_EQ(testsupport::ReadWholeFile(autosave).find(late.string()), std::string::npos);
    AskOk(*host, {{"cmd", "quit"}});
    AskOk(*guest, {{"cmd", "quit"}});
}

TEST_F(SessionEndToEnd, ANetworkSessionIsReachedFromAnotherComputerAndALocalOneIsNot) {
    testsupport::NeighbourNetwork neighbour;
    if (!neighbour.Refusal().empty()) SKIP_MISSING() << neighbour.Refusal();
    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    // The guest's player, and the test's line to it, live on the other computer.
    neighbour.EnterThere();
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    neighbour.BackHere();

    const json local = AskOk(*host, {{"cmd", "session-create"}, {"reach", "this_computer"}});
    // The this-computer session's own invitation, aimed at the host's network address.
    std::string local_link = local.value("link", "");
    ASSERT_EQ(local_link.rfind("wss://127.0.0.1:9000/", 0), 0u) << local_link;
    local_link.replace(0, std::string("wss://127.0.0.1").size(), "wss://10.77.0.1");
    AskOk(*guest, {{"cmd", "session-join"}, {"address", local_link}, {"password", local.value("password", "")}});
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest).value("link_down_reason", "").empty(); }, 30s))
        << SeatStatus(*guest).dump();
    EXPECT_EQ(SeatStatus(*host)["participants"].size(), 1u);

    const json network = AskOk(*host, {{"cmd", "session-create"}, {"reach", "network"}});
    EXPECT_EQ(network["listen"]["reach"], "network");
    EXPECT_EQ(network["listen"]["addresses"], json::array({"::"}));
    ASSERT_FALSE(network["links"].empty());
    EXPECT_EQ(network["links"][0]["kind"], "lan");
    const std::string link = network["links"][0].value("link", "");
    EXPECT_EQ(link.rfind("wss://10.77.0.1:9000/" + network.value("session_id", "") + "?fp=", 0), 0u) << link;
    AskOk(*guest, {{"cmd", "session-join"}, {"address", link}, {"password", network.value("password", "")}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 2; }, 30s)) << host->Log();
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("live", false); }, 30s)) << guest->Log();
    AskOk(*host, {{"cmd", "quit"}});
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest).value("in_session", true); }, 30s)) << guest->Log();
    AskOk(*guest, {{"cmd", "quit"}});
}

}  // namespace

// A click of the scripted pointer at the middle of a rectangle of the status answer.
void ClickScripted(PlayerProcess& player, const json& rect) {
    const double x = (rect[0].get<double>() + rect[2].get<double>()) / 2;
    const double y = (rect[1].get<double>() + rect[3].get<double>()) / 2;
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", false}});
    testsupport::WaitForDrawnFrames(player, 2);
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", true}});
    testsupport::WaitForDrawnFrames(player, 2);
    AskOk(player, {{"cmd", "debug-mouse"}, {"x", x}, {"y", y}, {"down", false}});
    testsupport::WaitForDrawnFrames(player, 2);
}

// The banner over frame `frame` in the seat's Review Notes tab, opened by the
// scripted pointer, which turns the wheel over the notes list until the
// banner's buttons are inside it; null when it never shows.
json ProposalBanner(PlayerProcess& player, int frame) {
    json banner;
    WaitFor(
        [&] {
            const json status = AskOk(player, {{"cmd", "status"}});
            const json notes = status.value("review_notes_ui", json::object());
            if (!notes.value("shown", false)) {
                if (notes.contains("tab") && notes["tab"].is_array()) ClickScripted(player, notes["tab"]);
                return false;
            }
            const json list = notes.value("list", json());
            if (!list.is_array() || list.size() != 4) return false;
            double wheel = -1.0;
            for (const json& thumb : status["paint_over"]["proposals"]["thumbs"]) {
                if (thumb["frame"] != frame || !thumb["keep"].is_array()) continue;
                if (thumb["keep"][1].get<double>() < list[1].get<double>()) wheel = 1.0;
                else if (thumb["keep"][3].get<double>() <= list[3].get<double>())
                    banner = thumb;
            }
            if (banner.is_object()) return true;
            AskOk(player, {{"cmd", "debug-mouse"},
                           {"x", (list[0].get<double>() + list[2].get<double>()) / 2},
                           {"y", (list[1].get<double>() + list[3].get<double>()) / 2},
                           {"down", false},
                           {"wheel", wheel}});
            testsupport::WaitForDrawnFrames(player, 3);
            return false;
        },
        60s);
    return banner;
}

// The pilot points with the laser over its picture: the guest receives the
// pointer named after the pilot, and its end when the pointer leaves.
TEST_F(SessionEndToEnd, ThePilotsLaserReachesTheGuestNamed) {
    std::unique_ptr<PlayerProcess> host, guest;
    json created;
    ASSERT_NO_FATAL_FAILURE(StartPausedSession(host, guest, "Pilot", created));

    json rect;
    ASSERT_TRUE(WaitFor(
        [&] {
            rect = AskOk(*host, {{"cmd", "status"}})["viewport"]["picture_rect"];
            return rect.is_array() && rect.size() == 4 && rect[2].get<double>() > 100.0;
        },
        60s));
    AskOk(*host, {{"cmd", "set-tool"}, {"tool", "laser"}});
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(*host);
    const auto point_at = [&](double u) {
        const int x = corner.x + static_cast<int>(rect[0].get<double>() + u * rect[2].get<double>());
        const int y = corner.y + static_cast<int>(rect[1].get<double>() + 0.5 * rect[3].get<double>());
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
    };
    const auto guest_lasers = [&] { return AskOk(*guest, {{"cmd", "laser-status"}})["lasers"]; };
    point_at(0.3);
    json seen;
    ASSERT_TRUE(WaitFor(
        [&] {
            seen = guest_lasers();
            return seen.size() == 1 && seen[0].value("is_active", false);
        },
        30s))
        << seen.dump() << host->Log();
    EXPECT_EQ(seen[0].value("name", ""), "Pilot");
    EXPECT_NEAR(seen[0].value("x", -1.0), 0.3, 0.05);
    point_at(0.7);
    EXPECT_TRUE(WaitFor(
        [&] {
            seen = guest_lasers();
            return seen.size() == 1 && std::abs(seen[0].value("x", -1.0) - 0.7) < 0.05;
        },
        30s))
        << "the pointer's moves follow: " << seen.dump();

    // Off the picture (over the guest's window) the pilot's pointer is put down.
    ASSERT_TRUE(testsupport::PointerToWindowShare(*guest, 0.4, 0.43));
    EXPECT_TRUE(WaitFor(
        [&] {
            seen = guest_lasers();
            return seen.size() == 1 && !seen[0].value("is_active", true);
        },
        30s))
        << seen.dump();
}

TEST_F(SessionExchangeEndToEnd, ThePilotsDrawingsReachTheGuestAndTheGuestsReachTheHostAsProposals) {
    std::unique_ptr<PlayerProcess> host, guest;
    json created;
    ASSERT_NO_FATAL_FAILURE(StartPausedSession(host, guest, "Pilot", created));
    // The host takes a proposal only from a seat it lists: wait until it lists the guest too.
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 2; }, 30s)) << host->Log();
    AskOk(*host, {{"cmd", "seek"}, {"frame", 10}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*guest) == 10; }, 30s));

    // The pilot's finished line shows on the guest's frame, and in its screenshot.
    DrawSeatLine(*host, 0.3);
    const json pilot_line = SeatStrokes(*host).at(0);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*guest);
            return strokes.size() == 1 && strokes[0]["points"] == pilot_line["points"];
        },
        30s))
        << SeatStrokes(*guest).dump() << guest->Log();
    EXPECT_EQ(SeatStrokes(*guest)[0]["first"], pilot_line["first"]);
    const std::filesystem::path plain = dir_ / "plain.png", drawn = dir_ / "drawn.png";
    AskOk(*guest, {{"cmd", "screenshot"}, {"output", plain.string()}, {"frame", 10}});
    const json shot =
        AskOk(*guest, {{"cmd", "screenshot"}, {"output", drawn.string()}, {"frame", 10}, {"annotations", true}});
    EXPECT_EQ(shot.value("annotations", -1), 1);
    EXPECT_GT(LineShownShare(dir_.Path(), plain, drawn, pilot_line["first"], pilot_line["last"]), 0.9)
        << "the pilot's line is in the guest's screenshot, along its length";

    // The guest's line reaches the host as a proposal stamped with the guest's seat; it is
    // drawn above the paint bar that floats over the bottom of the narrow seat's viewer.
    DrawSeatLine(*guest, 0.5);
    const json guest_line = SeatStrokes(*guest).back();
    ASSERT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*host);
            return strokes.size() == 2 && strokes[1]["first"] == guest_line["first"];
        },
        30s))
        << SeatStrokes(*host).dump() << AskOk(*host, {{"cmd", "status"}})["paint_over"]["proposals"].dump()
        << AskOk(*guest, {{"cmd", "status"}})["paint_over"]["proposals"].dump() << host->Log();
    const std::filesystem::path autosave = dir_ / "host" / "profile" / "DovraneReview" / "autosave.qjl";
    json kept;
    EXPECT_TRUE(WaitFor(
        [&] {
            std::ifstream saved(autosave);
            const json document = json::parse(saved, nullptr, false);
            if (!document.is_object() || !document["playlist"].is_array() || document["playlist"].empty()) return false;
            kept = document["playlist"][0]["annotations"]["10"]["strokes"];
            return kept.is_array() && kept.size() == 2;
        },
        30s))
        << kept.dump();
    if (kept.is_array() && kept.size() == 2) {
        EXPECT_TRUE(kept[1].value("proposed", false)) << kept[1].dump();
        EXPECT_EQ(kept[1]["author"].value("name", ""), "Guest") << kept[1].dump();
        EXPECT_FALSE(kept[0].value("proposed", false));
    }

    // The host keeps it from the banner over the frame in its Review Notes
    // tab; the guest's copy becomes an ordinary drawing.
    ASSERT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*guest);
            return strokes.size() == 2 && strokes[1].value("proposed", false);
        },
        30s))
        << SeatStrokes(*guest).dump();
    const json banner = ProposalBanner(*host, 10);
    ASSERT_TRUE(banner.is_object()) << AskOk(*host, {{"cmd", "status"}})["paint_over"].dump() << host->Log();
    EXPECT_EQ(banner["words"], "Proposed \u00b7 Guest");
    ClickScripted(*host, banner["keep"]);
    EXPECT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*guest);
            return strokes.size() == 2 && !strokes[1].value("proposed", true);
        },
        30s))
        << SeatStrokes(*guest).dump() << guest->Log();

    // Once the guest drives, the host's Remove of a later proposal travels to
    // it as a decision, and the guest's frame loses the proposed line.
    DrawSeatLine(*guest, 0.4);  // a line of its own: the same stroke again is not proposed twice
    ASSERT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*host);
            return strokes.size() == 3 && strokes[2].value("proposed", false);
        },
        30s))
        << SeatStrokes(*host).dump() << SeatStrokes(*guest).dump()
        << AskOk(*host, {{"cmd", "status"}})["paint_over"]["proposals"].dump() << host->Log() << guest->Log();
    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", SeatStatus(*guest).value("sender_id", "")}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("is_driver", false); }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*host).value("is_driver", true); }, 30s));
    const json later = ProposalBanner(*host, 10);
    ASSERT_TRUE(later.is_object()) << host->Log();
    // The narrow panel shows only the button's left part.
    json remove = later["remove"];
    remove[2] = remove[0].get<double>() + 12.0;
    ClickScripted(*host, remove);
    EXPECT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*guest);
            return strokes.size() == 2 && !strokes[1].value("proposed", true);
        },
        30s))
        << SeatStrokes(*guest).dump() << SeatStrokes(*host).dump()
        << AskOk(*host, {{"cmd", "status"}})["paint_over"]["proposals"].dump();
    const json decisions = AskOk(*guest, {{"cmd", "status"}})["paint_over"]["proposals"]["decisions"];
    EXPECT_EQ(decisions.value("applied", 0), 1) << decisions.dump();
    AskOk(*host, {{"cmd", "debug-mouse"}, {"release", true}});
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// A guest who joins after the pilot drew sees the frame's drawing, on screen
// and in its Review Notes, as a guest there from the start would.
TEST_F(SessionExchangeEndToEnd, AGuestWhoJoinsLateSeesTheDrawingsAlreadyOnTheFrame) {
    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*guest, {{"cmd", "pause"}});
    AskOk(*host, {{"cmd", "seek"}, {"frame", 10}});
    DrawSeatLine(*host, 0.3);
    const json pilot_line = SeatStrokes(*host).at(0);
    AskOk(*host, {{"cmd", "debug-mouse"}, {"release", true}});

    OpenSessionAndJoin(*host, *guest);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*guest);
            return Frame(*guest) == 10 && strokes.size() == 1 && strokes[0]["points"] == pilot_line["points"];
        },
        30s))
        << SeatStrokes(*guest).dump() << guest->Log() << host->Log();
    const std::filesystem::path plain = dir_ / "late_plain.png", drawn = dir_ / "late_drawn.png";
    AskOk(*guest, {{"cmd", "screenshot"}, {"output", plain.string()}, {"frame", 10}});
    AskOk(*guest, {{"cmd", "screenshot"}, {"output", drawn.string()}, {"frame", 10}, {"annotations", true}});
    EXPECT_GT(LineShownShare(dir_.Path(), plain, drawn, pilot_line["first"], pilot_line["last"]), 0.9);

    json card;
    EXPECT_TRUE(WaitFor(
        [&] {
            const json notes = AskOk(*guest, {{"cmd", "status"}}).value("review_notes_ui", json::object());
            if (!notes.value("shown", false)) {
                if (notes.contains("tab") && notes["tab"].is_array()) ClickScripted(*guest, notes["tab"]);
                return false;
            }
            card = notes["cards"].empty() ? json() : notes["cards"][0];
            return card.is_object() && card.value("summary", "").find("1 drawing") != std::string::npos;
        },
        30s))
        << card.dump();
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// The room takes at most 300 messages from a seat in one burst: a shot drawn
// on more frames than that still reaches a late guest whole, every frame.
TEST_F(SessionExchangeEndToEnd, ALateGuestGetsEveryDrawnFrameOfAShotDrawnOnMoreFramesThanTheRoomTakesAtOnce) {
    const std::filesystem::path clip = dir_ / "long.mp4";
    ASSERT_TRUE(testsupport::CopySharedSample(
        "session_long_clip.mp4",
        testsupport::FFmpegRecipe({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=24:duration=20", "-pix_fmt",
                                   "yuv420p", testsupport::kSampleOut}),
        clip));
    constexpr int kDrawnFrames = 420;
    json annotations = json::object();
    for (int frame = 0; frame < kDrawnFrames; ++frame) {
        const double y = 0.1 + 0.8 * frame / kDrawnFrames;
        annotations[std::to_string(frame)] = LineAcrossAt(y);
    }
    const json playlist = {{"current_idx", 0},
                           {"playlist", {{{"path", clip.string()}, {"is_video", true}, {"annotations", annotations}}}}};
    testsupport::WriteWholeFile(dir_ / "drawn.qjl", playlist.dump());

    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip, host_port);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip, guest_port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*guest, {{"cmd", "pause"}});
    AskOk(*host, {{"cmd", "load-playlist"}, {"path", (dir_ / "drawn.qjl").string()}});
    OpenSessionAndJoin(*host, *guest);

    size_t drawn = 0;
    EXPECT_TRUE(
        WaitFor([&] { return (drawn = SavedDrawnFrames(*guest, dir_ / "guest_saved.qjl")) == kDrawnFrames; }, 60s))
        << drawn << " of " << kDrawnFrames << " frames\n"
        << guest->Log() << host->Log();
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// A guest who joins with an empty playlist gets the pilot's clips a few
// rows a frame, while the drawings of the shot on screen are already on their
// way: every drawn frame still lands on the row of the pilot's shot, the
// frame on screen among them. The shot is the last of many rows, so its row
// lands frames after its drawings arrive.
TEST_F(SessionExchangeEndToEnd, AGuestWhoJoinsWithAnEmptyPlaylistGetsEveryDrawnFrameOfThePilotsShot) {
    constexpr int kRows = 48;
    constexpr int kDrawnFrames = 12;
    constexpr int kOnScreen = 50;
    json rows = json::array();
    std::filesystem::path shot;
    for (int k = 0; k < kRows; ++k) {
        shot = dir_ / ("shot_" + std::to_string(k) + ".mp4");
        std::filesystem::copy_file(clip_, shot);
        rows.push_back({{"path", shot.string()}, {"is_video", true}});
    }
    json annotations = json::object();
    for (int k = 0; k < kDrawnFrames; ++k) {
        const double y = 0.1 + 0.8 * k / kDrawnFrames;
        annotations[std::to_string(k * 10)] = LineAcrossAt(y);
    }
    rows.back()["annotations"] = annotations;
    const json playlist = {{"current_idx", kRows - 1}, {"playlist", rows}};
    testsupport::WriteWholeFile(dir_ / "drawn.qjl", playlist.dump());

    uint16_t host_port = 0, guest_port = 0;
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, {}, guest_port);
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*host, {{"cmd", "load-playlist"}, {"path", (dir_ / "drawn.qjl").string()}});
    AskOk(*host, {{"cmd", "seek"}, {"frame", kOnScreen}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*host) == kOnScreen; }, 30s)) << host->Log();
    OpenSessionAndJoin(*host, *guest);

    size_t drawn = 0;
    EXPECT_TRUE(WaitFor(
        [&] { return (drawn = SavedDrawnFrames(*guest, dir_ / "guest_saved.qjl", shot)) == kDrawnFrames; }, 30s))
        << drawn << " of " << kDrawnFrames << " frames on the pilot's shot\n"
        << guest->Log() << host->Log();
    EXPECT_EQ(SavedDrawnFrames(*guest, dir_ / "guest_saved.qjl"), static_cast<size_t>(kDrawnFrames));
    EXPECT_TRUE(WaitFor([&] { return Frame(*guest) == kOnScreen && SeatStrokes(*guest).size() == 1; }, 30s))
        << Frame(*guest) << " " << SeatStrokes(*guest).dump();
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// After the host hands over control, its drawings reach the new pilot as
// ordinary strokes; a guest's proposal that the pilot refuses is taken back
// from the guest's frame with the reason shown.
TEST_F(SessionExchangeEndToEnd, AfterAHandOverTheHostsDrawingsReachThePilotAndARefusedProposalIsTakenBack) {
    std::unique_ptr<PlayerProcess> host, guest;
    json created;
    ASSERT_NO_FATAL_FAILURE(StartPausedSession(host, guest, "Host", created));
    const std::string password = created.value("password", "");
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 2; }, 30s)) << host->Log();
    AskOk(*host, {{"cmd", "seek"}, {"frame", 12}});
    ASSERT_TRUE(WaitFor([&] { return Frame(*guest) == 12; }, 30s));

    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", SeatStatus(*guest).value("sender_id", "")}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("is_driver", false); }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*host).value("is_driver", true); }, 30s));
    DrawSeatLine(*host, 0.3);
    ASSERT_TRUE(WaitFor(
        [&] {
            const json strokes = SeatStrokes(*guest);
            return strokes.size() == 1 && !strokes[0].value("proposed", true);
        },
        30s))
        << SeatStrokes(*guest).dump() << AskOk(*guest, {{"cmd", "status"}})["paint_over"]["proposals"].dump()
        << guest->Log();
    EXPECT_EQ(AskOk(*guest, {{"cmd", "status"}})["paint_over"]["proposals"].value("applied", 0), 1);

    // A scripted seat takes control and refuses the guest's drawing.
    testsupport::ScriptedPeer pilot({"refusing-pilot", created.value("link", ""), (dir_ / "pilot").string(),
                                     created.value("session_id", ""), password, "pilot-seat", "budget"});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 3; }, 30s)) << host->Log();
    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", "pilot-seat"}});
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest).value("is_driver", true); }, 30s)) << guest->Log();
    DrawSeatLine(*guest, 0.2);  // above the paint bar, which wraps over the lower half of a small viewer
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "pilot", "refused 1"); }, 30s)) << guest->Log();
    json proposals;
    ASSERT_TRUE(WaitFor(
        [&] {
            proposals = AskOk(*guest, {{"cmd", "status"}})["paint_over"]["proposals"];
            return proposals["refusals"].value("removed", 0) == 1;
        },
        30s))
        << proposals.dump() << guest->Log();
    EXPECT_EQ(proposals["refusals"].value("shown", ""), "Drawing limit reached for this session");
    EXPECT_EQ(SeatStrokes(*guest).size(), 1u) << SeatStrokes(*guest).dump();
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// An online review through a relay room on this computer: the host (it
// holds the host token) sends its decision policy, a guest asks to decide
// only once a policy names it, and the host applies only what its own policy
// allows, answering with the shot's state.
TEST_F(SessionExchangeEndToEnd, AGuestOfAnOnlineReviewDecidesOnlyOnceAPolicyAllowsIt) {
    const uint16_t relay_port = testsupport::PickFreeLoopbackPort();
    const std::string relay = "127.0.0.1:" + std::to_string(relay_port);
    testsupport::ScriptedPeer room(
        {"relay-room", std::to_string(relay_port), (dir_ / "room").string(), (dir_ / "allow").string()});
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "room", "open"); }, 30s));
    const std::vector<std::string> environment{"DOVRANE_RELAY_URL=http://" + relay};
    uint16_t host_port = 0, guest_port = 0;
    // The window made last has the keyboard: the guest's.
    auto host = StartSeat(dir_, "host", SeatWindow{0}, clip_, host_port, environment);
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port, environment);
    const std::string address = "ws://" + relay + "/SESS-LOOPREVIEW";
    AskOk(*host, {{"cmd", "session-join"},
                  {"address", address},
                  {"password", "pw"},
                  {"host_token", "host-secret"},
                  {"user_name", "Host"}});
    AskOk(*guest, {{"cmd", "session-join"}, {"address", address}, {"password", "pw"}, {"user_name", "Guest"}});
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["participants"].size() == 2; }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "room", "host-policy"); }, 30s)) << host->Log();
    EXPECT_EQ(SeatStatus(*guest).value("guest_decides", true), false);
    EXPECT_EQ(SeatStatus(*host).value("guest_decides", true), false) << "the host decides as the host";

    testsupport::WriteWholeFile(dir_ / "allow", SeatStatus(*guest).value("local_id", ""));
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("guest_decides", false); }, 30s)) << guest->Log();

    // The room's policy convinces the guest, not the host: the host keeps its
    // own policy (nobody allowed), refuses the guest's "Mark Approved" and
    // sends the shot's state back, which the guest shows.
    AskOk(*guest, {{"cmd", "status"}});
    ASSERT_TRUE(testsupport::TypeKeys("3"));
    EXPECT_TRUE(WaitFor(
        [&] {
            return host->Log().find(
                       "[Session] a decision from a guest not allowed to decide: not applied, the shot's "
                       "state sent back") != std::string::npos;
        },
        30s))
        << host->Log() << guest->Log();
    EXPECT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("decisions_waiting", -1) == 0; }, 30s))
        << "the host's answer settles the request\n"
        << guest->Log();
    EXPECT_TRUE(WaitFor(
        [&] {
            return guest->Log().find("[Notice] Not applied by the host: clip.mp4 stays Pending") != std::string::npos;
        },
        30s))
        << guest->Log();
    EXPECT_EQ(host->Log().find("a guest's decision applied"), std::string::npos);
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// The host of an online review and a guest its playlist's last review let
// decide: the guest gets the right back when it joins, its decision is
// applied once though it asked twice, each ask is answered with the shot's
// state, its note as a note-taker lands on the shot, and the host's own
// decision keys only tell who holds the decisions.
class OnlineReviewRightsEndToEnd : public SessionEndToEnd {
protected:
    static constexpr const char* kEmail = "mira@studio.example";

    // A relay room, and a host whose role memory lets kEmail decide on the
    // playlist it opens, joined to the room as the online review's host.
    void StartRememberingHost(std::unique_ptr<PlayerProcess>& host, SeatWindow window) {
        const uint16_t relay_port = testsupport::PickFreeLoopbackPort();
        relay_ = "127.0.0.1:" + std::to_string(relay_port);
        room_ = std::make_unique<testsupport::ScriptedPeer>(std::vector<std::string>{
            "relay-room", std::to_string(relay_port), (dir_ / "room").string(), (dir_ / "allow").string()});
        ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "room", "open"); }, 30s));
        const std::filesystem::path playlist = dir_ / "review.qjl";
        testsupport::WriteWholeFile(
            playlist, json{{"current_idx", 0}, {"playlist", {{{"path", clip_.string()}, {"is_video", true}}}}}.dump());
        const json memory = {{"role_memory",
                              {{"version", 1},
                               {"playlists",
                                {{{"key", PlaylistDecisionKey(playlist.string())},
                                  {"people", {{{"email", kEmail}, {"roles", {"decider"}}}}}}}}}}};
        uint16_t host_port = 0;
        host = StartSeat(dir_, "host", window, clip_, host_port, {"DOVRANE_RELAY_URL=http://" + relay_}, memory);
        AskOk(*host, {{"cmd", "load-playlist"}, {"path", playlist.string()}});
        AskOk(*host, {{"cmd", "session-join"},
                      {"address", "ws://" + relay_ + "/SESS-RIGHTS"},
                      {"password", "pw"},
                      {"host_token", "host-secret"},
                      {"user_name", "Host"}});
        ASSERT_TRUE(WaitFor([&] { return host->Log().find("opening presence sent") != std::string::npos; }, 30s))
            << host->Log();
    }

    // The first shot of the review folder the player writes now.
    json FirstShot(PlayerProcess& player, const std::string& name) {
        json shot;
        const std::filesystem::path folder = dir_ / (name + std::to_string(++exports_));
        AskOk(player, {{"cmd", "export-notes"}, {"output_dir", folder.string()}});
        if (!WaitFor([&] { return std::filesystem::exists(folder / "export.json"); }, 20s)) return shot;
        std::ifstream file(folder / "export.json");
        const json read = json::parse(file, nullptr, false);
        return read.is_object() && !read["shots"].empty() ? read["shots"][0] : json();
    }

    std::string relay_;
    std::unique_ptr<testsupport::ScriptedPeer> room_;
    int exports_ = 0;
};

TEST_F(OnlineReviewRightsEndToEnd, ARememberedGuestDecidesOnceAndItsNoteLandsOnTheShot) {
    std::unique_ptr<PlayerProcess> host;
    ASSERT_NO_FATAL_FAILURE(StartRememberingHost(host, SeatWindow{0}));
    const std::string relay = relay_;
    const uint16_t relay_port = static_cast<uint16_t>(std::stoi(relay.substr(relay.find(':') + 1)));
    const std::string email = kEmail;

    testsupport::ScriptedPeer guest(
        {"review-guest", std::to_string(relay_port), (dir_ / "guest").string(), "SESS-RIGHTS", email});
    ASSERT_TRUE(WaitFor([&] { return FileHolds(dir_ / "guest", "states 2"); }, 30s)) << host->Log();
    EXPECT_EQ(SeatStatus(*host)["note_takers"], json::array({"review-guest"})) << "its presence says it takes notes";
    const std::string log = host->Log();
    EXPECT_NE(log.find("[Notice] Mira decides, as in the last review"), std::string::npos) << log;
    EXPECT_NE(log.find("[Session] decisions given back to a remembered guest (1 allowed)"), std::string::npos);
    const std::string applied = "[Session] a guest's decision applied to shot 1: approved";
    ASSERT_NE(log.find(applied), std::string::npos) << log;
    EXPECT_EQ(log.find(applied, log.find(applied) + 1), std::string::npos) << "the second ask is not applied again";

    // The host's own "Mark Not Approved" only tells who decides.
    AskOk(*host, {{"cmd", "status"}});
    ASSERT_TRUE(testsupport::TypeKeys("1"));
    ASSERT_TRUE(WaitFor(
        [&] {
            return host->Log().find("[Notice] Decisions by Mira. Stop Decisions in People to decide yourself.") !=
                   std::string::npos;
        },
        30s))
        << host->Log();

    json shot;
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = FirstShot(*host, "review_");
            return shot.dump().find("the sky is too dark") != std::string::npos;
        },
        40s))
        << shot.dump() << host->Log();
    EXPECT_EQ(shot.value("status", ""), "Approved") << shot.dump();
    EXPECT_NE(shot.dump().find("Mira"), std::string::npos) << shot.dump();

    // "Stop Decisions" in the host's people list: the playlist's memory
    // forgets the address, on disk at once (not only when the player closes).
    const auto ui = [&] { return AskOk(*host, {{"cmd", "status"}})["session_ui"]; };
    const auto real_click = [&](const json& rect, const char* button) {
        ASSERT_TRUE(rect.is_array()) << ui().dump();
        const int x = static_cast<int>((rect[0].get<double>() + rect[2].get<double>()) / 2);
        const int y = static_cast<int>((rect[1].get<double>() + rect[3].get<double>()) / 2);
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}), 0);
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*host, 2));
        ASSERT_EQ(testsupport::RunProgram({"xdotool", "click", button}), 0);
        ASSERT_TRUE(testsupport::WaitForDrawnFrames(*host, 2));
    };
    // The bar gives way in this narrow window, so its avatars stand clear of the buttons.
    const json bar = ui()["bar"];
    const json avatars = bar["avatars"]["rect"];
    ASSERT_TRUE(avatars.is_array());
    for (const json& button : bar["buttons"])
        EXPECT_GE(button["rect"][0].get<double>(), avatars[2].get<double>()) << bar.dump();
    ASSERT_NO_FATAL_FAILURE(real_click(avatars, "1"));
    json people;
    ASSERT_TRUE(WaitFor([&] { return (people = ui()["people"]).is_object() && people["rows"].size() == 2; }, 20s))
        << ui().dump();
    ASSERT_NO_FATAL_FAILURE(real_click(people["rows"][1]["rect"], "3"));
    json stop;
    ASSERT_TRUE(WaitFor(
        [&] {
            const json shown = ui();
            for (const json& item : shown["people"]["menu"]["items"])
                if (item.value("label", "") == "Stop Decisions") stop = item["rect"];
            return stop.is_array();
        },
        20s))
        << ui()["people"].dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host, stop));
    ASSERT_TRUE(WaitFor(
        [&] { return host->Log().find("[Session] decisions stopped for a guest (0 allowed)") != std::string::npos; },
        20s))
        << host->Log();
    const std::string config =
        testsupport::ReadWholeFile(dir_ / "host" / "profile" / "DovraneReview" / "session_config.json");
    EXPECT_EQ(config.find(email), std::string::npos) << config;
    AskOk(*host, {{"cmd", "quit"}});
}

// A guest player of the online review whose address the playlist's last
// review let decide: its "Mark Approved" goes to the host instead of
// changing its row, the host applies it, and the host's state settles the
// guest's request and sets its row.
TEST_F(OnlineReviewRightsEndToEnd, AGuestsDecisionIsSentAppliedByTheHostAndSettled) {
    std::unique_ptr<PlayerProcess> host;
    ASSERT_NO_FATAL_FAILURE(StartRememberingHost(host, SeatWindow{0}));
    uint16_t guest_port = 0;
    // The window made last has the keyboard: the guest's.
    auto guest = StartSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port, {"DOVRANE_RELAY_URL=http://" + relay_});
    AskOk(*guest, {{"cmd", "session-join"},
                   {"address", "ws://" + relay_ + "/SESS-RIGHTS"},
                   {"password", "pw"},
                   {"user_name", "Mira"},
                   {"user_email", "Mira@Studio.example"}});
    ASSERT_TRUE(WaitFor(
        [&] {
            return host->Log().find("[Session] decisions given back to a remembered guest (1 allowed)") !=
                   std::string::npos;
        },
        30s))
        << host->Log();
    // Joined by a plain address, the guest carries no invitation token naming
    // its address: the room tells it that its seat may decide.
    testsupport::WriteWholeFile(dir_ / "allow", SeatStatus(*guest).value("local_id", ""));
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("guest_decides", false); }, 30s)) << guest->Log();

    AskOk(*guest, {{"cmd", "status"}});
    ASSERT_TRUE(testsupport::TypeKeys("3"));
    ASSERT_TRUE(
        WaitFor([&] { return guest->Log().find("[Notice] Approved: sent to the host") != std::string::npos; }, 30s))
        << guest->Log();
    EXPECT_TRUE(WaitFor(
        [&] {
            return host->Log().find("[Session] a guest's decision applied to shot 1: approved") != std::string::npos;
        },
        30s))
        << host->Log();
    EXPECT_TRUE(WaitFor([&] { return SeatStatus(*guest).value("decisions_waiting", -1) == 0; }, 30s)) << guest->Log();
    json shot;
    EXPECT_TRUE(WaitFor(
        [&] {
            shot = FirstShot(*guest, "guest_review_");
            return shot.value("status", "") == "Approved";
        },
        40s))
        << shot.dump() << guest->Log();
    EXPECT_EQ(guest->Log().find("Not applied by the host"), std::string::npos) << guest->Log();
    EXPECT_EQ(SeatStatus(*guest).value("decisions_not_delivered", -1), 0);
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// A note-taker of the online review leaves a picture with its note: the host
// fetches it from the relay's attachments route into its own store. Finish
// Review, started from the File menu, tells the room the review is ending,
// waits while the note-taker is still writing, and goes on at its "done".
TEST_F(OnlineReviewRightsEndToEnd, ANoteTakersPictureIsFetchedAndFinishReviewWaitsForItsDone) {
    std::unique_ptr<PlayerProcess> host;
    ASSERT_NO_FATAL_FAILURE(StartRememberingHost(host, SeatWindow{0}));
    const std::string relay_port = relay_.substr(relay_.find(':') + 1);
    const std::filesystem::path taker_out = dir_ / "taker";
    testsupport::ScriptedPeer taker(
        {"note-taker", relay_port, taker_out.string(), "SESS-RIGHTS", (dir_ / "room.attachments").string()});
    ASSERT_TRUE(WaitFor([&] { return FileHolds(taker_out, "noted"); }, 30s));
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["note_takers"] == json::array({"note-taker"}); }, 30s))
        << host->Log();

    // The picture comes from the relay once, and lands in the host's store.
    const std::string attachment = "att-" + std::string("0123456789abcdef") + "0123456789abcdef";
    const std::string png = testsupport::ReadWholeFile(dir_ / "room.attachments" / attachment);
    const std::filesystem::path host_home = dir_ / "host";
    const auto stored = [&] {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(host_home))
            if (entry.is_regular_file() && entry.file_size() == png.size() &&
                testsupport::ReadWholeFile(entry.path()) == png)
                return true;
        return false;
    };
    ASSERT_TRUE(WaitFor(stored, 30s)) << testsupport::ReadWholeFile(dir_ / "room.gets") << host->Log();
    const std::string gets = testsupport::ReadWholeFile(dir_ / "room.gets");
    EXPECT_EQ(gets, "GET /api/v1/sessions/SESS-RIGHTS/attachments/" + attachment + " bearer=True\n");
    json shot;
    ASSERT_TRUE(WaitFor(
        [&] {
            shot = FirstShot(*host, "taker_review_");
            return shot.dump().find("the grain is too heavy") != std::string::npos;
        },
        40s))
        << shot.dump();
    // The note the row now holds goes back to the relay's page (the row was
    // marked changed when the note landed).
    const auto host_said = [&] {
        const std::string said = testsupport::ReadWholeFile(dir_ / "room.said");
        return said.find("host review_note") != std::string::npos;
    };
    EXPECT_TRUE(WaitFor(host_said, 20s)) << testsupport::ReadWholeFile(dir_ / "room.said");

    // File > Finish Review...: the shot has no decision, then the wait.
    const auto finish = [&] { return AskOk(*host, {{"cmd", "status"}})["ui_level_ui"]["finish_review"]; };
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host, json::array({50, 9, 54, 13})));  // "File"
    json item;
    ASSERT_TRUE(WaitFor([&] { return (item = finish()["menu_item"]).is_array(); }, 20s)) << finish().dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host, item));
    json state;
    ASSERT_TRUE(WaitFor([&] { return (state = finish())["buttons"].contains("Finish Anyway"); }, 20s)) << state.dump();
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host, state["buttons"]["Finish Anyway"]));
    ASSERT_TRUE(WaitFor([&] { return FileHolds(taker_out, "ending 1"); }, 30s)) << host->Log();
    ASSERT_TRUE(WaitFor(
        [&] {
            state = finish();
            return state["stage"] == "waiting_notes" && state["text"] == "Noor is still writing (clip.mp4).";
        },
        20s))
        << state.dump();
    EXPECT_NE(host->Log().find("[Session] Finish review: ending sent (round 1)"), std::string::npos);

    testsupport::WriteWholeFile(taker_out.string() + ".say_done", "");
    ASSERT_TRUE(WaitFor([&] { return FileHolds(taker_out, "finished 1"); }, 30s)) << host->Log();
    // The host logs the answer once its next frame has read it.
    EXPECT_TRUE(
        WaitFor([&] { return host->Log().find("[Session] a note-taker is done (round 1)") != std::string::npos; }, 20s))
        << host->Log();
    EXPECT_TRUE(WaitFor([&] { return finish()["stage"] == "export_offer"; }, 20s)) << finish().dump();
    AskOk(*host, {{"cmd", "quit"}});
}

namespace session_window_end_to_end {

json SessionUi(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["session_ui"]; }
json BarNode(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["session_bar_node"]; }

// A click of the scripted pointer in the middle of a rectangle [x1, y1, x2, y2],
// each step seen in a frame of its own.
void ClickRect(PlayerProcess& player, const json& rect) {
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, rect)) << rect.dump();
}

// The "Sessions" menu item `which` ("create" or "join") of a seat outside a session.
void ChooseFromSessionsMenu(PlayerProcess& player, const char* which) {
    ClickRect(player, BarNode(player)["sessions_button"]);
    json item;
    ASSERT_TRUE(WaitFor(
        [&] {
            item = BarNode(player)["menu"][which];
            return item.is_array();
        },
        20s));
    ClickRect(player, item);
}

// Typed on the real keyboard into the seat: the keyboard goes to the window
// under the pointer, here low in its middle, clear of the dialog's controls.
void TypeText(PlayerProcess& seat, const std::string& text) {
    ASSERT_TRUE(testsupport::PointerToWindowShare(seat, 0.5, 0.93));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "30", text}), 0);
}

// Clicked with the real pointer at (x, y) of the seat's window, wherever the
// window manager put it.
void ClickInWindow(PlayerProcess& player, double x, double y) {
    const testsupport::WindowCorner corner = testsupport::PlayerWindowCorner(player);
    testsupport::HoverAndClick(player, corner.x + static_cast<int>(x), corner.y + static_cast<int>(y));
}

// Typed on the real keyboard where the pointer rests.
void TypeHere(PlayerProcess& player, const std::string& text) {
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", text}), 0);
    ASSERT_TRUE(testsupport::WaitForDrawnFrames(player, 3));
}

json PreferencesWindow(PlayerProcess& player) { return AskOk(player, {{"cmd", "status"}})["windows"]["preferences"]; }

// Edit > Preferences..., the Name field found by the window's search, the
// new name typed over the old and taken with Return; the window closed.
void RenameInPreferences(PlayerProcess& player, const std::string& name) {
    ASSERT_TRUE(testsupport::ChooseMenuBarEntry(player, "Edit", "Preferences"));
    json prefs;
    ASSERT_TRUE(WaitFor([&] { return (prefs = PreferencesWindow(player)).contains("search"); }, 20s))
        << "the Preferences window did not open";
    // Near the field's right end: in a narrow window its middle lies over the
    // playlist panel's edge, whose sizing grip answers the pointer first.
    const json& search = prefs["search"];
    ClickInWindow(player, search["x1"].get<double>() - 30,
                  (search["y0"].get<double>() + search["y1"].get<double>()) / 2);
    TypeHere(player, "name");
    json field;
    ASSERT_TRUE(WaitFor(
        [&] {
            prefs = PreferencesWindow(player);
            for (const json& m : prefs.value("matched", json::array()))
                if (m["label"] == "Name") field = m["rect"];
            return !field.is_null();
        },
        20s))
        << prefs.dump();
    ClickInWindow(player, field["x0"].get<double>() + 40, (field["y0"].get<double>() + field["y1"].get<double>()) / 2);
    ASSERT_TRUE(testsupport::PressChord(player, "ctrl+a"));
    TypeHere(player, name);
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(WaitFor(
        [&] {
            return AskOk(player, {{"cmd", "session-status"}}).value("local_name", "") == name;
        },
        20s))
        << PreferencesWindow(player).dump();
    const json close = PreferencesWindow(player)["close"];
    ClickInWindow(player, (close["x0"].get<double>() + close["x1"].get<double>()) / 2,
                  (close["y0"].get<double>() + close["y1"].get<double>()) / 2);
    EXPECT_TRUE(WaitFor([&] { return !PreferencesWindow(player).contains("search"); }, 20s));
}

std::vector<std::string> ButtonIds(const json& bar) {
    std::vector<std::string> ids;
    for (const json& button : bar["buttons"]) ids.push_back(button.value("id", ""));
    return ids;
}

TEST_F(SessionFromTheWindowEndToEnd, ASessionIsStartedAndJoinedFromTheWindowAndItsBarShowsTheRoom) {
    uint16_t host_port = 0, guest_port = 0;
    const SeatWindow host_window{0}, guest_window{640};
    // One after the other: the typed link must reach the guest's window, mapped last.
    auto host = StartSeat(dir_, "host", host_window, clip_, host_port);
    auto guest = StartSeat(dir_, "guest", guest_window, clip_, guest_port);
    // Windows wide enough for the whole bar: a narrower one hands Invite and
    // End Session or Leave to the session's menu (SessionBarWidthsEndToEnd).
    for (PlayerProcess* seat : {host.get(), guest.get()}) {
        AskOk(*seat, {{"cmd", "pause"}});
        AskOk(*seat, {{"cmd", "set-window-size"}, {"width", 960}, {"height", 700}});
    }
    EXPECT_TRUE(SessionUi(*host)["bar"].is_null()) << "no bar outside a session";

    // The host opens New review session; a password policy blocks Start until one is given.
    ChooseFromSessionsMenu(*host, "create");
    json create;
    ASSERT_TRUE(WaitFor([&] { return (create = SessionUi(*host)["create"]).is_object(); }, 20s)) << host->Log();
    EXPECT_EQ(create["policy"], "anyone");
    EXPECT_TRUE(create.value("start_enabled", false));
    EXPECT_TRUE(create["rects"]["generate"].is_null());
    EXPECT_EQ(create.value("route_summary", ""), "This computer only \u00b7 port 9000");
    ClickRect(*host, create["choices"][1]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["create"].value("policy", "") == "password"; }, 20s));
    create = SessionUi(*host)["create"];
    EXPECT_FALSE(create.value("start_enabled", true));
    EXPECT_EQ(create["start_blocker"], "Type or generate a password, or choose Anyone with the link.");
    ClickRect(*host, create["rects"]["generate"]);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["create"].value("start_enabled", false); }, 20s));
    EXPECT_TRUE(SessionUi(*host)["create"].value("password_shown", false));
    // Back to anyone with the link, and start.
    ClickRect(*host, create["choices"][0]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["create"].value("policy", "") == "anyone"; }, 20s));
    ClickRect(*host, SessionUi(*host)["create"]["rects"]["start"]);
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host).value("in_session", false); }, 20s)) << host->Log();
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["create"].is_null(); }, 20s));
    const std::string link = SeatStatus(*host).value("link", "");
    ASSERT_EQ(link.rfind("wss://127.0.0.1:9000/SESS-", 0), 0u) << link;
    EXPECT_NE(link.find("?fp="), std::string::npos) << link;

    json bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = SessionUi(*host)["bar"]).is_object(); }, 20s));
    EXPECT_EQ(bar["role"], "host");
    EXPECT_EQ(bar["title"], "Review Session 1");
    EXPECT_EQ(bar["transport"], "this_computer");
    EXPECT_EQ(bar["sync"]["state"], "leading");
    EXPECT_EQ(ButtonIds(bar), (std::vector<std::string>{"mic", "chat", "hand", "invite", "end_session"}));

    // The guest joins from the dialog: the link field takes the keyboard, Join waits for a name.
    ChooseFromSessionsMenu(*guest, "join");
    json join;
    ASSERT_TRUE(WaitFor([&] { return (join = SessionUi(*guest)["join"]).is_object(); }, 20s)) << guest->Log();
    EXPECT_FALSE(join.value("join_enabled", true));
    EXPECT_EQ(join["join_blocker"], "Paste the link you were sent.");
    EXPECT_TRUE(join.value("join_muted", false));
    TypeText(*guest, link);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*guest)["join"].value("link_recognised", false); }, 20s))
        << SessionUi(*guest).dump();
    // A new user who typed no name joins under the system's name.
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*guest)["join"].value("join_enabled", false); }, 20s))
        << SessionUi(*guest).dump();
    ClickRect(*guest, SessionUi(*guest)["join"]["rects"]["join"]);
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*guest)["participants"].size() == 2; }, 30s)) << guest->Log();
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*guest)["join"].is_null(); }, 20s));

    // Each bar shows the room as its seat sees it.
    ASSERT_TRUE(WaitFor(
        [&] {
            bar = SessionUi(*guest)["bar"];
            return bar.is_object() && bar["room"] == "2 in the room" && bar["sync"]["state"] == "following";
        },
        30s))
        << bar.dump();
    EXPECT_EQ(bar["role"], "guest");
    EXPECT_TRUE(WaitFor([&] { return SessionUi(*guest)["bar"].value("title", "") == "Review Session 1"; }, 20s))
        << "the guest sees the name the host gave, not the id: " << SessionUi(*guest)["bar"].dump();
    // The host started without a typed name, so it appears under the system's.
    if (const char* user = std::getenv("USER");
        user != nullptr && std::strlen(user) >= 2 && std::isalpha(user[0]) && std::isalpha(user[1])) {
        const std::string initials = {static_cast<char>(std::toupper(user[0])),
                                      static_cast<char>(std::toupper(user[1]))};
        EXPECT_EQ(bar["sync"]["label"], "Following " + initials);
    }
    // The guest (its window has the keyboard) renames itself in Preferences
    // during the session: the host's people list takes the new name and initials.
    RenameInPreferences(*guest, "Mira Okafor");
    ASSERT_TRUE(WaitFor(
        [&] {
            const json seats = SeatStatus(*host)["participants"];
            return std::any_of(seats.begin(), seats.end(), [](const json& seat) {
                return seat.value("name", "") == "Mira Okafor" && seat.value("initials", "") == "MO";
            });
        },
        30s))
        << SeatStatus(*host)["participants"].dump();
    EXPECT_EQ(SeatStatus(*guest).value("local_initials", ""), "MO");
    EXPECT_EQ(guest->Log().find("Mira Okafor"), std::string::npos) << "the name stays out of the log";
    EXPECT_TRUE(bar["sync"].value("padlock", false));
    EXPECT_TRUE(bar.value("mic_muted", false)) << "joined with the microphone muted";
    EXPECT_EQ(ButtonIds(bar), (std::vector<std::string>{"mic", "chat", "hand", "leave"}));
    EXPECT_EQ(bar["avatars"].value("shown", 0), 2);
    // Two avatars side by side, never one over the other ("ДМAN"): at scale 1
    // two discs of 24 and a gap.
    const json avatar_row = bar["avatars"]["rect"];
    ASSERT_TRUE(avatar_row.is_array()) << bar.dump();
    EXPECT_GE(avatar_row[2].get<double>() - avatar_row[0].get<double>(), 2 * 24.0 + 2.0) << avatar_row.dump();
    // The buttons stay inside the seat's window however long the session's name.
    const json window = BarNode(*guest)["bar"];
    for (const json& button : bar["buttons"]) EXPECT_LE(button["rect"][2].get<double>(), window[2].get<double>());

    // The guest raises a hand from its bar: the host's bar counts it.
    ClickRect(*guest, bar["buttons"][2]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*guest)["bar"].value("hand_raised", false); }, 20s))
        << SessionUi(*guest).dump();
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["bar"].value("hands", "") == "1 hand up"; }, 30s))
        << SessionUi(*host).dump();

    // Leaving from the bar: the guest is out and the host's room shrinks.
    ClickRect(*guest, SessionUi(*guest)["bar"]["buttons"][3]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest).value("in_session", true); }, 30s)) << guest->Log();
    EXPECT_TRUE(SessionUi(*guest)["bar"].is_null());
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["bar"].value("room", "") == "1 in the room"; }, 30s))
        << SessionUi(*host).dump();

    // The sessions menu lists the session left; choosing it asks to join it again, its link filled in.
    ClickRect(*guest, BarNode(*guest)["sessions_button"]);
    json sessions;
    ASSERT_TRUE(WaitFor([&] { return (sessions = BarNode(*guest)["menu"]["sessions"]).size() == 1; }, 20s))
        << BarNode(*guest).dump();
    ClickRect(*guest, sessions[0]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return SessionUi(*guest)["join"].value("link_recognised", false); }, 20s))
        << SessionUi(*guest).dump();

    // The host's End Session ends it for everyone, so it asks first: Cancel keeps it.
    const auto end_button = [&] { return SessionUi(*host)["bar"]["buttons"][4]["rect"]; };
    json confirm;
    for (const char* answer : {"cancel", "end"}) {
        ClickRect(*host, end_button());
        ASSERT_TRUE(WaitFor([&] { return (confirm = SessionUi(*host)["end_confirm"]).is_object(); }, 20s))
            << SessionUi(*host).dump();
        EXPECT_TRUE(SeatStatus(*host).value("in_session", false)) << "not ended before the answer";
        ClickRect(*host, confirm[answer]);
        ASSERT_TRUE(WaitFor([&] { return SessionUi(*host)["end_confirm"].is_null(); }, 20s));
    }
    EXPECT_TRUE(WaitFor([&] { return !SeatStatus(*host).value("in_session", true); }, 30s)) << host->Log();
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

TEST_F(SessionFromTheWindowEndToEnd, SeatsHearEachOtherUntilOneMutes) {
    // The sound library's stand-in driver records silence in real time, as a quiet microphone would.
    const std::vector<std::string> audio{"SDL_AUDIODRIVER=dummy"};
    uint16_t host_port = 0, guest_port = 0;
    auto host = LaunchSeat(dir_, "host", SeatWindow{0}, clip_, host_port, audio);
    auto guest = LaunchSeat(dir_, "guest", SeatWindow{640}, clip_, guest_port, audio);
    ConnectSeat(*host, host_port);
    ConnectSeat(*guest, guest_port);
    OpenSessionAndJoin(*host, *guest);
    ASSERT_TRUE(WaitFor([&] { return SeatStatus(*host)["participants"].size() == 2; }, 30s)) << host->Log();

    // Both directions carry clips of a tenth of a second into the other seat's play-out.
    // (The stand-in driver has one output, which the movie's sound holds, so
    // the voice output itself cannot open here.)
    ASSERT_TRUE(WaitFor(
        [&] {
            const json heard_by_host = SeatStatus(*host)["voice"], heard_by_guest = SeatStatus(*guest)["voice"];
            return heard_by_host.value("chunks_received", 0) >= 10 && heard_by_guest.value("chunks_received", 0) >= 10;
        },
        30s))
        << SeatStatus(*host)["voice"].dump() << SeatStatus(*guest)["voice"].dump() << guest->Log();
    const json voice = SeatStatus(*guest)["voice"];
    EXPECT_TRUE(voice.value("capture", false));
    // The guest's presence says its microphone opened, so its seat may read "Mic on".
    EXPECT_TRUE(WaitFor(
        [&] {
            const json seats = SeatStatus(*host)["participants"];
            for (const json& seat : seats)
                if (seat.value("name", "") == "Guest") return seat.value("has_microphone", false);
            return false;
        },
        20s))
        << SeatStatus(*host)["participants"].dump();
    EXPECT_EQ(voice["backend"], "dummy");
    EXPECT_EQ(SeatStatus(*host)["voice"].value("refused_over_rate", -1), 0);
    // Clips that reach the host before the guest is in its list of seats are
    // refused (a loaded machine can take a moment to list it); once listed,
    // none of the guest's clips is.
    const json host_voice = SeatStatus(*host)["voice"];
    const int64_t refused_before = host_voice.value("refused_unknown_sender", int64_t{-1});
    const int64_t received_before = host_voice.value("chunks_received", int64_t{0});
    ASSERT_TRUE(WaitFor(
        [&] { return SeatStatus(*host)["voice"].value("chunks_received", int64_t{0}) >= received_before + 10; }, 30s))
        << SeatStatus(*host)["voice"].dump();
    EXPECT_EQ(SeatStatus(*host)["voice"].value("refused_unknown_sender", int64_t{-1}), refused_before);

    // Muted from its bar, the guest's microphone stops and nothing more goes out.
    json bar;
    ASSERT_TRUE(WaitFor([&] { return (bar = SessionUi(*guest)["bar"]).is_object(); }, 20s));
    ASSERT_EQ(bar["buttons"][0]["id"], "mic");
    ClickRect(*guest, bar["buttons"][0]["rect"]);
    ASSERT_TRUE(WaitFor([&] { return !SeatStatus(*guest)["voice"].value("capture", true); }, 20s));
    EXPECT_TRUE(SessionUi(*guest)["bar"].value("mic_muted", false));
    const json muted_voice = SeatStatus(*guest)["voice"];
    const uint64_t sent = muted_voice.value("chunks_sent", uint64_t{0});
    // The host still speaks: ten of its clips reaching the guest are a second
    // in which an open microphone would have sent ten of its own.
    const uint64_t heard = muted_voice.value("chunks_received", uint64_t{0});
    ASSERT_TRUE(
        WaitFor([&] { return SeatStatus(*guest)["voice"].value("chunks_received", uint64_t{0}) >= heard + 10; }, 30s))
        << SeatStatus(*guest)["voice"].dump();
    EXPECT_EQ(SeatStatus(*guest)["voice"].value("chunks_sent", uint64_t{0}), sent);
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

}  // namespace session_window_end_to_end
