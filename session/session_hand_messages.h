#pragma once
// The hand family of received session messages: the raised-hands list that
// every presence updates, and what a "hand_request" asks of this seat. Pure:
// the caller applies the outcome (lowering its own hand, giving control).
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

inline constexpr std::size_t kMostRaisedHands = 64;
inline constexpr const char* kHostSaidNotNow = "The host said not now";

// Sender ids whose hand is up, in the order the hands went up.
struct RaisedHands {
    std::vector<std::string> ids;
};

// What this seat knows when a hand message arrives.
struct HandContext {
    std::string local_sender_id;
    bool local_hand_raised = false;
    bool local_hosts = false;
    bool sender_drives = false;  // the request's sender is the session's driver
    bool target_is_participant = false;
};

struct HandOutcome {
    bool taken = false;
    bool lower_local_hand = false;  // "not now" from the host
    std::string give_control_to;    // the host gives control at the driver's request
};

// The "sender_id" and "target_id" a message names ("" when absent or not texts).
std::string HandMessageSender(const nlohmann::json& message);
std::string HandMessageTarget(const nlohmann::json& message);

// Taken for every "hand_request"; a "presence" updates `hands` and is passed on.
HandOutcome HandleHandMessage(const nlohmann::json& message, RaisedHands& hands, const HandContext& context);
