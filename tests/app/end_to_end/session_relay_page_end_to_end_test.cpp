// The relay's web page of an online review: the host (it joined the relay
// room with its host token and pilots) sends a small JPEG of every playlist
// row once a guest is there, the shown row first, and each again when the
// playlist changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/end_to_end/player_process.h"
#include "tests/app/end_to_end/pointer_clicks.h"
#include "tests/app/end_to_end/seat_drawing.h"
#include "tests/app/end_to_end/session_clip_fixture.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/temp_dir.h"

namespace session_relay_page_end_to_end_test {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::AskOk;
using testsupport::PlayerProcess;
using testsupport::WaitFor;

// Every seat gets a home folder of its own under the test's folder, so two seats of one test share
// neither settings nor autosave. The settings are written before the process starts, because the
// player is meant to open with that window place. With a width of 640, a host at x 0 and a guest
// at x 640 stand side by side.
std::unique_ptr<PlayerProcess> StartRelaySeat(const testsupport::TempDir& dir, const std::string& name, int x,
                                              const std::vector<std::string>& files, const std::string& relay) {
    const std::filesystem::path home = dir / name;
    std::filesystem::create_directories(home / "profile" / "DovraneReview");
    const json settings{
        {"window", {{"x", x}, {"y", 0}, {"w", 640}, {"h", 700}, {"max_x", 0}, {"max_y", 0}, {"maximized", false}}}};
    testsupport::WriteWholeFile(home / "profile" / "DovraneReview" / "session_config.json", settings.dump());
    // Each seat listens on its own port, so the test can talk to host and guest apart. The port
    // option comes first and the clips follow as plain arguments, in the order the playlist rows
    // are expected: the first file is row 0, the second row 1.
    const uint16_t port = testsupport::PickFreeLoopbackPort();
    std::vector<std::string> arguments{"--ipc-port", std::to_string(port)};
    arguments.insert(arguments.end(), files.begin(), files.end());
    // The relay is handed over through the environment of this one process, as an http address.
    // The sessions themselves are joined by a ws address on the same host and port.
    auto player =
        std::make_unique<PlayerProcess>(home, arguments, std::vector<std::string>{"DOVRANE_RELAY_URL=http://" + relay});
    // A fatal assertion needs a function that returns void, so a failed connection is only
    // recorded here and the caller still gets the player object.
    EXPECT_TRUE(player->Connect(port, 60s)) << player->Log();
    return player;
}

// No answer within 20 seconds becomes an empty object instead of a failure, so a poll simply tries
// again: "live" then falls back to the default given by the caller, and a missing "participants"
// has size 0.
json SessionStatus(PlayerProcess& player) {
    const std::optional<json> answer = player.Ask({{"cmd", "session-status"}}, 20s);
    return answer ? *answer : json::object();
}

// A file that does not exist yet gives an empty list, since the first getline on the unopened
// stream fails. The tests rely on this when they poll the relay's files before anything was
// written to them.
std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Used for failure messages and for searching all lines at once. Every line ends with a newline,
// the last one too, and an empty list gives an empty text.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Adds a scripted relay to the clip fixture. The players are locals of each test and the relay is
// a member, so the relay object outlives them. StartRoom uses fatal assertions, which leave only
// StartRoom itself; a test therefore calls it inside ASSERT_NO_FATAL_FAILURE, or it would go on
// without a relay.
class SessionRelayPageEndToEnd : public testsupport::SessionClipEndToEnd {
protected:
    // The relay room on a free loopback port, ready once it wrote its file.
    void StartRoom() {
        relay_port_ = testsupport::PickFreeLoopbackPort();
        relay_ = "127.0.0.1:" + std::to_string(relay_port_);
        // This path is also the stem of the relay's other records: the tests append ".thumbs" for
        // the pictures and ".said" for the messages, one line each.
        room_file_ = dir_ / "room";
        room_ = std::make_unique<testsupport::ScriptedPeer>(std::vector<std::string>{
            "relay-room", std::to_string(relay_port_), room_file_.string(), (dir_ / "never").string()});
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(room_file_); }, 30s));
    }

    // Kept as a number beside the address, because a scripted seat takes the port alone while the
    // players take host and port together.
    uint16_t relay_port_ = 0;
    std::string relay_;
    std::filesystem::path room_file_;
    std::unique_ptr<testsupport::ScriptedPeer> room_;
};

