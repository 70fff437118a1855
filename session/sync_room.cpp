/*
 * Decides which connections may join a session and what becomes of each message they send.
 * AdmitConnection enters a connection, its first message must be a presence that passes
 * Authenticate to make it a seat, and RemoveConnection takes it out. CheckMessage tests size,
 * rate, login, session and sender, then the rules of the message's type, and answers relay, drop
 * or close. These steps share the peer table, with host_id_ and driver_id_ naming the seats in
 * charge, or -1 for none. Each `now` must come from the same clock.
 */
#include "session/sync_room.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "session/session_text_rules.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

constexpr std::size_t kSmallMessageBytes = 65'536;
constexpr int32_t kFloodDrops = 600;

GateVerdict Refuse(GateAction action, const char* reason) { return {action, {}, reason}; }

std::string Compact(const json& value) { return JsonText(value); }

std::string StringOr(const json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool MessageSessionIdMatches(const json& message, const std::string& session_id) {
    const auto it = message.find("session_id");
    return it != message.end() && it->is_string() && ConstantTimeEquals(it->get_ref<const std::string&>(), session_id);
}

bool IsDriverOnlyType(const std::string& type) {
    return type == "transport" || type == "seek" || type == "navigation" || type == "playlist_sync" ||
           type == "paint_settings" || type == "annotation_sync" || type == "viewport";
}

}  // namespace

// A key starts with a full bucket, which time refills up to capacity_. With a capacity of 100 and
// a rate of 10, taking 80 leaves 20; three seconds later it holds 50, so a cost of 60 is refused
// and takes nothing. A cost above capacity_ can never pass.
bool KeyedTokenBucket::TryTake(const std::string& key, uint64_t cost, double now) {
    auto [it, made] = entries_.try_emplace(key, Entry{capacity_, now});
    Entry& entry = it->second;
    if (now > entry.last_refill) {
        entry.tokens = std::min(capacity_, entry.tokens + (now - entry.last_refill) * rate_);
        entry.last_refill = now;
    }
    if (static_cast<double>(cost) > entry.tokens) return false;
    entry.tokens -= static_cast<double>(cost);
    return true;
}

bool IsSmallMessageType(const std::string& type) {
    return type == "presence" || type == "chat_message" || type == "chat_reaction" || type == "chat_audio" ||
           type == "laser_pointer" || type == "transport" || type == "seek" || type == "paint_settings";
}

// Only top-level keys are removed. A text without them is passed on as it came, which saves
// writing the JSON out again.
std::string RelayTextWithoutSecrets(const json& message, const std::string& text) {
    if (!message.contains("password") && !message.contains("host_token")) return text;
    json copy = message;
    copy.erase("password");
    copy.erase("host_token");
    return Compact(copy);
}

SessionRoom::SessionRoom(std::string password, std::string host_token, std::string session_id, RoomLimits limits)
    : password_(std::move(password)),
      host_token_(std::move(host_token)),
      session_id_(std::move(session_id)),
      limits_(limits) {}

// One pass counts the connections not yet logged in and those from the same address, and finds the
// one silent longest. An empty address is exempt from the per-address limit. An empty result means
// admitted.
std::string SessionRoom::AdmitConnection(int32_t id, double now, const std::string& address, int32_t* gives_way) {
    int32_t pending = 0;
    int32_t same = 0;
    std::map<int32_t, RoomPeer>::iterator oldest_silent = peers_.end();
    for (auto it = peers_.begin(); it != peers_.end(); ++it) {
        const RoomPeer& peer = it->second;
        if (!peer.authenticated) ++pending;
        if (!address.empty() && peer.address == address) ++same;
        if (!peer.authenticated && !peer.spoke &&
            (oldest_silent == peers_.end() || peer.connected_at < oldest_silent->second.connected_at))
            oldest_silent = it;
    }
    const bool full = pending >= limits_.max_pending;
    if (full && oldest_silent == peers_.end()) return "busy";
    // Tested before anyone is displaced, so a newcomer over its address limit costs no other
    // connection its place.
    if (same >= limits_.max_per_address) return "per_ip";
    if (full) {
        // Silent connections cannot keep a guest out: the one silent longest goes.
        if (gives_way) *gives_way = oldest_silent->first;
        // `gives_way` is written before this because the removal invalidates the iterator. The
        // returned text can be ignored: it is empty for a connection that never logged in.
        RemoveConnection(oldest_silent->first);
    }
    RoomPeer peer;
    peer.tokens = limits_.token_burst;
    peer.last_refill = now;
    peer.connected_at = now;
    peer.address = address;
    peers_[id] = peer;
    return {};
}

