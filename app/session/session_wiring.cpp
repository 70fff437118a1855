/*
 * Ties the review session to the viewer, the playlist and the script commands. Each frame, the
 * step after the panels sends this seat's position, view and paint settings when it drives, runs
 * the voice chat, and then lets a following seat take over the pilot's framing and look. The send
 * and follow states live in one object kept between frames, which the catch-up for newcomers and
 * the status answer use too. When following ends, the rows' grades are settled first and the row's
 * own look is shown after. The clock installed by ConnectSession stamps what is sent.
 */
#include "app/session/relay/review_note_sender.h"
#include "app/session/session_messages.h"
#include "app/session/session_wiring.h"

#include "app/session/session_player.h"
#include "app/session/session_proxies.h"
#include "app/session/session_note_takers.h"
#include "app/shared_state/session/session_policy_sharing.h"

#include <mutex>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/commands/command_dispatch.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/loop_step_rules.h"
#include "app/shared_state/view_segments.h"
#include "app/session/session_decisions.h"
#include "app/session/pilot/session_playlist_thumbs.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/session/pilot/session_follow.h"
#include "app/session/session_hosting.h"
#include "app/playback/session_own_grades.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/pilot/session_pilot_colour.h"
#include "app/session/pilot/session_pilot_send.h"
#include "app/session/session_voice.h"
#include "platform/voice_audio.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "model/cdl_values_json.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "review/annotations/paint_settings.h"
#include "settings/session_config.h"
#include "session/session_clock.h"
#include "session/session_codes.h"
#include "session/sync_client.h"
#include "session/sync_server.h"
#include "viewer/viewer_draw_state.h"
#include "foundation/json_text.h"
#include <string>
#include "app/clip_switch/active_layer.h"
#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "foundation/toasts.h"
#include "playlist/add_media_rows_find.h"

