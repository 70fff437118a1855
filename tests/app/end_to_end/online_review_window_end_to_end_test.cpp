// The whole road of an online review in the running player, against the
// loopback fake relay and its room: the Online review window opens, the host
// signs in with the mailed code, presses Start, the player joins the room as
// its host and starts dovrane-stream, which comes back after being killed;
// End deletes the review on the relay and leaves no companion and no
// credentials file. The "status" report never shows a token or a full link.
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/process_figures.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/fakes/fake_kitsu_site.h"
#include "tests/fakes/fake_process.h"
#include "tests/fakes/fake_relay_accounts.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace online_review_window_end_to_end {

using namespace std::chrono_literals;
using nlohmann::json;

json Ask(testsupport::PlayerProcess& player, const json& command) {
    const auto answer = player.Ask(command, 20s);
    return answer ? *answer : json();
}

json Report(testsupport::PlayerProcess& player) { return Ask(player, {{"cmd", "status"}})["online_review"]; }

bool WaitPhase(testsupport::PlayerProcess& player, const std::string& phase) {
    return testsupport::WaitFor([&] { return Report(player)["phase"] == phase; }, 30s);
}

// The rectangle of the window's control `name` once the window takes
// clicks: a phase is shown while its job still runs (a sign-in goes on to
// the credential store), and the buttons stay disabled until it ends.
json IdleRect(testsupport::PlayerProcess& player, const std::string& name) {
    json rect;
    testsupport::WaitFor(
        [&] {
            const json report = Report(player);
            rect = report["rects"][name];
            return !report.value("busy", true) && rect.is_array();
        },
        20s);
    return rect;
}

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool HasFileNamed(const std::filesystem::path& root, const std::string& prefix) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
    return false;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class OnlineReviewWindowRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        ASSERT_TRUE(keyring_.Running());
        const std::filesystem::path port_file = dir_.Path() / "room.port";
        room_ = testsupport::SpawnWith({"/usr/bin/python3", testsupport::kFakeReviewRoomScript, "--port-file",
                                        port_file.string(), "--log", room_log_.string(), "--session", "SESS-abc123",
                                        "--host-token", "host-secret", "--features", "attachments"},
                                       {}, (dir_.Path() / "room.out").string());
        const std::string port = testsupport::WaitForFile(port_file);
        ASSERT_FALSE(port.empty()) << ReadAll(dir_.Path() / "room.out");
        relay_.SetSessionAddress("ws://127.0.0.1:" + port + "/SESS-abc123?t=jwt.host");
    }
    void TearDown() override {
        if (room_ > 0) testsupport::EndGroup(room_);
    }

    testsupport::TempDir dir_;
    testsupport::PrivateKeyring keyring_{dir_ / "keyring"};
    testsupport::FakeRelayAccounts relay_;
    std::filesystem::path room_log_ = dir_.Path() / "room.log";
    pid_t room_ = -1;
};

