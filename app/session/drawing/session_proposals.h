#pragma once
// Drawings that a seat which does not drive proposes to the host: the
// "paint_proposal" message as sent, and the host's side of receiving one.
#include <cstdint>
#include <string>
#include <vector>

#include "session/drawing_exchange_tables.h"
#include "session/track_frame_message.h"

#include <nlohmann/json_fwd.hpp>

#include "model/stroke.h"
#include "session/session_participants.h"

struct SessionState;
struct MainLoopState;

inline constexpr std::size_t kMostProposedStrokes = 8;
inline constexpr std::size_t kLongestAuthorName = 256;

struct PaintProposalFields {
    std::string session_id;
    std::string sender_id;
    double timestamp = 0.0;
    bool is_host = false;
    int32_t track = 0;
    int32_t frame = 0;
    std::string path;
    std::string name;
    int64_t seq = 0;  // written only within 1 .. 2^53 - 1
};

// A stroke as peers accept it: the version cut to 64 bytes on a character
// boundary and every text well-formed UTF-8. Files keep the long versions.
nlohmann::json PeerStrokeJson(const Stroke& stroke);

// The message with the last 8 of `strokes`; versions cut to what peers accept
// (64 bytes, whole characters) and every text made well-formed UTF-8, so the
// dump never throws. Files keep the long versions.
nlohmann::json WritePaintProposalMessage(const PaintProposalFields& fields, const std::vector<Stroke>& strokes);

struct ReadProposal : TrackFrameHeader {
    int64_t seq = 0;
    int64_t points = 0;
    std::vector<Stroke> strokes;
};
// The proposal's header and strokes; false with the failing key in `error`.
bool ReadPaintProposalMessage(const nlohmann::json& message, ReadProposal& read, std::string& error);
// The message's "seq" when an integer from 1 to 2^53 - 1, else 0.
int64_t ProposalSeqOf(const nlohmann::json& message);

// The stamp a seat's proposed strokes carry: its name (cut to 256 bytes) and
// packed colour; an empty name and colour -1 for a sender the session lacks.
AuthorStamp ParticipantAuthorStamp(const std::vector<Participant>& participants, const std::string& sender_id);

// The pilot's side: a proposal that passed admission and reads is merged into
// the frame of the row (or track-B clip) it names, each stroke stamped with
// the sending seat's name and colour, proposed unless the host sent it.
// Returns the refusal word, empty when accepted.
std::string ApplyPaintProposal(const nlohmann::json& message, SessionState& session);

// The answers to proposals: the host's Keep or Remove ("paint_decision"),
// which the driving seat applies, and the refusals ("paint_refusal") with
// which a seat learns that the host did not take its proposals.
inline constexpr std::size_t kMostRefusedSeqs = 16;
inline constexpr std::size_t kMostRefusalTargets = 64;

struct PaintRefusalEntry {
    std::string target;
    double last_send = 0.0;
    std::vector<int64_t> seqs;  // oldest first, no repeats
    bool budget = false;
    bool driver_only = false;
};

// The counters of the drawing exchange for the status answer: they start at
// zero and only grow while the process lives (leaving a session clears the
// lists below, never these).
struct PaintExchangeStats {
    uint64_t received = 0;
    uint64_t applied = 0;
    uint64_t refused = 0;
    std::string last_refusal;
    uint64_t rule_sent = 0;
    uint64_t rule_heard = 0;
    uint64_t rule_ignored = 0;
    uint64_t refusals_sent = 0;
    uint64_t refusal_seqs_said = 0;
    uint64_t refusals_heard = 0;
    uint64_t refusals_named = 0;
    uint64_t refusals_removed = 0;
    std::string refusals_last_heard;
    std::string refusals_shown;
    uint64_t decisions_sent = 0;
    uint64_t decisions_applied = 0;
    uint64_t decisions_refused = 0;
};
PaintExchangeStats& ExchangeStats();

// The pilot's lists of the session's drawing exchange: per-seat rates of
// proposals (4 a second, 8 at once) and of the host's decisions (20 a second,
// 40 at once), the drawing budget, the waiting items and the paced refusals
// (one message a second per seat).
struct PaintPermissionLists {
    SenderRateLimiter proposal_rates{4.0, 8.0};
    SenderRateLimiter decision_rates{20.0, 40.0};
    DrawingBudget budget;
    std::vector<std::string> waiting_proposals;  // message texts, oldest first
    std::vector<std::string> waiting_decisions;
    std::string session_id;  // the session the lists and tables belong to
    std::vector<PaintRefusalEntry> outbox;
};
PaintPermissionLists& PaintExchange();

// The user's sentence for a refusal word ("budget", "rate", "driver_only");
// empty for any other word.
std::string DrawingRefusalText(const std::string& reason);

// The decision as sent: the proposal's envelope and clip members with "keep".
nlohmann::json WritePaintDecisionMessage(const PaintProposalFields& fields, bool keep);

// The compact refusal text (at most the last 16 numbers, under 512 bytes);
// empty when there is nothing to send.
std::string MakePaintRefusalMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                    const std::string& target_id, std::vector<int64_t> seqs, const std::string& reason);
struct PaintRefusal {
    std::string sender_id;
    std::string target_id;
    std::vector<int64_t> seqs;
    std::string reason;
};
// False, naming the failing key in `error`, for a refusal that cannot be used.
bool ReadPaintRefusalMessage(const nlohmann::json& message, PaintRefusal& refusal, std::string& error);

// The host's outbox: a refused seq waits for its seat's next send.
void AddDrawingRefusal(PaintPermissionLists& exchange, const std::string& target, int64_t seq, const std::string& word,
                       double now);
struct DueDrawingRefusal {
    std::string target_id;
    std::vector<int64_t> seqs;
    std::string reason;  // "driver_only", "budget" or "rate"
};
// Every entry holding numbers whose last answer is a second old or more: its
// numbers taken out, its flags cleared, its answer time set to now.
std::vector<DueDrawingRefusal> TakeDueDrawingRefusals(std::vector<PaintRefusalEntry>& queue, double now);
// Sends the due refusals while this seat drives a live session and wakes the
// loop when the next falls due; empties the queue otherwise.
void FlushDrawingRefusals(const SessionState& session);

// Keep or Remove on a frame's proposed drawings: one undo step, the row
// marked changed and the frame sent from the driving seat; a seat that does
// not drive sends the decision to the one that does. False when the row or
// frame holds no proposed drawing.
bool DecideProposedDrawings(int32_t row, int32_t frame, bool keep, const SessionState& session,
                            const MainLoopState& state);

struct PaintDecision : TrackFrameHeader {
    bool keep = false;
};
// The track-frame members and "keep"; false with the failing key in `error`.
bool ReadPaintDecisionMessage(const nlohmann::json& message, PaintDecision& decision, std::string& error);

// The driving seat applies the host's decision; the proposing seat takes back
// the drawings the driving seat refused and says why.
void ApplyPaintDecision(const nlohmann::json& message, const SessionState& session, const MainLoopState& state);
void HandlePaintRefusalMessage(const nlohmann::json& message, const SessionState& session, const MainLoopState& state);
struct KeptProposal;
// Takes this seat's proposed copy off its frame; true when something went.
bool WithdrawRefusedProposal(const KeptProposal& proposal, const MainLoopState& state);

// The "proposals" member of the paint snapshot; `chips` is the list of
// proposal banners drawn lately.
nlohmann::json PaintProposalsStateJson(const SessionState& session, uint64_t proposals_sent, std::size_t kept,
                                       const nlohmann::json& chips);
