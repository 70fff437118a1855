/*
 * Sorts incoming paint messages by their "type" and, on the seat that drives, applies proposals
 * and decisions, holds them as JSON text or refuses them. HandlePaintMessage takes messages as
 * they arrive and DrawingExchangeUpkeep runs per frame; both call CheckSessionChange before they
 * touch the shared PaintExchange() lists, so items of an earlier session id are dropped first.
 * Held items later go through the same ApplyPaintProposal and ApplyPaintDecision as direct ones. A
 * refused proposal may be queued in the outbox for an answer, a refused decision is only counted.
 */
#include "app/session/session_paint_exchange.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/session/session_drawing_sends.h"
#include "app/session/session_hosting.h"
#include "app/session/session_messages.h"
#include "app/session/session_paint_rule.h"
#include "app/session/session_proposals.h"
#include "foundation/main_loop_wake.h"
#include "session/paint_rule.h"
#include "session/session_participants.h"

using nlohmann::json;

namespace {

// Without a clock hook the time stays 0, so the rate tables and the refusal queue see no time
// pass.
double ExchangeNow(const SessionStepHooks& hooks) { return hooks.interface_time ? hooks.interface_time() : 0.0; }

// Asked when an item arrives and again when held items are released, because control can move to
// another seat while they wait.
bool ExchangeLocalDrives(const SessionState& session) {
    return LocalSeatDrives(session.session_active, session.participants, session.local.sender_id);
}

// The hook is optional; without it nothing is held and items are applied as they arrive.
bool MustWait(const SessionStepHooks& hooks) { return hooks.drawing_must_wait && hooks.drawing_must_wait(); }

// The "sender_id" of an object message when a text of at most 256 bytes, else empty.
std::string ReadSenderId(const json& message) {
    auto sender = message.find("sender_id");
    // The type is tested before get_ref, which throws on a value that is not a string, and the
    // length before the text is copied.
    if (sender == message.end() || !sender->is_string() || sender->get_ref<const std::string&>().size() > 256) return {};
    return sender->get<std::string>();
}

// Empty when admitted; else "sender_id", "unknown" or "rate".
std::string SenderAdmission(SeatRateTable& table, const std::string& sender, const SessionState& session,
                            double now) {
    // The token is taken last, so a message without a sender or from a seat not in the list does
    // not reach the rate table.
    if (sender.empty()) return "sender_id";
    if (FindParticipant(session.participants, sender) == nullptr) return "unknown";
    return table.TakeToken(sender, now) ? std::string() : "rate";
}

// Proposals and decisions have separate counts but share last_refusal, which holds the newest
// reason of either kind.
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

// Sums the points of the sender's held proposals by reading each text again, so no second tally
// has to be kept in step when items are released or dropped.
int64_t WaitingPointsOf(const std::string& sender) {
    int64_t points = 0;
    for (const std::string& text : PaintExchange().waiting_proposals) {
        ReadProposal read;
        std::string error;
        // The third argument turns exceptions off: bad text gives a discarded value, not a throw.
        const json message = json::parse(text, nullptr, false);
        if (ReadPaintProposal(message, read, error) && read.sender_id == sender) points += read.points;
    }
    return points;
}

// Checks run in order: own or pilot's message, admission, readable content, then hold or apply.
// Outcomes that get an answer are recorded and then flushed at once.
void ReceivePaintProposal(const json& message, SessionState& session, const SessionStepHooks& hooks) {
    PaintPermissionLists& exchange = PaintExchange();
    ++ExchangeStats().received;
    const std::string sender = ReadSenderId(message);
    const double now = ExchangeNow(hooks);
    if (sender == session.local.sender_id || ParticipantIsDriver(session.participants, sender))
        return CountProposalRefusal("sender");  // never answered
    const std::string admission = SenderAdmission(exchange.proposal_rates, sender, session, now);
    if (!admission.empty()) {
        // The proposal has not been read in full yet, so its number is taken straight from the
        // message for the answer.
        RecordProposalOutcome(sender, ProposalSeqOf(message), admission, now);
        return FlushPaintRefusals(exchange, session, hooks, now);
    }
    ReadProposal read;
    std::string error;
    // An unreadable proposal is counted, but no answer is queued.
    if (!ReadPaintProposal(message, read, error)) return CountProposalRefusal(error);
    if (MustWait(hooks)) {
        // All three limits must hold. A sender with 30000 points waiting may add 9000 (39000 in
        // all), but not 12000, which would make 42000 and pass the 40000 limit.
        const bool room = exchange.waiting_proposals.size() < kMostWaitingPaintItems &&
                          read.points <= kMostWaitingProposalPoints &&
                          read.points + WaitingPointsOf(sender) <= kMostWaitingSenderPoints;
        if (room) {
            exchange.waiting_proposals.push_back(message.dump());
            return;
        }
        RecordProposalOutcome(sender, read.seq, "waiting", now);
        return FlushPaintRefusals(exchange, session, hooks, now);
    }
    // ApplyPaintProposal returns an empty reason on success, which RecordProposalOutcome ignores.
    RecordProposalOutcome(sender, read.seq, ApplyPaintProposal(message, session, hooks), now);
    FlushPaintRefusals(exchange, session, hooks, now);
}

void ReceivePaintDecision(const json& message, SessionState& session, const SessionStepHooks& hooks) {
    PaintPermissionLists& exchange = PaintExchange();
    const std::string sender = ReadSenderId(message);
    auto host = message.find("is_host");
    const bool says_host = host != message.end() && host->is_boolean() && host->get<bool>();
    // Messages that call themselves the host's draw on their own rate table, so a seat's proposals
    // do not use up the allowance for its decisions.
    const std::string admission = SenderAdmission(says_host ? exchange.decision_rates : exchange.proposal_rates,
                                                  sender, session, ExchangeNow(hooks));
    if (!admission.empty()) return CountDecisionRefusal(admission);
    // Only another seat's host decision is held; this seat's own goes straight on, even while
    // drawing must wait.
    if (says_host && sender != session.local.sender_id && MustWait(hooks)) {
        if (exchange.waiting_decisions.size() >= kMostWaitingPaintItems) return CountDecisionRefusal("waiting");
        exchange.waiting_decisions.push_back(message.dump());
        return;
    }
    ApplyPaintDecision(message, session, hooks);  // reads and refuses what is not the host's
}

void ReleaseWaitingDecisions(SessionState& session, const SessionStepHooks& hooks) {
    PaintPermissionLists& exchange = PaintExchange();
    if (exchange.waiting_decisions.empty() || MustWait(hooks)) return;
    // The list is taken out before anything is applied, so each held decision is handled once;
    // clear() then makes the moved-from vector surely empty.
    std::vector<std::string> waiting = std::move(exchange.waiting_decisions);
    exchange.waiting_decisions.clear();
    if (!ExchangeLocalDrives(session)) {
        // Control was lost while they waited: one refusal is counted per held decision and none is
        // applied.
        for (size_t k = 0; k < waiting.size(); ++k) CountDecisionRefusal("baton");
        return;
    }
    for (const std::string& text : waiting) ApplyPaintDecision(json::parse(text, nullptr, false), session, hooks);
}

void ReleaseWaitingProposals(SessionState& session, const SessionStepHooks& hooks) {
    PaintPermissionLists& exchange = PaintExchange();
    if (exchange.waiting_proposals.empty() || MustWait(hooks)) return;
    std::vector<std::string> waiting = std::move(exchange.waiting_proposals);
    exchange.waiting_proposals.clear();
    // Read once for the whole batch, so every held proposal meets the same answer.
    const bool drives = ExchangeLocalDrives(session);
    const double now = ExchangeNow(hooks);
    for (const std::string& text : waiting) {
        if (!drives) {
            CountProposalRefusal("baton");  // never answered
            continue;
        }
        const json message = json::parse(text, nullptr, false);
        // Sender and number are read again from the text, because only the message itself was
        // stored.
        RecordProposalOutcome(ReadSenderId(message), ProposalSeqOf(message), ApplyPaintProposal(message, session, hooks),
                              now);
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

// Only the message text is stored, so each entry is parsed to find its sender; the order of the
// others is kept.
std::size_t RemoveSeatWaits(std::vector<std::string>& waiting, const std::string& sender_id) {
    return std::erase_if(waiting, [&](const std::string& text) {
        return ReadSenderId(json::parse(text, nullptr, false)) == sender_id;
    });
}

}  // namespace

void ResetDrawingExchange(const SessionState& session) {
    PaintPermissionLists& exchange = PaintExchange();
    if (!LocalSeatHosts(session)) SessionPaintRule() = PaintRule{};
    exchange.proposal_rates.Clear();
    exchange.decision_rates.Clear();
    exchange.budget = DrawingBudget{};
    exchange.waiting_proposals.clear();
    exchange.waiting_decisions.clear();
    // Left empty here; CheckSessionChange fills it in. After a reset called on its own, the next
    // check with a non-empty id resets once more.
    exchange.session_id.clear();
    exchange.outbox.clear();
    ForgetSentProposals();
}

void CheckSessionChange(const SessionState& session) {
    if (PaintExchange().session_id == session.local.session_id) return;
    ResetDrawingExchange(session);
    // Must follow the reset, which clears session_id; otherwise each later check would empty the
    // exchange again.
    PaintExchange().session_id = session.local.session_id;
}

// Held items go too, since releasing them later would still try to apply the work of a seat that
// is gone.
void ForgetDisconnectedSeat(const std::string& sender_id) {
    PaintPermissionLists& exchange = PaintExchange();
    RemoveSeatEntries(exchange, sender_id);
    RemoveSeatRecords(exchange, sender_id);
    RemoveSeatWaits(exchange.waiting_proposals, sender_id);
    RemoveSeatWaits(exchange.waiting_decisions, sender_id);
}

void RecordProposalOutcome(const std::string& sender_id, int64_t seq, const std::string& reason, double now) {
    if (reason.empty()) return;
    CountProposalRefusal(reason);
    // The count keeps "waiting" as the reason, while the seat is told "rate".
    const std::string answer = reason == "waiting" ? "rate" : reason;
    QueuePaintRefusal(PaintExchange(), sender_id, seq, answer, now);  // only words a seat can act on go out
}

// False leaves the message to the caller; true means it is used up, even when it was refused or
// ignored.
bool HandlePaintMessage(const json& message, SessionState& session, const SessionStepHooks& hooks) {
    if (!message.is_object()) return false;
    auto type_member = message.find("type");
    if (type_member == message.end() || !type_member->is_string()) return false;
    const std::string& type = type_member->get_ref<const std::string&>();
    if (type == "paint_rule") {
        CheckSessionChange(session);
        HandlePaintRuleMessage(message, session);
        return true;
    }
    if (type == "playlist_thumb") return true;
    if (type != "paint_proposal" && type != "paint_decision" && type != "paint_refusal") return false;
    CheckSessionChange(session);
    // Handled before the pilot test, because a refusal is meant for a seat that proposed and so
    // need not be the pilot.
    if (type == "paint_refusal") {
        ApplyPaintRefusal(message, session, hooks);
        return true;
    }
    if (!ExchangeLocalDrives(session)) return true;  // only the pilot takes proposals and decisions
    if (type == "paint_decision") ReceivePaintDecision(message, session, hooks);
    else ReceivePaintProposal(message, session, hooks);
    return true;
}

// The session check comes first so nothing held under an old id is released; held decisions are
// then applied before held proposals.
void DrawingExchangeUpkeep(SessionState& session, const SessionStepHooks& hooks) {
    CheckSessionChange(session);
    FlushPaintRefusals(PaintExchange(), session, hooks, ExchangeNow(hooks));
    ReleaseWaitingDecisions(session, hooks);
    ReleaseWaitingProposals(session, hooks);
    // Held items are looked at again next frame, even when nothing else wakes the loop.
    const PaintPermissionLists& exchange = PaintExchange();
    if (!exchange.waiting_proposals.empty() || !exchange.waiting_decisions.empty())
        RequestMainLoopWake(WakeReason::Session);
}
