/*
 * Holds one shared rule record, builds the host's message about it and checks such a message on
 * arrival. ReadPaintRuleMessage only fills its outputs; storing them through Set, and the sender
 * in `author`, is left to the caller. The session id ties this together: a rule recorded for one
 * id counts as no rule for another.
 */
#include "session/paint_rule.h"

#include <nlohmann/json.hpp>

#include "foundation/json_text.h"
#include "foundation/text.h"
#include "platform/main_thread.h"

using nlohmann::json;

bool PaintRule::Set(const std::string& session, bool only_the_pilot) {
    // Worked out before the fields are overwritten. With no rule yet, or one for another session,
    // this is false, so a first Set with true returns true and a first Set with false returns
    // false.
    const bool was = known && !session.empty() && session == session_id && driver_only;
    // Setting the rule again for the same session keeps the accepted sender.
    if (session != session_id) author.clear();
    session_id = session;
    driver_only = only_the_pilot;
    known = true;
    return was != only_the_pilot;  // a new session's rule counts as "everyone draws" before
}

bool PaintRule::InForce(bool session_active, const std::string& current_session_id) const {
    // An empty current id is refused first, as it would equal the empty session_id of a fresh
    // record.
    return session_active && known && !current_session_id.empty() && current_session_id == session_id;
}

PaintRule& SessionPaintRule() {
    static PaintRule rule;
    DOVRANE_MAIN_THREAD_STATIC(rule);
    return rule;
}

std::string MakePaintRuleMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                 bool driver_only) {
    const json message = {{"type", "paint_rule"},
                          {"session_id", SanitizeUtf8(session_id)},
                          {"sender_id", SanitizeUtf8(sender_id)},
                          {"timestamp", timestamp},
                          {"is_host", true},
                          {"rule_version", 1},
                          {"driver_only", driver_only}};
    std::string text = JsonText(message);
    // The limit is on the whole text: 511 bytes are returned, 512 give an empty string rather than
    // a cut message.
    return text.size() < 512 ? text : std::string();
}

bool IsPaintRuleMessage(const json& message) {
    if (!message.is_object()) return false;
    auto type = message.find("type");
    return type != message.end() && type->is_string() && *type == "paint_rule";
}

std::string PaintRuleSenderFor(const PaintRule& rule, const std::string& session_id) {
    return rule.known && !session_id.empty() && rule.session_id == session_id ? rule.author : std::string();
}

bool ReadPaintRuleMessage(const json& message, bool& driver_only, std::string* error, std::string* sender_id) {
    auto fail = [error](const char* word) {
        if (error != nullptr) *error = word;
        return false;
    };
    // All the refusals come before the first write to an output, so a refused message leaves
    // `driver_only` and `sender_id` as they were.
    if (!message.is_object()) return fail("json");
    if (!IsPaintRuleMessage(message)) return fail("type");
    auto host = message.find("is_host");
    if (host == message.end() || !host->is_boolean() || !host->get<bool>()) return fail("not_host");
    auto sender = message.find("sender_id");
    if (sender == message.end() || !sender->is_string() || sender->get_ref<const std::string&>().empty() ||
        sender->get_ref<const std::string&>().size() > 256)
        return fail("sender_id");
    auto rule = message.find("driver_only");
    driver_only = rule != message.end() && rule->is_boolean() && rule->get<bool>();
    if (sender_id != nullptr) *sender_id = sender->get<std::string>();
    return true;
}
