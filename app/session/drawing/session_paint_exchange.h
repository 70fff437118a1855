#pragma once
// The pilot's side of the drawing exchange: other seats' proposals and the
// host's decisions are admitted, applied or held while the pilot is busy, and
// refused ones answered; a seat that is not the pilot hears the paint rule and
// its refusals. Everything belongs to one session id.
#include <string>

#include <nlohmann/json_fwd.hpp>

struct SessionState;
struct MainLoopState;
class SenderRateLimiter;

inline constexpr std::size_t kMostWaitingPaintItems = 64;
inline constexpr int64_t kMostWaitingProposalPoints = 16000;
inline constexpr int64_t kMostWaitingSenderPoints = 40000;

// True when the message was a paint message ("paint_rule", "playlist_thumb",
// "paint_proposal", "paint_decision", "paint_refusal") and is used up.
bool HandlePaintMessage(const nlohmann::json& message, SessionState& session, const MainLoopState& state);

// The host's paint decision, reached only on the pilot: applied, held while
// the pilot is busy, or refused and counted.
void HandlePaintDecisionMessage(const nlohmann::json& message, const SessionState& session, const MainLoopState& state);

// The message's "sender_id" (at most 256 bytes), else the empty text.
std::string MessageSenderId(const nlohmann::json& message);
// True when the message's "is_host" is the boolean true.
bool MessageSaysHost(const nlohmann::json& message);
// Empty when the sender passes; else "sender_id" (none), "unknown" (no seat)
// or "rate" (the limiter refuses it now).
std::string CheckPaintSender(SenderRateLimiter& limiter, const std::string& sender_id, bool is_seat, double now);
// True while incoming proposals and decisions wait instead of being applied:
// the pilot draws, types on the canvas or moves a selection, or looks around
// on its own.
bool PaintProposalsMustWait(const SessionState& session);

// Empties the exchange when the session id changed since the last look.
void ResetPaintSharingOnNewSession(const SessionState& session);
// Lists and tables emptied, counters kept; the paint rule too on a seat that
// does not host.
void ResetDrawingExchange(const SessionState& session);
// A seat left: its rates forgotten, its budget marked left, its waiting
// items and pending refusals dropped.
void ForgetDisconnectedSeat(const std::string& sender_id);

// Counts the refusal word and keeps it as the last; queues an answer for the
// words a seat can act on ("waiting" is answered as "rate").
void QueueDrawingRefusal(const std::string& sender_id, int64_t seq, const std::string& reason, double now);

// Each frame: waiting items applied once the pilot is free (dropped with
// "baton" when it no longer pilots), refusals flushed.
void DrawingExchangeUpkeep(SessionState& session, const MainLoopState& state);
