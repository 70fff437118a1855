/*
 * Answers whether this seat may draw, and sets, sends and hears the host's paint rule. The
 * permission checks read the shared SessionPaintRule() through PaintRuleDriverOnly, which ties it
 * to the current session id. The host changes the rule with SetSessionPaintRule, which also
 * broadcasts it; other seats take it in HandlePaintRuleMessage.
 */
#include "app/session/drawing/session_paint_rule.h"

#include <nlohmann/json.hpp>

#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/drawing/session_proposals.h"
#include "foundation/debug_log.h"
#include "session/paint_rule.h"
#include "session/session_participants.h"
#include "session/session_clock.h"
#include "viewer/viewer_notice.h"

// A rule that is not in force counts as "everyone draws".
bool PaintRuleDriverOnly(const SessionState& session) {
    const PaintRule& rule = SessionPaintRule();
    return rule.InForce(session.session_active, session.local.session_id) && rule.driver_only;
}

int PaintRuleChoice(const SessionState& session) {
    if (!session.session_active || !LocalSeatHosts(session)) return -1;
    return PaintRuleDriverOnly(session) ? 1 : 0;
}

bool LocalSeatMayPaint(const SessionState& session) {
    if (!session.session_active) return true;
    return LocalSeatDrives(session.session_active, session.participants, session.local.sender_id) ||
           !PaintRuleDriverOnly(session);
}

// The pilot is let through before the rule is looked at. On another seat tool 3 (shape) works
// until only the pilot draws, tool 4 (laser) works either way, and tool 1 or 5 is refused in both
// cases.
bool ToolUsableHere(int tool, const SessionState& session) {
    constexpr int kBrush = 0, kArrow = 2, kShape = 3, kLaser = 4, kPicker = 6;
    if (!session.session_active) return true;
    if (LocalSeatDrives(session.session_active, session.participants, session.local.sender_id)) return true;
    if (tool == kLaser || tool == kPicker) return true;
    if (PaintRuleDriverOnly(session)) return false;
    return tool == kBrush || tool == kArrow || tool == kShape;
}

void SetSessionPaintRule(SessionState& session, bool driver_only) {
    if (!session.session_active || !LocalSeatHosts(session)) return;
    if (!SessionPaintRule().Set(session.local.session_id, driver_only)) return;
    BroadcastPaintRule(session);
    WriteInfoLog(std::string("[Session] paint rule: ") + (driver_only ? "only the pilot draws" : "everyone draws"));
}

// Before the opening presence is out nothing is sent: a rule set that early stays local until a
// later call sends it. The counter rises only when SendToRoom reports success.
void BroadcastPaintRule(const SessionState& session) {
    if (!LocalSeatHosts(session) || !session.session_active || !session.opening_presence_sent) return;
    const double now = CurrentSessionClock().InterfaceSeconds();
    const std::string text =
        MakePaintRuleMessage(session.local.session_id, session.local.sender_id, now, PaintRuleDriverOnly(session));
    if (!text.empty() && SendToRoom(session, text)) ++ExchangeStats().rule_sent;
}

void HandlePaintRuleMessage(const nlohmann::json& message, SessionState& session) {
    bool driver_only = false;
    std::string sender;
    if (LocalSeatHosts(session) || !session.session_active ||
        !ReadPaintRuleMessage(message, driver_only, nullptr, &sender)) {
        ++ExchangeStats().rule_ignored;
        return;
    }
    // With no standing author the first sender is accepted and remembered below. If seat A's rule
    // came first, one from seat B is then ignored for this session id.
    PaintRule& rule = SessionPaintRule();
    // Within one session only the seat whose rule was first taken may change it.
    const std::string standing = PaintRuleSenderFor(rule, session.local.session_id);
    if (!standing.empty() && standing != sender) {
        ++ExchangeStats().rule_ignored;
        return;
    }
    ++ExchangeStats().rule_heard;
    // Taken before the rule changes, so the notice appears only when this seat loses the right to
    // draw, not when the same rule is heard again.
    const bool could_paint = LocalSeatMayPaint(session);
    rule.Set(session.local.session_id, driver_only);
    rule.author = sender;
    if (could_paint && !LocalSeatMayPaint(session)) ShowViewerNotice("Only the pilot draws (host's choice)");
}
