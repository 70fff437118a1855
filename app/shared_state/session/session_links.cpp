/*
 * Holds the process's one record of session links and answers from it whether this seat can send
 * to the room and whether its session goes through a relay. Sending passes through RoomClient,
 * which tests the link and the session flags again at each call, so a message after a dropped link
 * is refused instead of using a client looked up earlier. The relay answers combine the session's
 * flags with how the client was joined.
 */
#include "app/shared_state/session/session_links.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "app/shared_state/session/session_state.h"
#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "session/session_codes.h"
#include "foundation/url_helpers.h"
#include "session/sync_client.h"
#include "session/sync_server.h"

namespace {

// The environment is read once, on the first call; a later change of the variable has no effect in
// this process. An unset variable counts as not loopback.
bool RelayUrlIsLoopback() {
    static const bool loopback = [] {
        const char* variable = std::getenv("DOVRANE_RELAY_URL");
        if (variable == nullptr) return false;
        return IsLoopbackHost(UrlHostName(variable));
    }();
    return loopback;
}

}  // namespace

SessionLinks& CurrentSessionLinks() {
    // Never destroyed: at exit the retired links' threads may still be closing.
    static SessionLinks* const links = new SessionLinks;
    DOVRANE_MAIN_THREAD_STATIC(links);
    return *links;
}

SyncClient* CurrentSessionClient() { return CurrentSessionLinks().client.get(); }

SyncClient* RoomClient(const SessionState& session) {
    SyncClient* client = CurrentSessionClient();
    if (client == nullptr || !client->IsConnected() || !session.session_active || !session.opening_presence_sent)
        return nullptr;
    return client;
}

bool SendToRoom(const SessionState& session, const std::string& text) {
    SyncClient* client = RoomClient(session);
    if (client == nullptr) return false;
    try {
        client->Send(text);
        // True means the client took the text without throwing, not that a peer received it.
        return true;
    } catch (const std::exception& error) {
        WriteWarningLog(std::string("[Paint] a message was not sent: ") + error.what());
        return false;
    }
}

bool SessionOnLoopbackRelay(const SessionState& session) {
    const SessionLinks& links = CurrentSessionLinks();
    return session.session_active && RelayUrlIsLoopback() && !links.joined_over_relay &&
           links.joined_host == "127.0.0.1";
}

bool SessionThroughRelay(const SessionState& session) {
    // A seat that runs the session server gets false here even when `joined_over_relay` is set.
    if (!session.session_active || session.runs_session_server) return false;
    return CurrentSessionLinks().joined_over_relay || SessionOnLoopbackRelay(session);
}
