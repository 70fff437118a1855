/*
 * Turns the texts that arrive over the session link into changes of the session record, the player
 * and the chat, and writes this seat's own presence. RunSessionStep drives it: it compares the
 * link with the last tick, opens or loses the connection, then passes each text to
 * ApplySessionMessage. Distribution, decision and paint handlers look at a message first, and what
 * none of them takes goes through a switch on its type. Transport, seek and viewport count only
 * from the seat the participant list names as driver, and messages that steer the player are
 * dropped while this seat drives. Queued work and the heartbeat follow the messages, on a
 * connected link only.
 */
#include "app/session/session_messages.h"

#include "app/session/relay/note_picture_relay.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include <algorithm>
#include <cmath>

#include "app/clip_switch/active_layer.h"
#include "app/clip_switch/media_switch.h"
#include "app/shared_state/clip_facts.h"
#include "playback/transport/playback_outlets.h"
#include "app/shared_state/loop_rules.h"
#include "app/shared_state/main_loop_state.h"
#include "app/session/session_decision_rights.h"
#include "app/session/session_decisions.h"
#include "app/session/session_note_takers.h"
#include "app/session/session_hosting.h"
#include "app/session/drawing/session_paint_exchange.h"
#include "app/shared_state/session/session_policy_sharing.h"
#include "app/session/session_voice.h"
#include "app/session/session_player.h"
#include "app/session/session_wiring.h"
#include "app/session/pilot/session_pilot_rows.h"
#include "app/session/drawing/session_proposals.h"
#include "model/stroke_json.h"
#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "playlist/playlist_manager.h"
#include "session/session_message_readers.h"
#include "settings/preference_store.h"
#include "session/sync_client.h"
#include "session/session_clock.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr double kPresenceIntervalSeconds = 2.0;
constexpr std::size_t kMaxParticipants = 64;
constexpr uint64_t kLoggedIgnoredViews = 5;
// A chat line from a seat this one does not know yet.
constexpr std::array<float, 4> kUnknownChatSenderColour{0.7f, 0.7f, 0.7f, 1.0f};

// The local seat's record: its flags take the local values, or it is added
// (an add refused for an empty sender id leaves the list as it is).
void RefreshLocalParticipant(SessionState& session) {
    // A seat that joined with a host token is treated as the host's too, not just the one that
    // runs the server.
    const bool host_seat = session.runs_session_server || !session.local.host_token.empty();
    if (Participant* existing = FindParticipant(session.participants, session.local.sender_id)) {
        // Only these four flags are copied. is_driver stays as the list has it, because the list
        // is where control is handed over.
        existing->hand_raised = session.local.hand_raised;
        existing->is_muted = session.local.muted;
        existing->has_microphone = session.local.has_microphone;
        existing->is_synced = session.sync_locked;
        return;
    }
    AddParticipantIfNew(session.participants, MakeLocalParticipant(session), host_seat);
}

// A peer's frame number kept inside the clip shown here.
int32_t ClampToClip(int32_t frame, const SessionPlayer& player) {
    // In a clip of 100 frames, -3 becomes 0 and 250 becomes 99. A count of 0 gives no upper bound,
    // so the frame is passed on as it came.
    const int32_t count = player.facts.frame_count_a;
    if (frame < 0) return 0;
    return count > 0 ? std::min(frame, count - 1) : frame;
}

// Track A's film thread decodes from the new playhead.
void ReseekTrackA(const SessionPlayer& player) { RaiseReseekRequest(player.outlets, 0, player.state.current_frame); }

