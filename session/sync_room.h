#pragma once
// The hosted session's gate: every text a seat sends passes CheckMessage,
// which authenticates a connection from its first presence, binds it to one
// sender id, knows the host and the driving seat, limits rates, and removes
// or corrects what a seat must not forge. Used only under the server's lock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/checked_build.h"

// Token buckets by text key.
class KeyedTokenBucket {
public:
    KeyedTokenBucket(double rate = 12000.0, double capacity = 16000.0) : rate_(rate), capacity_(capacity) {}
    bool TryTake(const std::string& key, uint64_t cost, double now);
    void Forget(const std::string& key) { entries_.erase(key); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        double tokens = 0.0;
        double last_refill = 0.0;
    };
    std::map<std::string, Entry> entries_;
    double rate_;
    double capacity_;
};

enum class GateAction : int32_t { Relay = 0, Drop = 1, Close = 2 };

struct GateVerdict {
    GateAction action = GateAction::Relay;
    std::string text;    // Relay: what to forward
    std::string reason;  // Drop and Close: the reason word
};

struct RoomLimits {
    uint64_t max_message_bytes = 1'048'576;
    double token_rate = 120.0;
    double token_burst = 300.0;
    int32_t max_seats = 32;
    double auth_timeout_s = 10.0 * CheckedBuildSlowdown();
    int32_t max_pending = 16;
    int32_t max_per_address = 8;
    // A connection that has sent nothing this long after it opened loses its
    // seat: a guest speaks within milliseconds of connecting. Both bounds
    // follow a checked build's pace, whose own seat is that much slower.
    double first_message_timeout_s = 3.0 * CheckedBuildSlowdown();
};

struct RoomPeer {
    double tokens = 0.0;
    double last_refill = 0.0;
    bool authenticated = false;
    double connected_at = 0.0;
    std::string address;
    std::string sender_id;
    std::string display_name;
    int32_t rate_drops = 0;
    bool spoke = false;         // it has sent a message
    bool said_goodbye = false;  // its own presence told the room it leaves
};

class SessionRoom {
public:
    SessionRoom(std::string password, std::string host_token, std::string session_id, RoomLimits limits = {});

    // Admission of a new connection: empty when admitted, else "busy" or
    // "per_ip". With every unauthenticated seat taken, the oldest connection
    // that has not said a word gives its seat up: its id goes to `gives_way`
    // (left alone when none does), for the server to close, and it is no
    // longer a peer of the room.
    std::string AdmitConnection(int32_t id, double now, const std::string& address, int32_t* gives_way = nullptr);
    // The connection closed: its peer goes; the driving seat falls back to the
    // host. A seat that dropped without its goodbye (a killed player, a cut
    // network) would stay in everyone's list: the answer is the departure
    // presence to send the others in its name, empty when none is owed.
    std::string RemoveConnection(int32_t id);
    // True when the connection is admitted, not authenticated and past the
    // time-out, or silent past the first message's time-out.
    bool AuthExpired(int32_t id, double now) const;
    bool Authenticated(int32_t id) const;

    GateVerdict CheckMessage(int32_t id, const std::string& text, double now);

    bool IsHost(int32_t id) const { return id != -1 && id == host_id_; }
    bool IsDriver(int32_t id) const { return id != -1 && id == driver_id_; }
    int32_t ConnectionOfSender(const std::string& sender_id) const;
    int32_t HostId() const { return host_id_; }
    int32_t DriverId() const { return driver_id_; }
    const RoomLimits& Limits() const { return limits_; }

    // Counts of refused messages by reason and of corrected keys.
    void CountRefusal(const std::string& reason) { ++refusals_[reason]; }
    const std::map<std::string, uint64_t>& Refusals() const { return refusals_; }
    const std::map<std::string, uint64_t>& Rewritten() const { return rewritten_; }

private:
    GateVerdict Authenticate(int32_t id, RoomPeer& peer, const nlohmann::json& message, double now);
    GateVerdict CheckPresence(int32_t id, RoomPeer& peer, const nlohmann::json& message, const std::string& sender);
    GateVerdict AcceptForRelay(const nlohmann::json& message, const std::string& text, bool is_host,
                               const std::optional<std::string>& display_name);
    void ForceIsHost(nlohmann::json& copy, bool truth);
    void SanitizeField(nlohmann::json& copy, const char* key, std::size_t most);

    std::string password_;
    std::string host_token_;
    std::string session_id_;
    RoomLimits limits_;
    std::map<int32_t, RoomPeer> peers_;
    int32_t host_id_ = -1;
    int32_t driver_id_ = -1;
    std::map<std::string, uint64_t> refusals_;
    std::map<std::string, uint64_t> rewritten_;
    KeyedTokenBucket voice_bucket_{12000.0, 16000.0};
};

// The received text without "password" and "host_token" (as it came when it
// has neither).
std::string RelayTextWithoutSecrets(const nlohmann::json& message, const std::string& text);
bool IsSmallMessageType(const std::string& type);
