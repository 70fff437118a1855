/*
 * Starts, joins and ends a session by changing two things together: the session record passed in
 * and the shared links from CurrentSessionLinks(). Hosting and joining both leave a running
 * session first, then make new ids, clear the per-session bookkeeping and start a client; hosting
 * also starts a server and connects to it over loopback. Leaving moves the client and the server
 * to retired lists, where they stay until FreeFinishedSessionLinks finds them finished. The other
 * functions read the same links to build reach lists, automation answers and the sentences for a
 * closed link, or hand the pilot's seat to another participant.
 */
#include "app/session/session_hosting.h"

#include <chrono>
#include <string_view>
#include <thread>

#include <GLFW/glfw3.h>
#include <nlohmann/json.hpp>

#include "app/session/session_messages.h"
#include "foundation/debug_log.h"
#include "foundation/redaction.h"
#include "foundation/text.h"
#include "platform/local_addresses.h"
#include "online/stream/stream_companion.h"
#include "platform/main_thread.h"
#include "session/session_codes.h"
#include "session/session_participants.h"
#include "session/sync_client.h"
#include "session/sync_server.h"
#include "settings/user_identity.h"
#include "foundation/json_text.h"
#include "foundation/url_helpers.h"

namespace {

using nlohmann::json;

const std::string kNoSecureToken = "Could not create a secure session token";

// The close only begins here, so the object moves to the retired list and lives on until
// Finished() lets it be freed. The move leaves links.client null, which makes a second call do
// nothing.
void RetireClient(SessionLinks& links) {
    if (!links.client) return;
    links.client->DisconnectAsync();
    links.retired_clients.push_back(std::move(links.client));
}

// The same hand-over for the server. Its service thread is detached and may still be running, so
// the object must stay owned by the retired list instead of being destroyed here.
void RetireServer(SessionLinks& links) {
    if (!links.server) return;
    links.server->ShutdownEndpoint();
    links.server->DetachServiceThread();
    links.retired_servers.push_back(std::move(links.server));
}

// Everything a new session starts without.
void RememberSession(SessionState& session, const std::string& title, const std::string& link) {
    // An earlier entry with this session id goes first, so joining the same session again moves it
    // to the end with its new title and link instead of listing it twice.
    std::erase_if(session.session_list,
                  [&](const SessionListEntry& entry) { return entry.session_id == session.local.session_id; });
    session.session_list.push_back({session.local.session_id, title, link});
    // Each call adds one entry, so dropping the oldest one is enough to hold a list that was
    // within the limit.
    if (session.session_list.size() > kSessionListLimit) session.session_list.erase(session.session_list.begin());
}

// Has to run before the local seat is added, because it empties the participant list. The identity
// and ids in session.local, the chat and the session list are left as they are.
void ResetSessionBookkeeping(SessionState& session) {
    session.participants.clear();
    session.missing_clips.clear();
    session.missing_clips_reported = 0;
    session.pilot_playlist_cut_logged = false;
    session.pilot = PilotTransportState{};
    session.pilot_view_held = false;
    session.views_received = 0;
    session.views_ignored = 0;
    session.opening_presence_sent = false;
    session.error_text.clear();
    // A new seat starts out following the pilot. With this false, ApplyTransport and ApplySeek
    // still record the pilot's state but leave the local playhead alone.
    session.sync_locked = true;
    session.pilot_playlist_index = -1;
    session.pilot_local_row = -1;
    session.pilot_navigation_waiting = nullptr;
    ForgetWaitingStrokes(session.strokes_waiting);
    session.raised_hands = RaisedHands{};
    // A join sets this again once its client has started; for a host it stays false.
    session.secure_relay = false;
}

// A fresh client connected to `url`; null with `error` when it could not start.
std::unique_ptr<SyncClient> ConnectNewClient(SessionLinks& links, const SessionAddress& address, std::string& error) {
    // Every attempt uses up a generation number, even one that fails. RunSessionStep compares
    // these numbers to tell a replaced client from a lost connection.
    auto client = std::make_unique<SyncClient>(links.next_generation++);
    if (client->Connect(address.url, address.host)) return client;
    // Read now, because the failed client is destroyed on return.
    error = client->CloseReason();
    return nullptr;
}

}  // namespace