// Works in two stages: the pilot's state is recorded in session.pilot for every valid driver
// message, and the local player follows only while sync_locked is set. A seat that is not
// following therefore still knows where the pilot is.
void ApplyTransport(const json& message, const SessionPlayer& player) {
    MainLoopState& state = player.state;
    SessionState& session = player.session;
    TransportMessage transport = ReadTransportMessage(message);
    if (!ParticipantIsDriver(session.participants, transport.sender_id)) return;
    // Counted in the clip being loaded, when one is: the shown one's length does not bound it.
    const int32_t asked_frame = transport.frame;
    // A negative frame is not clamped to 0 here. It stays negative, so the message changes the
    // play state and leaves the recorded pilot frame alone.
    if (transport.frame >= 0) transport.frame = ClampToClip(transport.frame, player);
    session.pilot.playing = transport.is_playing;
    session.pilot.reverse = transport.is_playing_reverse;
    if (transport.frame >= 0) session.pilot.frame = transport.frame;
    if (transport.frame >= 0) session.pilot_frame_since_navigation = true;
    if (!session.sync_locked) return;
    // Worked out before the next lines overwrite state.playing and state.reverse, since it
    // compares the old play state with the driver's new one.
    const int32_t jump = DriverFlipFrame(state.playing, state.reverse, transport.is_playing,
                                         transport.is_playing_reverse, transport.frame);
    state.playing = transport.is_playing;
    state.reverse = transport.is_playing_reverse;
    // A shot the driver just named may still be loading: the swap takes the
    // driver's transport, else it would land paused on the first frame.
    KeepCommandedPlayingThroughSwitch(state, player.media, transport.is_playing);
    // Takes the frame as it was asked for. If the shown clip has 100 frames and the pilot pauses
    // at 300 in a longer one still loading, the switch is told 300 while the playhead here is
    // limited to 99.
    if (!transport.is_playing && asked_frame >= 0) KeepFollowedFrameThroughSwitch(state, player.media, asked_frame);
    state.current_frame = TakeTransportFrame(session.follow_hold.hold_start, jump, state.current_frame);
    // A pause lands on the driver's frame whatever was chosen above, and the film thread has to be
    // told, or it would go on decoding from the old playhead.
    if (!transport.is_playing && transport.frame >= 0) {
        state.current_frame = transport.frame;
        ReseekTrackA(player);
    }
}

void ApplySeek(const json& message, const SessionPlayer& player) {
    MainLoopState& state = player.state;
    SessionState& session = player.session;
    SeekMessage seek = ReadSeekMessage(message);
    if (!ParticipantIsDriver(session.participants, seek.sender_id)) return;
    const int32_t asked_frame = seek.frame;
    // Unlike a transport, a seek to a negative frame is taken as frame 0. Only the original number
    // decides whether a clip being loaded is told about it.
    seek.frame = ClampToClip(seek.frame, player);
    session.pilot.frame = seek.frame;
    session.pilot_frame_since_navigation = true;
    if (!session.sync_locked) return;
    if (asked_frame >= 0) KeepFollowedFrameThroughSwitch(state, player.media, asked_frame);
    const DriverFollowStep step = FollowDriverFrame(
        session.follow_hold, CurrentSessionClock().WindowSeconds(), state.current_frame, state.playing, state.reverse,
        seek.frame, state.in_point, PlaybackLoopSettings().loop_mode, Preferences().preload_all_to_ram);
    // No jump means the local player carries on from its own playhead; the pilot's frame has been
    // recorded all the same.
    if (!step.jump) return;
    state.current_frame = step.frame;
    if (step.wake_movie_thread) ReseekTrackA(player);
}

void ApplyViewState(const json& message, SessionState& session) {
    const std::string sender = message.at("sender_id").get<std::string>();
    if (ParticipantIsDriver(session.participants, sender)) {
        ++session.views_received;
        // Only the newest view is held: each one from the driver replaces the last, and nothing is
        // applied to the picture here.
        session.pilot_view = message;
        session.pilot_view_held = true;
        return;
    }
    // The count goes on after the fifth ignored view but the logging stops, so a seat that keeps
    // sending views cannot fill the log.
    if (++session.views_ignored <= kLoggedIgnoredViews) {
        WriteWarningLog("[Session] viewport from " + SanitizeUtf8(sender) +
                        " ignored: this seat does not know it as the driver");
    }
}