namespace {

using nlohmann::json;

// What has to outlive a frame: the sending side's progress and the following side's view of the
// pilot. A seat can change from one role to the other during a session, so both are kept side by
// side.
struct SessionLoopState {
    PilotSendState pilot;
    FollowViewState follow;
};

SessionLoopState& LoopState() {
    // Made on first use and shared by the frame step, the catch-up and the status answer. It has
    // no lock, so it may be used on the main thread only.
    static SessionLoopState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Outside a session this is false even if the participant list still names this seat as driver,
// since session_active is tested before the list is looked at.
bool WiringLocalDrives(const SessionState& session) {
    return session.session_active && LocalSeatDrives(true, session.participants, session.local.sender_id);
}

// True only when all four hold: a session is active, the seat is locked to the pilot, it does not
// drive itself, and a view of the pilot's is held. Locked but with no view held yet is therefore
// not following.
bool Following(const SessionState& session) {
    return session.session_active && session.sync_locked && !WiringLocalDrives(session) && session.pilot_view_held;
}

// Gives the first listed seat marked as driver, or an empty text while nobody drives.
std::string PilotId(const SessionState& session) {
    for (const Participant& seat : session.participants)
        if (seat.is_driver) return seat.sender_id;
    return {};
}

// Copies the playlist's paths so that the sending code can work on them without holding the
// playlist's lock. RunSessionAfterPanels passes this function itself, not its result, so the tick
// can do without the copy when it does not need the rows.
PilotRows CopyPilotRows() {
    PilotRows rows;
    PlaylistManager& playlist = Playlist();
    // Held for the whole loop: a row added or removed meanwhile would upset the iteration.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    for (const PlaylistItem& item : playlist.rows()) {
        rows.paths.push_back(item.path);
        // Each row adds one entry to both lists, so index k means the same row in each; the count
        // sent from here is 0.
        rows.frame_counts.push_back(0);
    }
    return rows;
}

// What the paint controls give new drawings now, as the pilot sends it.
PaintSettingsMessage PaintSettingsOf(int32_t tool) {
    const LivePaintSettings& live = LivePaint();
    const TextSettings& text = TextDrawingSettings();
    PaintSettingsMessage paint;
    paint.size = live.size;
    paint.opacity = live.opacity;
    paint.feather = live.softness;
    for (int k = 0; k < 4; ++k) paint.colour[k] = live.color[static_cast<std::size_t>(k)];
    paint.font_idx = text.font_idx;
    paint.bold = text.bold;
    paint.italic = text.italic;
    paint.alignment = text.alignment;
    paint.active_tool = tool;
    paint.shape_type = PaintTools().shape_kind;
    return paint;
}

// Gathers one frame's picture of this seat from the main loop, the viewer, the playlist and the
// paint tools. Both the regular pilot tick and a host's catch-up use it, so a value added here
// goes into the facts of both.
PilotFacts PilotFactsOf(const MainLoopState& state, const ClipFacts& clip) {
    const ViewerDrawState& viewer = MainViewerDrawState();
    PilotFacts facts;
    facts.row = CurrentRowIndex();
    facts.layer = clip.layer_a;
    facts.first_frame_number = CurrentFirstFrameNumber();
    facts.frame = state.current_frame;
    facts.playing = state.playing;
    facts.reverse = state.reverse;
    // The playlist's generation goes along with the row, so the facts say which state of the
    // playlist that row was read under.
    facts.playlist_version = Playlist().generation.load();
    facts.view.view = state.view;
    facts.view.flip_h = viewer.flip_horizontal;
    facts.view.flip_v = viewer.flip_vertical;
    facts.view.ab_mode = state.ab_compare_on;
    facts.view.ab_swipe = state.wipe_position;
    facts.view.ab_angle = state.wipe_angle;
    facts.view.edit_target = state.edit_target;
    facts.view.layer_a = clip.layer_a;
    facts.view.grade_a = viewer.grade_a;
    // Works on facts.view and the size of the picture on this screen, so it has to come after the
    // view has been copied in above.
    SetNormalisedPan(facts.view, state.picture_rect.width, state.picture_rect.height);
    facts.paint = PaintSettingsOf(state.paint_tool);
    // The two times come from different clocks, GLFW's for the window and ImGui's for the
    // interface. They are kept apart and must not be compared with each other.
    facts.window_time = CurrentSessionClock().WindowSeconds();
    facts.interface_time = CurrentSessionClock().InterfaceSeconds();
    return facts;
}

// Following ended. A seat that now drives keeps the grades it took from
// the pilot; any other gets the rows' own back.
void GiveRowsTheirGradesBack(const SessionState& session) {
    // One of the two runs, never both: dropping the kept grades makes the present ones this seat's
    // own, while restoring puts the kept ones back. Outside a session it is the restore that runs.
    if (session.session_active && WiringLocalDrives(session)) DropKeptOwnGrades();
    else
        RestoreLocalGradesAfterSession();
}

// The row's own look comes back on screen.
void ShowOwnLook() {
    // Callers settle the rows' grades with GiveRowsTheirGradesBack first, because the look is read
    // from the row below. In the other order the viewer could be given a grade that is about to be
    // replaced.
    DropPilotColourState();
    const int32_t row = CurrentRowOnScreen();
    // With three rows, 0 to 2 go on; -1 or 3 returns here. The pilot's colour state is gone by
    // then, but the viewer keeps its grade and flips, as there is no row to read them from.
    if (row < 0 || static_cast<uint64_t>(row) >= Playlist().size()) return;
    // Works on a copy of the row, so no reference into the playlist is held while the viewer is
    // changed.
    const PlaylistItem item = Playlist().CopyItemAt(static_cast<uint64_t>(row));
    ViewerDrawState& viewer = MainViewerDrawState();
    viewer.grade_a = item.grading;
    viewer.flip_horizontal = item.flip_h;
    viewer.flip_vertical = item.flip_v;
}

// A track's CDL as the viewer draws it; null while off.
json DrawnCdlJson(bool on, const CdlValues& values) { return on ? CdlValuesToJson(values) : json(nullptr); }

// Writes to the viewer only, not to the playlist row, which is why ShowOwnLook can later read the
// row's look back from the playlist.
void ShowPilotLook(const PilotView& pilot) {
    ViewerDrawState& viewer = MainViewerDrawState();
    // The clip's own colour spaces stay: the pilot may read it through another configuration.
    const int32_t input_space = viewer.grade_a.input_space;
    const int32_t display_space = viewer.grade_a.display_space;
    // Replaces the whole grade, both colour spaces included. That is why they are read before this
    // line and written back after it.
    viewer.grade_a = pilot.grade_a;
    viewer.grade_a.input_space = input_space;
    viewer.grade_a.display_space = display_space;
    viewer.flip_horizontal = pilot.flip_h;
    viewer.flip_vertical = pilot.flip_v;
    ApplyPilotColourState(pilot);
}

// The session's refusals say their reason in "message" too.
std::string SessionRefusal(const std::string& command, const std::string& message) {
    // Every refusal a handler builds itself passes through here, so they share one layout;
    // SessionCommands sets the same layout on the entries for refusals made elsewhere.
    return CommandRefusal(command, message, json::object(), AnswerLayout::SortedWithMessage);
}

std::string TextOr(const CommandArgs& args, const char* key, const std::string& fallback) {
    // The fallback stands in only when Text gives no value; an empty text that it does give is
    // kept as it is.
    return args.Text(key).value_or(fallback);
}

// Lists the seats in the session's own order. "id" repeats "sender_id", so scripts may read
// either, and "is_local" marks the entry whose id equals this seat's.
json ParticipantsJson(const SessionState& session) {
    json list = json::array();
    for (const Participant& seat : session.participants)
        list.push_back({{"sender_id", seat.sender_id},
                        {"name", seat.name},
                        {"initials", seat.initials},
                        {"is_driver", seat.is_driver},
                        {"is_synced", seat.is_synced},
                        {"hand_raised", seat.hand_raised},
                        {"is_muted", seat.is_muted},
                        {"has_microphone", seat.has_microphone},
                        {"email", seat.email},
                        {"id", seat.sender_id},
                        {"is_local", seat.sender_id == session.local.sender_id}});
    return list;
}

// The last listed participant that drives; empty when none does.
std::string DriverIdOf(const SessionState& session) {
    std::string driver;
    for (const Participant& seat : session.participants)
        if (seat.is_driver) driver = seat.sender_id;
    return driver;
}

// What the distribution engine heard of this session.
json DistribStatusJson(const SessionState& session) {
    json status = DistribEngineNow().StatusJson();
    status["peers"] = session.distrib_peers.peers.size();
    // True only for a seat that uses the relay without running the session's server itself.
    status["secure_relay"] = session.secure_relay && !session.runs_session_server;
    return status;
}

json SessionStatusJson(const SessionState& session, const MainLoopState& state) {
    const SessionLinks& links = CurrentSessionLinks();
    const SyncClient* client = links.client.get();
    // The client may be null, before a join or after a link has gone; that reads as not connected.
    const bool connected = client != nullptr && client->IsConnected();
    // "live" asks for more than "connected": the opening presence must have gone out too.
    // "link_down_reason" is empty while connected; otherwise a client that is still held gives its
    // own closing reason, and without one the reason kept in the links is used. The server's
    // counters read 0 on a seat that runs no server.
    json status{
        {"in_session", session.session_active},
        {"is_host", session.session_active && LocalSeatHosts(session)},
        {"is_driver", WiringLocalDrives(session)},
        {"session_id", session.session_active ? session.local.session_id : std::string()},
        {"sender_id", session.local.sender_id},
        {"title", links.session_title},
        {"link", links.session_link},
        {"connected", connected},
        {"live", session.opening_presence_sent && connected},
        {"link_down_reason", connected ? std::string() : (client ? client->CloseReason() : links.link_down_reason)},
        {"error", session.error_text},
        {"participants", ParticipantsJson(session)},
        {"pilot",
         {{"playing", session.pilot.playing}, {"reverse", session.pilot.reverse}, {"frame", session.pilot.frame}}},
        {"playhead", {{"playing", state.playing}, {"frame", state.current_frame}}},
        {"view",
         {{"fit", state.view.fit},
          {"zoom", state.view.zoom},
          {"pan_x", state.view.pan_x},
          {"pan_y", state.view.pan_y}}},
        {"sync_locked", session.sync_locked},
        {"look",
         {{"pilot_shown", LoopState().follow.look_shown},
          {"exposure", MainViewerDrawState().grade_a.exposure},
          {"cdl_a", DrawnCdlJson(MainViewerDrawState().cdl_a_on, MainViewerDrawState().cdl_a)},
          {"cdl_b", DrawnCdlJson(MainViewerDrawState().cdl_b_on, MainViewerDrawState().cdl_b)}}},
        {"local_view", LocalViewJson(LoopState().follow, Following(session))},
        {"viewport_synced",
         {{"received", session.views_received},
          {"applied", LoopState().follow.applied},
          {"ignored", session.views_ignored}}},
        {"links", SessionLinksJson(session)},
        {"listen", ListenStateJson()},
        {"server_guard", ServerGuardJson()},
        {"dropped_by_server", links.server ? links.server->DroppedByServer() : 0},
        {"refused_handshakes", links.server ? links.server->RefusedHandshakes() : 0},
        {"retired", {{"clients", links.retired_clients.size()}, {"servers", links.retired_servers.size()}}},
        {"voice", VoiceStateJson()},
        {"raised_hands", session.raised_hands.ids},
        {"distrib", DistribStatusJson(session)},
        {"proxies", SessionProxiesJson()}};
    AddSessionClipAndThumbState(status, session);
    // The names scripts of the review session read.
    status["active"] = session.session_active;
    // Tells whether this process holds a session server. "is_host" above tells whether the seat
    // hosts, so a host that joined through a relay with its token can show true there and false
    // here.
    status["hosting"] = links.server != nullptr;
    status["authenticated"] = session.opening_presence_sent;
    status["auth_error"] = session.error_text;
    status["local_id"] = session.local.sender_id;
    status["local_name"] = session.local.name;
    status["local_initials"] = session.local.initials;
    status["local_ipv4"] = session.local.ipv4_address;
    status["driver_id"] = DriverIdOf(session);
    // A guest of an online review whose host's policy allows it; its
    // requests wait for the host's answer or were given up.
    status["guest_decides"] = LocalSeatMayDecide(session);
    status["decisions_waiting"] = QueuedDecisionCount();
    status["decisions_not_delivered"] = UndeliveredDecisionCount();
    // The host of an online review: its note-takers in the room, and the notes
    // kept aside until their shot is in the playlist.
    status["note_takers"] = PresentNoteTakerIds(session);
    // The note-takers are asked for only on a seat that hosts an online review; any other answers
    // 0.
    status["notes_kept_aside"] = HostsOnlineReview(session) ? SessionNoteTakers(session).kept_aside.size() : 0;
    return status;
}

std::string SessionCreateCommand(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& r = request.Args();
    const std::string reach_text = TextOr(r, "reach", "");
    SessionReach reach = SessionReach::Network;
    // A missing or empty reach leaves the default, the network. Any other word is refused here,
    // before the session has been touched.
    if (reach_text == "this_computer") reach = SessionReach::ThisComputer;
    else if (!reach_text.empty() && reach_text != "network")
        return SessionRefusal("session-create", "reach must be \"network\" or \"this_computer\"");
    // No password given: the session gets a generated one, never none by accident.
    const std::optional<std::string> asked_password = r.Text("password");
    // An empty password that was sent counts as given: none is generated, "password_set" is false,
    // and the answer carries no password.
    const bool given = asked_password.has_value();
    const std::string password = given ? *asked_password : MakeSessionPassword(SecureRandomBytes());
    std::string error;
    SessionState& session = context.session;
    // The New review session dialog's proxy choice, for scripts.
    if (const std::optional<bool> transcode = r.Flag("transcode_proxies")) TranscodeProxiesForUpload() = *transcode;
    // Names the script leaves out come from the local seat, and the session's title falls back to
    // "Review Session". On failure the reason lands in error and becomes the refusal.
    if (!HostSyncSession(session, TextOr(r, "name", "Review Session"), TextOr(r, "user_name", session.local.name),
                         TextOr(r, "user_email", session.local.email), password, reach, error))
        return SessionRefusal("session-create", error);
    // Built only after hosting has succeeded, because the session id, the link and the listening
    // state are filled in by then.
    json answer{{"session_id", session.local.session_id},
                {"links", SessionLinksJson(session)},
                {"link", CurrentSessionLinks().session_link},
                {"password_set", !password.empty()},
                {"listen", ListenStateJson()}};
    // Only the script that asked learns a password it did not choose.
    if (!given) answer["password"] = password;
    return CommandOk("session-create", answer);
}

std::string SessionJoinCommand(IpcRequest& request, const CommandContext& context) {
    const CommandArgs& r = request.Args();
    SessionState& session = context.session;
    const std::string address = TextOr(r, "address", "");
    std::string error;
    // True means only that the join could be started; the connection is made later, and
    // "session-status" tells how it went.
    const bool joined = JoinSyncSession(session, address, TextOr(r, "user_name", session.local.name),
                                        TextOr(r, "user_email", session.local.email), TextOr(r, "password", ""),
                                        TextOr(r, "host_token", ""), error);
    // Both outcomes are answered through the same status object, not through SessionRefusal.
    // Whether this seat hosts is looked up only after a join that started, so a failed one says
    // false.
    return JsonText(
        SessionJoinStatusJson(joined, session.local.session_id, address, joined && LocalSeatHosts(session), error));
}

std::string SessionLeaveCommand(IpcRequest&, const CommandContext& context) {
    LeaveSyncSession(context.session);
    return StatusFirstOk("session-leave");
}

std::string VoiceTestCommand(IpcRequest& request, const CommandContext&) {
    double seconds = request.Args().Number("seconds").value_or(1.0);
    std::string error;
    // The seconds go in by reference and come back as the length really played: a script that asks
    // for 5 is answered 2.
    if (!PlayVoiceTestTone(seconds, error)) return SessionRefusal("voice-test", error);
    return CommandOk("voice-test", {{"seconds", seconds}, {"backend", VoiceAudioBackendName()}});
}

std::string SessionStatusCommand(IpcRequest&, const CommandContext& context) {
    return CommandOk("session-status", SessionStatusJson(context.session, context.state));
}

std::string SessionPassBatonCommand(IpcRequest& request, const CommandContext& context) {
    const std::string target = TextOr(request.Args(), "participant_id", "");
    // Tested before the participant is looked at, so a seat that does not host gets this reason
    // whatever id it sends.
    if (!context.session.session_active || !LocalSeatHosts(context.session))
        return SessionRefusal("session-pass-baton", "only the host can pass the baton");
    // An empty id is refused without asking GiveControlTo; an id it does not accept gets the same
    // answer, with the id at the end.
    if (target.empty() || !GiveControlTo(context.session, target, ImGui::GetTime()))
        return SessionRefusal("session-pass-baton", "no participant with id " + target);
    return CommandOk("session-pass-baton");
}

std::string SessionSetSyncCommand(IpcRequest& request, const CommandContext& context) {
    // Without the member the command locks, so a bare "session-set-sync" means to follow the
    // driver again.
    const bool locked = request.Args().Flag("locked").value_or(true);
    SessionState& session = context.session;
    session.sync_locked = locked;
    if (!locked) {
        // Grades first, then the look: ShowOwnLook reads the row's grade, which this call may have
        // just put back.
        GiveRowsTheirGradesBack(session);
        ShowOwnLook();
    }
    // Outside a session, or on the seat that drives, there is no pilot to return to, so locking
    // changes only the flag.
    if (locked && session.session_active && !WiringLocalDrives(session)) {
        // Back to the pilot at once, without waiting for its next message.
        context.state.current_frame = session.pilot.frame;
        context.state.playing = session.pilot.playing;
        context.state.reverse = session.pilot.reverse;
        // The playhead already holds the pilot's frame here; the seek brings track A's decoding to
        // it.
        ReseekTrackA(context.outlets, context.state.current_frame);
    }
    return StatusFirstOk("session-set-sync", {{"locked", locked}});
}

}  // namespace