TEST_F(OnlineReviewWindowRoad, AHostSignsInStartsStreamsAndEndsTheReview) {
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir_.Path() / "player", {"--ipc-port", std::to_string(port)},
                                      {keyring_.BusVariable(), "DOVRANE_RELAY_URL=" + relay_.BaseUrl()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    EXPECT_EQ(Report(player), json({{"made", false}, {"open", false}})) << "nothing built before it is asked";
    // A shot with its note, to be mirrored to the review's web page.
    const std::string still = (dir_.Path() / "sh010.png").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=gray:s=64x48:d=1",
                                       "-frames:v", "1", still}),
              0);
    const std::filesystem::path review = dir_.Path() / "day.qjl";
    std::ofstream(review)
        << json{{"current_idx", 0}, {"playlist", {{{"path", still}, {"notes", "Grain is too strong"}}}}}.dump();
    testsupport::AskOk(player, {{"cmd", "load-playlist"}, {"path", review.string()}});
    const std::string picture = (dir_.Path() / "ref.png").string();
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=orange:s=32x24:d=1",
                                       "-frames:v", "1", picture}),
              0);
    testsupport::AskOk(player, {{"cmd", "note-attach"}, {"row", 0}, {"path", picture}});

    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "open"}, {"name", "Dailies"}})["status"], "ok");
    ASSERT_TRUE(WaitPhase(player, "signed_out")) << Report(player);
    // The phase may settle between two frames: the window's rectangle comes with the next drawn one.
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["rects"]["window"].is_array(); }, 20s));
    json report = Report(player);
    EXPECT_TRUE(report["open"]);
    EXPECT_TRUE(report["rects"]["start"].is_null()) << "not signed in yet";

    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "send-code"}, {"email", "ann@example.com"}})["status"],
              "ok");
    ASSERT_TRUE(WaitPhase(player, "code_sent"));
    report = Report(player);
    EXPECT_EQ(report["email"], "a***@example.com");
    EXPECT_EQ(report["sent_to"], "a***@example.com");
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return Ask(player, {{"cmd", "online-review"}, {"action", "verify"}, {"code", "123456"}})["status"] == "ok";
        },
        20s));
    ASSERT_TRUE(WaitPhase(player, "signed_in")) << Report(player);

    // The window's own Start button, pressed by the pointer.
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, IdleRect(player, "start"))) << Report(player);
    ASSERT_TRUE(WaitPhase(player, "live")) << Report(player) << player.Log();
    EXPECT_NE(player.Log().find("[Online review] joined SESS-abc123 as its host"), std::string::npos);
    EXPECT_NE(ReadAll(room_log_).find(R"("host_token_ok": true)"), std::string::npos) << ReadAll(room_log_);
    report = Report(player);
    EXPECT_EQ(report["session_id"], "SESS-abc123");
    EXPECT_EQ(report["link_shown"], "http://127.0.0.1:" + relay_.BaseUrl().substr(relay_.BaseUrl().rfind(':') + 1) +
                                        "/join/SESS-abc123#t=[hidden]");
    EXPECT_TRUE(testsupport::WaitFor([&] { return Report(player)["rects"]["end"].is_array(); }, 20s));
    ASSERT_FALSE(report["people"].empty());
    EXPECT_EQ(report["people"][0]["role"], "Pilot \u00b7 in control") << "the host drives its review";
    // Without a display name or a profile name the seat is named after the system's user.
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(report["people"][0]["name"], std::string(account->pw_name) + " (you)");
    EXPECT_EQ(report["people"][0]["roles"], json::array({"pilot", "decider", "notes"}))
        << "the host's own seat holds every right of its review";

    // A Decider link: "Invite as" Decider, their e-mail, Make a Decider Link.
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, Report(player)["rects"]["invite_role"]));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["rects"]["invite_role_items"].size() == 3; }, 20s))
        << Report(player);
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, Report(player)["rects"]["invite_role_items"][2]));
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["rects"]["decider_email"].is_array(); }, 20s));
    EXPECT_EQ(Report(player)["invite_role"], "decider");
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, Report(player)["rects"]["decider_email"]));
    ASSERT_EQ(testsupport::RunProgram({"xdotool", "type", "--delay", "40", "dee@example.com"}), 0);
    testsupport::WaitForDrawnFrames(player, 3);
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, IdleRect(player, "decider_link")));
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return !Report(player)["decider_link_shown"].get<std::string>().empty(); }, 20s))
        << Report(player) << player.Log();
    EXPECT_EQ(Report(player)["decider_link_shown"].get<std::string>().substr(
                  Report(player)["decider_link_shown"].get<std::string>().size() - 11),
              "#t=[hidden]");
    EXPECT_NE(player.Log().find("[Session] decisions allowed for a Decider link (1 allowed)"), std::string::npos);
    // Removed again, the address leaves the policy and the playlist's memory with it.
    ASSERT_TRUE(testsupport::WaitFor([&] { return Report(player)["rects"]["remove_granted"].is_array(); }, 20s));
    ASSERT_TRUE(testsupport::ScriptedClickRect(player, Report(player)["rects"]["remove_granted"]));
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            return player.Log().find("[Session] decisions withdrawn for an e-mail (0 allowed)") != std::string::npos;
        },
        20s))
        << player.Log();

    // The shot's note reaches the room as a "review_note" of the host.
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return ReadAll(room_log_).find("Grain is too strong") != std::string::npos; }, 20s))
        << ReadAll(room_log_);
    const std::string heard = ReadAll(room_log_);
    const json note = json::parse(heard.substr(heard.rfind('\n', heard.find("Grain is too strong")) + 1,
                                               heard.find('\n', heard.find("Grain is too strong")) -
                                                   heard.rfind('\n', heard.find("Grain is too strong")) - 1));
    EXPECT_EQ(note["type"], "review_note");
    EXPECT_EQ(note["item_id"], "sh010.png");
    EXPECT_EQ(note["is_host"], true);
    EXPECT_EQ(note["session_id"], "SESS-abc123");
    // Its picture goes up once and the note is sent again naming the relay's id.
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return ReadAll(room_log_).find("\"id\":\"att-") != std::string::npos; }, 20s))
        << ReadAll(room_log_) << player.Log();
    size_t uploads = 0;
    for (const auto& seen : relay_.Requests())
        uploads += seen.method == "POST" && seen.path == "/api/v1/sessions/SESS-abc123/attachments";
    EXPECT_EQ(uploads, 1u);
    EXPECT_NE(player.Log().find("[Session] the relay keeps images attached to notes"), std::string::npos);

    // A note-taker on the review's web page writes on the shot with a picture
    // she gave the relay: the host fetches it once, into its own store, and
    // the guest's note on the shot holds it.
    const std::filesystem::path theirs = dir_.Path() / "theirs.png";
    ASSERT_EQ(testsupport::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=blue:s=40x30:d=1",
                                       "-frames:v", "1", theirs.string()}),
              0);
    const json kept = relay_.KeepPicture(ReadAll(theirs));
    ASSERT_TRUE(kept.is_object());
    const json guest_note = {{"type", "review_note"},
                             {"note_version", 1},
                             {"note_id", "nt-note-1"},
                             {"rev", 1},
                             {"sender_id", "nt-ana"},
                             {"session_id", "SESS-abc123"},
                             {"playlist_idx", 0},
                             {"item_id", "sh010.png"},
                             {"text", "See my frame"},
                             {"author_name", "Ana"},
                             {"client_ts", 2.0},
                             {"attachments",
                              {{{"id", kept["attachment_id"]},
                                {"name", "theirs.png"},
                                {"content_type", "image/png"},
                                {"bytes", kept["bytes"]},
                                {"sha256", kept["sha256"]},
                                {"width", 40},
                                {"height", 30}}}}};
    const pid_t seat = testsupport::SpawnWith(
        {"/usr/bin/python3",
         (std::filesystem::path(testsupport::kSourceDir) / "tests/fakes/note_taker_seat.py").string(), "--room",
         "ws://127.0.0.1:" + testsupport::ReadWholeFile(dir_.Path() / "room.port") + "/SESS-abc123", "--note",
         guest_note.dump()},
        {}, (dir_.Path() / "seat.out").string());
    json guest_images;
    ASSERT_TRUE(testsupport::WaitFor(
        [&] {
            const json rows = Ask(player, {{"cmd", "status"}})["note_attachments"]["rows"];
            for (const json& row : rows)
                if (row.value("row", -1) == 0) guest_images = row["guest_images"];
            // Listed first, then fetched: wait until the download is over and kept on disk.
            return guest_images.size() == 1 && guest_images[0].value("sha256", "") == kept["sha256"] &&
                   guest_images[0].value("tile", "") != "downloading" &&
                   HasFileNamed(dir_.Path() / "player", kept["sha256"].get<std::string>().substr(0, 16));
        },
        30s))
        << guest_images << ReadAll(dir_.Path() / "seat.out") << player.Log();
    EXPECT_EQ(guest_images[0]["relay_id"], kept["attachment_id"]);
    size_t fetches = 0;
    for (const auto& seen : relay_.Requests())
        fetches += seen.method == "GET" &&
                   seen.path == "/api/v1/sessions/SESS-abc123/attachments/" + kept["attachment_id"].get<std::string>();
    EXPECT_EQ(fetches, 1u);
    EXPECT_TRUE(HasFileNamed(dir_.Path() / "player", kept["sha256"].get<std::string>().substr(0, 16)))
        << "kept in the player's own store, named by its digest";
    EXPECT_EQ(Ask(player, {{"cmd", "status"}})["note_attachments"]["relay"]["downloads_asked"], 1);
    // The upload and the fetch were served by one worker, gone once idle.
    EXPECT_TRUE(
        testsupport::WaitFor([&] { return testsupport::ThreadsNamed(player.Pid(), "qj-note-relay") == 0; }, 20s));
    testsupport::EndGroup(seat);

    // The companion runs for the host; killed, it is started again.
    const auto launched = [&] { return Ask(player, {{"cmd", "stream-status"}})["companion_launched_pid"]; };
    ASSERT_TRUE(testsupport::WaitFor([&] { return launched().get<uint32_t>() != 0; }, 20s)) << player.Log();
    EXPECT_TRUE(Ask(player, {{"cmd", "stream-status"}})["enabled"]);
    const pid_t first = static_cast<pid_t>(launched().get<uint32_t>());
    kill(first, SIGKILL);
    ASSERT_TRUE(testsupport::WaitFor([&] { return player.Log().find(", launch 2)") != std::string::npos; }, 30s))
        << player.Log();
    EXPECT_NE(player.Log().find("[Stream] dovrane-stream exited with code "), std::string::npos);

    const json refused = Ask(player, {{"cmd", "stream-enable"}, {"on", true}, {"width", "wide"}});
    EXPECT_EQ(refused["status"], "error");
    EXPECT_EQ(refused["reason"], "'width' must be an integer (16 to 4096)");
    const json clamped = Ask(player, {{"cmd", "stream-enable"}, {"on", true}, {"width", 99999999999}, {"height", 10}});
    EXPECT_EQ(clamped["status"], "ok") << clamped;
    EXPECT_EQ(clamped["width"], 4096);
    EXPECT_EQ(clamped["height"], 16);

    const std::string status = Ask(player, {{"cmd", "status"}}).dump();
    for (const char* secret : {"host-secret", "relay-token-1", "#t=guest", "jwt.host", "123456"})
        EXPECT_EQ(status.find(secret), std::string::npos) << secret;
    EXPECT_EQ(Report(player).dump().find("ann@example.com"), std::string::npos) << "the address is masked";

    // Cleared, the playlist is a new one: once it has settled the page loses
    // the shot's notes.
    testsupport::AskOk(player, {{"cmd", "playlist-clear"}});
    const auto withdrawn = [&] {
        std::istringstream lines(ReadAll(room_log_));
        for (std::string line; std::getline(lines, line);) {
            const json seen = json::parse(line, nullptr, false);
            if (seen.is_object() && seen.value("type", "") == "review_note" &&
                seen.value("item_id", "") == "sh010.png" && seen.value("text", "?").empty())
                return true;
        }
        return false;
    };
    ASSERT_TRUE(testsupport::WaitFor(withdrawn, 20s)) << ReadAll(room_log_);

    ASSERT_TRUE(testsupport::ScriptedClickRect(player, IdleRect(player, "end")));
    ASSERT_TRUE(WaitPhase(player, "signed_in")) << Report(player);
    size_t deletes = 0;
    for (const auto& seen : relay_.Requests())
        deletes += seen.method == "DELETE" && seen.path == "/api/v1/sessions/SESS-abc123";
    EXPECT_EQ(deletes, 1u);
    // The end ends the companion: one running then is stopped, one between
    // two starts is not started again (with no LiveKit server here each
    // start ends on its own after some seconds, so either may be the case).
    ASSERT_TRUE(testsupport::WaitFor([&] { return launched().get<uint32_t>() == 0; }, 20s));
    const auto every_start_ended = [&] {
        const std::string log = player.Log();
        return Count(log, "[Stream] started dovrane-stream") ==
               Count(log, "[Stream] stopping dovrane-stream") + Count(log, "[Stream] dovrane-stream exited with code");
    };
    ASSERT_TRUE(testsupport::WaitFor(every_start_ended, 20s)) << player.Log();
    EXPECT_FALSE(HasFileNamed(dir_.Path() / "player", "companion-credentials-")) << "removed with its companion";
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), 0);
    EXPECT_EQ(player.Log().find("host-secret"), std::string::npos) << "the host token is never logged";
}

}  // namespace online_review_window_end_to_end