void ApplyDeparture(const PresenceMessage& presence, SessionState& session) {
    // The name is looked up before the erase below removes the entry. A seat that was not listed
    // is announced by its id.
    std::string label = presence.sender_id;
    if (const Participant* known = FindParticipant(session.participants, presence.sender_id)) label = known->name;
    if (presence.sender_id != session.local.sender_id && Preferences().notify_presence)
        SessionToast(label + " disconnected");
    std::erase_if(session.participants, [&](const Participant& p) { return p.sender_id == presence.sender_id; });
    ForgetDisconnectedSeat(presence.sender_id);
}

// With take_driver_flag false the seat keeps the is_driver it had. The sender id is not copied;
// for a newcomer the caller sets it.
void CopyPresence(const PresenceMessage& presence, Participant& seat, bool take_driver_flag) {
    seat.name = presence.name;
    seat.initials = presence.initials;
    seat.email = presence.email;
    seat.colour = presence.colour;
    if (take_driver_flag) seat.is_driver = presence.is_driver;
    seat.hand_raised = presence.hand_raised;
    seat.is_muted = presence.is_muted;
    seat.has_microphone = presence.has_microphone;
    seat.is_synced = presence.is_synced;
}

// One pass over the list does two jobs: it updates the sender's entry and, when a driver flag is
// accepted, clears that flag on all other seats. With A driving, an accepted presence from B that
// says it drives leaves B as the only driver. A sender not found in the pass is added after it.
void ApplyPresence(const json& message, const SessionPlayer& player) {
    SessionState& session = player.session;
    const PresenceMessage presence = ReadPresenceMessage(message);
    if (presence.is_disconnecting) return ApplyDeparture(presence, session);
    const bool remote = presence.sender_id != session.local.sender_id;
    // The host hands control out itself: a seat's presence written before
    // that seat heard of the hand-over still carries the old pilot, and
    // taking it would make the host ignore the new pilot's play and framing.
    const bool take_driver_flag = !(remote && LocalSeatHosts(session));
    // Only a guest takes the session's name from a presence; the host has its own in the session
    // list.
    if (remote && !LocalSeatHosts(session) && !presence.session_name.empty())
        session.host_session_name = presence.session_name;
    bool known = false;
    for (Participant& seat : session.participants) {
        if (seat.sender_id != presence.sender_id) {
            if (presence.is_driver && take_driver_flag) seat.is_driver = false;  // one pilot at a time
            continue;
        }
        // A second entry with the same id is passed over, so one presence cannot show its toasts
        // twice.
        if (known) continue;
        known = true;
        // These tests have to run before CopyPresence overwrites the old flags. A heartbeat that
        // repeats a raised hand finds it already raised and shows nothing.
        if (!seat.hand_raised && presence.hand_raised && remote && Preferences().notify_hand_raises)
            SessionToast(presence.name + " raised hand ✋");
        if (!seat.is_driver && presence.is_driver && remote && take_driver_flag && Preferences().notify_driver_changes)
            SessionToast(presence.name + " is now piloting the session 🎬");
        CopyPresence(presence, seat, take_driver_flag);
    }
    if (known) return;
    // Unknown senders must not grow the list without end.
    if (session.participants.size() >= kMaxParticipants) return;
    if (remote) WriteInfoLog("[Session] participant joined: " + presence.name + " (" + presence.initials + ")");
    if (Preferences().notify_presence) SessionToast(presence.name + " connected");
    if (presence.hand_raised && Preferences().notify_hand_raises) SessionToast(presence.name + " raised hand ✋");
    if (presence.is_driver && Preferences().notify_driver_changes)
        SessionToast(presence.name + " is now piloting the session 🎬");
    Participant seat;
    seat.sender_id = presence.sender_id;
    CopyPresence(presence, seat, true);
    session.participants.push_back(seat);
    // The newcomer is caught up: presence, playlist, paint rule, decisions.
    SendSessionCatchUp(player, false);
}