// Erasing an entry destroys its object, so links that are still closing are passed over and wait
// for a later call. Hosting, joining and leaving each sweep the lists this way.
void FreeFinishedSessionLinks() {
    SessionLinks& links = CurrentSessionLinks();
    std::erase_if(links.retired_clients, [](const auto& client) { return client->Finished(); });
    std::erase_if(links.retired_servers, [](const auto& server) { return server->Finished(); });
}

// release() gives up ownership without running the destructor, so the clear() after it destroys
// only empty pointers. Calling clear() alone would destroy the clients and servers themselves.
void AbandonRetiredSyncClients() {
    SessionLinks& links = CurrentSessionLinks();
    for (auto& client : links.retired_clients) static_cast<void>(client.release());
    links.retired_clients.clear();
    for (auto& server : links.retired_servers) static_cast<void>(server.release());
    links.retired_servers.clear();
}

// The ids and the listening server must exist before the session is marked active, so a failure in
// either returns with no session running; the session left at the start is not brought back. The
// host's own client is treated differently: if it cannot start, a warning is logged and the
// function still returns true with the server up.
bool HostSyncSession(SessionState& session, const std::string& name, const std::string& display_name,
                     const std::string& email, const std::string& password, SessionReach reach, std::string& error) {
    SessionLinks& links = CurrentSessionLinks();
    // The old room's secrets must not outlive it: a running session is left first.
    if (links.server || links.client || session.session_active) LeaveSyncSession(session);
    FreeFinishedSessionLinks();
    // Comes before MakeSenderId, which builds the sender id from session.local.name.
    SetLocalIdentity(session, display_name, email);
    const RandomBytesSource random = SecureRandomBytes();
    const std::string session_id = MakeSessionId(random);
    const std::string host_token = MakeHostToken(random);
    const std::string sender_id = MakeSenderId(session.local.name, random);
    // An empty id is how a failed random source shows itself. Hosting stops here instead of
    // opening a room with a missing token.
    if (session_id.empty() || host_token.empty() || sender_id.empty()) {
        WriteErrorLog("[Session] not started: " + kNoSecureToken + " (the system's random generator failed)");
        error = kNoSecureToken;
        return false;
    }
    auto server = std::make_unique<SyncServer>();
    // Password, token, session id and addresses are all set before ListenLoop, since a seat may
    // connect as soon as the server listens.
    server->password = password;
    server->host_token = host_token;
    server->session_id = session_id;
    const ListenPlan plan = ChooseListenAddresses(reach, ListLocalIPv4Addresses());
    server->listen_addresses = plan.addresses;
    // The server is still a local object here, so on failure it is destroyed on return and
    // links.server stays null.
    if (!server->ListenLoop(kSessionPort)) {
        error = "could not listen on port " + std::to_string(kSessionPort) +
                ". Another session, or another program, may already be using it on this machine.";
        return false;
    }
    links.server = std::move(server);
    // Kept for BuildLocalReachList, which offers the adapters' addresses only when this is true.
    links.listening_on_network = plan.on_network;
    WriteInfoLog(ListenScopeLogLine(plan, kSessionPort));

    ResetSessionBookkeeping(session);
    session.local.session_id = session_id;
    session.local.sender_id = sender_id;
    session.local.password = password;
    // The same token the server was given above. The opening presence of the host's own seat
    // carries it.
    session.local.host_token = host_token;
    session.session_active = true;
    session.runs_session_server = true;
    links.hosting = true;
    links.joined_over_relay = false;
    links.joined_host.clear();
    links.joined_url.clear();
    links.link_down_reason.clear();
    links.session_title = name.empty() ? "Review " + session_id : name;
    const std::string fingerprint = links.server->CertificateFingerprint();
    // The first entry supplies the link that is stored and remembered. When the server listens on
    // this computer only, an empty address list is passed, which leaves the loopback entry.
    links.session_link = BuildReachList(plan.on_network ? ListLocalIPv4Addresses() : std::vector<std::string>{},
                                        kSessionPort, session_id, fingerprint)
                             .front()
                             .link;

    // The host's own seat checks its server like any guest does.
    const SessionAddress own =
        ParseSessionAddress(HostedSessionLink("127.0.0.1", kSessionPort, session_id, fingerprint));
    // The own link uses loopback whatever reach was chosen, and its address is built and parsed
    // like a guest's so that it carries the session id and the certificate fingerprint.
    std::string connect_error;
    links.client = ConnectNewClient(links, own, connect_error);
    if (!links.client) WriteWarningLog("[Session] the host's own link could not start: " + SanitizeUtf8(connect_error));
    // The seat is listed at once, not when the link opens, so the host has an entry even if its
    // own client failed to start. The last argument marks the host's seat, as host_seat does in
    // RefreshLocalParticipant.
    AddParticipantIfNew(session.participants, MakeLocalParticipant(session), true);
    RememberSession(session, links.session_title, links.session_link);
    WriteInfoLog("[Session] hosting " + session_id + " as " + session.local.name);
    return true;
}

