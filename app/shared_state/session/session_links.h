#pragma once
// The session links of this process: the session server and client, the
// retired ones still closing, how the client was joined, and whether the
// session goes through the relay. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SyncClient;
class SyncServer;
struct SessionState;

// Clients closed without waiting; freed once their threads have ended.
using RetiredSyncClients = std::vector<std::unique_ptr<SyncClient>>;

struct SessionLinks {
    std::unique_ptr<SyncClient> client;
    std::unique_ptr<SyncServer> server;
    RetiredSyncClients retired_clients;
    std::vector<std::unique_ptr<SyncServer>> retired_servers;
    uint64_t next_generation = 1;

    bool hosting = false;
    bool listening_on_network = true;
    bool joined_over_relay = false;
    std::string joined_host;
    std::string joined_url;
    std::string session_link;  // what guests paste
    std::string session_title;
    std::string link_down_reason;  // why the link is down while still in the session
};

// The one record of this process.
SessionLinks& CurrentSessionLinks();
// The client of the session, or null.
SyncClient* CurrentSessionClient();
// The client while this seat takes part in the room: connected, in a session,
// its opening presence sent; else null.
SyncClient* RoomClient(const SessionState& session);
// Sends one message's text to the room through RoomClient; false when it did
// not go (no room, or the link refused it).
bool SendToRoom(const SessionState& session, const std::string& text);

// The relay address of the environment is on this computer, the joined
// address is plain ws and its host is exactly 127.0.0.1: a test relay that
// counts as a relay session.
bool SessionOnLoopbackRelay(const SessionState& session);
// In a session that goes through the relay (or the loopback test relay) and
// that this player does not serve on the local network.
bool SessionThroughRelay(const SessionState& session);
