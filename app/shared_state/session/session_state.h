#pragma once
// The session's records: what the main loop keeps of the live review session
// (this seat, the seats, the pilot's transport and view, the chat, lasers and
// raised hands) and the notice every session message raises. Below every
// session feature that reads them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>  // SessionState keeps the pilot's last view by value

#include "app/shared_state/session/driver_following.h"
#include "app/shared_state/session/session_chat.h"
#include "app/shared_state/session/session_lasers.h"
#include "app/shared_state/session/waiting_strokes.h"
#include "model/frame_annotations.h"
#include "session/distrib_messages.h"
#include "session/session_hand_messages.h"
#include "session/session_message_batch.h"
#include "session/session_participants.h"

// Kept between ticks.
struct SessionTickState {
    bool connected_last_tick = false;
    uint64_t client_generation = 0;      // the client seen in the previous tick
    uint64_t failure_reported = 0;       // the client whose failed start was reported
    uint64_t opened_generation = 0;      // the client whose link opened
    double last_presence_time = 0.0;     // interface clock
    uint64_t first_text_generation = 0;  // the client whose first text was seen
};

// The pilot's transport as last received; shown by the session panels.
struct PilotTransportState {
    bool playing = false;
    bool reverse = false;
    int32_t frame = 0;
};

// This seat as the session knows it.
struct LocalSeat {
    std::string session_id;
    std::string sender_id;
    std::string name;
    std::string initials;
    std::string email;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool hand_raised = false;
    bool muted = false;
    bool has_microphone = false;  // a microphone opened for this seat's voice
    std::string password;         // given when joining; sent only in the opening presence
    std::string host_token;       // non-empty: this seat holds a host token
    std::string ipv4_address;     // this machine's address, recorded when the profile loads
};

// A session this seat started or joined in this run, as the sessions menu lists it.
struct SessionListEntry {
    std::string session_id, title;
    std::string link;  // where it was joined (or served), for joining it again
};
inline constexpr std::size_t kSessionListLimit = 20;

// The session state of the main loop.
struct SessionState {
    bool session_active = false;
    bool sync_locked = true;  // this seat follows the pilot
    bool runs_session_server = false;
    bool opening_presence_sent = false;
    std::string error_text;
    LocalSeat local;
    std::vector<Participant> participants;
    std::vector<SessionListEntry> session_list;  // oldest first; kept across sessions
    std::string host_session_name;               // the name the host gave the session, as its presence says (guests)
    PilotTransportState pilot;
    // The hold at the range end the playback clock keeps for a following
    // seat; a seek of the pilot reads it to tell a wrap from a lag.
    DriverFollowHold follow_hold;
    nlohmann::json pilot_view;  // the pilot's last view state
    bool pilot_view_held = false;
    uint64_t views_received = 0;
    uint64_t views_ignored = 0;  // sent by a seat not known as the driver
    uint64_t not_applied = 0;    // messages of kinds this build does not apply yet
    SessionMessageBatch batch;
    // The pilot's row as its last navigation named it, and the local row
    // showing the same clip (-1 when none); drawings are mapped through them.
    int32_t pilot_playlist_index = -1;
    int32_t pilot_local_row = -1;
    // The pilot's last navigation while its clip had no row here yet (null
    // when none), taken again once the playlist grows: the clip may still be
    // on its way in from the pilot's playlist.
    nlohmann::json pilot_navigation_waiting;
    // The pilot's drawings of that clip, landed once its row does.
    WaitingStrokes strokes_waiting;
    // The driver's transport or a seek came after its last shot change, so
    // `pilot.frame` is a frame of that shot.
    bool pilot_frame_since_navigation = false;
    uint64_t rows_when_navigation_waited = 0;
    // Labels of the pilot's clips that are not on this machine, and how many
    // were last reported in a toast.
    std::vector<std::string> missing_clips;
    uint64_t missing_clips_reported = 0;
    // The pilot's clips still to be looked for on this machine (path, label),
    // a few per tick, so a long list never holds the window.
    std::vector<std::pair<std::string, std::string>> pilot_clips_to_probe;
    bool pilot_path_refusal_logged = false;
    bool pilot_playlist_cut_logged = false;  // the pilot's playlist was longer than a follower takes
    ChatHistory chat;
    // Shared with the viewport's laser drawing and "laser-status".
    std::shared_ptr<SessionLasers> lasers = std::make_shared<SessionLasers>();
    RaisedHands raised_hands;
    DistribPeerTable distrib_peers;
    // A secure relay session (wss/https, served elsewhere): the distrib engine hears it.
    bool secure_relay = false;
};

// A session notice on screen, as every session message raises it.
void SessionToast(const std::string& text);

// True while this seat follows the session's driver: a session is on, the
// seat is sync-locked and does not drive itself.
bool SeatFollowsDriver(const SessionState& session);

// The seat's name as peers see it (made well-formed; "Guest" for none) with its initials.
void SetLocalDisplayName(SessionState& session, const std::string& name);
// Sets the local seat's e-mail when given and its name (kept when none is given).
void SetLocalIdentity(SessionState& session, const std::string& display_name, const std::string& email);

// True when this seat hosts the session: it runs the server or holds the host token.
bool LocalSeatHosts(const SessionState& session);

// The name a watermark's {session} prints: the title the session list keeps
// for the session this seat is in, else the open playlist file's name
// without folder and extension, else empty.
std::string CurrentSessionName(const SessionState& session);