// The address is checked before anything is left or changed, so a mistyped link or a refused
// invitation keeps the running session going. Past that point a failure leaves the player in no
// session. True says only that the client was started; RunSessionStep finds out later whether the
// link opened or was refused.
bool JoinSyncSession(SessionState& session, const std::string& address_text, const std::string& display_name,
                     const std::string& email, const std::string& password, const std::string& host_token,
                     std::string& error) {
    const SessionAddress address = ParseSessionAddress(address_text);
    if (!address.ok) {
        error = address.error;
        return false;
    }
    if (const std::string refusal = OldInvitationRefusal(address); !refusal.empty()) {
        WriteInfoLog("[Session] not joined: " + refusal);
        error = refusal;
        return false;
    }
    SessionLinks& links = CurrentSessionLinks();
    if (links.server || links.client || session.session_active) LeaveSyncSession(session);
    FreeFinishedSessionLinks();
    SetLocalIdentity(session, display_name, email);
    const std::string sender_id = MakeSenderId(session.local.name, SecureRandomBytes());
    if (sender_id.empty()) {
        error = kNoSecureToken;
        WriteErrorLog("[Session] not joined: " + kNoSecureToken + " (the system's random generator failed)");
        return false;
    }
    ResetSessionBookkeeping(session);
    session.local.password = password;
    session.local.host_token = host_token;
    session.local.sender_id = sender_id;
    // An address that names no session is filed under "Session". Two such joins share that id, so
    // the later one replaces the earlier one in the session list.
    session.local.session_id = address.session_id.empty() ? "Session" : address.session_id;
    std::string connect_error;
    links.client = ConnectNewClient(links, address, connect_error);
    if (!links.client) {
        error = "Could not connect to " + RedactSecrets(address.url) +
                (connect_error.empty() ? std::string() : ": " + SanitizeUtf8(connect_error));
        // session_active is still false here, so of the marks of a seat only the sender id and the
        // host token have to be taken back.
        session.local.sender_id.clear();
        session.local.host_token.clear();
        return false;
    }
    session.session_active = true;
    session.runs_session_server = false;
    links.hosting = false;
    links.joined_over_relay = IsRelaySessionUrl(address.url);
    // Reads runs_session_server, which is cleared a few lines above. A secure address that is not
    // a relay's leaves this false.
    session.secure_relay = links.joined_over_relay && IsSecureUrl(session.runs_session_server, address.url);
    links.joined_host = address.host;
    links.joined_url = address.url;
    links.session_link = SessionDisplayAddress(address, session.local.session_id);
    links.session_title = "Joined Session";
    links.link_down_reason.clear();
    // The entry is titled with the session id, because a guest learns the host's title only later,
    // from the session_name in the host's presence.
    RememberSession(session, session.local.session_id, links.session_link);
    WriteInfoLog("[Session] joining " + RedactSecrets(links.session_link) + " as " + session.local.name);
    return true;
}