namespace online_review_window_end_to_end {

// A relay that hands out a plain ws:// room elsewhere would carry the host
// token in clear: the player never joins it.
class OnlineReviewRoomAddress : public OnlineReviewWindowRoad {};

TEST_F(OnlineReviewRoomAddress, APlainRoomAddressOffThisComputerIsNotJoined) {
    relay_.SetSessionAddress("ws://relay.example:80/SESS-abc123?t=jwt.host");
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    testsupport::PlayerProcess player(dir_.Path() / "player", {"--ipc-port", std::to_string(port)},
                                      {keyring_.BusVariable(), "DOVRANE_RELAY_URL=" + relay_.BaseUrl()});
    ASSERT_TRUE(player.Connect(port, 60s)) << player.Log();
    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "open"}})["status"], "ok");
    ASSERT_TRUE(WaitPhase(player, "signed_out"));
    Ask(player, {{"cmd", "online-review"}, {"action", "send-code"}, {"email", "ann@example.com"}});
    ASSERT_TRUE(WaitPhase(player, "code_sent"));
    Ask(player, {{"cmd", "online-review"}, {"action", "verify"}, {"code", "123456"}});
    ASSERT_TRUE(WaitPhase(player, "signed_in"));
    ASSERT_EQ(Ask(player, {{"cmd", "online-review"}, {"action", "start"}, {"name", "Dailies"}})["status"], "ok");
    // The relay's reply is refused as it is read (the join would refuse it too):
    // the player reports it and asks nothing more.
    ASSERT_TRUE(testsupport::WaitFor([&] { return !Report(player)["error"].get<std::string>().empty(); }, 20s));
    EXPECT_EQ(Report(player)["error"],
              "The Dovrane relay answered something this player does not understand. Try again, or update the player.");
    ASSERT_TRUE(WaitPhase(player, "signed_in"));
    EXPECT_EQ(player.Log().find("[Online review] joining"), std::string::npos) << player.Log();
    EXPECT_EQ(ReadAll(room_log_), "") << "nothing reached any room";
    EXPECT_EQ(Ask(player, {{"cmd", "stream-status"}})["companion_launched_pid"], 0);
    testsupport::AskOk(player, {{"cmd", "quit"}});
    EXPECT_EQ(player.WaitForExit(30s), 0);
}

}  // namespace online_review_window_end_to_end