void ApplyLaser(const json& message, const MainLoopState& state, SessionState& session) {
    const LaserPointerMessage laser = ReadLaserPointerMessage(message);
    // Only seats of the session point; an unknown id would grow the map.
    if (FindParticipant(session.participants, laser.sender_id) == nullptr) return;
    // The size is checked and clamped where the pointer is kept.
    const float size = ScaleLaserSize(laser.size, laser.plate_h, state.picture_rect.height);
    // The point is stamped with this seat's own clock, so the ages of trail samples do not depend
    // on the senders' clocks.
    ApplyLaserPointer(*session.lasers, session.local.session_id, laser.sender_id, laser.x, laser.y, laser.is_active,
                      size, laser.color, CurrentSessionClock().InterfaceSeconds());
}

void ApplyChat(const json& message, SessionState& session) {
    const ChatMessageRecord chat = ReadChatMessage(message);
    ChatMessage entry;
    // The time shown is that of arrival here; the message is not asked for one.
    entry.time_of_day = ChatTimeOfDay();
    // Names and texts come from other seats, so each is cut to its byte limit before it is stored.
    // The quoted parent's name and text have the same limits.
    entry.sender_name = BoundedUtf8(chat.sender_name, kChatNameLimitBytes);
    entry.sender_id = chat.sender_id;
    entry.text = BoundedUtf8(chat.text, kChatTextLimitBytes);
    entry.is_host = chat.is_host;
    entry.parent_sender_name = BoundedUtf8(chat.parent_sender_name, kChatNameLimitBytes);
    entry.parent_text = BoundedUtf8(chat.parent_text, kChatTextLimitBytes);
    entry.colour = kUnknownChatSenderColour;
    if (const Participant* seat = FindParticipant(session.participants, chat.sender_id)) entry.colour = seat->colour;
    // Built before the entry is moved into the chat, because its strings cannot be relied on after
    // the move.
    const std::string toast = entry.sender_name + ": " + ChatPreview(entry.text);
    AppendChatMessage(session.chat, std::move(entry));
    if (chat.sender_id != session.local.sender_id && Preferences().notify_chat_messages) SessionToast(toast);
}

void ApplyReaction(const json& message, SessionState& session) {
    const ChatReactionMessage reaction = ReadChatReactionMessage(message);
    // The limit is 64 bytes, not characters. A name with broken UTF-8 is refused instead of
    // repaired, as the repaired name would differ from the one that was sent.
    if (reaction.emoji_name.empty() || reaction.emoji_name.size() > 64 ||
        SanitizeUtf8(reaction.emoji_name) != reaction.emoji_name)
        return;
    // False means the reaction did not take effect, so there is nothing to announce.
    if (!ApplyChatReaction(session.chat, reaction.message_idx, reaction.sender_id, reaction.emoji_name,
                           reaction.is_add))
        return;
    if (reaction.is_add && reaction.sender_id != session.local.sender_id && Preferences().notify_reactions)
        SessionToast(BoundedUtf8(reaction.sender_id, kChatNameLimitBytes) + " reacted with " + reaction.emoji_name);
}

void ApplyChatPictureDrawing(const json& message, SessionState& session) {
    const auto name = message.find("image_name");
    if (name == message.end() || name->is_null()) return;
    const std::string image_name = name->get<std::string>();
    if (image_name.empty() || image_name.size() > kChatNameLimitBytes || !message.contains("strokes")) return;
    // Runs before ReadFrameStrokes, so the counts in a peer's message are looked at before strokes
    // are built from it.
    CheckReceivedStrokeCounts(message);
    std::vector<Stroke> strokes;
    ReadFrameStrokes(message, strokes);
    StoreChatPictureDrawing(session.chat, image_name, std::move(strokes));
}