TEST_F(SessionRelayPageEndToEnd, TheHostSendsEveryRowsPictureToTheRelaysPage) {
    // The same clip under a second name: both rows give pictures of equal size, so only the row
    // number and the file name tell them apart.
    const std::filesystem::path second = dir_ / "second.mp4";
    std::filesystem::copy_file(clip_, second);
    ASSERT_NO_FATAL_FAILURE(StartRoom());
    const std::string relay = relay_;
    const std::filesystem::path room_file = room_file_;
    auto host = StartRelaySeat(dir_, "host", 0, {clip_.string(), second.string()}, relay);
    auto guest = StartRelaySeat(dir_, "guest", 640, {clip_.string()}, relay);
    // Row 1 is shown before the session starts, so that "shown row first" (1, then 0) differs from
    // plain playlist order (0, then 1). With row 0 on screen the two orders would look the same.
    AskOk(*host, {{"cmd", "playlist-play"}, {"index", 1}});
    AskOk(*host, {{"cmd", "pause"}});
    // The row is chosen at once and shown once its clip is swapped in: the
    // pictures go out in the order of the row on screen.
    ASSERT_TRUE(WaitFor(
        [&] {
            // Each default is the value that fails the condition, so a key missing from the answer
            // means "not ready yet" and the poll goes on.
            const json playback = AskOk(*host, {{"cmd", "status"}})["playback"];
            return playback.value("currentPlaylistIdx", -1) == 1 && !playback.value("transitioning", true) &&
                   !playback.value("viewport_hidden", true);
        },
        30s))
        << host->Log();
    // Host and guest join by the same address and password. Only the host adds the host token.
    const std::string address = "ws://" + relay + "/SESS-RELAYPAGE";
    AskOk(*host, {{"cmd", "session-join"},
                  {"address", address},
                  {"password", "pw"},
                  {"host_token", "host-secret"},
                  {"user_name", "Host"}});
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host).value("live", false); }, 30s)) << host->Log();
    // This has to be looked at before the guest joins: the host is live but alone, so the relay
    // must not have recorded a picture.
    EXPECT_FALSE(std::filesystem::exists(room_file.string() + ".thumbs")) << "nobody to see them yet";
    AskOk(*guest, {{"cmd", "session-join"}, {"address", address}, {"password", "pw"}, {"user_name", "Guest"}});

    const std::filesystem::path thumbs = room_file.string() + ".thumbs";
    // Two lines are awaited with a fatal check because the next lines index 0 and 1 directly.
    ASSERT_TRUE(WaitFor([&] { return Lines(thumbs).size() >= 2; }, 30s)) << SessionStatus(*host).dump() << host->Log();
    const std::vector<std::string> lines = Lines(thumbs);
    // The line starts with the row number and the file name, and "count" is the length of the
    // playlist: 2 here, and 3 once the third clip is added below.
    EXPECT_EQ(lines[0], "1 second.mp4 160x120 count=2 JPEG 160x120") << "the shown row first\n" << Joined(lines);
    EXPECT_EQ(lines[1], "0 clip.mp4 160x120 count=2 JPEG 160x120") << Joined(lines);
    // Declared outside the poll so that a failure prints the last figures seen. The host's
    // counters are polled as well, since they live in another process than the file the relay
    // writes.
    json figures;
    EXPECT_TRUE(WaitFor(
        [&] {
            figures = SessionStatus(*host)["thumbs"];
            return figures.value("queued", -1) == 0 && figures.value("sent", 0) >= 2;
        },
        30s))
        << figures.dump();
    // The default of -1 makes a missing figure fail instead of passing as zero.
    EXPECT_EQ(figures.value("skipped", -1), 0) << figures.dump();
    EXPECT_EQ(SessionStatus(*guest)["thumbs"].value("sent", -1), 0) << "a guest sends no pictures";

    // A playlist change queues every row again; none goes while playing.
    const int sent_before = SessionStatus(*host)["thumbs"].value("sent", 0);
    AskOk(*host, {{"cmd", "play"}});
    // Playback must really be running before the playlist changes; otherwise the new pictures
    // could go out at once and the check on the queue would miss them.
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host)["playhead"].value("playing", false); }, 30s));
    const std::filesystem::path third = dir_ / "third.mp4";
    std::filesystem::copy_file(clip_, third);
    AskOk(*host, {{"cmd", "playlist-add"}, {"path", third.string()}});
    // Three queued rows are the two already sent plus the new one, which shows that a change sends
    // the whole playlist again and not just the added row.
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host)["thumbs"].value("queued", 0) == 3; }, 30s))
        << SessionStatus(*host)["thumbs"].dump();
    EXPECT_EQ(SessionStatus(*host)["thumbs"].value("sent", -1), sent_before) << "nothing is made during playback";
    AskOk(*host, {{"cmd", "pause"}});
    // Pausing lets the queue go out: the first 2 lines plus 3 new ones make 5.
    ASSERT_TRUE(WaitFor([&] { return Lines(thumbs).size() >= 5; }, 30s)) << Joined(Lines(thumbs)) << host->Log();
    const std::vector<std::string> again = Lines(thumbs);
    EXPECT_NE(Joined(again).find("count=3"), std::string::npos) << Joined(again);
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// A note-taker of the host's online review, announced as the review's web
// page announces one (its id, name and "notes_taker" alone), writes on the
// second shot, named by its place and file name: the host lists her, the
// note lands on that row and the autosave keeps it there.
TEST_F(SessionRelayPageEndToEnd, ANoteTakersNoteOnTheSecondShotLandsOnItAndIsKept) {
    const std::filesystem::path second = dir_ / "second.mp4";
    std::filesystem::copy_file(clip_, second);
    ASSERT_NO_FATAL_FAILURE(StartRoom());
    auto host = StartRelaySeat(dir_, "host", 0, {clip_.string(), second.string()}, relay_);
    AskOk(*host, {{"cmd", "session-join"},
                  {"address", "ws://" + relay_ + "/SESS-NOTES"},
                  {"password", "pw"},
                  {"host_token", "host-secret"},
                  {"user_name", "Host"}});
    // The room file does more than tell that the relay is ready: its text is searched for
    // "host-policy", the sign used here that the host's join has reached the room. Only then is
    // the session id read.
    ASSERT_TRUE(
        WaitFor([&] { return testsupport::ReadWholeFile(room_file_).find("host-policy") != std::string::npos; }, 30s))
        << host->Log();
    const std::string session_id = SessionStatus(*host).value("session_id", "");
    // The row is named twice, by place (1) and by file name, and both must point to the same shot.
    // The sender id is the one the host has to list below, and the author's name is looked for in
    // the saved row.
    const json note{{"type", "review_note"},
                    {"note_version", 1},
                    {"note_id", "nt-ana-0001"},
                    {"rev", 1},
                    {"sender_id", "nt-ana"},
                    {"session_id", session_id},
                    {"playlist_idx", 1},
                    {"item_id", "second.mp4"},
                    {"text", "the flare pops on the cut"},
                    {"author_name", "Ana"},
                    {"client_ts", 12.5},
                    {"attachments", json::array()},
                    {"timestamp", 1.0}};
    // The note-taker is a script in a process of its own, with its output kept in a file for the
    // failure message. The checks from here to EndGroup are all non-fatal, so a failed one does
    // not leave the test before the process is ended; keep them so.
    const pid_t seat = testsupport::SpawnWith(
        {"/usr/bin/python3",
         (std::filesystem::path(testsupport::kSourceDir) / "tests/fakes/note_taker_seat.py").string(), "--room",
         "ws://" + relay_ + "/SESS-NOTES", "--note", note.dump(), "--stay", "60"},
        {}, (dir_ / "seat.out").string());
    // The whole list is compared, so an extra or doubled entry fails as well as a missing one.
    EXPECT_TRUE(WaitFor([&] { return SessionStatus(*host)["note_takers"] == json::array({"nt-ana"}); }, 30s))
        << SessionStatus(*host).dump();

    const std::filesystem::path autosave = dir_ / "host" / "profile" / "DovraneReview" / "autosave.qjl";
    json saved;
    // Looks for the text anywhere in the saved row. The object check comes first because the value
    // is null at the start and not an object after a failed parse; the size check keeps the row
    // index in range. The search runs on JSON text, so a note holding a quote or backslash would
    // be stored escaped and not be found as written.
    const auto row_holds = [&](size_t row, const std::string& text) {
        return saved.is_object() && saved["playlist"].size() == 2 &&
               saved["playlist"][row].dump().find(text) != std::string::npos;
    };
    EXPECT_TRUE(WaitFor(
        [&] {
            // Parsing without exceptions turns a missing or half-written autosave into a value
            // that is no object, so the poll reads the file again.
            saved = json::parse(testsupport::ReadWholeFile(autosave), nullptr, false);
            return row_holds(1, "the flare pops on the cut");
        },
        40s))
        << saved.dump() << "\n"
        << testsupport::ReadWholeFile(dir_ / "seat.out") << host->Log();
    EXPECT_TRUE(row_holds(1, "Ana")) << saved.dump();
    // Judged on the same snapshot in which the note was found on row 1, not on a newer read.
    EXPECT_FALSE(row_holds(0, "the flare pops on the cut")) << "the second shot's note, not the first's";
    testsupport::EndGroup(seat);
    AskOk(*host, {{"cmd", "quit"}});
}

