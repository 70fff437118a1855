/*
 * Reads received messages defensively and turns them into changes of the raised-hands list or into
 * an outcome for the caller. Members that are absent or of the wrong type count as false or empty,
 * so a malformed message does nothing.
 */
#include "session/session_hand_messages.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "session/session_text_rules.h"

namespace {

bool FlagSet(const nlohmann::json& message, const char* key) {
    const auto found = message.find(key);
    return found != message.end() && found->is_boolean() && found->get<bool>();
}

std::string TextMember(const nlohmann::json& message, const char* key) {
    if (!message.is_object()) return {};
    const auto found = message.find(key);
    return found != message.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void NoteHand(const nlohmann::json& presence, RaisedHands& hands) {
    const std::string sender = TextMember(presence, "sender_id");
    if (sender.empty()) return;
    // A driver or a leaving participant counts as hand down, so such a presence also removes an
    // earlier entry.
    const bool up =
        FlagSet(presence, "hand_raised") && !FlagSet(presence, "is_driver") && !FlagSet(presence, "is_disconnecting");
    const auto listed = std::find(hands.ids.begin(), hands.ids.end(), sender);
    // A sender already listed keeps its place when its presence repeats. With 64 hands up a new
    // one is ignored, and gets in only through a later presence once there is room.
    if (listed != hands.ids.end()) {
        if (!up) hands.ids.erase(listed);
    } else if (up && hands.ids.size() < kMostRaisedHands) {
        hands.ids.push_back(sender);
    }
}

}  // namespace

std::string HandMessageSender(const nlohmann::json& message) { return TextMember(message, "sender_id"); }
std::string HandMessageTarget(const nlohmann::json& message) { return TextMember(message, "target_id"); }

HandOutcome HandleHandMessage(const nlohmann::json& message, RaisedHands& hands, const HandContext& context) {
    HandOutcome outcome;
    const std::string type = TextMember(message, "type");
    if (type == "presence") {
        NoteHand(message, hands);
        return outcome;
    }
    if (type != "hand_request") return outcome;
    // Set before the checks below, so a malformed or echoed request is still consumed.
    outcome.taken = true;
    std::string target;
    const HandRequestKind kind = ReadHandRequest(message, &target);
    // The seat's own request coming back changes nothing.
    if (kind == HandRequestKind::None || HandMessageSender(message) == context.local_sender_id) return outcome;
    if (kind == HandRequestKind::LowerHand)
        outcome.lower_local_hand = target == context.local_sender_id && context.local_hand_raised;
    else if (context.local_hosts && context.sender_drives && context.target_is_participant)
        outcome.give_control_to = target;
    return outcome;
}