// The pilot's row loads before the batch's next message, which may draw on
// it. A shot the pilot is paused in opens on the pilot's frame when that
// frame came before the shot could load here (a guest joining, a clip the
// pilot's playlist adds meanwhile), not on its first frame.
void FollowPilotMove(const SessionPlayer& player, const PilotMove& move) {
    // A negative row means there is nothing to follow, so a navigation that could not be carried
    // out ends here.
    if (move.row < 0) return;
    const SessionState& session = player.session;
    if (move.row != CurrentRowIndex()) {
        player.load_row(move.row);
        // pilot_frame_since_navigation says that session.pilot.frame belongs to the shot now being
        // loaded. The driver's navigation clears it and a transport with a frame or a seek sets
        // it; without the test, a frame from the previous shot would be used in the new one.
        if (session.pilot_frame_since_navigation && !session.pilot.playing && session.pilot.frame >= 0)
            KeepFollowedFrameThroughSwitch(player.state, player.media, session.pilot.frame);
    }
    // A negative layer asks for no change, and a layer already shown is not selected again.
    if (move.layer >= 0 && move.layer != player.facts.layer_a) SelectTrackLayer(0, move.layer);
}

// Lists the types that move the row, the playhead, the playlist or the view. A steering type
// missing here would still reach the switch while this seat drives.
bool IsPilotOnlyType(SessionMessageType type) {
    return type == SessionMessageType::Transport || type == SessionMessageType::Seek ||
           type == SessionMessageType::Navigation || type == SessionMessageType::PlaylistSync ||
           type == SessionMessageType::Viewport;
}

DistribContext DistribContextOf(const SessionState& session) {
    DistribContext context;
    // A session served by this player does not count as a relay session, whatever the flag says.
    context.secure_relay = session.secure_relay && !session.runs_session_server;
    context.session_id = session.local.session_id;
    context.local_sender_id = session.local.sender_id;
    for (const Participant& seat : session.participants) context.present_ids.push_back(seat.sender_id);
    return context;
}

// The host said "not now" to this seat's raised hand.
void LowerLocalHand(SessionState& session) {
    // BuildPresenceText reads session.local, so the flag is cleared before the text is built, and
    // the refresh brings the participant list into line with it. Sending at once spares the others
    // the wait of up to two seconds for the next heartbeat.
    session.local.hand_raised = false;
    RefreshLocalParticipant(session);
    if (SyncClient* client = CurrentSessionClient(); client != nullptr) {
        try {
            client->Send(BuildPresenceText(session, false, CurrentSessionClock().InterfaceSeconds()));
        } catch (...) {
            // The next heartbeat carries the lowered hand all the same.
        }
    }
    SessionToast(kHostSaidNotNow);
    WriteInfoLog(std::string("[Session] hand lowered: ") + kHostSaidNotNow);
}

// Gathers the facts the hand rules need, because HandleHandMessage is given only the queue of
// raised hands and not the session. What has to change outside that queue comes back in the
// outcome and is carried out here. The result says whether the message was used up, not whether
// anything changed.
bool HandleHands(const json& message, SessionState& session) {
    HandContext context;
    context.local_sender_id = session.local.sender_id;
    context.local_hand_raised = session.local.hand_raised;
    context.local_hosts = LocalSeatHosts(session);
    context.sender_drives = ParticipantIsDriver(session.participants, HandMessageSender(message));
    context.target_is_participant = FindParticipant(session.participants, HandMessageTarget(message)) != nullptr;
    const HandOutcome outcome = HandleHandMessage(message, session.raised_hands, context);
    if (outcome.lower_local_hand) LowerLocalHand(session);
    if (!outcome.give_control_to.empty())
        GiveControlTo(session, outcome.give_control_to, CurrentSessionClock().InterfaceSeconds());
    return outcome.taken;
}