// A seat that arrives after the host passed control still gets the host's
// playlist and paint rule, and the pilot's: whoever hosts or drives catches
// a newcomer up.
TEST_F(SessionRelayPageEndToEnd, ANewcomerIsCaughtUpByTheHostAndThePilot) {
    ASSERT_NO_FATAL_FAILURE(StartRoom());
    const std::string relay = relay_;
    const std::filesystem::path room_file = room_file_;
    auto host = StartRelaySeat(dir_, "host", 0, {clip_.string()}, relay);
    auto guest = StartRelaySeat(dir_, "guest", 640, {clip_.string()}, relay);
    const std::string address = "ws://" + relay + "/SESS-CATCHUP";
    AskOk(*host, {{"cmd", "session-join"},
                  {"address", address},
                  {"password", "pw"},
                  {"host_token", "host-secret"},
                  {"user_name", "Host"}});
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host).value("live", false); }, 30s)) << host->Log();
    AskOk(*guest, {{"cmd", "session-join"}, {"address", address}, {"password", "pw"}, {"user_name", "Guest"}});
    // The count includes the host itself, so 2 means that the guest has arrived.
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host)["participants"].size() == 2; }, 30s));
    // The guest's own id is needed twice: to name who gets control, and to find its lines in the
    // relay's record, where the host's lines start with "host" and the guest's with this id.
    const std::string guest_id = SessionStatus(*guest).value("sender_id", "");
    AskOk(*host, {{"cmd", "session-pass-baton"}, {"participant_id", guest_id}});
    // Both sides are checked, so that from here hosting and driving lie with two different seats
    // and each one's messages can be told apart.
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*guest).value("is_driver", false); }, 30s));
    ASSERT_FALSE(SessionStatus(*host).value("is_driver", true));

    const std::filesystem::path said = room_file.string() + ".said";
    // Lines up to here belong to the joins and the change of control. Remembering their number
    // keeps them out of the search for what the newcomer was sent.
    const std::size_t before = Lines(said).size();
    const std::string session_id = SessionStatus(*host).value("session_id", "");
    // The sender id decides how the relay's record names this seat: its arrival is found as the
    // line "late-seat presence".
    const json late{{"type", "presence"}, {"session_id", session_id}, {"sender_id", "late-seat"},
                    {"name", "Late"},     {"initials", "LS"},         {"email", ""},
                    {"color_r", 0.5},     {"color_g", 0.5},           {"color_b", 0.5},
                    {"color_a", 1.0},     {"is_driver", false},       {"hand_raised", false},
                    {"is_muted", false},  {"is_synced", true},        {"password", "pw"},
                    {"timestamp", 0}};
    testsupport::ScriptedPeer newcomer({"seat", std::to_string(relay_port_), (dir_ / "late").string(), late.dump()});
    // Returns what was said after the newcomer's first presence line, leaving out its later ones.
    // From "host navigation", "late-seat presence", "host playlist_sync", "late-seat presence",
    // "host paint_rule" it keeps "host playlist_sync" and "host paint_rule". Before the arrival
    // the list is empty.
    auto said_after_arrival = [&] {
        const std::vector<std::string> lines = Lines(said);
        std::vector<std::string> after;
        bool arrived = false;
        for (std::size_t k = before; k < lines.size(); ++k) {
            if (lines[k] == "late-seat presence") arrived = true;
            else if (arrived)
                after.push_back(lines[k]);
        }
        return after;
    };
    // Matches a whole line and reads the file anew on each call, so it can be polled; the order of
    // the messages does not matter.
    auto heard = [&](const std::string& line) {
        const std::vector<std::string> after = said_after_arrival();
        return std::find(after.begin(), after.end(), line) != after.end();
    };
    EXPECT_TRUE(WaitFor([&] { return heard("host playlist_sync") && heard("host paint_rule"); }, 30s))
        << Joined(said_after_arrival());
    EXPECT_TRUE(WaitFor(
        [&] {
            // The playlist is expected from both seats, but the place in the review and the paint
            // settings only from the pilot, as the paint rule was only from the host.
            return heard(guest_id + " playlist_sync") && heard(guest_id + " navigation") &&
                   heard(guest_id + " paint_settings");
        },
        30s))
        << Joined(said_after_arrival());
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