// Can be called with nothing running: the retire helpers pass over null pointers, and the log line
// is written only for an active session. The goodbye has to come first, since it needs the
// connected client and the sender id that are given up further down. While connected, the call
// holds the main thread for about 50 ms.
void LeaveSyncSession(SessionState& session) {
    TheStreamCompanion().RequestStop("the session ended");
    session.host_session_name.clear();
    SessionLinks& links = CurrentSessionLinks();
    if (links.client && links.client->IsConnected()) {
        try {
            // The goodbye clears every flag, whatever the seat's real state was.
            Participant leaving = MakeLocalParticipant(session);
            leaving.is_synced = leaving.hand_raised = leaving.is_muted = false;
            // The last argument sets is_disconnecting, which makes the receiving seats drop this
            // one in ApplyDeparture instead of updating it.
            const json last = PresenceJson(session, leaving, 0.0, true);
            links.client->Send(JsonText(last));
            // The goodbye goes out before the close frame.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } catch (...) {
            // Best effort: the close says the rest.
        }
    }
    RetireClient(links);
    RetireServer(links);
    FreeFinishedSessionLinks();
    // Read before the flag is cleared below. Hosting and joining also call this for a leftover
    // client or server without an active session, and then nothing is logged.
    const bool was_active = session.session_active;
    links.hosting = false;
    links.listening_on_network = true;
    links.link_down_reason.clear();
    session.session_active = false;
    session.runs_session_server = false;
    session.participants.clear();
    session.missing_clips.clear();
    session.sync_locked = true;
    session.pilot = PilotTransportState{};
    session.pilot_view_held = false;
    session.opening_presence_sent = false;
    ForgetWaitingStrokes(session.strokes_waiting);  // their rows will not come now
    session.local.sender_id.clear();
    session.local.host_token.clear();
    if (was_active) WriteInfoLog("[Session] left the session");
}

// The words are compared exactly. One that is not listed is shown after SanitizeUtf8, as it can
// come from the other end of the link, and an empty one has its own sentence, so the result is
// never empty.
std::string SessionCloseSentence(const std::string& reason) {
    if (reason == "session")
        return "the host refused this link: it does not name this session. Paste the whole link the host sent "
               "(wss://host:9000/SESS-...?fp=...).";
    if (reason == "auth") return "the password is wrong or missing (reason: auth)";
    if (reason == "full") return "the session is full (reason: full)";
    if (reason == "busy") return "too many seats are joining at once; try again in a moment (reason: busy)";
    if (reason == "per_ip") return "too many seats from this computer's address (reason: per_ip)";
    if (reason == "duplicate") return "another seat already uses this seat's id (reason: duplicate)";
    if (reason == "auth_timeout") return "the seat did not introduce itself in time (reason: auth_timeout)";
    if (reason == "backlog") return "this seat fell too far behind the session (reason: backlog)";
    if (reason.empty()) return "the connection closed without a reason";
    return "the link closed: " + SanitizeUtf8(reason);
}

namespace {

// The maker and the test below share this prefix, so a stored error text can be recognised later
// without a separate flag.
constexpr std::string_view kSessionAuthFailure = "Could not authenticate with the session: ";

}  // namespace

std::string SessionAuthFailureText(const std::string& why) { return std::string(kSessionAuthFailure) + why; }

bool IsSessionAuthFailureText(const std::string& text) { return text.starts_with(kSessionAuthFailure); }

// "session ended" is the host's ordinary ending: the seat leaves and no error text is set. Every
// other reason, an empty one included, keeps the session active and records why the link is down;
// leaving is then up to the caller, as RunSessionStep does for a join that never opened.
bool HandleLinkClosed(SessionState& session, const std::string& reason) {
    WriteInfoLog(reason.empty() ? "[Session] connection closed"
                                : "[Session] connection closed: " + SanitizeUtf8(reason));
    if (reason == "session ended") {
        LeaveSyncSession(session);
        return true;
    }
    const std::string text = SessionAuthFailureText(SessionCloseSentence(reason));
    session.error_text = text;
    // The raw word is kept, not the sentence. "closed" stands in for an empty reason because an
    // empty link_down_reason is what a working link has.
    CurrentSessionLinks().link_down_reason = reason.empty() ? "closed" : reason;
    WriteWarningLog("[Session] " + text);
    return false;
}