// Hands, then presence notes, then decisions: the second handler of the dispatch.
bool HandleReviewDecisionMessage(const json& message, std::size_t text_bytes, SessionState& session) {
    if (HandleHands(message, session)) return true;
    if (HandlePresenceMessage(message, text_bytes, session, &Playlist())) return true;
    // A missing type gives an empty string that matches none of the words below. A type that is
    // not a string throws, and ApplySessionMessage catches it.
    const std::string type = message.value("type", std::string());
    if (type == "session_policy") {
        ApplySessionPolicyMessage(message, session);
        return true;
    }
    if (type == "relay_info") {
        NoteRelayReadRelayInfo(message, session);
        return true;
    }
    if (type != "review_decision") return false;
    // Outside a relay session a seat that does not host applies the host's
    // state; every other decision text is used up here, never by the switch.
    ApplyReviewDecisionMessage(message, text_bytes, session, &Playlist());
    return true;
}

void ApplyParsedMessage(const json& message, std::size_t text_bytes, const SessionPlayer& player) {
    MainLoopState& state = player.state;
    SessionState& session = player.session;
    // The order decides who gets a message: the first handler that returns true uses it up, and
    // the switch sees only what is left.
    if (HandleDistribMessage(message, session.distrib_peers, DistribEngineNow(), DistribContextOf(session))) return;
    if (HandleReviewDecisionMessage(message, text_bytes, session)) return;
    if (HandlePaintMessage(message, player.session, player.state)) return;
    // at() throws when the message has no type, which drops the message without ending the tick.
    const SessionMessageType type = SessionMessageTypeOf(message.at("type").get<std::string>());
    if (IsPilotOnlyType(type) && LocalSeatDrives(session.session_active, session.participants, session.local.sender_id))
        return;  // this seat drives: nobody else moves it
    switch (type) {
        case SessionMessageType::Transport: return ApplyTransport(message, player);
        case SessionMessageType::Seek: return ApplySeek(message, player);
        case SessionMessageType::Viewport: return ApplyViewState(message, session);
        case SessionMessageType::Presence: return ApplyPresence(message, player);
        case SessionMessageType::Navigation:
            // The flag falls before the new row is followed, so a frame from the shot just left is
            // not carried into the next one. The sender is checked here because a navigation from
            // a seat that does not drive must not clear it.
            if (message.contains("sender_id") && message["sender_id"].is_string() &&
                ParticipantIsDriver(session.participants, message["sender_id"].get<std::string>()))
                session.pilot_frame_since_navigation = false;
            return FollowPilotMove(player, ApplyNavigation(message, session));
        case SessionMessageType::PlaylistSync: return ApplyPlaylistSync(message, session);
        case SessionMessageType::AnnotationSync: return ApplyStrokesSync(message, session);
        case SessionMessageType::LaserPointer: return ApplyLaser(message, state, session);
        case SessionMessageType::ChatMessage: return ApplyChat(message, session);
        case SessionMessageType::ChatReaction: return ApplyReaction(message, session);
        case SessionMessageType::ChatImageDraw: return ApplyChatPictureDrawing(message, session);
        case SessionMessageType::PaintSettings: return;  // no effect in this step
        case SessionMessageType::PaintProposal:
        case SessionMessageType::PaintDecision:
        case SessionMessageType::PaintRefusal: return;  // HandlePaintMessage took them
        case SessionMessageType::ChatAudio:
            return ReceiveVoiceClip(session, message, CurrentSessionClock().WindowSeconds());
    }
}

// The local seat is refreshed first, because BuildPresenceText takes the driver flag from the
// participant list. An exception before opening_presence_sent is set becomes the authentication
// error text; one from the catch-up afterwards is swallowed, as the seat has already introduced
// itself.
void OpenConnection(const SessionPlayer& player, SyncClient& client) {
    SessionState& session = player.session;
    try {
        RefreshLocalParticipant(session);
        client.Send(BuildPresenceText(session, true, CurrentSessionClock().InterfaceSeconds()));
        session.opening_presence_sent = true;
        session.error_text.clear();
        CurrentSessionLinks().link_down_reason.clear();
        WriteInfoLog("[Session] opening presence sent as " + session.local.name + " (" + session.local.initials + ")");
        SendSessionCatchUp(player, true);  // the opening presence went just now
    } catch (const std::exception& error) {
        if (!session.opening_presence_sent) session.error_text = SessionAuthFailureText(error.what());
    }
}