// The host pilots and has drawn on its frame: a seat that arrives later gets
// those drawings again.
TEST_F(SessionRelayPageEndToEnd, ANewcomerGetsThePilotsDrawingsAgain) {
    ASSERT_NO_FATAL_FAILURE(StartRoom());
    auto host = StartRelaySeat(dir_, "host", 0, {clip_.string()}, relay_);
    // A paused host stays on one frame, so the line drawn later belongs to the frame that is still
    // on screen when the newcomer arrives.
    AskOk(*host, {{"cmd", "pause"}});
    AskOk(*host, {{"cmd", "session-join"},
                  {"address", "ws://" + relay_ + "/SESS-DRAWN"},
                  {"password", "pw"},
                  {"host_token", "host-secret"},
                  {"user_name", "Host"}});
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host).value("live", false); }, 30s)) << host->Log();
    ASSERT_NO_FATAL_FAILURE(testsupport::DrawSeatLine(*host, 0.5));
    const std::filesystem::path said = room_file_.string() + ".said";
    // An empty mark counts the host's drawing messages in the whole record, any other mark only
    // those after its first appearance. If the mark is not there yet, the search ends at the end
    // of the list and the count is 0, so polling before the arrival works.
    const auto drawings_after = [&](const std::string& mark) {
        const std::vector<std::string> lines = Lines(said);
        auto from = std::find(lines.begin(), lines.end(), mark);
        return mark.empty() ? std::count(lines.begin(), lines.end(), "host annotation_sync")
                            : std::count(from, lines.end(), "host annotation_sync");
    };
    // The first sending of the drawing must be on record before the newcomer starts; otherwise it
    // could arrive late and be taken for the repeat.
    ASSERT_TRUE(WaitFor([&] { return drawings_after("") > 0; }, 30s)) << Joined(Lines(said));

    const std::string session_id = SessionStatus(*host).value("session_id", "");
    const json late{{"type", "presence"}, {"session_id", session_id}, {"sender_id", "late-seat"},
                    {"name", "Late"},     {"initials", "LS"},         {"email", ""},
                    {"color_r", 0.5},     {"color_g", 0.5},           {"color_b", 0.5},
                    {"color_a", 1.0},     {"is_driver", false},       {"hand_raised", false},
                    {"is_muted", false},  {"is_synced", true},        {"password", "pw"},
                    {"timestamp", 0}};
    testsupport::ScriptedPeer newcomer({"seat", std::to_string(relay_port_), (dir_ / "late").string(), late.dump()});
    EXPECT_TRUE(WaitFor([&] { return drawings_after("late-seat presence") > 0; }, 30s)) << Joined(Lines(said));
    AskOk(*host, {{"cmd", "quit"}});
}

