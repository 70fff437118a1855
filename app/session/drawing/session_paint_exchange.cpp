/*
 * Takes paint messages from the room and, on the piloting seat, applies, holds or refuses
 * proposals and host decisions. HandlePaintMessage sorts them by type. A proposal passes the
 * sender and rate check, is read in full, and is then applied or stored as JSON text while the
 * pilot is busy; a decision takes a similar path. DrawingExchangeUpkeep later hands the stored
 * texts to the same apply functions, which check them again. Everything waits in the one
 * PaintExchange() record, emptied when the session id changes. Refused proposals may be answered,
 * refused decisions are counted without an answer.
 */
#include "app/session/drawing/session_paint_exchange.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/shared_state/main_loop_state.h"
#include "app/session/drawing/session_drawing_sends.h"
#include "app/shared_state/session/session_state.h"
#include "app/shared_state/session/session_links.h"
#include "app/session/drawing/session_paint_rule.h"
#include "app/session/drawing/session_proposals.h"
#include "foundation/main_loop_wake.h"
#include "review/annotations/drawing_selection.h"
#include "review/annotations/paint_canvas.h"
#include "session/paint_rule.h"
#include "session/session_participants.h"
#include "session/session_clock.h"

using nlohmann::json;

namespace {

bool ExchangeLocalDrives(const SessionState& session) {
    return LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

bool IsSeat(const SessionState& session, const std::string& sender) {
    return FindParticipant(session.participants, sender) != nullptr;
}

// Proposals and decisions have separate refusal counters but share last_refusal, so that field
// shows the latest refusal of either kind.
void CountProposalRefusal(const std::string& reason) {
    PaintExchangeStats& stats = ExchangeStats();
    ++stats.refused;
    stats.last_refusal = reason;
}

void CountDecisionRefusal(const std::string& reason) {
    PaintExchangeStats& stats = ExchangeStats();
    ++stats.decisions_refused;
    stats.last_refusal = reason;
}

// Parses the waiting texts again and adds up the stroke points of one seat. There is no running
// total to keep in step when waiting items are released or dropped; the cost is bounded by the cap
// on waiting items.
int64_t WaitingPointsOf(const std::string& sender) {
    int64_t points = 0;
    for (const std::string& text : PaintExchange().waiting_proposals) {
        ReadProposal read;
        std::string error;
        const json message = json::parse(text, nullptr, false);
        if (ReadPaintProposalMessage(message, read, error) && read.sender_id == sender) points += read.points;
    }
    return points;
}

// The cheap checks come first: our own echo, the pilot as sender, then seat and rate, and only
// then the full reading of the strokes. A message refused for its rate therefore costs no stroke
// parsing, yet its seq is still picked out so that the refusal can name it.
void ReceivePaintProposal(const json& message, SessionState& session) {
    PaintPermissionLists& exchange = PaintExchange();
    ++ExchangeStats().received;
    const std::string sender = MessageSenderId(message);
    const double now = CurrentSessionClock().InterfaceSeconds();
    if (sender == session.local.sender_id) return;  // our own, back through the room
    if (ParticipantIsDriver(session.participants, sender)) return CountProposalRefusal("sender");  // never answered
    const std::string admission = CheckPaintSender(exchange.proposal_rates, sender, IsSeat(session, sender), now);
    if (!admission.empty()) {
        QueueDrawingRefusal(sender, ProposalSeqOf(message), admission, now);
        return FlushDrawingRefusals(session);
    }
    ReadProposal read;
    std::string error;
    if (!ReadPaintProposalMessage(message, read, error)) {
        // An empty error means the message was turned down without a fault to report, so it is
        // dropped uncounted and unanswered.
        if (!error.empty()) CountProposalRefusal(error);
        return;
    }
    if (PaintProposalsMustWait(session)) {
        // All three limits must hold. A seat with 30000 points already waiting may add a proposal
        // of 10000, reaching 40000 exactly, but not one of 10001, although that is under the 16000
        // allowed for a single proposal.
        const bool room = exchange.waiting_proposals.size() < kMostWaitingPaintItems &&
                          read.points <= kMostWaitingProposalPoints &&
                          read.points + WaitingPointsOf(sender) <= kMostWaitingSenderPoints;
        if (room) exchange.waiting_proposals.push_back(message.dump());
        else
            QueueDrawingRefusal(sender, read.seq, "waiting", now);
        return FlushDrawingRefusals(session);
    }
    // ApplyPaintProposal returns an empty text when there is nothing to refuse, and
    // QueueDrawingRefusal ignores that, so success needs no branch here.
    QueueDrawingRefusal(sender, read.seq, ApplyPaintProposal(message, session), now);
    FlushDrawingRefusals(session);
}

// The list is moved out and cleared before anything is applied, so each held decision is used up
// once, whatever its outcome. If the baton was passed on meanwhile, all of them are dropped and
// counted.
void ReleaseWaitingDecisions(const SessionState& session, const MainLoopState& state) {
    PaintPermissionLists& exchange = PaintExchange();
    if (exchange.waiting_decisions.empty() || PaintProposalsMustWait(session)) return;
    std::vector<std::string> waiting = std::move(exchange.waiting_decisions);
    exchange.waiting_decisions.clear();
    if (!ExchangeLocalDrives(session)) {
        for (size_t k = 0; k < waiting.size(); ++k) CountDecisionRefusal("baton");
        return;
    }
    for (const std::string& text : waiting) ApplyPaintDecision(json::parse(text, nullptr, false), session, state);
}

// Held proposals paid their rate token on arrival and are not charged again. The paint rule is
// looked up when they are applied, so one held while everyone could draw is still refused with
// "driver_only" if the host changed the rule meanwhile.
void ReleaseWaitingProposals(SessionState& session) {
    PaintPermissionLists& exchange = PaintExchange();
    if (exchange.waiting_proposals.empty() || PaintProposalsMustWait(session)) return;
    std::vector<std::string> waiting = std::move(exchange.waiting_proposals);
    exchange.waiting_proposals.clear();
    const bool drives = ExchangeLocalDrives(session);
    const double now = CurrentSessionClock().InterfaceSeconds();
    for (const std::string& text : waiting) {
        if (!drives) {
            CountProposalRefusal("baton");  // never answered
            continue;
        }
        const json message = json::parse(text, nullptr, false);
        const std::string answer = ApplyPaintProposal(message, session);
        QueueDrawingRefusal(MessageSenderId(message), ProposalSeqOf(message), answer, now);
    }
}

// Both rate tables: a seat that comes back starts with a full allowance.
void RemoveSeatEntries(PaintPermissionLists& exchange, const std::string& sender_id) {
    exchange.proposal_rates.Forget(sender_id);
    exchange.decision_rates.Forget(sender_id);
}

// Its budget entry stays (marked left, so its room can be reused) and its
// refusals are not sent to a seat that is gone.
void RemoveSeatRecords(PaintPermissionLists& exchange, const std::string& sender_id) {
    MarkBudgetSeatLeft(exchange.budget, sender_id);
    std::erase_if(exchange.outbox, [&](const PaintRefusalEntry& entry) { return entry.target == sender_id; });
}

// Compares the sender inside each stored text, since the waiting lists hold whole messages without
// a separate owner field.
std::size_t RemoveSeatWaits(std::vector<std::string>& waiting, const std::string& sender_id) {
    return std::erase_if(waiting, [&](const std::string& text) {
        return MessageSenderId(json::parse(text, nullptr, false)) == sender_id;
    });
}

}  // namespace

// An id over 256 bytes counts as no id at all, so CheckPaintSender turns it down with "sender_id".
// The length is tested through a reference, before any copy is made.
std::string MessageSenderId(const json& message) {
    if (!message.is_object()) return {};
    auto sender = message.find("sender_id");
    if (sender == message.end() || !sender->is_string() || sender->get_ref<const std::string&>().size() > 256)
        return {};
    return sender->get<std::string>();
}

// A number or a text in "is_host" counts as false; there is no conversion.
bool MessageSaysHost(const json& message) {
    if (!message.is_object()) return false;
    auto host = message.find("is_host");
    return host != message.end() && host->is_boolean() && host->get<bool>();
}

// The limiter is asked last, so an empty or unknown sender takes no token from it.
std::string CheckPaintSender(SenderRateLimiter& limiter, const std::string& sender, bool is_seat, double now) {
    if (sender.empty()) return "sender_id";
    if (!is_seat) return "unknown";
    return limiter.TakeToken(sender, now) ? std::string() : "rate";
}

// The last condition holds only on the pilot: a seat that follows does not wait merely because its
// sync is unlocked.
bool PaintProposalsMustWait(const SessionState& session) {
    return PaintGestureUnderWay() || SelectGestureUnderWay() || (ExchangeLocalDrives(session) && !session.sync_locked);
}

// The sender's host claim picks the rate table. Host decisions have their own, so the host's
// proposals do not use up the allowance for its decisions; other senders are charged to the
// proposal table.
void HandlePaintDecisionMessage(const json& message, const SessionState& session, const MainLoopState& state) {
    PaintPermissionLists& exchange = PaintExchange();
    const std::string sender = MessageSenderId(message);
    const bool from_host = MessageSaysHost(message);
    const std::string admission =
        CheckPaintSender(from_host ? exchange.decision_rates : exchange.proposal_rates, sender, IsSeat(session, sender),
                         CurrentSessionClock().InterfaceSeconds());
    if (!admission.empty()) return CountDecisionRefusal(admission);
    PaintDecision decision;
    std::string error;
    const bool read = ReadPaintDecisionMessage(message, decision, error);
    // Only a host's decision from another seat gets this far. With the pilot busy it is kept as
    // text, and with 64 already waiting the next one is refused instead of pushing out an older
    // one.
    if (read && decision.is_host && decision.sender_id != session.local.sender_id) {
        if (!PaintProposalsMustWait(session)) return ApplyPaintDecision(message, session, state);
        if (exchange.waiting_decisions.size() >= kMostWaitingPaintItems) return CountDecisionRefusal("waiting");
        exchange.waiting_decisions.push_back(message.dump());
        return;
    }
    if (!read) return CountDecisionRefusal(error);
    CountDecisionRefusal(decision.sender_id == session.local.sender_id ? "sender" : "not_host");
}

// The stored session id is cleared as well, so the caller must set the new one afterwards, or the
// next look with a non-empty id resets everything again.
void ResetDrawingExchange(const SessionState& session) {
    PaintPermissionLists& exchange = PaintExchange();
    if (!LocalSeatHosts(session)) SessionPaintRule() = PaintRule{};
    exchange.proposal_rates.Clear();
    exchange.decision_rates.Clear();
    exchange.budget = DrawingBudget{};
    exchange.waiting_proposals.clear();
    exchange.waiting_decisions.clear();
    exchange.session_id.clear();
    exchange.outbox.clear();
    ForgetSentProposals();
}

void ResetPaintSharingOnNewSession(const SessionState& session) {
    if (PaintExchange().session_id == session.local.session_id) return;
    ResetDrawingExchange(session);
    PaintExchange().session_id = session.local.session_id;
}

void ForgetDisconnectedSeat(const std::string& sender_id) {
    PaintPermissionLists& exchange = PaintExchange();
    RemoveSeatEntries(exchange, sender_id);
    RemoveSeatRecords(exchange, sender_id);
    RemoveSeatWaits(exchange.waiting_proposals, sender_id);
    RemoveSeatWaits(exchange.waiting_decisions, sender_id);
}

// The statistics keep the word "waiting" while the seat is told "rate". Words without a text in
// DrawingRefusalText, such as "shot" or "unknown", are counted here but dropped by
// AddDrawingRefusal.
void QueueDrawingRefusal(const std::string& sender_id, int64_t seq, const std::string& reason, double now) {
    if (reason.empty()) return;
    CountProposalRefusal(reason);
    const std::string answer = reason == "waiting" ? "rate" : reason;
    AddDrawingRefusal(PaintExchange(), sender_id, seq, answer, now);  // only words a seat can act on go out
}

bool HandlePaintMessage(const json& message, SessionState& session, const MainLoopState& state) {
    if (!message.is_object()) return false;
    auto type_member = message.find("type");
    if (type_member == message.end() || !type_member->is_string()) return false;
    const std::string& type = type_member->get_ref<const std::string&>();
    if (IsPaintRuleMessage(message)) {
        HandlePaintRuleMessage(message, session);
        return true;
    }
    // Used up without any effect, so the caller does not look for another handler.
    if (type == "playlist_thumb") return true;
    if (type != "paint_proposal" && type != "paint_decision" && type != "paint_refusal") return false;
    ResetPaintSharingOnNewSession(session);
    if (type == "paint_refusal") {
        HandlePaintRefusalMessage(message, session, state);
        return true;
    }
    // This test comes after the refusal branch because refusals are meant for seats that do not
    // drive. Returning true marks the message as used up on those seats.
    if (!ExchangeLocalDrives(session)) return true;  // only the pilot takes proposals and decisions
    if (type == "paint_decision") HandlePaintDecisionMessage(message, session, state);
    else
        ReceivePaintProposal(message, session);
    return true;
}

// Decisions are released before proposals, so a held decision settles the proposed strokes already
// on its frame and not those of proposals released in the same call. Refusals queued by that
// release come after this flush and wait for a later one.
void DrawingExchangeUpkeep(SessionState& session, const MainLoopState& state) {
    ResetPaintSharingOnNewSession(session);
    FlushDrawingRefusals(session);
    ReleaseWaitingDecisions(session, state);
    ReleaseWaitingProposals(session);
    // Held items are looked at again next frame, even when nothing else wakes the loop.
    const PaintPermissionLists& exchange = PaintExchange();
    if (!exchange.waiting_proposals.empty() || !exchange.waiting_decisions.empty())
        RequestMainLoopWake(WakeReason::Session);
}