// Gives a JSON null, not an empty object, when there is no server or it has stopped running.
json ListenStateJson() {
    const SessionLinks& links = CurrentSessionLinks();
    if (!links.server || !links.server->Running()) return nullptr;
    return {{"reach", links.listening_on_network ? "network" : "this_computer"},
            {"addresses", links.server->BoundAddresses()}};
}

// Goes by links.hosting, so a guest gets an empty array even though it knows a session link.
json SessionLinksJson(const SessionState& session) {
    if (!CurrentSessionLinks().hosting) return json::array();
    return ReachListJson(BuildLocalReachList(session.local.session_id));
}

// Reads the adapters anew on each call, which is why the panels go through CachedReachList.
// Without a server the list is built with an empty fingerprint.
std::vector<ReachEntry> BuildLocalReachList(const std::string& session_id) {
    const SessionLinks& links = CurrentSessionLinks();
    const std::string fingerprint = links.server ? links.server->CertificateFingerprint() : std::string();
    return BuildReachList(links.listening_on_network ? ListLocalIPv4Addresses() : std::vector<std::string>{},
                          kSessionPort, session_id, fingerprint);
}

std::string FirstReachLink(const std::string& session_id) {
    const std::vector<ReachEntry> reach = BuildLocalReachList(session_id);
    return reach.empty() ? std::string() : reach.front().link;
}

const std::vector<ReachEntry>& CachedReachList(const SessionState& session) {
    // One cache serves all callers for the whole run. The builder is handed over as a function so
    // that the slow reading happens only when the cache asks for it, and the returned list can
    // change with a later call.
    static ReachListCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    return cache.Get(session.runs_session_server, session.local.session_id, glfwGetTime(), BuildLocalReachList);
}

// Both groups are present even without a server, so a reader finds "refused" and "rewritten"
// either way. The keys inside them are the server's own words.
json ServerGuardJson() {
    const SessionLinks& links = CurrentSessionLinks();
    json guard{{"refused", json::object()}, {"rewritten", json::object()}};
    if (!links.server) return guard;
    for (const auto& [word, count] : links.server->RefusalCounts()) guard["refused"][word] = count;
    for (const auto& [word, count] : links.server->RewrittenCounts()) guard["rewritten"][word] = count;
    return guard;
}

// Gives the flag first and takes it from the others second, so an unknown target changes nothing
// and the old pilot keeps control. With A driving and B as target, B's flag is set, A's is
// cleared, and two presences go out, B's and then A's.
bool GiveControlTo(SessionState& session, const std::string& target, double timestamp) {
    std::vector<Participant*> changed;
    for (Participant& seat : session.participants)
        if (seat.sender_id == target && !seat.is_driver) {
            seat.is_driver = true;
            changed.push_back(&seat);
        }
    // Nothing changed for one of two reasons: the target already drives, which counts as success,
    // or no participant has that id, which gives false.
    if (changed.empty()) return FindParticipant(session.participants, target) != nullptr;
    for (Participant& seat : session.participants)
        if (seat.sender_id != target && seat.is_driver) {
            seat.is_driver = false;
            changed.push_back(&seat);
        }
    SyncClient* client = CurrentSessionClient();
    // The local flags have already changed, so the hand-over counts as done even when there is no
    // link to announce it on.
    if (client == nullptr || !client->IsConnected()) return true;
    for (const Participant* seat : changed) {
        try {
            // Written in the name of the changed seat: sender_id is that seat's, although the
            // host's client sends the text.
            const json presence = PresenceJson(session, *seat, timestamp);
            client->Send(JsonText(presence));
        } catch (const json::exception&) {
            // A name that cannot be written: that seat's notice is lost, the rest go out.
        }
    }
    WriteInfoLog("[Session] control given to " + SanitizeUtf8(target));
    return true;
}

std::string StoredSessionName(const SessionState& session, bool& hosts_locally) {
    hosts_locally = false;
    // RememberSession keeps one entry for an id, so the first match is enough.
    for (const SessionListEntry& entry : session.session_list)
        if (entry.session_id == session.local.session_id) {
            hosts_locally = session.runs_session_server;
            return entry.title;
        }
    return {};
}