// The host of an online review sees "Send to guests" in the Session Review
// panel; this build sends no shots, so the switch is refused with a notice
// and stays off. A guest's panel has no such section.
TEST_F(SessionRelayPageEndToEnd, TheHostsSendToGuestsSwitchIsRefusedWithItsReason) {
    ASSERT_NO_FATAL_FAILURE(StartRoom());
    auto host = StartRelaySeat(dir_, "host", 0, {clip_.string()}, relay_);
    auto guest = StartRelaySeat(dir_, "guest", 640, {clip_.string()}, relay_);
    const std::string address = "ws://" + relay_ + "/SESS-SENDGUESTS";
    AskOk(*host, {{"cmd", "session-join"},
                  {"address", address},
                  {"password", "pw"},
                  {"host_token", "host-secret"},
                  {"user_name", "Host"}});
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host).value("live", false); }, 30s)) << host->Log();
    AskOk(*guest, {{"cmd", "session-join"}, {"address", address}, {"password", "pw"}, {"user_name", "Guest"}});
    ASSERT_TRUE(WaitFor([&] { return SessionStatus(*host)["participants"].size() == 2; }, 30s));

    // Asks for the status anew on each call. While the panel is not reported the result is null,
    // which is why the callers first wait for an object.
    const auto panel = [](PlayerProcess& player) {
        return AskOk(player, {{"cmd", "status"}})["level_windows"]["session_review_panel"];
    };
    for (PlayerProcess* seat : {host.get(), guest.get()})
        AskOk(*seat, {{"cmd", "new-window"}, {"view", "session-review"}});
    json section;
    // The assignment inside the condition keeps the last section read, which the checks below and
    // the click on its switch then use.
    ASSERT_TRUE(WaitFor([&] { return (section = panel(*host)["send_to_guests"]).is_object(); }, 30s))
        << panel(*host).dump();
    EXPECT_EQ(section["status"], "Sending shots to guests is not available in this build");
    EXPECT_EQ(section["expiry"], "48 hours");
    EXPECT_FALSE(section.value("sending", true));
    // The guest's panel must be open first, or the missing section would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return panel(*guest).is_object(); }, 30s));
    EXPECT_TRUE(panel(*guest)["send_to_guests"].is_null()) << panel(*guest).dump();
    EXPECT_EQ(SessionStatus(*host)["distrib"].value("status", ""),
              "Sending shots to guests is not available in this build")
        << SessionStatus(*host)["distrib"].dump();

    // The click goes to the place the panel itself reports for the switch, so the refusal is
    // reached the way a user reaches it.
    ASSERT_TRUE(testsupport::ScriptedClickRect(*host, section["rects"]["toggle"]));
    // The refusal is awaited before the switch is looked at again: until the click is handled
    // "sending" is false anyway. Exactly 1 also means that one click gives one refusal.
    ASSERT_TRUE(WaitFor([&] { return panel(*host)["send_to_guests"].value("refusals", 0) == 1; }, 20s))
        << panel(*host).dump();
    EXPECT_FALSE(panel(*host)["send_to_guests"].value("sending", true)) << "the switch stays off";
    EXPECT_TRUE(WaitFor(
        [&] {
            return host->Log().find(
                       "[Distrib] Send to guests: Sending shots to guests is not available in this build") !=
                   std::string::npos;
        },
        20s))
        << host->Log();
    AskOk(*guest, {{"cmd", "quit"}});
    AskOk(*host, {{"cmd", "quit"}});
}

}  // namespace session_relay_page_end_to_end_test