std::string SessionRoom::RemoveConnection(int32_t id) {
    std::string departure;
    const auto it = peers_.find(id);
    if (it != peers_.end()) {
        const RoomPeer& peer = it->second;
        if (peer.authenticated) voice_bucket_.Forget(peer.sender_id);
        if (peer.authenticated && !peer.said_goodbye)
            departure = Compact(json{{"type", "presence"},
                                     {"session_id", session_id_},
                                     {"sender_id", peer.sender_id},
                                     {"name", peer.display_name},
                                     {"is_disconnecting", true}});
        peers_.erase(it);
    }
    // The host is cleared first so that the fallback below sees it: a host who was also driving
    // leaves driver_id_ at -1, not at the id just removed. When a driving guest leaves, control
    // returns to the host; when the host leaves while a guest drives, the guest keeps it.
    if (id == host_id_) host_id_ = -1;
    if (id == driver_id_) driver_id_ = host_id_;
    return departure;
}

bool SessionRoom::AuthExpired(int32_t id, double now) const {
    const auto it = peers_.find(id);
    if (it == peers_.end() || it->second.authenticated) return false;
    const double waited = now - it->second.connected_at;
    // Both limits run from the moment of connecting. Once a peer has spoken, only auth_timeout_s
    // applies to it.
    return waited > limits_.auth_timeout_s || (!it->second.spoke && waited > limits_.first_message_timeout_s);
}

bool SessionRoom::Authenticated(int32_t id) const {
    const auto it = peers_.find(id);
    return it != peers_.end() && it->second.authenticated;
}

// Authenticate refuses an id that already has a seat, so at most one connection can match.
int32_t SessionRoom::ConnectionOfSender(const std::string& sender_id) const {
    if (sender_id.empty()) return -1;
    for (const auto& [id, peer] : peers_)
        if (peer.authenticated && peer.sender_id == sender_id) return id;
    return -1;
}

// Seat count and duplicate ids are tested after the session id and password, so the answers "full"
// and "duplicate" go only to peers that know both. `peer` is changed after the last refusal.
// Success is a verdict with an empty reason, which CheckMessage takes as leave to go on.
GateVerdict SessionRoom::Authenticate(int32_t id, RoomPeer& peer, const json& message, double now) {
    if (now - peer.connected_at > limits_.auth_timeout_s) return Refuse(GateAction::Close, "auth_timeout");
    if (!message.is_object() || StringOr(message, "type") != "presence") return Refuse(GateAction::Close, "auth");
    if (!session_id_.empty() && !MessageSessionIdMatches(message, session_id_))
        return Refuse(GateAction::Close, "session");
    if (!password_.empty() && !ConstantTimeEquals(StringOr(message, "password"), password_))
        return Refuse(GateAction::Close, "auth");
    const std::string sender = StringOr(message, "sender_id");
    if (sender.empty()) return Refuse(GateAction::Close, "sender_id");
    const auto authenticated =
        std::count_if(peers_.begin(), peers_.end(), [](const auto& p) { return p.second.authenticated; });
    // This peer is not counted yet: with 8 seats and 7 taken, 8 < 8 is false and it gets in; the
    // next one is refused.
    if (limits_.max_seats < authenticated + 1) return Refuse(GateAction::Close, "full");
    if (ConnectionOfSender(sender) != -1) return Refuse(GateAction::Close, "duplicate");
    peer.authenticated = true;
    peer.sender_id = sender;
    // A wrong or missing host token is no refusal: the peer becomes an ordinary seat. While there
    // is a host, a second holder of the token does not take the role over.
    if (!host_token_.empty() && host_id_ == -1 && ConstantTimeEquals(StringOr(message, "host_token"), host_token_)) {
        host_id_ = id;
        driver_id_ = id;
    }
    return {};
}

