#pragma once
// The pilot's side of the drawing exchange: other seats' proposals and the
// host's decisions are admitted, applied or held while the pilot is busy, and
// refused ones answered; a seat that is not the pilot hears the paint rule and
// its refusals. Everything belongs to one session id.
#include <string>

#include <nlohmann/json_fwd.hpp>

struct SessionState;
struct SessionStepHooks;

inline constexpr std::size_t kMostWaitingPaintItems = 64;
inline constexpr int64_t kMostWaitingProposalPoints = 16000;
inline constexpr int64_t kMostWaitingSenderPoints = 40000;

// True when the message was a paint message ("paint_rule", "playlist_thumb",
// "paint_proposal", "paint_decision", "paint_refusal") and is used up.
bool HandlePaintMessage(const nlohmann::json& message, SessionState& session, const SessionStepHooks& hooks);

// Empties the exchange when the session id changed since the last look.
void CheckSessionChange(const SessionState& session);
// Lists and tables emptied, counters kept; the paint rule too on a seat that
// does not host.
void ResetDrawingExchange(const SessionState& session);
// A seat left: its rates forgotten, its budget marked left, its waiting
// items and pending refusals dropped.
void ForgetDisconnectedSeat(const std::string& sender_id);

// Counts the outcome and queues the answer a seat can act on.
void RecordProposalOutcome(const std::string& sender_id, int64_t seq, const std::string& reason, double now);

// Each frame: waiting items applied once the pilot is free (dropped with
// "baton" when it no longer pilots), refusals flushed.
void DrawingExchangeUpkeep(SessionState& session, const SessionStepHooks& hooks);