// Every close word reaches the user with a sentence; "session ended" leaves.
void LoseConnection(SessionState& session, const SyncClient* client) {
    session.opening_presence_sent = false;
    ResetDrawingExchange(session);
    // Without a client the reason is empty, which has its own sentence. This call may leave the
    // session, so a caller has to look at session_active again afterwards, as RunSessionStep does.
    HandleLinkClosed(session, client ? client->CloseReason() : std::string());
}

void SendHeartbeat(SessionState& session, SessionTickState& tick, SyncClient& client) {
    const double now = CurrentSessionClock().InterfaceSeconds();
    // The interval has to be exceeded, not just reached: after a presence at 10.0 s, a tick at
    // 12.0 s waits and one at 12.1 s sends.
    if (!session.session_active || now - tick.last_presence_time <= kPresenceIntervalSeconds) return;
    try {
        RefreshLocalParticipant(session);
        client.Send(BuildPresenceText(session, false, now));
    } catch (...) {
        // The next heartbeat is due in two seconds all the same.
    }
    // Set even when sending failed, so a broken link is tried once in each interval and not on
    // every tick.
    tick.last_presence_time = now;
}

}  // namespace

// Does not fill in is_driver: the participant list holds it, and BuildPresenceText copies it from
// there.
Participant MakeLocalParticipant(const SessionState& session) {
    Participant local;
    local.sender_id = session.local.sender_id;
    local.name = session.local.name;
    local.initials = session.local.initials;
    local.email = session.local.email;
    local.colour = session.local.colour;
    local.is_synced = session.sync_locked;
    local.hand_raised = session.local.hand_raised;
    local.is_muted = session.local.muted;
    local.has_microphone = session.local.has_microphone;
    return local;
}

// The seat is passed separately from the session so that the host can write a presence for another
// participant, as GiveControlTo does. Password and host token are left out; BuildPresenceText adds
// them to the opening presence alone.
json PresenceJson(const SessionState& session, const Participant& seat, double timestamp, bool disconnecting) {
    return json{{"type", "presence"},
                {"session_id", session.local.session_id},
                {"sender_id", seat.sender_id},
                {"timestamp", timestamp},
                {"name", seat.name},
                {"initials", seat.initials},
                {"email", seat.email},
                {"color_r", seat.colour[0]},
                {"color_g", seat.colour[1]},
                {"color_b", seat.colour[2]},
                {"color_a", seat.colour[3]},
                {"is_driver", seat.is_driver},
                {"hand_raised", seat.hand_raised},
                {"is_muted", seat.is_muted},
                {"has_microphone", seat.has_microphone},
                {"is_synced", seat.is_synced},
                {"is_disconnecting", disconnecting}};
}

std::string BuildPresenceText(const SessionState& session, bool opening, double timestamp) {
    // A seat that is not listed yet writes itself as not driving, so RefreshLocalParticipant
    // should come before this.
    const Participant* listed = FindParticipant(session.participants, session.local.sender_id);
    Participant local = MakeLocalParticipant(session);
    local.is_driver = listed != nullptr && listed->is_driver;
    json presence = PresenceJson(session, local, timestamp);
    // The host names the session for its guests, who know only its id.
    if (LocalSeatHosts(session)) {
        bool hosts_locally = false;
        if (const std::string name = StoredSessionName(session, hosts_locally); !name.empty())
            presence["session_name"] = name;
    }
    // Only the opening presence introduces the seat with its password. Later ones, such as
    // heartbeats, repeat the flags without it, and a seat with no host token leaves that key out
    // instead of sending it empty.
    if (opening) {
        presence["password"] = session.local.password;
        if (!session.local.host_token.empty()) presence["host_token"] = session.local.host_token;
    }
    return JsonText(presence);
}

