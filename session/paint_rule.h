#pragma once
// The session's paint rule: whether only the pilot draws. Every seat keeps
// one record; the host sets it and sends it as "paint_rule". A rule belongs to
// one session id and is never applied to another session.
#include <string>

#include <nlohmann/json_fwd.hpp>

struct PaintRule {
    std::string session_id;
    std::string author;  // sender id of the host whose rule was accepted; empty on the host
    bool driver_only = false;
    bool known = false;

    // True when the rule changed.
    bool Set(const std::string& session, bool only_the_pilot);
    // Whether this rule is in force for the session with this id.
    bool InForce(bool session_active, const std::string& current_session_id) const;
};
PaintRule& SessionPaintRule();

// True for an object whose "type" is the text "paint_rule".
bool IsPaintRuleMessage(const nlohmann::json& message);
// The sender whose rule stands for this non-empty session id; else empty.
std::string PaintRuleSenderFor(const PaintRule& rule, const std::string& session_id);

// The message text; empty when it would be 512 bytes or longer.
std::string MakePaintRuleMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                 bool driver_only);
// True for a usable rule: "type" "paint_rule", "is_host" true, a sender id of
// 1 to 256 bytes and a boolean "driver_only". The failing key in `error`.
bool ReadPaintRuleMessage(const nlohmann::json& message, bool& driver_only, std::string* error = nullptr,
                          std::string* sender_id = nullptr);