namespace {

// What a join without an address is told: the address reader's own words.
std::string EnterTheAddress() { return ParseSessionAddress("").error; }

}  // namespace

// Each entry names the command, its handler, the members it takes, the keys it answers, its help
// with examples, and what it reaches. The key lists have to follow the handlers: "password?" is
// the one that session-create answers only when it made the password itself. A new
// "session-status" member belongs both in SessionStatusJson and in the list here.
std::vector<CommandEntry> SessionCommands() {
    std::vector<CommandEntry> entries = {
        Changing(
            {"session-create",
             SessionCreateCommand,
             {TextMember("reach")
                  .RefusedAs("reach must be \"network\" or \"this_computer\"")
                  .Doc("\"network\" or \"this_computer\"; default network", "who can join"),
              TextMember("password").Doc("text, optional", "the session's password"),
              TextMember("name").Doc("text; default \"Review Session\"", "the session's name"),
              TextMember("user_name").Doc("text; default the local name", "the host's name"),
              TextMember("user_email").Doc("text; default the local e-mail address", "the host's e-mail address"),
              FlagMember("transcode_proxies").Doc("true or false, optional", "makes proxies for upload")},
             {"link", "links", "listen", "password_set", "session_id", "password?"},
             {"Hosts a review session. Without a password one is made and answered in \"password\"; a session that "
              "cannot start answers its reason in \"reason\" and \"message\".",
              R"j({"cmd":"session-create","reach":"this_computer","password":"dailies"})j",
              R"j({"cmd":"session-create","link":"...","links":{...},"listen":{...},"password_set":true,"session_id":"...","status":"ok"})j"},
             kReachesNetwork},
            "hosts a review session that others can join"),
        {"session-join",
         SessionJoinCommand,
         {TextMember("address")
              .Required()
              .RefusedAs(EnterTheAddress())
              .Doc("text",
                   "the session's address or link: a hosted session's invitation "
                   "`wss://host:9000/SESS-...?fp=<certificate "
                   "fingerprint>` (a plain `ws://` address is refused as an old invitation unless it leads to a test "
                   "relay "
                   "on another port of this computer), or a relay's `wss://` address"),
          TextMember("password").Doc("text; default none", "the session's password"),
          TextMember("user_name").Doc("text; default the local name", "the name the others see"),
          TextMember("user_email").Doc("text; default the local e-mail address", "the e-mail address"),
          TextMember("host_token").Doc("text, optional", "the host's token, to join as the host")},
         {"is_host", "session_id", "url"},
         {"Joins a review session; answered before the connection is made, so \"session-status\" (\"connected\", "
          "\"error\") tells how it went. One that cannot start answers \"error\" with the reason in \"message\".",
          R"j({"cmd":"session-join","address":"wss://10.0.0.5:9000/SESS-...?fp=...","password":"dailies"})j",
          R"j({"cmd":"session-join","is_host":false,"session_id":"SESS-...","status":"ok","url":"wss://10.0.0.5:9000/SESS-...?fp=..."})j"},
         kReachesNetwork},
        Changing({"session-leave",
                  SessionLeaveCommand,
                  {},
                  {},
                  {"Leaves the review session, hosted or joined.", R"j({"cmd":"session-leave"})j",
                   R"j({"status":"ok","cmd":"session-leave"})j"},
                  kReachesNetwork},
                 "leaves the review session, which ends it for everyone when this seat hosts"),
        {"voice-test",
         VoiceTestCommand,
         {NumberMember("seconds").Doc("number; default 1", "how long")},
         {"backend", "seconds"},
         {"Plays a test tone on the voice chat's output device and answers the seconds and the sound backend; "
          "without a running device it answers why.",
          R"j({"cmd":"voice-test","seconds":1})j",
          R"j({"cmd":"voice-test","message":"the voice playback device is not running","reason":"the voice playback device is not running","status":"error"})j"},
         kReachesWindow},
        {"session-status",
         SessionStatusCommand,
         {},
         {"active",
          "auth_error",
          "authenticated",
          "connected",
          "decisions_not_delivered",
          "decisions_waiting",
          "distrib",
          "driver_id",
          "dropped_by_server",
          "error",
          "guest_decides",
          "hosting",
          "in_session",
          "is_driver",
          "is_host",
          "link",
          "link_down_reason",
          "links",
          "listen",
          "live",
          "local_id",
          "local_initials",
          "local_ipv4",
          "local_name",
          "local_view",
          "look",
          "missing_clips",
          "note_takers",
          "notes_kept_aside",
          "participants",
          "pilot",
          "playhead",
          "proxies",
          "raised_hands",
          "refused_handshakes",
          "retired",
          "sender_id",
          "server_guard",
          "session_id",
          "sync_locked",
          "thumbs",
          "title",
          "view",
          "viewport_synced",
          "voice"},
         {"The review session as one object: whether it is active, connected and hosted, the participants, the "
          "driver, the pilot's frame, the shared look, links, proxies, voice and the last error.",
          R"j({"cmd":"session-status"})j",
          R"j({"active":false,"cmd":"session-status","connected":false,"error":"","in_session":false,"is_host":false,"participants":[],...,"status":"ok"})j"},
         kAloneOnlyReads},
        Changing(
            {"session-pass-baton",
             SessionPassBatonCommand,
             {TextMember("participant_id").Doc("text", "the participant")},
             {},
             {"Hands control to another participant; answers \"only the host can pass the baton\" or \"no participant "
              "with id ...\" when it cannot (the text is in \"reason\" and \"message\").",
              R"j({"cmd":"session-pass-baton","participant_id":"p2"})j",
              R"j({"cmd":"session-pass-baton","status":"ok"})j"},
             kReachesNetwork},
            "hands control of the review session to another participant"),
        {"session-set-sync",
         SessionSetSyncCommand,
         {FlagMember("locked").Doc("true or false; default true", "follow")},
         {"locked"},
         {"Follows the session's driver, or plays on one's own; unlocked, the rows get their own grades back.",
          R"j({"cmd":"session-set-sync","locked":false})j",
          R"j({"status":"ok","cmd":"session-set-sync","locked":false})j"},
         kReachesNetwork},
    };
    // Their refusals say the reason in "message" too; a join's in "message"
    // alone, as its status answer does.
    for (CommandEntry& entry : entries) {
        // Set in a loop over the finished table, so a command added above gets the session's
        // layout without naming it.
        entry.refusal_layout =
            entry.name == "session-join" ? AnswerLayout::SortedAsMessage : AnswerLayout::SortedWithMessage;
        // A join with no address at all is told the same words as one whose address is refused,
        // since both come from the address reader.
        if (entry.name == "session-join") entry.missing_answer = EnterTheAddress();
    }
    return entries;
}

// Brings a newly arrived seat up to date. Only a connected host or driver sends its presence and
// playlist, while the paint rule, the drawn frames and the playlist pictures are handed on
// whatever this seat's role; the functions called decide what to do with them.
void SendSessionCatchUp(const SessionPlayer& player, bool skip_presence) {
    SessionState& session = player.session;
    const bool hosts = LocalSeatHosts(session);
    const bool drives = WiringLocalDrives(session);
    SyncClient* client = CurrentSessionClient();
    // The client is tested before it is used, as there may be none while a link is being replaced
    // or has ended.
    if ((hosts || drives) && client != nullptr && client->IsConnected()) {
        try {
            // The seat that hosts or drives introduces itself to a newcomer first.
            const double now = CurrentSessionClock().InterfaceSeconds();
            // Goes out before the playlist, so the newcomer knows who is speaking. The caller can
            // leave it out with skip_presence; the rest of the catch-up is the same.
            if (!skip_presence) client->Send(BuildPresenceText(session, false, now));
            // The pilot's playlist, shown item, frame and view go out as one merged
            // resend in this frame's pilot tick; a host that does not drive still
            // gives the room (and the relay's page) its playlist.
            if (drives) LoopState().pilot.catch_up = true;
            else
                SendPlaylistSync(session, *client, CopyPilotRows(), PilotFactsOf(player.state, player.facts));
        } catch (const std::exception& error) {
            // A send that throws ends the try block, so what was to follow in it is left out. The
            // session goes on, and the steps below still run.
            WriteWarningLog(std::string("[Session] catch-up not sent: ") + error.what());
        }
        // Outside the try block, so the review decisions learn of the new seat even when the
        // catch-up could not be sent.
        ReviewDecisionsSeatArrived(session);
    }
    // Whoever arrived learns the paint rule, and the relay's page gets the playlist's pictures.
    BroadcastPaintRule(session);
    // Runs for every seat, connected or not, because it stands outside the test for a host or
    // driver above.
    PublishDrawnFrames(player.session, player.state);
    StartPlaylistThumbs(session);
}

void ConnectSessionLinks(SessionState& session) {
    ConnectDrawingSends(session);
    ConnectDecisionSharing(session);
}

// The client is looked up anew on each call, since joining and leaving replace it; it may be null.
void RunSessionLinkStep(const SessionPlayer& player) { RunSessionStep(player, CurrentSessionClient()); }

// The order matters: this seat's own state is sent first, then drawings, proxies and voice are
// served, and following comes last. The early returns further down skip only the following, so
// anything that must run each frame has to stand above them.
void RunSessionAfterPanels(const SessionPlayer& player) {
    SessionState& session = player.session;
    SessionLoopState& local = LoopState();
    SyncClient* client = CurrentSessionClient();
    // Nothing of the pilot's goes out before the opening presence has been sent, so the others
    // know this seat before they get its frames.
    if (client != nullptr && client->IsConnected() && session.opening_presence_sent) {
        // The shown drawings follow only when the tick reports true. The tick is called on every
        // live seat and is given the session, so the question of who drives is not asked here.
        if (PilotBroadcastTick(local.pilot, session, *client, PilotFactsOf(player.state, player.facts), CopyPilotRows))
            SendShownDrawings(session, player.state);
    }
    PaintExchangeTick(player.session, player.state);
    // Proxies are queued only by the seat that runs the session's server, and only once its own
    // opening presence is out. The call is made in either case, with false when that does not
    // hold.
    QueueHostedSessionProxies(CurrentSessionLinks().server != nullptr && session.opening_presence_sent,
                              session.local.session_id);
    // Called with false as well, which is how the microphone and the output get closed when the
    // link ends. Moved below the return that follows, it would not run after a session and could
    // leave them open.
    RunVoiceStep(session, client != nullptr && client->IsConnected() && session.opening_presence_sent);
    // Outside a session nothing of the pilot's is on screen and nothing is read.
    if (!session.session_active && !local.follow.look_shown) return;
    // Cleared before the view is taken, so a pilot's view left from earlier is not followed once
    // the session holds none.
    if (!session.pilot_view_held) local.follow.pilot_known = false;
    // The count of received views goes along with the view itself; the same count is shown as
    // "received" in the status answer.
    TakePilotView(local.follow, session.pilot_view, session.views_received);
    // Everything the framing decision needs is collected into one object: role, lock, row, picture
    // size, mouse and time. FollowPilotFraming answers with an outcome, and the steps it asks for
    // are carried out below.
    FollowFacts facts;
    facts.in_session = session.session_active;
    facts.drives = WiringLocalDrives(session);
    facts.synced = session.sync_locked;
    facts.session_id = session.local.session_id;
    // Read from GLFW's clock, and wake_at below is on the same one; a time from ImGui's clock
    // would not fit it.
    facts.now = glfwGetTime();
    facts.row = CurrentRowOnScreen();
    facts.pilot_id = PilotId(session);
    facts.displayed_width = player.state.picture_rect.width;
    facts.displayed_height = player.state.picture_rect.height;
    // Any of the three buttons counts as held, so a drag with the middle button is reported just
    // like one with the left.
    facts.mouse_held = AnyOf3(ImGui::IsMouseDown(ImGuiMouseButton_Left), ImGui::IsMouseDown(ImGuiMouseButton_Right),
                              ImGui::IsMouseDown(ImGuiMouseButton_Middle));
    // The framing follows within the view segment under the playhead, and
    // waits while playback passes from one clip to the next. Without a clip
    // (no segment) it still runs, so a follower that leaves gets its look back.
    if (player.state.playlist_transitioning) return;
    // Read once and used both for the framing and for storing the view, so the view goes back to
    // the segment it was worked out for.
    const int32_t segment = player.view_segments.current;
    facts.segment = segment;
    const FollowOutcome outcome = FollowPilotFraming(local.follow, facts, player.state.view);
    // Follows the framing directly, so the segment keeps the view as it was left by it. Without
    // this, the segment would still hold the earlier view.
    StoreViewInSegment(player.view_segments, segment, player.state.view);
    // The look and the comparison are asked for separately, so a frame may bring one without the
    // other.
    if (outcome.show_pilot_look) ShowPilotLook(local.follow.pilot);
    if (outcome.show_pilot_compare) ApplyPilotCompare(player.state, local.follow.pilot);
    if (outcome.restore_own_look) {
        // The same two steps, in the same order, as when a script unlocks the seat: the rows'
        // grades are settled before the row's look is read.
        GiveRowsTheirGradesBack(session);
        ShowOwnLook();
    }
    if (!outcome.log_line.empty()) WriteInfoLog(outcome.log_line);
    // A negative time means no wake is wanted. Otherwise a redraw is asked for at that moment, so
    // a waiting step of the following happens even when no input arrives.
    if (outcome.wake_at >= 0.0) RequestRedrawAt(outcome.wake_at);
}

// Reads the flag that the follow state keeps between frames. It can still be true just after a
// session has ended, until RunSessionAfterPanels has put the own look back.
bool SessionPilotLookShown() { return LoopState().follow.look_shown; }

void LeaveSessionAtClose(SessionState& session) {
    // A client can exist before the session counts as active, as when a join is still connecting,
    // so either one is reason enough to leave.
    if (session.session_active || CurrentSessionLinks().client) LeaveSyncSession(session);
    // Comes after leaving, so that a client retired by the leave is let go along with the earlier
    // ones.
    AbandonRetiredSyncClients();
    // The close's last autosave writes the rows' own grades, not a pilot's.
    RestoreLocalGradesAfterSession();
}

namespace {

// The interface's and the window system's own clocks, read once both are up.
class RealSessionClock final : public SessionClock {
public:
    double InterfaceSeconds() const override { return ImGui::GetTime(); }
    double WindowSeconds() const override { return glfwGetTime(); }
};

}  // namespace

void ConnectSession() {
    // Static because the session code keeps using the clock through the pointer given below, long
    // after this function has returned. A second call hands over the same object.
    static const RealSessionClock real_clock;
    UseSessionClock(&real_clock);
}