// One bad text must not stop the ones behind it, so parse errors and exceptions from the handlers
// both end here and print the same line. Whatever a handler changed before it threw stays changed.
void ApplySessionMessage(const std::string& text, const SessionPlayer& player) {
    try {
        ApplyParsedMessage(json::parse(text), text.size(), player);
    } catch (const std::exception& error) {
        std::printf("JSON parse error: %s\n", error.what());
        std::fflush(stdout);
    }
}

// Acts on changes of the link rather than on its state: the connected value and the client's
// generation are compared with those in player.tick, so opening and losing are each handled once.
// Messages and queued work are reached only on a connected link.
void RunSessionStep(const SessionPlayer& player, SyncClient* client) {
    MainLoopState& state = player.state;
    SessionState& session = player.session;
    SessionTickState& tick = player.tick;
    // Generation 0 is used when there is no client. If client 4 was connected last tick and client
    // 5 is now connecting, the numbers differ, so the missing connection is not reported as a
    // loss.
    const uint64_t generation = client != nullptr ? client->Generation() : 0;
    // A replaced client is a new link, not the loss of the old one.
    if (generation != tick.client_generation) tick.connected_last_tick = false;
    tick.client_generation = generation;
    const bool connected = client != nullptr && client->IsConnected();
    if (connected && !tick.connected_last_tick) {
        // Remembers that this client did open, so its later loss is not taken for a link that
        // never opened.
        tick.opened_generation = generation;
        OpenConnection(player, *client);
    }
    if (!connected && tick.connected_last_tick) LoseConnection(session, client);
    // A link that never opened (refused, unreachable) is reported once too,
    // and a join that never opened holds no seat: the player is out of the session.
    if (!connected && !tick.connected_last_tick && client != nullptr && session.session_active &&
        tick.opened_generation != generation && tick.failure_reported != generation && !client->CloseReason().empty()) {
        // A closed client can stay in place, as it does for a host, and the condition above would
        // then hold on every tick. Noting the generation keeps it to one report for each client.
        tick.failure_reported = generation;
        LoseConnection(session, client);
        // LoseConnection may already have left the session, hence the second look at
        // session_active. A host whose own link failed stays in, because its server is still there
        // for the guests.
        if (session.session_active && !session.runs_session_server) {
            // Copied before leaving, because LeaveSyncSession retires this client and may free it.
            // The reason is then put back after the call, which clears link_down_reason.
            const std::string reason = client->CloseReason();
            WriteInfoLog("[Session] not joined: the link to the host never opened");
            LeaveSyncSession(session);
            CurrentSessionLinks().link_down_reason = reason;  // the reports still say why
        }
    }
    // Stored before the return below; otherwise a lost link would look newly lost on every tick.
    tick.connected_last_tick = connected;
    if (!connected) return;

    // The texts handed in one tick are bounded: the rest waits for the next.
    std::string text;
    while (NextSessionMessage(session.batch, *client, state.tick_count, text)) {
        // Done once for each client, and before its first text is applied.
        if (tick.first_text_generation != generation) {
            tick.first_text_generation = generation;
            SendPolicyOnFirstMessage(session);
        }
        ApplySessionMessage(text, player);
    }
    // The waiting work comes after the texts, so it sees the seats, rows and rules that arrived in
    // this same tick.
    FlushQueuedDecisions(session, CurrentSessionClock().InterfaceSeconds());
    GiveBackRememberedDeciders(session);
    PumpDecisionStates(session, &Playlist());
    PlaceKeptGuestNotes(session, Playlist());
    ProbePilotClips(session, kPilotClipProbesPerTick);
    // A navigation still waiting is tried again after this tick's playlist changes, and before the
    // waiting strokes, so the row it loads is in place when they are landed.
    FollowPilotMove(player, RetryWaitingNavigation(session));
    LandWaitingStrokes(session);
    SendHeartbeat(session, tick, *client);
}
