/*
 * Decides whether this seat may stream its picture to web guests, drives the stream companion and
 * reports the stream's state. TickGuestStream first turns the switch off for a seat that has lost
 * the right, then TickStreamCompanion gives the launcher a wanted flag with the address and
 * tokens. The menu, banner and JSON functions take fresh snapshots of the companion and the shared
 * memory writer. The right to stream and the need for a companion are separate tests: a player
 * running its own session server may stream by the first, but the second asks for no companion.
 */
#include "app/session/relay/guest_stream_wiring.h"

#include <unistd.h>

#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "app/shared_state/session/session_state.h"
#include "app/session/relay/online_review_address.h"
#include "app/shared_state/session/session_links.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "foundation/debug_log.h"
#include "foundation/profile_folder.h"
#include "online/review/online_review.h"
#include "online/stream/stream_companion.h"
#include "online/stream/viewport_shm_writer.h"
#include "platform/folders.h"
#include "platform/program_path.h"
#include "platform/test_hooks.h"
#include "session/session_codes.h"
#include "session/session_participants.h"

namespace {

using nlohmann::json;

bool RelaySession(const SessionState& session) { return SessionThroughRelay(session); }

// Either sign is enough: this player runs the session server, or it holds a host token for a
// session served elsewhere.
bool HostOfSession(const SessionState& session) {
    return session.runs_session_server || !session.local.host_token.empty();
}

// Asks for execute permission, not just existence; an empty path fails.
bool IsFile(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

void ConfigureOnce(StreamCompanion& companion) {
    if (companion.Configured()) return;
    // The build and the package put the companion in "companion/" beside the
    // player, with its own ffmpeg when one is bundled, else the system's.
    std::string program, ffmpeg;
    // The first folder with an executable companion wins, and later folders are not searched.
    for (const std::string& folder : CompanionFolders()) {
        if (!IsFile(folder + "/dovrane-stream")) continue;
        program = folder + "/dovrane-stream";
        ffmpeg = IsFile(folder + "/ffmpeg") ? folder + "/ffmpeg" : FindProgramOnPath("ffmpeg");
        break;
    }
    companion.Configure(program, ffmpeg, ProfileFile("stream"), WriteInfoLog);
    if (program.empty())
        WriteWarningLog(
            "[Stream] no dovrane-stream companion next to the player: this version cannot stream to web guests");
    else
        WriteInfoLog("[Stream] companion found: " + program);
}

StreamStatusRecord RecordOf(const SessionState& session) {
    StreamStatusRecord record;
    record.relay_session = RelaySession(session);
    // Here the missing host token alone makes a relay seat a guest; runs_session_server is not
    // looked at.
    record.guest_seat = record.relay_session && session.local.host_token.empty();
    record.stream_switch = RemoteGuestStreamOn();
    const StreamCompanionSnapshot companion = TheStreamCompanion().Snapshot();
    record.companion_state = companion.state;
    record.detail = companion.detail;
    record.encoder = companion.encoder;
    // With the switch off the writer is not asked, and its three fields keep their defaults.
    if (record.stream_switch) {
        const ViewportShmStatus writer = TheViewportShmWriter().StateWord();
        record.writer_state = writer.state_word;
        record.writer_error = writer.error_text;
        record.guests_watching = writer.subscribers;
    }
    return record;
}

}  // namespace

bool LocalSeatMayStream(const SessionState& session) {
    if (!session.session_active) return false;
    if (HostOfSession(session)) return true;
    // A seat that is not the host must be driving, and outside the relay: a pilot without a host
    // token gets true in a local session and false in a relay one.
    return LocalSeatDrives(true, session.participants, session.local.sender_id) && !RelaySession(session);
}

std::string StreamRefusalReason(const SessionState& session) {
    // The specific text is for a relay seat that is not the host; other cases, including no active
    // session, get the general one.
    if (session.session_active && RelaySession(session) && !HostOfSession(session))
        return "Only the host's player sends the picture to web guests.";
    return "not hosting or piloting a review session";
}

std::string GuestPictureBanner(const SessionState& session) {
    if (!RelaySession(session) || !HostOfSession(session)) return "";
    const StreamCompanionSnapshot companion = TheStreamCompanion().Snapshot();
    if (companion.state == StreamCompanionState::NotBundled)
        return "Guests can't see your picture: this version cannot stream video (the dovrane-stream companion is not "
               "bundled). Drawings and notes still reach them.";
    // Companion errors of another kind give no banner.
    if (companion.state == StreamCompanionState::Error && companion.encoder_missing)
        return "Guests can't see your picture: this computer has no video encoder the stream can use. Intel or AMD "
               "graphics: install the VA-API driver (intel-media-va-driver or mesa-va-drivers). NVIDIA: driver 550 "
               "or newer.";
    return "";
}

void TickStreamCompanion(const SessionState& session) {
    StreamCompanion& companion = TheStreamCompanion();
    ConfigureOnce(companion);
    const SessionLinks& links = CurrentSessionLinks();
    const bool wanted = RemoteGuestStreamOn() && session.session_active && !session.runs_session_server &&
                        !session.local.host_token.empty() &&
                        (links.joined_over_relay || SessionOnLoopbackRelay(session));
    // When no stream is wanted these stay at their defaults and attached stays 0, so no token is
    // handed over.
    StreamCompanionConfig config;
    CompanionCredentials credentials;
    uint32_t attached = 0;
    if (wanted) {
        config.player_pid = static_cast<uint32_t>(getpid());
        // The address as the relay gave it, with its token: the session link keeps neither.
        const std::string& given = OnlineReviewSessionAddress();
        const std::string& address = given.empty() ? links.joined_url : given;
        config.relay_url = RelayBaseFromSessionAddress(address);
        // The companion refuses an empty relay address: on the loopback test
        // relay it gets the test relay's own (plain http to this computer).
        if (config.relay_url.empty() && SessionOnLoopbackRelay(session) && OnlineReviewIfBuilt() != nullptr)
            config.relay_url = OnlineReviewIfBuilt()->RelayBase();
        config.session_id = session.local.session_id;
        config.session_name = session.local.session_id.empty() ? "Review session" : session.local.session_id;
        // Both tokens travel in the credentials, apart from the config: the first is read from the
        // session address, the second comes from the local seat.
        credentials.host_jwt = LinkTokenParam(address);
        credentials.host_token = session.local.host_token;
        attached = TheViewportShmWriter().StateWord().companion_pid;
    }
    // Called on every tick, wanted or not, since this is also how the launcher learns that the
    // stream has ended.
    companion.Start(wanted, config, credentials, attached);
}

void StreamStatusJson(const SessionState& session, json& reply) {
    const ViewportShmStatus w = TheViewportShmWriter().StateWord();
    const StreamCompanionSnapshot c = TheStreamCompanion().Snapshot();
    reply["enabled"] = w.enabled;
    // Worked out from the session now and not from the switch, so a stream can be allowed while it
    // is not enabled.
    reply["allowed"] = LocalSeatMayStream(session);
    reply["state"] = w.state_word;
    reply["error"] = w.error_text;
    reply["companion_pid"] = w.companion_pid;
    reply["subscribers"] = w.subscribers;
    reply["width"] = w.width;
    reply["height"] = w.height;
    reply["generation"] = w.generation;
    reply["slots_allocated"] = w.slots_allocated;
    reply["gl_resources"] = w.gl_resources;
    reply["frames_captured"] = w.frames_captured;
    reply["frames_published"] = w.frames_published;
    reply["frames_dropped"] = w.frames_dropped;
    reply["render_cost_us"] = w.render_cost_us;
    reply["publish_latency_us"] = w.publish_latency_us;
    reply["source_width"] = w.source_width;
    reply["source_height"] = w.source_height;
    reply["shm_name"] = w.section_name;
    reply["companion_state"] = CompanionStateWord(c.state);
    reply["companion_error"] = c.detail;
    reply["encoder"] = c.encoder;
    reply["companion_launches"] = c.launch_count;
    reply["companion_launched_pid"] = c.launched_pid;
}

StreamStateText StreamMenuTexts(const SessionState& session) { return StreamCompanion::StateText(RecordOf(session)); }

json StreamMenuJson(const SessionState& session) {
    const StreamStateText text = StreamMenuTexts(session);
    return {{"state_word", text.word}, {"detail", text.text}, {"host_banner", GuestPictureBanner(session)}};
}

std::string StreamEnableReply(const SessionState& session, bool on, int32_t width, int32_t height) {
    std::string reason;
    // Only switching on is checked; switching off goes through for any seat. A refusal leaves the
    // switch and the size as they were.
    if (on && !LocalSeatMayStream(session)) reason = StreamRefusalReason(session);
    else
        SetRemoteGuestStream(on, width, height);
    json record = json::object();
    // Filled after the change, so the answer shows the resulting state; a refusal carries the same
    // record.
    StreamStatusJson(session, record);
    if (!reason.empty()) return CommandRefusal("stream-enable", reason, record);
    return CommandOk("stream-enable", record);
}

// A seat that may no longer stream to guests (it stopped driving) turns the
// stream off before the stream writer ticks again. The tests' switch streams
// outside any session.
void TickGuestStream(const SessionState& session) {
    const bool test_switch = ActiveTestHooks().remote_guest_stream;
    // Comes before TickStreamCompanion, which reads the switch and so finds the stream unwanted in
    // this same tick.
    if (RemoteGuestStreamOn() && !test_switch && !LocalSeatMayStream(session)) SetRemoteGuestStream(false, 1920, 1080);
    TickStreamCompanion(session);
}
