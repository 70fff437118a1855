#pragma once
// The package distribution engine's side of the session: its own message
// types ride in the session and are used up here; the seats' presences and
// the relay's "relay_info" are shown to it and passed on. Only a secure relay
// session (wss/https, served by someone else) lets the engine hear anything.
// The engine of this build keeps what it heard (peers, the relay's clock and
// features, counts per message type) and sends nothing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

inline constexpr std::size_t kMostDistribPeers = 64;
// The engine's status while it sends nothing.
inline constexpr const char* kShotSendingUnavailable = "Sending shots to guests is not available in this build";

class DistribEngine {
public:
    void OnRelayMessage(const nlohmann::json& message);
    void OnRelayInfo(int64_t server_time_s, bool revocation_lists);
    void OnPresence(const std::string& sender_id, const std::string& name, bool host, bool leaving);
    nlohmann::json StatusJson() const;

private:
    std::map<std::string, uint64_t> received_;
    int64_t relay_time_s_ = 0;
    bool relay_heard_ = false;
    bool revocation_lists_ = false;
    uint64_t arrivals_ = 0, departures_ = 0;
};

// The player's one engine, made on first use (main thread).
DistribEngine& DistribEngineNow();

// What the dispatch knows of the session when a message arrives.
struct DistribContext {
    bool secure_relay = false;
    std::string session_id;
    std::string local_sender_id;
    std::vector<std::string> present_ids;  // the seats of the session now
};

// The seats the engine was told about, bounded: a new session id empties it,
// and past 64 a seat no longer in the session goes first, else the oldest.
struct DistribPeerTable {
    struct Peer {
        std::string name;
        bool host = false;
        uint64_t since = 0;
    };
    std::string session_id;
    std::map<std::string, Peer> peers;
    uint64_t next = 0;
};

bool IsDistribMessageType(const std::string& type);
// Taken for the engine's six message types (heard only in a secure relay
// session); presences and "relay_info" reach the engine and are not taken.
bool HandleDistribMessage(const nlohmann::json& message, DistribPeerTable& table, DistribEngine& engine,
                          const DistribContext& context);
