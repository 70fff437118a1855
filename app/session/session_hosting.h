#pragma once
// Hosting, joining and leaving a review session: the session server and the
// session client of this player, the retired ones still closing, and what
// the session record keeps of the link. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/shared_state/session/session_links.h"
#include "session/session_reach.h"

struct SessionState;

// Hosts a session on port 9000 and joins it as its first seat, host and
// pilot. A server still running leaves its session first. False with a
// sentence in `error`.
bool HostSyncSession(SessionState& session, const std::string& name, const std::string& display_name,
                     const std::string& email, const std::string& password, SessionReach reach, std::string& error);

// Joins by address; true when the connection was started.
bool JoinSyncSession(SessionState& session, const std::string& address, const std::string& display_name,
                     const std::string& email, const std::string& password, const std::string& host_token,
                     std::string& error);

// Says goodbye, closes the client and the server without waiting and puts
// the session record back to not being in a session.
void LeaveSyncSession(SessionState& session);

// Frees retired clients and servers whose threads have ended.
void FreeFinishedSessionLinks();

// At shutdown, after the session is left: lets go of every retired client
// and server without stopping, joining or freeing it. A closing link's thread
// may still run, and the process ends right after.
void AbandonRetiredSyncClients();

// The link closed: logs it, reports every refusal with a sentence, and leaves
// when the host ended the session. True when it left.
bool HandleLinkClosed(SessionState& session, const std::string& reason);

// The sentence shown for a close word of the session server.
std::string SessionCloseSentence(const std::string& reason);

// "Could not authenticate with the session: " and why: the one text for a
// seat the session would not take in.
std::string SessionAuthFailureText(const std::string& why);
// True for a text SessionAuthFailureText made.
bool IsSessionAuthFailureText(const std::string& text);

// "links" and "listen" of the automation answers.
nlohmann::json SessionLinksJson(const SessionState& session);
// This computer's reach list on the session port: the adapters' addresses
// while listening on the network, else the loopback entry alone.
std::vector<ReachEntry> BuildLocalReachList(const std::string& session_id);
// The link of that list's first entry; empty when it has none.
std::string FirstReachLink(const std::string& session_id);
// The reach list the session panels show this frame: reading the adapters
// is slow, so it is rebuilt when hosting starts, every 5 s and when the
// session id changes; empty while this seat hosts no local session.
const std::vector<ReachEntry>& CachedReachList(const SessionState& session);

// The title the session list keeps for the current session, and in
// `hosts_locally` whether this player serves it; empty and false when the
// session is not listed.
std::string StoredSessionName(const SessionState& session, bool& hosts_locally);
nlohmann::json ListenStateJson();
nlohmann::json ServerGuardJson();

// The host hands the pilot's seat to `target`: the participants' driver
// flags change and one presence goes out for each changed seat. False when
// no participant has that id.
bool GiveControlTo(SessionState& session, const std::string& target, double timestamp);
