/*
 * Sorts session messages for the distribution engine. HandleDistribMessage checks the shape,
 * empties the peer table when the session id changes, then either uses up an engine message or
 * lets the engine hear a presence or relay_info and hands it back with false. The peer table
 * stands between presences and the engine, so a named peer that repeats itself unchanged is not
 * reported again. The engine only keeps counts and the relay's last clock and feature, which
 * StatusJson reports.
 */
#include "session/distrib_messages.h"

#include <algorithm>

#include "foundation/text.h"
#include "platform/main_thread.h"

namespace {

constexpr const char* kEngineTypes[] = {"distrib_hello", "distrib_state",  "distrib_key",
                                        "p2p_signal",    "distrib_revoke", "distrib_revocations"};

// The member as a text; "" when absent. A member of another kind throws, which
// ends the handling of the whole message.
std::string StrictText(const nlohmann::json& message, const char* key) {
    const auto found = message.find(key);
    return found == message.end() ? std::string() : found->get<std::string>();
}

// Absent reads as false; a member that is not a boolean throws, as in StrictText.
bool StrictFlag(const nlohmann::json& message, const char* key) {
    const auto found = message.find(key);
    return found != message.end() && found->get<bool>();
}

// server_time is divided by 1000 and cut to a whole number, so 5999 is kept as 5. Without a
// numeric time the whole message is ignored, features included; with one, a missing feature list
// sets revocations back to false.
void HearRelayInfo(const nlohmann::json& message, DistribEngine& engine) {
    const auto time = message.find("server_time");
    if (time == message.end() || !time->is_number()) return;
    const auto features = message.find("features");
    bool revocations = false;
    if (features != message.end() && features->is_array())
        for (const nlohmann::json& feature : *features)
            revocations = revocations || (feature.is_string() && feature.get<std::string>() == "distrib_revocations");
    engine.OnRelayInfo(static_cast<int64_t>(time->get<double>() / 1000.0), revocations);
}

// Room for one more peer: a seat that left the session goes first, else the oldest.
void MakeRoom(DistribPeerTable& table, const DistribContext& context) {
    if (table.peers.size() < kMostDistribPeers) return;
    auto victim = table.peers.end();
    bool victim_absent = false;
    // With A (since 1, present), B (since 5, absent) and C (since 3, absent), A is picked first, B
    // replaces it for being absent, and C replaces B for being older.
    for (auto at = table.peers.begin(); at != table.peers.end(); ++at) {
        const bool absent =
            std::find(context.present_ids.begin(), context.present_ids.end(), at->first) == context.present_ids.end();
        if (victim == table.peers.end() || (absent && !victim_absent) ||
            (absent == victim_absent && at->second.since < victim->second.since)) {
            victim = at;
            victim_absent = absent;
        }
    }
    table.peers.erase(victim);
}

void HearPresence(const nlohmann::json& message, DistribPeerTable& table, DistribEngine& engine,
                  const DistribContext& context) {
    // The strict reads come before any change below, so a member of the wrong kind throws with no
    // peer half updated. is_host is read leniently: another kind counts as false.
    const std::string sender = StrictText(message, "sender_id");
    const bool leaving = StrictFlag(message, "is_disconnecting");
    const auto host_member = message.find("is_host");
    const bool host = host_member != message.end() && host_member->is_boolean() && host_member->get<bool>();
    const std::string name = StrictText(message, "name");
    if (sender.empty() || sender == context.local_sender_id) return;
    const auto known = table.peers.find(sender);
    if (leaving) {
        if (known == table.peers.end()) return;
        // Copied because the erase destroys the entry, while the engine still needs its name and
        // role.
        const DistribPeerTable::Peer gone = known->second;
        table.peers.erase(known);
        engine.OnPresence(sender, gone.name, gone.host, true);
        return;
    }
    if (known != table.peers.end() && known->second.name == name && known->second.host == host && !name.empty()) return;
    if (known == table.peers.end()) MakeRoom(table, context);
    DistribPeerTable::Peer& peer = table.peers[sender];
    // known still holds the end iterator from before the insert, which a std::map keeps valid, so
    // it tells a new peer from a changed one. A changed peer keeps its since, and with it its age
    // in MakeRoom.
    if (known == table.peers.end()) peer.since = ++table.next;
    peer.name = name;
    peer.host = host;
    engine.OnPresence(sender, name, host, false);
}

}  // namespace

void DistribEngine::OnRelayMessage(const nlohmann::json& message) { ++received_[message.value("type", std::string())]; }

void DistribEngine::OnRelayInfo(int64_t server_time_s, bool revocation_lists) {
    relay_time_s_ = server_time_s;
    relay_heard_ = true;
    revocation_lists_ = revocation_lists;
}

void DistribEngine::OnPresence(const std::string&, const std::string&, bool, bool leaving) {
    ++(leaving ? departures_ : arrivals_);
}

nlohmann::json DistribEngine::StatusJson() const {
    return {{"received", received_},
            {"relay_time_s", relay_heard_ ? nlohmann::json(relay_time_s_) : nlohmann::json(nullptr)},
            {"revocation_lists", revocation_lists_},
            {"presences", {{"arrived", arrivals_}, {"left", departures_}}},
            {"sends", 0},
            {"status", kShotSendingUnavailable}};
}

DistribEngine& DistribEngineNow() {
    static DistribEngine engine;
    DOVRANE_MAIN_THREAD_STATIC(engine);
    return engine;
}

bool IsDistribMessageType(const std::string& type) {
    return std::find(std::begin(kEngineTypes), std::end(kEngineTypes), type) != std::end(kEngineTypes);
}

bool HandleDistribMessage(const nlohmann::json& message, DistribPeerTable& table, DistribEngine& engine,
                          const DistribContext& context) {
    if (!message.is_object()) return false;
    const auto type_member = message.find("type");
    if (type_member == message.end() || !type_member->is_string()) return false;
    const std::string& type = type_member->get_ref<const std::string&>();
    // Peers of another session must not hide arrivals in this one, so this runs before the type is
    // looked at. next is not reset; since values only need to grow.
    if (table.session_id != context.session_id) {
        table.peers.clear();
        table.session_id = context.session_id;
    }
    if (IsDistribMessageType(type)) {
        // Outside a secure relay session the message is still used up, but the engine does not
        // hear it.
        if (context.secure_relay) engine.OnRelayMessage(message);
        return true;
    }
    if (!context.secure_relay) return false;
    if (type == "relay_info") HearRelayInfo(message, engine);
    else if (type == "presence")
        HearPresence(message, table, engine, context);
    return false;
}
