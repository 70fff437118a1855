#pragma once
// Whether this seat may draw in a session, and the host's paint rule ("only
// the pilot draws") as it is set, sent and heard.
#include <nlohmann/json_fwd.hpp>

struct SessionState;

// True when a session is active and the rule in force for its id says only
// the pilot draws.
bool PaintRuleDriverOnly(const SessionState& session);
// The people list's paint-rule entry: -1 unless a session is on and this
// seat hosts it; then 1 while only the pilot draws, else 0.
int PaintRuleChoice(const SessionState& session);
// True outside a session, on the pilot, or while everyone draws.
bool LocalSeatMayPaint(const SessionState& session);
// Whether this seat may use `tool` (the paint tool numbers) on the picture:
// any tool outside a session and on the pilot; on the other seats the brush,
// arrow, shape, laser and colour picker, only the last two while only the
// pilot draws. Text and the eraser stay the pilot's in a session.
bool ToolUsableHere(int tool, const SessionState& session);

// The host's setter (the people list's check box): sends the rule when it
// changed.
void SetSessionPaintRule(SessionState& session, bool driver_only);
// Sends the rule in force from the host (also to a newcomer's catch-up).
void BroadcastPaintRule(const SessionState& session);
// A received "paint_rule": accepted on a seat that does not host, from the
// seat whose rule was first accepted in this session.
void HandlePaintRuleMessage(const nlohmann::json& message, SessionState& session);