GateVerdict SessionRoom::CheckMessage(int32_t id, const std::string& text, double now) {
    const auto found = peers_.find(id);
    if (found == peers_.end()) return Refuse(GateAction::Close, "unknown");
    RoomPeer& peer = found->second;
    // Set before any test, so even a text that is then dropped ends the peer's standing as silent
    // in AdmitConnection.
    peer.spoke = true;
    if (text.size() > limits_.max_message_bytes) return Refuse(GateAction::Close, "oversize");
    peer.tokens =
        std::min(limits_.token_burst, peer.tokens + std::max(0.0, now - peer.last_refill) * limits_.token_rate);
    peer.last_refill = now;
    if (peer.tokens < 1.0) {
        // A message that gets a token resets the count, so only drops in a row add up; the 601st
        // closes the connection.
        if (++peer.rate_drops > kFloodDrops) return Refuse(GateAction::Close, "flood");
        return Refuse(GateAction::Drop, "rate");
    }
    peer.tokens -= 1.0;
    peer.rate_drops = 0;

    // Parsing does not throw: ill-formed text gives a discarded value, which is not an object and
    // fails the tests that follow.
    const json message = json::parse(text, nullptr, false);
    if (!peer.authenticated) {
        // After a successful login the same presence runs on through the checks below, so it is
        // cleaned and relayed like a later one.
        GateVerdict refused = Authenticate(id, peer, message, now);
        if (!refused.reason.empty()) return refused;
    }
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string())
        return Refuse(GateAction::Drop, "json");
    if (!session_id_.empty() && !MessageSessionIdMatches(message, session_id_))
        return Refuse(GateAction::Drop, "session");
    const std::string type = message["type"].get<std::string>();
    const std::string sender = StringOr(message, "sender_id");
    // Presence is exempt because CheckPresence lets the host speak for other seats.
    if (type != "presence" && sender != peer.sender_id) return Refuse(GateAction::Drop, "spoof");
    if (IsSmallMessageType(type) && text.size() > kSmallMessageBytes) return Refuse(GateAction::Drop, "size");
    if (type == "chat_audio") {
        const std::string hex = StringOr(message, "audio_data_hex");
        // The cost is in decoded bytes, two hex digits each: 3,200 digits cost 1,600.
        if (!voice_bucket_.TryTake(peer.sender_id, hex.size() / 2, now)) return Refuse(GateAction::Drop, "voice_rate");
    } else if (IsDriverOnlyType(type)) {
        if (!IsDriver(id)) return Refuse(GateAction::Drop, "not_driver");
        if (type == "navigation" && !NavigationStartFrameValid(message)) return Refuse(GateAction::Drop, "start_frame");
        return AcceptForRelay(message, text, id == host_id_, std::nullopt);
    } else if (type == "hand_request") {
        const HandRequestKind kind = ReadHandRequest(message);
        if (kind == HandRequestKind::None) return Refuse(GateAction::Drop, "json");
        // The host or the driver may lower a hand, but only a driver who is not the host may give
        // control this way; the host moves it by presence. The request is just relayed: driver_id_
        // does not change here.
        const bool allowed =
            kind == HandRequestKind::LowerHand ? (IsHost(id) || IsDriver(id)) : (IsDriver(id) && !IsHost(id));
        if (!allowed) return Refuse(GateAction::Drop, "not_driver");
        return AcceptForRelay(message, text, IsHost(id), std::nullopt);
    } else if (type == "presence") {
        return CheckPresence(id, peer, message, sender);
    }
    std::optional<std::string> display;
    if (type == "chat_message") display = peer.display_name;
    return AcceptForRelay(message, text, IsHost(id), display);
}

GateVerdict SessionRoom::CheckPresence(int32_t id, RoomPeer& peer, const json& message, const std::string& sender) {
    if (sender != peer.sender_id && !IsHost(id)) return Refuse(GateAction::Drop, "spoof");
    const auto driver_flag = message.find("is_driver");
    // The host hands over control by sending a presence with the new driver's sender_id and
    // is_driver true; an id without a seat changes nothing. This must come before is_driver is
    // overwritten below, so that the relayed flag shows the new state.
    if (driver_flag != message.end() && driver_flag->is_boolean() && driver_flag->get<bool>() && IsHost(id)) {
        if (const int32_t target = ConnectionOfSender(sender); target != -1) driver_id_ = target;
    }
    json copy = message;
    const auto driver = peers_.find(driver_id_);
    copy["is_driver"] =
        driver_id_ != -1 && driver != peers_.end() && driver->second.sender_id == sender && !sender.empty();
    copy.erase("password");
    copy.erase("host_token");
    if (copy.contains("is_host")) {
        const int32_t seat = ConnectionOfSender(sender);
        ForceIsHost(copy, seat != -1 && seat == host_id_);
    }
    SanitizeField(copy, "name", 64);
    SanitizeField(copy, "initials", 4);
    SanitizeField(copy, "email", 254);
    // Done after the cleaning, so the name later forced onto this seat's chat messages is the
    // cleaned one. A presence the host sends for another seat renames neither.
    if (const auto name = copy.find("name"); sender == peer.sender_id && name != copy.end() && name->is_string())
        peer.display_name = name->get<std::string>();
    const auto leaving = copy.find("is_disconnecting");
    if (sender == peer.sender_id && leaving != copy.end() && leaving->is_boolean() && leaving->get<bool>())
        peer.said_goodbye = true;
    return {GateAction::Relay, Compact(copy), {}};
}

// The message is rewritten only when a claim in it is wrong. An absent is_host stays absent; one
// that is not a boolean counts as wrong. A seat without a display name keeps the name its message
// gives, once cleaned.
GateVerdict SessionRoom::AcceptForRelay(const json& message, const std::string& text, bool is_host,
                                        const std::optional<std::string>& display_name) {
    const auto flag = message.find("is_host");
    const bool host_wrong = flag != message.end() && (!flag->is_boolean() || flag->get<bool>() != is_host);
    std::string expected;
    bool name_wrong = false;
    const auto name = message.find("sender_name");
    if (display_name && name != message.end() && name->is_string()) {
        expected =
            !display_name->empty() ? *display_name : SanitiseDisplayText(name->get_ref<const std::string&>(), 64);
        name_wrong = name->get_ref<const std::string&>() != expected;
    }
    if (!host_wrong && !name_wrong) return {GateAction::Relay, RelayTextWithoutSecrets(message, text), {}};
    json copy = message;
    copy.erase("password");
    copy.erase("host_token");
    if (host_wrong) ForceIsHost(copy, is_host);
    if (name_wrong) {
        ++rewritten_["sender_name"];
        copy["sender_name"] = expected;
    }
    return {GateAction::Relay, Compact(copy), {}};
}

// The flag is set in either case, but the rewrite is counted only when it was missing, not a
// boolean or untrue.
void SessionRoom::ForceIsHost(json& copy, bool truth) {
    const auto flag = copy.find("is_host");
    if (flag == copy.end() || !flag->is_boolean() || flag->get<bool>() != truth) ++rewritten_["is_host"];
    copy["is_host"] = truth;
}

void SessionRoom::SanitizeField(json& copy, const char* key, std::size_t most) {
    const auto it = copy.find(key);
    if (it == copy.end() || !it->is_string()) return;
    std::string cleaned = SanitiseDisplayText(it->get_ref<const std::string&>(), most);
    // Leaving here keeps text that was already clean out of the rewrite count.
    if (cleaned == it->get_ref<const std::string&>()) return;
    ++rewritten_[key];
    *it = std::move(cleaned);
}
